// Tab controls: labelled tabs with item data and one selection. A person's pick sends
// TCN_SELCHANGING (a non-zero answer keeps the current tab) and TCN_SELCHANGE.
#include <algorithm>

#include "platform/base/unicode.h"
#include "platform/user/common_controls.h"
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

// One tab's label and the caller's item data, taken from TCITEMW.lParam.
struct Tab {
  std::u16string text;
  LPARAM data = 0;
};

// Per-window state attached at WM_NCCREATE; selected is an index into tabs, or -1 when nothing is
// selected.
struct TabState : ControlState {
  std::vector<Tab> tabs;
  int selected = -1;
};

// WPARAM is unsigned, so this single comparison also rejects what would be negative indexes.
bool Valid(const TabState& state, WPARAM index) { return index < state.tabs.size(); }

}  // namespace

LRESULT CALLBACK TabProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<TabState>(window);
  // Messages that arrive before WM_NCCREATE has attached the state go to the default procedure.
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControlState(window, std::make_shared<TabState>());
      return DefWindowProcW(window, message, wParam, lParam);
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(state->tabs.size());
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
      if (!item) return -1;
      Tab tab;
      if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = std::u16string(WideView(item->pszText));
      if (item->mask & TCIF_PARAM) tab.data = item->lParam;
      // An index past the end appends; the returned value is where the tab actually went.
      const size_t at = std::min(static_cast<size_t>(wParam), state->tabs.size());
      state->tabs.insert(state->tabs.begin() + static_cast<std::ptrdiff_t>(at), tab);
      // The selected tab keeps its identity when a tab goes in at or before it; the first tab
      // inserted into an empty control (selected -1) becomes the selection.
      if (state->selected >= static_cast<int>(at)) ++state->selected;
      if (state->selected < 0) state->selected = 0;
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lParam);
      if (!item || !Valid(*state, wParam)) return FALSE;
      Tab& tab = state->tabs[wParam];
      if (message == TCM_SETITEMW) {
        if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = std::u16string(WideView(item->pszText));
        if (item->mask & TCIF_PARAM) tab.data = item->lParam;
      } else {
        // Copies at most cchTextMax-1 characters plus a terminator; with cchTextMax 4 and the
        // label "Hello" the buffer gets "Hel".
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          const size_t copied = std::min(tab.text.size(), static_cast<size_t>(item->cchTextMax - 1));
          std::copy_n(tab.text.data(), copied, item->pszText);
          item->pszText[copied] = 0;
        }
        if (item->mask & TCIF_PARAM) item->lParam = tab.data;
      }
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (!Valid(*state, wParam)) return FALSE;
      state->tabs.erase(state->tabs.begin() + static_cast<std::ptrdiff_t>(wParam));
      // Only a selection left past the new end is pulled back; deleting the last remaining tab
      // leaves -1.
      if (state->selected >= static_cast<int>(state->tabs.size()))
        state->selected = static_cast<int>(state->tabs.size()) - 1;
      return TRUE;
    case TCM_DELETEALLITEMS:
      state->tabs.clear();
      state->selected = -1;
      return TRUE;
    case TCM_GETCURSEL:
      return state->selected;
    case TCM_SETCURSEL: {
      // Setting the selection this way sends no notification and returns the previous index.
      if (!Valid(*state, wParam)) return -1;
      const int previous = state->selected;
      state->selected = static_cast<int>(wParam);
      InvalidateRect(window, nullptr, TRUE);
      return previous;
    }
    case kActionSelect: {
      // A pick on a disabled control, an invalid index or the tab already selected does nothing.
      if (!Valid(*state, wParam) || !IsWindowEnabled(window) || static_cast<int>(wParam) == state->selected) return 0;
      NMHDR header = {};
      // The same header is reused for TCN_SELCHANGE once the selection has changed.
      if (NotifyParentCommon(window, &header, TCN_SELCHANGING)) return 0;
      state->selected = static_cast<int>(wParam);
      InvalidateRect(window, nullptr, TRUE);
      NotifyParentCommon(window, &header, TCN_SELCHANGE);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

std::vector<std::u16string> TabLabels(HWND tab, int* selected) {
  std::vector<std::u16string> labels;
  const auto state = ControlStateOf<TabState>(tab);
  // selected is filled even when the window has no tab state, with -1.
  if (selected) *selected = state ? state->selected : -1;
  if (!state) return labels;
  for (const Tab& entry : state->tabs) labels.push_back(entry.text);
  return labels;
}

}  // namespace vdplatform

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  // Succeeds only when dwSize matches the structure; nothing is initialised either way.
  return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

void InitCommonControls() {}
