// Scroll bar controls: range, page and position. A person's click sends WM_HSCROLL or
// WM_VSCROLL to the parent with the scroll code; the bar moves only when the program sets its
// position, as in Windows. SetScrollPos and its siblings reach the control with SB_CTL.
#include <algorithm>

#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

// A new bar has a range of 0 to 100, no page, and position 0.
struct ScrollBarState : ControlState {
  int minimum = 0;
  int maximum = 100;
  UINT page = 0;
  int position = 0;
};

int Clamp(const ScrollBarState& state, int position) {
  // With a page, the highest reachable position is maximum - page + 1. For a range of 0 to 100
  // with page 10, the top is 91, so 95 clamps to 91. Without a page, the top is the maximum.
  const int top =
      state.page ? std::max(state.minimum, state.maximum - static_cast<int>(state.page) + 1) : state.maximum;
  // Taking the smaller and larger of minimum and top lets a reversed range (minimum above maximum)
  // still clamp without violating std::clamp's order rule.
  return std::clamp(position, std::min(state.minimum, top), std::max(state.minimum, top));
}

}  // namespace

LRESULT CALLBACK ScrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<ScrollBarState>(window);
  // Messages that arrive before WM_NCCREATE has attached state go straight to default handling.
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControlState(window, std::make_shared<ScrollBarState>());
      return DefWindowProcW(window, message, wParam, lParam);
    case SBM_SETPOS: {
      const int previous = state->position;
      state->position = Clamp(*state, static_cast<int>(wParam));
      // lParam carries the redraw flag from SetScrollPos.
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      // The old position is returned, which is what SetScrollPos passes back to its caller.
      return previous;
    }
    case SBM_GETPOS:
      return state->position;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      state->minimum = static_cast<int>(wParam);
      state->maximum = static_cast<int>(lParam);
      // Changing the range clamps the position again. The new position is also the reply.
      state->position = Clamp(*state, state->position);
      return state->position;
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<LPINT>(wParam) = state->minimum;
      if (lParam) *reinterpret_cast<LPINT>(lParam) = state->maximum;
      return 0;
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<LPCSCROLLINFO>(lParam);
      // A null SCROLLINFO leaves the state unchanged and returns the current position.
      if (!info) return state->position;
      if (info->fMask & SIF_RANGE) state->minimum = info->nMin, state->maximum = info->nMax;
      if (info->fMask & SIF_PAGE) state->page = info->nPage;
      if (info->fMask & SIF_POS) state->position = info->nPos;
      // Range, page and position are stored first and clamped once at the end, so a position is
      // checked against a range set in the same call.
      state->position = Clamp(*state, state->position);
      return state->position;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<LPSCROLLINFO>(lParam);
      if (!info) return FALSE;
      if (info->fMask & SIF_RANGE) info->nMin = state->minimum, info->nMax = state->maximum;
      if (info->fMask & SIF_PAGE) info->nPage = state->page;
      if (info->fMask & SIF_POS) info->nPos = state->position;
      // No thumb tracking is modelled, so the track position reports the current position.
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = state->position;
      return TRUE;
    }
    // This is the action Robot::Scroll sends. A disabled bar notifies nothing. Only thumb codes
    // carry a position, cut to 16 bits. The bar's own position is never changed here; the parent
    // must set it.
    case kActionScroll: {
      if (!IsWindowEnabled(window)) return 0;
      const bool vertical = GetWindowLongPtrW(window, GWL_STYLE) & SBS_VERT;
      const WORD code = static_cast<WORD>(wParam);
      const WORD position = (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) ? static_cast<WORD>(lParam) : 0;
      const HWND parent = GetParent(window);
      SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
                   reinterpret_cast<LPARAM>(window));
      // Each step is followed by SB_ENDSCROLL, as when a person releases the mouse.
      SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                   reinterpret_cast<LPARAM>(window));
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace vdplatform

using namespace vdplatform;

namespace {
// Only scroll bar controls carry scroll state here.
bool IsScrollControl(HWND window, int bar) { return bar == SB_CTL && WindowClassName(window) == u"ScrollBar"; }
}  // namespace

// Any bar other than SB_CTL on a ScrollBar window has no effect and returns 0 or FALSE, in this
// and the functions below.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  if (!IsScrollControl(window, bar)) return 0;
  return static_cast<int>(SendMessageW(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
}

int GetScrollPos(HWND window, int bar) {
  if (!IsScrollControl(window, bar)) return 0;
  return static_cast<int>(SendMessageW(window, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  if (!IsScrollControl(window, bar)) return FALSE;
  // The minimum travels in wParam and the maximum in lParam.
  SendMessageW(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
  if (!IsScrollControl(window, bar)) return FALSE;
  SendMessageW(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
  return TRUE;
}

// The redraw argument is ignored.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL) {
  if (!IsScrollControl(window, bar)) return 0;
  return static_cast<int>(SendMessageW(window, SBM_SETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (!IsScrollControl(window, bar)) return FALSE;
  return static_cast<BOOL>(SendMessageW(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}
