// List boxes: strings with item data, single or multiple selection, searches. Selecting or
// double-clicking an item as a person does sends LBN_SELCHANGE and LBN_DBLCLK when the list
// has LBS_NOTIFY; the LB_* messages of the program notify nothing. An owner-drawn list asks its
// parent for the item height when it is created.
#include "platform/base/unicode.h"
#include "platform/user/control_actions.h"
#include "platform/user/control_message.h"
#include "platform/user/controls.h"
#include "platform/user/owner_draw.h"
#include "platform/user/string_list.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

// Height of an item the owner does not measure.
constexpr UINT kDefaultItemHeight = 16;

DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }
bool Multiple(HWND window) { return (Style(window) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

LRESULT CopyItem(const StringList::Item& item, LPARAM buffer) {
  if (buffer) {
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    std::copy(item.text.begin(), item.text.end(), out);
    out[item.text.size()] = 0;
  }
  return static_cast<LRESULT>(item.text.size());
}

void UserSelect(HWND window, StringList& list, WPARAM index, bool doubleClick) {
  if (!IsWindowEnabled(window) || !list.valid(index)) return;
  SetFocus(window);
  const bool notify = Style(window) & LBS_NOTIFY;
  bool changed = false;
  if (Multiple(window)) {
    list.at(index).selected = !list.at(index).selected;
    list.current = static_cast<int>(index);
    changed = true;
  } else {
    changed = list.current != static_cast<int>(index);
    list.current = static_cast<int>(index);
  }
  InvalidateRect(window, nullptr, TRUE);
  if (notify && changed) NotifyParent(window, LBN_SELCHANGE);
  if (notify && doubleClick) NotifyParent(window, LBN_DBLCLK);
}

// The handlers, one per message group. Each gets the message and the list box's state.
using Message = ControlMessage;

// Adding, inserting, deleting and clearing items.
LRESULT ChangeItems(const Message& m, StringList& list) {
  LRESULT result = 0;
  switch (m.message) {
    case LB_ADDSTRING:
      result = list.Add(m.Text());
      break;
    case LB_INSERTSTRING:
      result = list.Insert(static_cast<int>(m.wParam), m.Text());
      break;
    case LB_DELETESTRING:
      if (!list.Delete(m.wParam)) return LB_ERR;
      result = list.count();
      break;
    default:  // LB_RESETCONTENT
      list.Clear();
      break;
  }
  InvalidateRect(m.window, nullptr, TRUE);
  return result;
}

// Reading an item's text and data, and setting its data.
LRESULT ItemContents(const Message& m, StringList& list) {
  if (m.message == LB_GETCOUNT) return list.count();
  if (!list.valid(m.wParam)) return LB_ERR;
  StringList::Item& item = list.at(m.wParam);
  switch (m.message) {
    case LB_GETTEXT:
      return CopyItem(item, m.lParam);
    case LB_GETTEXTLEN:
      return static_cast<LRESULT>(item.text.size());
    case LB_GETITEMDATA:
      return item.data;
    default:  // LB_SETITEMDATA
      item.data = m.lParam;
      return LB_OKAY;
  }
}

// The one selection of a single-selection list.
LRESULT SingleSelection(const Message& m, StringList& list) {
  if (m.message == LB_GETCURSEL) return list.current;
  if (Multiple(m.window)) return LB_ERR;
  if (m.message == LB_SELECTSTRING) {
    const int found = list.Find(m.Index(), m.Text(), false);
    if (found < 0) return LB_ERR;
    list.current = found;
    InvalidateRect(m.window, nullptr, TRUE);
    return found;
  }
  // LB_SETCURSEL: -1 clears the selection.
  InvalidateRect(m.window, nullptr, TRUE);
  if (!list.valid(m.wParam)) {
    list.current = -1;
    return static_cast<INT_PTR>(m.wParam) == -1 ? 0 : LRESULT{LB_ERR};
  }
  list.current = static_cast<int>(m.wParam);
  return list.current;
}

// The selected flags of a multiple-selection list (LB_GETSEL answers for both kinds).
LRESULT MultipleSelection(const Message& m, StringList& list) {
  const bool multiple = Multiple(m.window);
  switch (m.message) {
    case LB_GETSEL:
      if (!list.valid(m.wParam)) return LB_ERR;
      return multiple ? (list.at(m.wParam).selected ? 1 : 0) : (list.current == static_cast<int>(m.wParam) ? 1 : 0);
    case LB_SETSEL: {
      if (!multiple) return LB_ERR;
      const auto index = static_cast<INT_PTR>(m.lParam);
      if (index == -1) {
        for (int i = 0; i < list.count(); ++i) list.at(static_cast<WPARAM>(i)).selected = m.wParam != 0;
        return 0;
      }
      if (!list.valid(static_cast<WPARAM>(index))) return LB_ERR;
      list.at(static_cast<WPARAM>(index)).selected = m.wParam != 0;
      return 0;
    }
    default: {  // LB_GETSELCOUNT
      if (!multiple) return LB_ERR;
      int selected = 0;
      for (const auto& item : list.items()) selected += item.selected ? 1 : 0;
      return selected;
    }
  }
}

LRESULT Search(const Message& m, StringList& list) {
  return list.Find(m.Index(), m.Text(), m.message == LB_FINDSTRINGEXACT);
}

LRESULT TopIndex(const Message& m, StringList& list) {
  if (m.message == LB_GETTOPINDEX) return list.top;
  if (!list.valid(m.wParam) && m.wParam != 0) return LB_ERR;
  list.top = static_cast<int>(m.wParam);
  return 0;
}

LRESULT Focus(const Message& m) {
  if (Style(m.window) & LBS_NOTIFY) NotifyParent(m.window, m.message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

// What a person does: select or double-click an item.
LRESULT PersonsAction(const Message& m, StringList& list) {
  UserSelect(m.window, list, m.wParam, m.message == kActionDoubleClick);
  return 0;
}

}  // namespace

LRESULT CALLBACK ListBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Message m{window, message, wParam, lParam};
  if (message == WM_NCCREATE) {
    SetControlState(window, std::make_shared<ListBoxState>((Style(window) & LBS_SORT) != 0));
    return m.Default();
  }
  auto state = ControlStateOf<ListBoxState>(window);
  if (!state) return m.Default();
  StringList& list = state->list;
  switch (message) {
    case WM_CREATE:
      if (IsOwnerDrawnList(window)) state->itemHeight = MeasureOwnerDrawnItem(window, 0, kDefaultItemHeight);
      return m.Default();
    case LB_GETITEMHEIGHT:
      return state->itemHeight ? state->itemHeight : kDefaultItemHeight;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
      return ChangeItems(m, list);
    case LB_GETCOUNT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_GETITEMDATA:
    case LB_SETITEMDATA:
      return ItemContents(m, list);
    case LB_GETCURSEL:
    case LB_SETCURSEL:
    case LB_SELECTSTRING:
      return SingleSelection(m, list);
    case LB_GETSEL:
    case LB_SETSEL:
    case LB_GETSELCOUNT:
      return MultipleSelection(m, list);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Search(m, list);
    case LB_GETTOPINDEX:
    case LB_SETTOPINDEX:
      return TopIndex(m, list);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return Focus(m);
    case kActionSelect:
    case kActionDoubleClick:
      return PersonsAction(m, list);
    default:
      return m.Default();
  }
}

}  // namespace vdplatform
