// Trackbars: range, position, line and page sizes. A person's step moves the thumb (clamped
// to the range) and then sends WM_HSCROLL, or WM_VSCROLL for TBS_VERT, with the code and
// TB_ENDTRACK.
#include <algorithm>

#include "platform/user/common_controls.h"
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

// Defaults: range 0..100, position 0, line size 1, page size 20.
struct TrackbarState : ControlState {
  LONG minimum = 0;
  LONG maximum = 100;
  LONG position = 0;
  LONG line = 1;
  LONG page = 20;
};

LONG Clamp(const TrackbarState& state, LONG value) {
  // The upper bound is never below the minimum, so with minimum 10 and maximum 5 every value
  // clamps to 10.
  return std::clamp(value, state.minimum, std::max(state.minimum, state.maximum));
}

}  // namespace

LRESULT CALLBACK TrackbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<TrackbarState>(window);
  // Messages that arrive before WM_NCCREATE has attached the state go to the default procedure.
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControlState(window, std::make_shared<TrackbarState>());
      return DefWindowProcW(window, message, wParam, lParam);
    case TBM_GETPOS:
      return state->position;
    case TBM_GETRANGEMIN:
      return state->minimum;
    case TBM_GETRANGEMAX:
      return state->maximum;
    case TBM_SETPOS:
      // The position comes from lParam and is clamped; the redraw flag in wParam is not read, and
      // the window is always invalidated.
      state->position = Clamp(*state, static_cast<LONG>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case TBM_SETRANGE:
      // The low word is the minimum and the high word the maximum, each sign-extended through
      // SHORT, so a low word holding -5 in 16 bits gives -5, not 65531.
      state->minimum = static_cast<SHORT>(LOWORD(lParam));
      state->maximum = static_cast<SHORT>(HIWORD(lParam));
      // Narrowing the range pulls the position into it at once.
      state->position = Clamp(*state, state->position);
      return 0;
    case TBM_SETRANGEMIN:
      state->minimum = static_cast<LONG>(lParam);
      state->position = Clamp(*state, state->position);
      return 0;
    case TBM_SETRANGEMAX:
      state->maximum = static_cast<LONG>(lParam);
      state->position = Clamp(*state, state->position);
      return 0;
    case TBM_SETPAGESIZE: {
      const LONG previous = state->page;
      // Both size setters return the previous size.
      state->page = static_cast<LONG>(lParam);
      return previous;
    }
    case TBM_GETPAGESIZE:
      return state->page;
    case TBM_SETLINESIZE: {
      const LONG previous = state->line;
      state->line = static_cast<LONG>(lParam);
      return previous;
    }
    case TBM_GETLINESIZE:
      return state->line;
    case TBM_SETTICFREQ:
      // The tick frequency is accepted and ignored.
      return 0;
    case kActionScroll: {
      // A disabled trackbar ignores steps.
      if (!IsWindowEnabled(window)) return 0;
      const WORD code = static_cast<WORD>(wParam);
      LONG next = state->position;
      switch (code) {
        case TB_LINEUP:
          next -= state->line;
          break;
        case TB_LINEDOWN:
          next += state->line;
          break;
        case TB_PAGEUP:
          next -= state->page;
          break;
        case TB_PAGEDOWN:
          next += state->page;
          break;
        case TB_TOP:
          next = state->minimum;
          break;
        case TB_BOTTOM:
          next = state->maximum;
          break;
        case TB_THUMBPOSITION:
        case TB_THUMBTRACK:
          // The thumb codes carry the new position in lParam.
          next = static_cast<LONG>(lParam);
          break;
        default:
          // Unknown codes change nothing and notify nobody.
          return 0;
      }
      // Focus moves to the trackbar before the position changes and before the parent hears of it.
      SetFocus(window);
      // Example: position 95, page 20 and maximum 100: TB_PAGEDOWN gives 115, which is clamped to
      // 100.
      state->position = Clamp(*state, next);
      InvalidateRect(window, nullptr, TRUE);
      const UINT scroll = (GetWindowLongPtrW(window, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      // Only the thumb codes report the position in the high word, truncated to 16 bits; other
      // codes send 0 there.
      const WORD reported =
          (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? static_cast<WORD>(state->position) : 0;
      const HWND parent = GetParent(window);
      SendMessageW(parent, scroll, MAKEWPARAM(code, reported), reinterpret_cast<LPARAM>(window));
      // Every step ends with TB_ENDTRACK after its own code.
      SendMessageW(parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(window));
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace vdplatform
