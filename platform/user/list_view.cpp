// List views in report mode: columns with headers and widths, rows with text per column, item
// data and states. Selection changes send LVN_ITEMCHANGING (which the parent may refuse) and
// LVN_ITEMCHANGED for every row whose state changes; a person's click sends NM_CLICK and a
// double click NM_DBLCLK after the selection.
#include <algorithm>

#include "platform/base/unicode.h"
#include "platform/user/common_controls.h"
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

struct Column {
  std::u16string text;
  int width = 0;
  int format = 0;
};

struct Row {
  std::vector<std::u16string> texts;  // by column (sub-item)
  LPARAM data = 0;
  UINT state = 0;
  int image = 0;
};

struct ListViewState : ControlState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD extendedStyle = 0;
};

bool ValidRow(const ListViewState& state, int index) {
  return index >= 0 && static_cast<size_t>(index) < state.rows.size();
}

std::u16string& CellText(Row& row, int column) {
  if (row.texts.size() <= static_cast<size_t>(column)) row.texts.resize(static_cast<size_t>(column) + 1);
  return row.texts[static_cast<size_t>(column)];
}

int CopyOut(const std::u16string& text, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

// Changes one row's state under `mask`, with the change notifications; false when refused.
bool ChangeState(HWND window, ListViewState& state, int index, UINT newState, UINT mask) {
  Row& row = state.rows[static_cast<size_t>(index)];
  const UINT next = (row.state & ~mask) | (newState & mask);
  if (next == row.state) return true;
  NMLISTVIEW change = {};
  change.iItem = index;
  change.uNewState = next;
  change.uOldState = row.state;
  change.uChanged = LVIF_STATE;
  change.lParam = row.data;
  if (NotifyParentCommon(window, &change.hdr, LVN_ITEMCHANGING)) return false;
  if (!ValidRow(state, index)) return false;
  state.rows[static_cast<size_t>(index)].state = next;
  InvalidateRect(window, nullptr, TRUE);
  NotifyParentCommon(window, &change.hdr, LVN_ITEMCHANGED);
  return true;
}

void SetStates(HWND window, ListViewState& state, int index, UINT newState, UINT mask) {
  const bool single = GetWindowLongPtrW(window, GWL_STYLE) & LVS_SINGLESEL;
  if (index == -1) {
    for (size_t i = 0; i < state.rows.size(); ++i) ChangeState(window, state, static_cast<int>(i), newState, mask);
    return;
  }
  if (!ValidRow(state, index)) return;
  // One selected (and one focused) row at a time in a single-selection list; the focus is
  // always on one row only.
  const UINT exclusive = (mask & newState & LVIS_FOCUSED) | (single ? (mask & newState & LVIS_SELECTED) : 0);
  if (exclusive) {
    for (size_t i = 0; i < state.rows.size(); ++i) {
      if (static_cast<int>(i) != index && (state.rows[i].state & exclusive)) {
        ChangeState(window, state, static_cast<int>(i), 0, exclusive);
      }
    }
  }
  ChangeState(window, state, index, newState, mask);
}

void UserActivate(HWND window, ListViewState& state, int index, UINT code) {
  if (!IsWindowEnabled(window)) return;
  SetFocus(window);
  if (ValidRow(state, index)) {
    // A click selects only the clicked row.
    for (size_t i = 0; i < state.rows.size(); ++i) {
      if (static_cast<int>(i) != index && (state.rows[i].state & LVIS_SELECTED)) {
        ChangeState(window, state, static_cast<int>(i), 0, LVIS_SELECTED);
      }
    }
    SetStates(window, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  NMITEMACTIVATE click = {};
  click.iItem = ValidRow(state, index) ? index : -1;
  NotifyParentCommon(window, &click.hdr, code);
}

}  // namespace

LRESULT CALLBACK ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<ListViewState>(window);
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCCREATE) {
    SetControlState(window, std::make_shared<ListViewState>());
    return DefWindowProcW(window, message, wParam, lParam);
  }
  const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (message) {
    case LVM_GETITEMCOUNT:
      return static_cast<LRESULT>(state->rows.size());
    case LVM_INSERTCOLUMNW: {
      const auto* column = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!column || index < 0) return -1;
      Column made;
      if ((column->mask & LVCF_TEXT) && column->pszText) made.text = std::u16string(WideView(column->pszText));
      if (column->mask & LVCF_WIDTH) made.width = column->cx;
      if (column->mask & LVCF_FMT) made.format = column->fmt;
      const size_t at = std::min(static_cast<size_t>(index), state->columns.size());
      state->columns.insert(state->columns.begin() + static_cast<std::ptrdiff_t>(at), made);
      for (Row& row : state->rows) {
        if (row.texts.size() > at) row.texts.insert(row.texts.begin() + static_cast<std::ptrdiff_t>(at), u"");
      }
      return static_cast<LRESULT>(at);
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || static_cast<size_t>(index) >= state->columns.size()) return FALSE;
      state->columns.erase(state->columns.begin() + index);
      for (Row& row : state->rows) {
        if (row.texts.size() > static_cast<size_t>(index)) row.texts.erase(row.texts.begin() + index);
      }
      return TRUE;
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW: {
      auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!column || index < 0 || static_cast<size_t>(index) >= state->columns.size()) return FALSE;
      Column& target = state->columns[static_cast<size_t>(index)];
      if (message == LVM_SETCOLUMNW) {
        if ((column->mask & LVCF_TEXT) && column->pszText) target.text = std::u16string(WideView(column->pszText));
        if (column->mask & LVCF_WIDTH) target.width = column->cx;
        if (column->mask & LVCF_FMT) target.format = column->fmt;
      } else {
        if (column->mask & LVCF_TEXT) CopyOut(target.text, column->pszText, column->cchTextMax);
        if (column->mask & LVCF_WIDTH) column->cx = target.width;
        if (column->mask & LVCF_FMT) column->fmt = target.format;
      }
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && static_cast<size_t>(index) < state->columns.size()
                 ? state->columns[static_cast<size_t>(index)].width
                 : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (index < 0 || static_cast<size_t>(index) >= state->columns.size()) return FALSE;
      int width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
      if (width < 0) {
        RECT client;
        GetClientRect(window, &client);
        int used = 0;
        for (size_t i = 0; i < state->columns.size(); ++i)
          used += i == static_cast<size_t>(index) ? 0 : state->columns[i].width;
        width = std::max<int>(0, client.right - used);
      }
      state->columns[static_cast<size_t>(index)].width = width;
      return TRUE;
    }
    case LVM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || item->iSubItem != 0 || item->iItem < 0) return -1;
      Row row;
      if ((item->mask & LVIF_TEXT) && item->pszText) row.texts.push_back(std::u16string(WideView(item->pszText)));
      if (item->mask & LVIF_PARAM) row.data = item->lParam;
      if (item->mask & LVIF_IMAGE) row.image = item->iImage;
      if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
      const size_t at = std::min(static_cast<size_t>(item->iItem), state->rows.size());
      state->rows.insert(state->rows.begin() + static_cast<std::ptrdiff_t>(at), row);
      NMLISTVIEW inserted = {};
      inserted.iItem = static_cast<int>(at);
      NotifyParentCommon(window, &inserted.hdr, LVN_INSERTITEM);
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<LRESULT>(at);
    }
    case LVM_SETITEMW:
    case LVM_GETITEMW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !ValidRow(*state, item->iItem) || item->iSubItem < 0) return FALSE;
      Row& row = state->rows[static_cast<size_t>(item->iItem)];
      if (message == LVM_SETITEMW) {
        if ((item->mask & LVIF_TEXT) && item->pszText)
          CellText(row, item->iSubItem) = std::u16string(WideView(item->pszText));
        if (item->iSubItem == 0 && (item->mask & LVIF_PARAM)) row.data = item->lParam;
        if (item->iSubItem == 0 && (item->mask & LVIF_IMAGE)) row.image = item->iImage;
        if (item->iSubItem == 0 && (item->mask & LVIF_STATE))
          SetStates(window, *state, item->iItem, item->state, item->stateMask);
        InvalidateRect(window, nullptr, TRUE);
      } else {
        if (item->mask & LVIF_TEXT) CopyOut(CellText(row, item->iSubItem), item->pszText, item->cchTextMax);
        if (item->mask & LVIF_PARAM) item->lParam = row.data;
        if (item->mask & LVIF_IMAGE) item->iImage = row.image;
        if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
      }
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || !ValidRow(*state, index) || item->iSubItem < 0) return FALSE;
      CellText(state->rows[static_cast<size_t>(index)], item->iSubItem) =
          item->pszText ? std::u16string(WideView(item->pszText)) : u"";
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !ValidRow(*state, index) || item->iSubItem < 0) return 0;
      return CopyOut(CellText(state->rows[static_cast<size_t>(index)], item->iSubItem), item->pszText,
                     item->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item || (index != -1 && !ValidRow(*state, index))) return FALSE;
      SetStates(window, *state, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return ValidRow(*state, index)
                 ? static_cast<LRESULT>(state->rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam))
                 : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(state->rows.begin(), state->rows.end(),
                           [](const Row& row) { return row.state & LVIS_SELECTED; });
    case LVM_GETNEXTITEM: {
      const UINT flags = LOWORD(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      for (int i = std::max(index + 1, 0); static_cast<size_t>(i) < state->rows.size(); ++i) {
        if ((state->rows[static_cast<size_t>(i)].state & flags) == flags) return i;
      }
      return -1;
    }
    case LVM_FINDITEMW: {
      const auto* find = reinterpret_cast<const LVFINDINFOW*>(lParam);
      if (!find) return -1;
      for (int i = std::max(index + 1, 0); static_cast<size_t>(i) < state->rows.size(); ++i) {
        Row& row = state->rows[static_cast<size_t>(i)];
        if ((find->flags & LVFI_PARAM) && row.data == find->lParam) return i;
        if ((find->flags & LVFI_STRING) && find->psz) {
          const std::u16string& text = CellText(row, 0);
          const std::u16string_view wanted = WideView(find->psz);
          if ((find->flags & LVFI_PARTIAL) ? EqualNoCase(std::u16string_view(text).substr(0, wanted.size()), wanted) &&
                                                 text.size() >= wanted.size()
                                           : EqualNoCase(text, wanted)) {
            return i;
          }
        }
      }
      return -1;
    }
    case LVM_DELETEITEM: {
      if (!ValidRow(*state, index)) return FALSE;
      NMLISTVIEW deleted = {};
      deleted.iItem = index;
      deleted.lParam = state->rows[static_cast<size_t>(index)].data;
      NotifyParentCommon(window, &deleted.hdr, LVN_DELETEITEM);
      if (ValidRow(*state, index)) state->rows.erase(state->rows.begin() + index);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW all = {};
      all.iItem = -1;
      // A non-zero answer means "no LVN_DELETEITEM for each row".
      if (!NotifyParentCommon(window, &all.hdr, LVN_DELETEALLITEMS)) {
        for (size_t i = 0; i < state->rows.size(); ++i) {
          NMLISTVIEW deleted = {};
          deleted.iItem = static_cast<int>(i);
          deleted.lParam = state->rows[i].data;
          NotifyParentCommon(window, &deleted.hdr, LVN_DELETEITEM);
        }
      }
      state->rows.clear();
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case LVM_ENSUREVISIBLE:
      return ValidRow(*state, index) ? TRUE : FALSE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD previous = state->extendedStyle;
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      state->extendedStyle = (previous & ~mask) | (static_cast<DWORD>(lParam) & mask);
      return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return state->extendedStyle;
    case WM_SETFOCUS: {
      NMHDR header = {};
      NotifyParentCommon(window, &header, NM_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR header = {};
      NotifyParentCommon(window, &header, NM_KILLFOCUS);
      return 0;
    }
    case kActionSelect:
      UserActivate(window, *state, index, NM_CLICK);
      return 0;
    case kActionDoubleClick:
      UserActivate(window, *state, index, NM_CLICK);
      UserActivate(window, *state, index, NM_DBLCLK);
      return 0;
    case kActionClick:
      UserActivate(window, *state, -1, NM_CLICK);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

ListViewContents ListViewRows(HWND listView) {
  ListViewContents contents;
  const auto state = ControlStateOf<ListViewState>(listView);
  if (!state) return contents;
  for (const Column& column : state->columns) {
    contents.headers.push_back(column.text);
    contents.widths.push_back(column.width);
  }
  for (Row row : state->rows) {
    row.texts.resize(std::max(row.texts.size(), state->columns.size()));
    contents.rows.push_back(row.texts);
    contents.states.push_back(row.state);
  }
  return contents;
}

}  // namespace vdplatform
