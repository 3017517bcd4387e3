// List views in report mode: columns with headers and widths, rows with text per column, item
// data and states. Selection changes send LVN_ITEMCHANGING (which the parent may refuse) and
// LVN_ITEMCHANGED for every row whose state changes; a person's click sends NM_CLICK and a
// double click NM_DBLCLK after the selection.
#include <algorithm>

#include "platform/base/unicode.h"
#include "platform/user/common_controls.h"
#include "platform/user/control_actions.h"
#include "platform/user/control_message.h"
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

// Returns the cell for `column`, first growing the row with empty strings so the index exists. For
// example, a row with one text asked for column 2 is resized to three texts. Getters call this
// too, so a read can lengthen a row. Callers must pass a non-negative column.
std::u16string& CellText(Row& row, int column) {
  if (row.texts.size() <= static_cast<size_t>(column)) row.texts.resize(static_cast<size_t>(column) + 1);
  return row.texts[static_cast<size_t>(column)];
}

// Copies at most size - 1 characters and always terminates. It returns the count copied, without
// the terminator. For example, "Hello" into a buffer of 4 becomes "Hel" and returns 3. A null
// buffer or a size of zero or less writes nothing and returns 0.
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
  // Bits outside `mask` are kept and bits inside it come from `newState`. For example, a row that
  // is SELECTED|FOCUSED, given mask SELECTED and newState 0, becomes FOCUSED.
  const UINT next = (row.state & ~mask) | (newState & mask);
  // An unchanged state sends no notification and counts as accepted.
  if (next == row.state) return true;
  NMLISTVIEW change = {};
  change.iItem = index;
  change.uNewState = next;
  change.uOldState = row.state;
  change.uChanged = LVIF_STATE;
  change.lParam = row.data;
  // A non-zero answer from the parent refuses the change, and the row keeps its old state.
  if (NotifyParentCommon(window, &change.hdr, LVN_ITEMCHANGING)) return false;
  // The parent may have inserted or deleted rows while handling LVN_ITEMCHANGING. So the index is
  // checked again and the row is looked up afresh, instead of writing through `row`.
  if (!ValidRow(state, index)) return false;
  state.rows[static_cast<size_t>(index)].state = next;
  InvalidateRect(window, nullptr, TRUE);
  NotifyParentCommon(window, &change.hdr, LVN_ITEMCHANGED);
  return true;
}

// Applies a state change with the list's exclusivity rules on top of ChangeState.
void SetStates(HWND window, ListViewState& state, int index, UINT newState, UINT mask) {
  const bool single = GetWindowLongPtrW(window, GWL_STYLE) & LVS_SINGLESEL;
  // With -1, each row is changed on its own terms. Each row may refuse, and no exclusivity is
  // applied.
  if (index == -1) {
    for (size_t i = 0; i < state.rows.size(); ++i) ChangeState(window, state, static_cast<int>(i), newState, mask);
    return;
  }
  if (!ValidRow(state, index)) return;
  // One selected (and one focused) row at a time in a single-selection list; the focus is
  // always on one row only.
  const UINT exclusive = (mask & newState & LVIS_FOCUSED) | (single ? (mask & newState & LVIS_SELECTED) : 0);
  // For example, in a single-selection list, setting SELECTED|FOCUSED on row 2 first clears both
  // bits from every other row that has them. Only then is row 2 changed. Row 2 changes whatever
  // the other rows answered.
  if (exclusive) {
    for (size_t i = 0; i < state.rows.size(); ++i) {
      if (static_cast<int>(i) != index && (state.rows[i].state & exclusive)) {
        ChangeState(window, state, static_cast<int>(i), 0, exclusive);
      }
    }
  }
  ChangeState(window, state, index, newState, mask);
}

// Shared by the click and double-click actions. It moves focus and selection, then sends `code` to
// the parent.
void UserActivate(HWND window, ListViewState& state, int index, UINT code) {
  // A disabled list ignores the action completely and sends no notification.
  if (!IsWindowEnabled(window)) return;
  // Taking the focus can itself produce WM_SETFOCUS, and with it NM_SETFOCUS to the parent, before
  // any selection change.
  SetFocus(window);
  if (ValidRow(state, index)) {
    // A click selects only the clicked row.
    for (size_t i = 0; i < state.rows.size(); ++i) {
      if (static_cast<int>(i) != index && (state.rows[i].state & LVIS_SELECTED)) {
        ChangeState(window, state, static_cast<int>(i), 0, LVIS_SELECTED);
      }
    }
    // Goes through SetStates, so the focus bit also leaves every other row.
    SetStates(window, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  NMITEMACTIVATE click = {};
  // Checked again because the change notifications may have removed rows. A click outside the rows
  // reports iItem -1.
  click.iItem = ValidRow(state, index) ? index : -1;
  NotifyParentCommon(window, &click.hdr, code);
}

// The handlers, one per message group. Each gets the message and the list view's state.
using Message = ControlMessage;

bool ValidColumn(const ListViewState& state, int index) {
  return index >= 0 && static_cast<size_t>(index) < state.columns.size();
}

// The fields of a column record that its mask names, into `target` or out to the record.
void StoreColumn(const LVCOLUMNW& column, Column& target) {
  // Only the fields named in the mask are taken. LVCF_TEXT with a null pointer leaves the text
  // unchanged.
  if ((column.mask & LVCF_TEXT) && column.pszText) target.text = std::u16string(WideView(column.pszText));
  if (column.mask & LVCF_WIDTH) target.width = column.cx;
  if (column.mask & LVCF_FMT) target.format = column.fmt;
}

void ReportColumn(const Column& source, LVCOLUMNW& column) {
  if (column.mask & LVCF_TEXT) CopyOut(source.text, column.pszText, column.cchTextMax);
  if (column.mask & LVCF_WIDTH) column.cx = source.width;
  if (column.mask & LVCF_FMT) column.fmt = source.format;
}

// A negative width fills what the other columns leave of the client area.
int ColumnWidth(const Message& m, const ListViewState& state, int index) {
  // The low word is sign-extended, so 0xFFFF is read as -1 and selects the fill rule. For example,
  // a client area 500 wide with other columns of 100 and 150 gives 250. The column's own old width
  // is left out of the sum. The result is never below 0.
  int width = static_cast<int>(static_cast<short>(LOWORD(m.lParam)));
  if (width >= 0) return width;
  RECT client;
  GetClientRect(m.window, &client);
  int used = 0;
  for (size_t i = 0; i < state.columns.size(); ++i)
    used += i == static_cast<size_t>(index) ? 0 : state.columns[i].width;
  return std::max<int>(0, client.right - used);
}

// Inserting, deleting, reading and changing columns and their widths.
LRESULT Columns(const Message& m, ListViewState& state) {
  // The index the message carries; every branch below checks its range.
  const int index = m.Index();
  switch (m.message) {
    case LVM_INSERTCOLUMNW: {
      const auto* column = reinterpret_cast<const LVCOLUMNW*>(m.lParam);
      // -1 is the failure answer for an insertion.
      if (!column || index < 0) return -1;
      Column made;
      StoreColumn(*column, made);
      // An index past the end appends. For example, with 3 columns, index 10 inserts at 3, and 3
      // is returned.
      const size_t at = std::min(static_cast<size_t>(index), state.columns.size());
      state.columns.insert(state.columns.begin() + static_cast<std::ptrdiff_t>(at), made);
      for (Row& row : state.rows) {
        // Rows that already hold a cell at or after `at` get an empty cell shifted in, so their
        // texts stay aligned with the columns. Shorter rows need nothing.
        if (row.texts.size() > at) row.texts.insert(row.texts.begin() + static_cast<std::ptrdiff_t>(at), u"");
      }
      return static_cast<LRESULT>(at);
    }
    // A bad column reports width 0.
    case LVM_GETCOLUMNWIDTH:
      return ValidColumn(state, index) ? state.columns[static_cast<size_t>(index)].width : 0;
    default:
      break;
  }
  // The remaining messages need an existing column and answer FALSE otherwise.
  if (!ValidColumn(state, index)) return FALSE;
  Column& target = state.columns[static_cast<size_t>(index)];
  switch (m.message) {
    case LVM_DELETECOLUMN:
      state.columns.erase(state.columns.begin() + index);
      // The deleted column's cell is removed from every row that has one, shifting later cells
      // left.
      for (Row& row : state.rows) {
        if (row.texts.size() > static_cast<size_t>(index)) row.texts.erase(row.texts.begin() + index);
      }
      return TRUE;
    case LVM_SETCOLUMNWIDTH:
      target.width = ColumnWidth(m, state, index);
      return TRUE;
    default: {  // LVM_GETCOLUMNW, LVM_SETCOLUMNW
      auto* column = reinterpret_cast<LVCOLUMNW*>(m.lParam);
      if (!column) return FALSE;
      if (m.message == LVM_SETCOLUMNW) {
        StoreColumn(*column, target);
      } else {
        ReportColumn(target, *column);
      }
      return TRUE;
    }
  }
}

// Inserting a row; deleting one or all, with the deletion notifications.
LRESULT InsertRow(const Message& m, ListViewState& state) {
  // Only the first cell can be given on insertion. A sub-item or a negative index returns -1.
  const auto* item = reinterpret_cast<const LVITEMW*>(m.lParam);
  if (!item || item->iSubItem != 0 || item->iItem < 0) return -1;
  Row row;
  if ((item->mask & LVIF_TEXT) && item->pszText) row.texts.push_back(std::u16string(WideView(item->pszText)));
  if (item->mask & LVIF_PARAM) row.data = item->lParam;
  if (item->mask & LVIF_IMAGE) row.image = item->iImage;
  // The initial state is taken as masked by stateMask. It goes through no change notifications and
  // no exclusivity rule.
  if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
  const size_t at = std::min(static_cast<size_t>(item->iItem), state.rows.size());
  state.rows.insert(state.rows.begin() + static_cast<std::ptrdiff_t>(at), row);
  NMLISTVIEW inserted = {};
  inserted.iItem = static_cast<int>(at);
  // Sent after the insertion, carrying the final clamped index.
  NotifyParentCommon(m.window, &inserted.hdr, LVN_INSERTITEM);
  InvalidateRect(m.window, nullptr, TRUE);
  return static_cast<LRESULT>(at);
}

// Sent while the row still exists, so the parent receives the row's data value.
void NotifyRowDeleted(HWND window, const ListViewState& state, size_t index) {
  NMLISTVIEW deleted = {};
  deleted.iItem = static_cast<int>(index);
  deleted.lParam = state.rows[index].data;
  NotifyParentCommon(window, &deleted.hdr, LVN_DELETEITEM);
}

LRESULT DeleteRows(const Message& m, ListViewState& state) {
  if (m.message == LVM_DELETEITEM) {
    const int index = m.Index();
    if (!ValidRow(state, index)) return FALSE;
    NotifyRowDeleted(m.window, state, static_cast<size_t>(index));
    // The parent may have changed the rows while handling the notification, so the index is
    // checked again before erasing.
    if (ValidRow(state, index)) state.rows.erase(state.rows.begin() + index);
  } else {  // LVM_DELETEALLITEMS
    NMLISTVIEW all = {};
    all.iItem = -1;
    // A non-zero answer means "no LVN_DELETEITEM for each row".
    if (!NotifyParentCommon(m.window, &all.hdr, LVN_DELETEALLITEMS)) {
      // The size is re-read on each pass. The rows are cleared below whatever the parent answered.
      for (size_t i = 0; i < state.rows.size(); ++i) NotifyRowDeleted(m.window, state, i);
    }
    state.rows.clear();
  }
  InvalidateRect(m.window, nullptr, TRUE);
  return TRUE;
}

// Reading and changing a row's cells, data, image and (through the state rules) states.
LRESULT RowContents(const Message& m, ListViewState& state) {
  if (m.message == LVM_GETITEMCOUNT) return static_cast<LRESULT>(state.rows.size());
  auto* item = reinterpret_cast<LVITEMW*>(m.lParam);
  if (m.message == LVM_SETITEMTEXTW || m.message == LVM_GETITEMTEXTW) {
    const int index = m.Index();
    // SET fails with FALSE and GET with 0 (no characters). A negative sub-item is refused before
    // CellText can use it.
    if (!item || !ValidRow(state, index) || item->iSubItem < 0) return m.message == LVM_SETITEMTEXTW ? FALSE : 0;
    // Even for GET this can lengthen the row, through CellText.
    std::u16string& cell = CellText(state.rows[static_cast<size_t>(index)], item->iSubItem);
    if (m.message == LVM_GETITEMTEXTW) return CopyOut(cell, item->pszText, item->cchTextMax);
    // A null text pointer empties the cell.
    cell = item->pszText ? std::u16string(WideView(item->pszText)) : u"";
    InvalidateRect(m.window, nullptr, TRUE);
    return TRUE;
  }
  // LVM_SETITEMW, LVM_GETITEMW
  if (!item || !ValidRow(state, item->iItem) || item->iSubItem < 0) return FALSE;
  Row& row = state.rows[static_cast<size_t>(item->iItem)];
  if (m.message == LVM_GETITEMW) {
    // On GET, the text comes from the cell named by iSubItem. Data, image and state always come
    // from the row.
    if (item->mask & LVIF_TEXT) CopyOut(CellText(row, item->iSubItem), item->pszText, item->cchTextMax);
    if (item->mask & LVIF_PARAM) item->lParam = row.data;
    if (item->mask & LVIF_IMAGE) item->iImage = row.image;
    if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
    return TRUE;
  }
  if ((item->mask & LVIF_TEXT) && item->pszText)
    CellText(row, item->iSubItem) = std::u16string(WideView(item->pszText));
  // Data, image and state belong to the row, so they change only when the record addresses
  // sub-item 0.
  if (item->iSubItem == 0 && (item->mask & LVIF_PARAM)) row.data = item->lParam;
  if (item->iSubItem == 0 && (item->mask & LVIF_IMAGE)) row.image = item->iImage;
  // Through SetStates, so the notifications and exclusivity apply. A refused change still returns
  // TRUE.
  if (item->iSubItem == 0 && (item->mask & LVIF_STATE))
    SetStates(m.window, state, item->iItem, item->state, item->stateMask);
  InvalidateRect(m.window, nullptr, TRUE);
  return TRUE;
}

// Selection and focus states: set, read, counted and the next row that has them.
LRESULT States(const Message& m, ListViewState& state) {
  const int index = m.Index();
  switch (m.message) {
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(m.lParam);
      // -1 is accepted and means every row.
      if (!item || (index != -1 && !ValidRow(state, index))) return FALSE;
      SetStates(m.window, state, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      // lParam is the mask of state bits asked for.
      return ValidRow(state, index)
                 ? static_cast<LRESULT>(state.rows[static_cast<size_t>(index)].state & static_cast<UINT>(m.lParam))
                 : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(state.rows.begin(), state.rows.end(),
                           [](const Row& row) { return row.state & LVIS_SELECTED; });
    default: {  // LVM_GETNEXTITEM
      // Only the selected and focused flags are honoured. With neither flag, any row matches, so
      // the answer is simply the next row.
      const UINT flags = LOWORD(m.lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      // The search starts after `index`. For example, index 2 starts at row 3, and -1 (or less)
      // starts at row 0.
      for (int i = std::max(index + 1, 0); static_cast<size_t>(i) < state.rows.size(); ++i) {
        if ((state.rows[static_cast<size_t>(i)].state & flags) == flags) return i;
      }
      return -1;
    }
  }
}

// The first row after wParam whose data or first cell matches.
LRESULT FindRow(const Message& m, ListViewState& state) {
  const auto* find = reinterpret_cast<const LVFINDINFOW*>(m.lParam);
  if (!find) return -1;
  // The row at the given index itself is never tested.
  for (int i = std::max(m.Index() + 1, 0); static_cast<size_t>(i) < state.rows.size(); ++i) {
    Row& row = state.rows[static_cast<size_t>(i)];
    // A data match is tried before the text match.
    if ((find->flags & LVFI_PARAM) && row.data == find->lParam) return i;
    if ((find->flags & LVFI_STRING) && find->psz) {
      const std::u16string& text = CellText(row, 0);
      const std::u16string_view wanted = WideView(find->psz);
      // A partial match is a case-insensitive prefix comparison. It also needs the cell to be at
      // least as long as the wanted text.
      if ((find->flags & LVFI_PARTIAL)
              ? EqualNoCase(std::u16string_view(text).substr(0, wanted.size()), wanted) && text.size() >= wanted.size()
              : EqualNoCase(text, wanted)) {
        return i;
      }
    }
  }
  return -1;
}

// Scrolling a row into view and the extended styles.
LRESULT View(const Message& m, ListViewState& state) {
  switch (m.message) {
    case LVM_ENSUREVISIBLE:
      // Nothing scrolls; the answer only says whether the row exists.
      return ValidRow(state, m.Index()) ? TRUE : FALSE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD previous = state.extendedStyle;
      // A wParam of 0 means every bit. For example, previous 0x5, wParam 0x1 and lParam 0 give
      // 0x4, and the call returns 0x5.
      const DWORD mask = m.wParam ? static_cast<DWORD>(m.wParam) : 0xFFFFFFFFu;
      state.extendedStyle = (previous & ~mask) | (static_cast<DWORD>(m.lParam) & mask);
      return previous;
    }
    default:  // LVM_GETEXTENDEDLISTVIEWSTYLE
      return state.extendedStyle;
  }
}

// Forwards the focus change to the parent as NM_SETFOCUS or NM_KILLFOCUS. The message does not
// reach the default procedure.
LRESULT Focus(const Message& m) {
  NMHDR header = {};
  NotifyParentCommon(m.window, &header, m.message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
  return 0;
}

// What a person does: click a row (or the empty area), double-click a row.
LRESULT PersonsAction(const Message& m, ListViewState& state) {
  switch (m.message) {
    case kActionSelect:
      UserActivate(m.window, state, m.Index(), NM_CLICK);
      break;
    case kActionDoubleClick:
      // The double click repeats the click first. The second selection changes nothing, so it
      // sends no change notifications before NM_DBLCLK.
      UserActivate(m.window, state, m.Index(), NM_CLICK);
      UserActivate(m.window, state, m.Index(), NM_DBLCLK);
      break;
    default:  // kActionClick
      // A click on the empty area changes no selection and reports NM_CLICK with iItem -1.
      UserActivate(m.window, state, -1, NM_CLICK);
      break;
  }
  return 0;
}

}  // namespace

LRESULT CALLBACK ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Message m{window, message, wParam, lParam};
  if (message == WM_NCCREATE) {
    // The state is attached before the default handling, so every later message can find it.
    SetControlState(window, std::make_shared<ListViewState>());
    return m.Default();
  }
  auto state = ControlStateOf<ListViewState>(window);
  // Messages for a window without list state go to the default procedure.
  if (!state) return m.Default();
  switch (message) {
    case LVM_INSERTCOLUMNW:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNW:
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
      return Columns(m, *state);
    case LVM_INSERTITEMW:
      return InsertRow(m, *state);
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
      return DeleteRows(m, *state);
    case LVM_GETITEMCOUNT:
    case LVM_SETITEMW:
    case LVM_GETITEMW:
    case LVM_SETITEMTEXTW:
    case LVM_GETITEMTEXTW:
      return RowContents(m, *state);
    case LVM_SETITEMSTATE:
    case LVM_GETITEMSTATE:
    case LVM_GETSELECTEDCOUNT:
    case LVM_GETNEXTITEM:
      return States(m, *state);
    case LVM_FINDITEMW:
      return FindRow(m, *state);
    case LVM_ENSUREVISIBLE:
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return View(m, *state);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return Focus(m);
    case kActionSelect:
    case kActionDoubleClick:
    case kActionClick:
      return PersonsAction(m, *state);
    default:
      return m.Default();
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
  // Rows are copied, so padding each one to the column count leaves the stored rows as they are.
  // For example, 3 columns and a row with one text give three entries. Rows with extra texts keep
  // them.
  for (Row row : state->rows) {
    row.texts.resize(std::max(row.texts.size(), state->columns.size()));
    contents.rows.push_back(row.texts);
    contents.states.push_back(row.state);
  }
  return contents;
}

}  // namespace vdplatform
