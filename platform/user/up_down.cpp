// Up-down controls: range (either end may be the larger), position, a buddy window that shows
// the position as text (UDS_SETBUDDYINT) and wrapping (UDS_WRAP). A click on an arrow sends
// UDN_DELTAPOS (a non-zero answer refuses the step); the up arrow moves towards the maximum,
// the down arrow towards the minimum; past an end the position wraps or stays. After the step
// the parent gets WM_VSCROLL (WM_HSCROLL for UDS_HORZ) with SB_THUMBPOSITION and the position,
// then SB_ENDSCROLL, whether or not the position moved, so that a page with a degenerate
// range can take every step itself.
#include <algorithm>
#include <string>

#include "platform/base/unicode.h"
#include "platform/user/common_controls.h"
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

struct UpDownState : ControlState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  HWND buddy = nullptr;
};

DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

int Clamp(const UpDownState& state, int value) {
  const int low = std::min(state.minimum, state.maximum), high = std::max(state.minimum, state.maximum);
  return std::clamp(value, low, high);
}

void ShowInBuddy(HWND window, const UpDownState& state) {
  if (!state.buddy || !(Style(window) & UDS_SETBUDDYINT)) return;
  const std::string digits = std::to_string(state.position);
  const bool group = !(Style(window) & UDS_NOTHOUSANDS);
  std::u16string text;
  const size_t sign = digits[0] == '-' ? 1 : 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t left = digits.size() - i;  // digits from here to the end
    if (group && i > sign && left % 3 == 0) text.push_back(u',');
    text.push_back(static_cast<char16_t>(digits[i]));
  }
  SetWindowTextW(state.buddy, text.c_str());
}

void Step(HWND window, UpDownState& state, bool up) {
  if (!IsWindowEnabled(window)) return;
  const int towardsMaximum = state.maximum >= state.minimum ? 1 : -1;
  const int delta = up ? towardsMaximum : -towardsMaximum;
  NMUPDOWN change = {};
  change.iPos = state.position;
  change.iDelta = delta;
  if (NotifyParentCommon(window, &change.hdr, UDN_DELTAPOS)) return;
  const int low = std::min(state.minimum, state.maximum), high = std::max(state.minimum, state.maximum);
  int next = state.position + change.iDelta;
  if (next > high) next = (Style(window) & UDS_WRAP) ? low : high;
  if (next < low) next = (Style(window) & UDS_WRAP) ? high : low;
  state.position = next;
  ShowInBuddy(window, state);
  const UINT scroll = (Style(window) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  const HWND parent = GetParent(window);
  SendMessageW(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(state.position)),
               reinterpret_cast<LPARAM>(window));
  SendMessageW(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(state.position)),
               reinterpret_cast<LPARAM>(window));
}

}  // namespace

LRESULT CALLBACK UpDownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<UpDownState>(window);
  if (!state && message != WM_NCCREATE && message != WM_CREATE) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControlState(window, std::make_shared<UpDownState>());
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_CREATE:
      // An automatic buddy is the window created just before, in the same parent.
      if (Style(window) & UDS_AUTOBUDDY) state->buddy = GetWindow(window, GW_HWNDPREV);
      return 0;
    case UDM_SETRANGE:
      state->minimum = static_cast<SHORT>(HIWORD(lParam));
      state->maximum = static_cast<SHORT>(LOWORD(lParam));
      state->position = Clamp(*state, state->position);
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(state->maximum), static_cast<WORD>(state->minimum));
    case UDM_SETRANGE32:
      state->minimum = static_cast<int>(static_cast<INT_PTR>(wParam));
      state->maximum = static_cast<int>(lParam);
      state->position = Clamp(*state, state->position);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<LPINT>(wParam) = state->minimum;
      if (lParam) *reinterpret_cast<LPINT>(lParam) = state->maximum;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int previous = state->position;
      state->position =
          Clamp(*state, message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam));
      ShowInBuddy(window, *state);
      return previous;
    }
    case UDM_GETPOS:
      return MAKELONG(static_cast<WORD>(state->position), 0);
    case UDM_GETPOS32:
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
      return state->position;
    case UDM_SETBUDDY: {
      const HWND previous = state->buddy;
      state->buddy = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(state->buddy);
    case kActionScroll:
      Step(window, *state, static_cast<WORD>(wParam) == SB_LINEUP);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace vdplatform
