// Combo boxes: a list of strings with item data and one selection, and the text shown (the
// selected item's text; typed text in a drop-down combo). A person's pick sends CBN_DROPDOWN,
// CBN_SELENDOK, CBN_CLOSEUP and, when the selection changed, CBN_SELCHANGE; typing into the
// edit part sends CBN_EDITUPDATE and CBN_EDITCHANGE. The CB_* messages of the program
// notify nothing. An owner-drawn combo box asks its parent for the heights of its selection
// field and items when it is created.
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

// The handlers, one per message group. Each gets the message and the combo box's state.
using Message = ControlMessage;

// Adding, inserting, deleting and clearing items; the shown text follows a deleted selection.
LRESULT ChangeItems(const Message& m, StringList& list) {
  switch (m.message) {
    case CB_ADDSTRING:
      return list.Add(m.Text());
    case CB_INSERTSTRING:
      return list.Insert(m.Index(), m.Text());
    case CB_DELETESTRING: {
      const bool wasCurrent = list.current == static_cast<int>(m.wParam);
      if (!list.Delete(m.wParam)) return CB_ERR;
      if (wasCurrent) ShowSelection(m.window, list);
      return list.count();
    }
    default:  // CB_RESETCONTENT
      list.Clear();
      ShowSelection(m.window, list);
      return CB_OKAY;
  }
}

// Reading an item's text and data, and setting its data.
LRESULT ItemContents(const Message& m, StringList& list) {
  if (m.message == CB_GETCOUNT) return list.count();
  if (!list.valid(m.wParam)) return CB_ERR;
  StringList::Item& item = list.at(m.wParam);
  switch (m.message) {
    case CB_GETLBTEXT:
      return CopyItem(item, m.lParam);
    case CB_GETLBTEXTLEN:
      return static_cast<LRESULT>(item.text.size());
    case CB_GETITEMDATA:
      return item.data;
    default:  // CB_SETITEMDATA
      item.data = m.lParam;
      return CB_OKAY;
  }
}

// The selection and the text it shows.
LRESULT Selection(const Message& m, StringList& list) {
  switch (m.message) {
    case CB_GETCURSEL:
      return list.current;
    case CB_SETCURSEL:
      list.current = list.valid(m.wParam) ? static_cast<int>(m.wParam) : -1;
      ShowSelection(m.window, list);
      InvalidateRect(m.window, nullptr, TRUE);
      return list.valid(m.wParam) ? list.current : LRESULT{CB_ERR};
    default: {  // CB_SELECTSTRING
      const int found = list.Find(m.Index(), m.Text(), false);
      if (found < 0) return CB_ERR;
      list.current = found;
      ShowSelection(m.window, list);
      return found;
    }
  }
}

LRESULT Search(const Message& m, StringList& list) {
  return list.Find(m.Index(), m.Text(), m.message == CB_FINDSTRINGEXACT);
}

// The drop-down part, shown or hidden by the program.
LRESULT DropDown(const Message& m, ComboBoxState& state) {
  if (m.message == CB_GETDROPPEDSTATE) return state.dropped ? TRUE : FALSE;
  if ((m.wParam != 0) != state.dropped) {
    state.dropped = m.wParam != 0;
    NotifyParent(m.window, state.dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
  }
  return TRUE;
}

// The text of the edit part: its limit, the text set by the program and characters typed.
LRESULT EditText(const Message& m, ComboBoxState& state) {
  switch (m.message) {
    case CB_LIMITTEXT:
      state.limit = static_cast<int>(m.wParam);
      return TRUE;
    case WM_CHAR:
      TypeCharacter(m.window, state, static_cast<WCHAR>(m.wParam));
      return 0;
    default: {  // WM_SETTEXT
      if (Kind(m.window) != CBS_DROPDOWNLIST) return m.Default();
      // The shown text of a drop-down list is always an item's: select the exact match.
      const int found = state.list.Find(-1, m.Text(), true);
      if (found < 0) return CB_ERR;
      state.list.current = found;
      ShowSelection(m.window, state.list);
      return TRUE;
    }
  }
}

LRESULT Focus(const Message& m) {
  NotifyParent(m.window, m.message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
  return 0;
}

// What a person does: pick or double-click an item.
LRESULT PersonsAction(const Message& m, ComboBoxState& state) {
  UserSelect(m.window, state, m.wParam, m.message == kActionDoubleClick);
  return 0;
}

}  // namespace

LRESULT CALLBACK ComboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Message m{window, message, wParam, lParam};
  if (message == WM_NCCREATE) {
    const bool sorted = (GetWindowLongPtrW(window, GWL_STYLE) & CBS_SORT) != 0;
    SetControlState(window, std::make_shared<ComboBoxState>(sorted));
    return m.Default();
  }
  auto state = ControlStateOf<ComboBoxState>(window);
  if (!state) return m.Default();
  switch (message) {
    case WM_CREATE:
      // An owner-drawn combo box asks for the heights of its selection field and its items.
      if (IsOwnerDrawnList(window)) {
        state->fieldHeight = MeasureOwnerDrawnItem(window, static_cast<UINT>(-1), kDefaultItemHeight);
        state->itemHeight = MeasureOwnerDrawnItem(window, 0, kDefaultItemHeight);
      }
      return m.Default();
    case CB_GETITEMHEIGHT: {
      const UINT height = static_cast<int>(m.wParam) == -1 ? state->fieldHeight : state->itemHeight;
      return height ? height : kDefaultItemHeight;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
      return ChangeItems(m, state->list);
    case CB_GETCOUNT:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_GETITEMDATA:
    case CB_SETITEMDATA:
      return ItemContents(m, state->list);
    case CB_GETCURSEL:
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
      return Selection(m, state->list);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return Search(m, state->list);
    case CB_SHOWDROPDOWN:
    case CB_GETDROPPEDSTATE:
      return DropDown(m, *state);
    case CB_LIMITTEXT:
    case WM_SETTEXT:
    case WM_CHAR:
      return EditText(m, *state);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return Focus(m);
    case kActionSelect:
    case kActionDoubleClick:
      return PersonsAction(m, *state);
    default:
      return m.Default();
  }
}

}  // namespace vdplatform
