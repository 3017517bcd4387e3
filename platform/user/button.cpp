// Buttons: push buttons (default or not), check boxes (two or three states, automatic or
// not), radio buttons (automatic ones uncheck the rest of their group), group boxes, and an
// optional image. A click focuses the button, changes an automatic button's state and sends
// BN_CLICKED.
#include "platform/user/controls.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

DWORD Type(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & BS_TYPEMASK; }

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// The siblings of an automatic radio button's group: from the nearest window at or before it
// that has WS_GROUP up to the next one that has it.
std::vector<HWND> RadioGroup(HWND button) {
  const std::vector<HWND> siblings = ChildWindows(GetParent(button));
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != button) ++at;
  size_t first = at;
  while (first > 0 && !(GetWindowLongPtrW(siblings[first], GWL_STYLE) & WS_GROUP)) --first;
  std::vector<HWND> group;
  for (size_t i = first; i < siblings.size(); ++i) {
    if (i > first && (GetWindowLongPtrW(siblings[i], GWL_STYLE) & WS_GROUP)) break;
    group.push_back(siblings[i]);
  }
  return group;
}

void Click(HWND window, ButtonState& state) {
  if (!IsWindowEnabled(window)) return;
  SetFocus(window);
  if (!IsWindow(window)) return;
  switch (Type(window)) {
    case BS_AUTOCHECKBOX:
      SendMessageW(window, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageW(window, BM_SETCHECK, (state.check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      for (HWND other : RadioGroup(window)) {
        if (other != window && WindowClassName(other) == u"Button" && Type(other) == BS_AUTORADIOBUTTON) {
          SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
      }
      SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default:
      break;
  }
  NotifyParent(window, BN_CLICKED);
}

}  // namespace

LRESULT CALLBACK ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<ButtonState>(window);
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControlState(window, std::make_shared<ButtonState>());
      return TRUE;
    case BM_GETCHECK:
      return state->check;
    case BM_SETCHECK: {
      const DWORD type = Type(window);
      UINT check = static_cast<UINT>(wParam);
      if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX) return 0;
      state->check = check > BST_INDETERMINATE ? BST_UNCHECKED : check;
      InvalidateRect(window, nullptr, FALSE);
      if (IsRadio(type)) {
        // A checked radio button becomes the tab stop of its group.
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE,
                          check == BST_CHECKED ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
      }
      return 0;
    }
    case BM_GETSTATE:
      return state->check | (state->pushed ? UINT{BST_PUSHED} : 0u) | (GetFocus() == window ? UINT{BST_FOCUS} : 0u);
    case BM_SETSTATE:
      state->pushed = wParam != 0;
      return 0;
    case BM_SETSTYLE: {
      const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
      SetWindowLongPtrW(window, GWL_STYLE, (style & ~0xFFFF) | static_cast<LONG_PTR>(LOWORD(wParam)));
      if (lParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    }
    case BM_CLICK:
      Click(window, *state);
      return 0;
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state->image);
    case BM_SETIMAGE: {
      const HANDLE previous = state->image;
      state->image = reinterpret_cast<HANDLE>(lParam);
      state->imageType = static_cast<UINT>(wParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_SETFOCUS:
      if (GetWindowLongPtrW(window, GWL_STYLE) & BS_NOTIFY) NotifyParent(window, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (GetWindowLongPtrW(window, GWL_STYLE) & BS_NOTIFY) NotifyParent(window, BN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      const DWORD type = Type(window);
      if (type == BS_DEFPUSHBUTTON) return 0x10;  // DLGC_DEFPUSHBUTTON
      if (type == BS_PUSHBUTTON) return 0x20;     // DLGC_UNDEFPUSHBUTTON
      if (IsRadio(type)) return 0x40;             // DLGC_RADIOBUTTON
      return 0x2000;                              // DLGC_BUTTON
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace vdplatform
