// Combo boxes: a list of strings with item data and one selection, and the text shown (the
// selected item's text; typed text in a drop-down combo). A person's pick sends CBN_DROPDOWN,
// CBN_SELENDOK, CBN_CLOSEUP and, when the selection changed, CBN_SELCHANGE; typing into the
// edit part sends CBN_EDITUPDATE and CBN_EDITCHANGE. The CB_* messages of the program
// notify nothing.
#include "platform/base/unicode.h"
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/string_list.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

DWORD Kind(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & 0x3; }

LRESULT CopyItem(const StringList::Item& item, LPARAM buffer) {
  if (buffer) {
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    std::copy(item.text.begin(), item.text.end(), out);
    out[item.text.size()] = 0;
  }
  return static_cast<LRESULT>(item.text.size());
}

// Shows the selected item's text (no text without a selection).
void ShowSelection(HWND window, const StringList& list) {
  const std::u16string text = list.current >= 0 ? list.items()[static_cast<size_t>(list.current)].text : u"";
  DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void UserSelect(HWND window, ComboBoxState& state, WPARAM index, bool doubleClick) {
  StringList& list = state.list;
  if (!IsWindowEnabled(window) || !list.valid(index)) return;
  SetFocus(window);
  NotifyParent(window, CBN_DROPDOWN);
  state.dropped = true;
  const bool changed = list.current != static_cast<int>(index);
  list.current = static_cast<int>(index);
  ShowSelection(window, list);
  InvalidateRect(window, nullptr, TRUE);
  state.dropped = false;
  NotifyParent(window, CBN_SELENDOK);
  NotifyParent(window, CBN_CLOSEUP);
  if (changed) NotifyParent(window, CBN_SELCHANGE);
  if (doubleClick && Kind(window) == CBS_SIMPLE) NotifyParent(window, CBN_DBLCLK);
}

void TypeCharacter(HWND window, ComboBoxState& state, WCHAR character) {
  if (Kind(window) == CBS_DROPDOWNLIST) {
    // Typing in a drop-down list picks the next item that starts with the character.
    const int found = state.list.Find(state.list.current, std::u16string(1, character), false);
    if (found >= 0) UserSelect(window, state, static_cast<WPARAM>(found), false);
    return;
  }
  std::u16string text = WindowText(window);
  if (character == VK_BACK) {
    if (text.empty()) return;
    text.pop_back();
  } else if (character >= 0x20) {
    if (state.limit > 0 && text.size() >= static_cast<size_t>(state.limit)) {
      MessageBeep(0);
      return;
    }
    text.push_back(character);
  } else {
    return;
  }
  DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  state.list.current = state.list.Find(-1, text, true);
  NotifyParent(window, CBN_EDITUPDATE);
  NotifyParent(window, CBN_EDITCHANGE);
}

}  // namespace

LRESULT CALLBACK ComboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<ComboBoxState>(window);
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCCREATE) {
    const bool sorted = (GetWindowLongPtrW(window, GWL_STYLE) & CBS_SORT) != 0;
    SetControlState(window, std::make_shared<ComboBoxState>(sorted));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  StringList& list = state->list;
  const auto text = [lParam]() {
    return lParam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lParam))) : std::u16string{};
  };
  switch (message) {
    case CB_ADDSTRING:
      return list.Add(text());
    case CB_INSERTSTRING:
      return list.Insert(static_cast<int>(static_cast<INT_PTR>(wParam)), text());
    case CB_DELETESTRING: {
      const bool wasCurrent = list.current == static_cast<int>(wParam);
      if (!list.Delete(wParam)) return CB_ERR;
      if (wasCurrent) ShowSelection(window, list);
      return list.count();
    }
    case CB_RESETCONTENT:
      list.Clear();
      ShowSelection(window, list);
      return CB_OKAY;
    case CB_GETCOUNT:
      return list.count();
    case CB_GETLBTEXT:
      return list.valid(wParam) ? CopyItem(list.at(wParam), lParam) : LRESULT{CB_ERR};
    case CB_GETLBTEXTLEN:
      return list.valid(wParam) ? static_cast<LRESULT>(list.at(wParam).text.size()) : LRESULT{CB_ERR};
    case CB_GETITEMDATA:
      return list.valid(wParam) ? list.at(wParam).data : LRESULT{CB_ERR};
    case CB_SETITEMDATA:
      if (!list.valid(wParam)) return CB_ERR;
      list.at(wParam).data = lParam;
      return CB_OKAY;
    case CB_GETCURSEL:
      return list.current;
    case CB_SETCURSEL:
      list.current = list.valid(wParam) ? static_cast<int>(wParam) : -1;
      ShowSelection(window, list);
      InvalidateRect(window, nullptr, TRUE);
      return list.valid(wParam) ? list.current : LRESULT{CB_ERR};
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return list.Find(static_cast<int>(static_cast<INT_PTR>(wParam)), text(), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      const int found = list.Find(static_cast<int>(static_cast<INT_PTR>(wParam)), text(), false);
      if (found < 0) return CB_ERR;
      list.current = found;
      ShowSelection(window, list);
      return found;
    }
    case CB_SHOWDROPDOWN:
      if ((wParam != 0) != state->dropped) {
        state->dropped = wParam != 0;
        NotifyParent(window, state->dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
      state->limit = static_cast<int>(wParam);
      return TRUE;
    case WM_SETTEXT:
      if (Kind(window) == CBS_DROPDOWNLIST) {
        // The shown text of a drop-down list is always an item's: select the exact match.
        const int found = list.Find(-1, text(), true);
        if (found < 0) return CB_ERR;
        list.current = found;
        ShowSelection(window, list);
        return TRUE;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_CHAR:
      TypeCharacter(window, *state, static_cast<WCHAR>(wParam));
      return 0;
    case WM_SETFOCUS:
      NotifyParent(window, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(window, CBN_KILLFOCUS);
      return 0;
    case kActionSelect:
      UserSelect(window, *state, wParam, false);
      return 0;
    case kActionDoubleClick:
      UserSelect(window, *state, wParam, true);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace vdplatform
