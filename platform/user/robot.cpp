// The robot.
#include "platform/user/robot.h"

#include "platform/user/common_controls.h"
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/property_sheet.h"

namespace vdplatform {
namespace {

// GetDlgItem checks direct children first; only then does the search go depth-first through each
// child's subtree. With duplicate ids, a direct child wins over a deeper match.
HWND FindDescendant(HWND parent, int id) {
  if (HWND direct = GetDlgItem(parent, id)) return direct;
  for (HWND child : ChildWindows(parent)) {
    if (HWND found = FindDescendant(child, id)) return found;
  }
  return nullptr;
}

// Visible on its dialog: the control and its parents below the top-level window.
bool ShownOnItsDialog(HWND control) {
  // The walk stops at the first window without WS_CHILD, so the top-level window's own visibility
  // is never checked. Any hidden ancestor below it hides the control.
  for (HWND at = control; at && GetWindowLongPtrW(at, GWL_STYLE) & WS_CHILD; at = GetParent(at)) {
    if (!(GetWindowLongPtrW(at, GWL_STYLE) & WS_VISIBLE)) return false;
  }
  return true;
}

// Unlike ShownOnItsDialog, this walk includes the top-level window: it tests that window, then
// stops because it lacks WS_CHILD.
bool EnabledOnItsDialog(HWND control) {
  for (HWND at = control; at; at = (GetWindowLongPtrW(at, GWL_STYLE) & WS_CHILD) ? GetParent(at) : nullptr) {
    if (!IsWindowEnabled(at)) return false;
  }
  return true;
}

}  // namespace

// A window counts as a sheet when it reports at least one page.
bool Robot::IsSheet() const { return SheetPageCount(window_) > 0; }

HWND Robot::Page() const {
  if (!IsSheet()) return window_;
  const int current = SheetCurrentPage(window_);
  // A negative current page means no page is shown, which gives nullptr.
  return current >= 0 ? SheetPageWindow(window_, static_cast<size_t>(current)) : nullptr;
}

// On a sheet, only the current page's tree is searched, then the sheet's direct children, which
// are its own buttons. Controls on pages that are not shown are therefore never found.
HWND Robot::Find(int id) const {
  if (IsSheet()) {
    if (HWND page = Page()) {
      if (HWND found = FindDescendant(page, id)) return found;
    }
    return GetDlgItem(window_, id);
  }
  return FindDescendant(window_, id);
}

// Most actions go through this check, so they fail on a control that is missing, hidden or
// disabled anywhere up its chain.
HWND Robot::Usable(int id) const {
  HWND control = Find(id);
  return control && ShownOnItsDialog(control) && EnabledOnItsDialog(control) ? control : nullptr;
}

std::u16string Robot::Text(int id) const { return WindowText(Find(id)); }

bool Robot::Checked(int id) const {
  HWND control = Find(id);
  // Only BST_CHECKED counts, so an indeterminate check box reads as unchecked.
  return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Robot::Enabled(int id) const {
  HWND control = Find(id);
  return control && EnabledOnItsDialog(control);
}

bool Robot::Visible(int id) const {
  HWND control = Find(id);
  return control && ShownOnItsDialog(control);
}

// The query is chosen by window class. A missing control or an unknown class gives -1. For a list
// view, passing -1 as the start index returns the first selected row, or -1 when no row is
// selected.
int Robot::Selection(int id) const {
  HWND control = Find(id);
  const std::u16string kind = WindowClassName(control);
  if (kind == u"ComboBox") return static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  if (kind == u"ListBox") return static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
  if (kind == WC_LISTVIEWW)
    return static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (kind == WC_TABCONTROLW) return static_cast<int>(SendMessageW(control, TCM_GETCURSEL, 0, 0));
  if (kind == TRACKBAR_CLASSW) return static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
  if (kind == UPDOWN_CLASSW) return static_cast<int>(SendMessageW(control, UDM_GETPOS32, 0, 0));
  if (kind == u"ScrollBar") return GetScrollPos(control, SB_CTL);
  return -1;
}

std::vector<std::u16string> Robot::Items(int id) const {
  HWND control = Find(id);
  const std::u16string kind = WindowClassName(control);
  if (kind == WC_LISTVIEWW) {
    std::vector<std::u16string> first;
    // A row with no cells yields an empty string, so item indices stay aligned with row indices.
    for (const auto& row : ListViewRows(control).rows) first.push_back(row.empty() ? u"" : row[0]);
    return first;
  }
  if (kind == WC_TABCONTROLW) return TabLabels(control, nullptr);
  return ListControlItems(control).texts;
}

// Buttons get BM_CLICK, statics and list views get the internal click action, and every other
// class only gets focus. DeliverPostedMessages runs the posted notifications before returning, so
// the caller sees their effects.
bool Robot::Click(int id) {
  HWND control = Usable(id);
  if (!control) return false;
  const std::u16string kind = WindowClassName(control);
  if (kind == u"Button") {
    SendMessageW(control, BM_CLICK, 0, 0);
  } else if (kind == u"Static" || kind == WC_LISTVIEWW) {
    SendMessageW(control, kActionClick, 0, 0);
  } else {
    SetFocus(control);
  }
  DeliverPostedMessages();
  return true;
}

bool Robot::ClickAt(int id, int x, int y) {
  HWND control = Usable(id);
  if (!control) return false;
  RECT client = {};
  GetClientRect(control, &client);
  // The right and bottom edges are exclusive. With a client area of 100 by 50, the point (100, 10)
  // is rejected.
  if (x < client.left || y < client.top || x >= client.right || y >= client.bottom) return false;
  const LPARAM point = MAKELPARAM(x, y);
  SendMessageW(control, WM_LBUTTONDOWN, 0x0001, point);  // MK_LBUTTON
  SendMessageW(control, WM_LBUTTONUP, 0, point);
  DeliverPostedMessages();
  return true;
}

bool Robot::Check(int id, bool checked) {
  if (!Usable(id)) return false;
  // A control already in the wanted state is not clicked. Otherwise one click is made and the
  // state is read again, so a control that does not toggle reports false.
  if (Checked(id) == checked) return true;
  Click(id);
  return Checked(id) == checked;
}

bool Robot::Select(int id, int index) {
  HWND control = Usable(id);
  // The index is bounded by Items, so a control with no items accepts no selection.
  if (!control || index < 0 || static_cast<size_t>(index) >= Items(id).size()) return false;
  SendMessageW(control, kActionSelect, static_cast<WPARAM>(index), 0);
  DeliverPostedMessages();
  return true;
}

bool Robot::SelectText(int id, std::u16string_view text) {
  const auto items = Items(id);
  for (size_t i = 0; i < items.size(); ++i) {
    // The first exact match is selected, even when later items have the same text.
    if (items[i] == text) return Select(id, static_cast<int>(i));
  }
  return false;
}

bool Robot::DoubleClick(int id, int index) {
  HWND control = Usable(id);
  if (!control || index < 0 || static_cast<size_t>(index) >= Items(id).size()) return false;
  SendMessageW(control, kActionDoubleClick, static_cast<WPARAM>(index), 0);
  DeliverPostedMessages();
  return true;
}

bool Robot::Type(int id, std::u16string_view text, bool replace) {
  HWND control = Usable(id);
  const std::u16string kind = WindowClassName(control);
  if (!control || (kind != u"Edit" && kind != u"ComboBox")) return false;
  SetFocus(control);
  // EM_SETSEL with 0 and -1 selects all the text, so the typed characters replace it. A combo box
  // instead gets one backspace per character of its current text.
  if (replace && kind == u"Edit") SendMessageW(control, EM_SETSEL, 0, -1);
  if (replace && kind == u"ComboBox") {
    for (size_t n = WindowText(control).size(); n > 0; --n) SendMessageW(control, WM_CHAR, VK_BACK, 0);
  }
  // Each UTF-16 code unit is sent as its own WM_CHAR, so a surrogate pair arrives as two messages.
  for (char16_t c : text) SendMessageW(control, WM_CHAR, c, 0);
  DeliverPostedMessages();
  return true;
}

bool Robot::Scroll(int id, WORD code, int position) {
  HWND control = Usable(id);
  if (!control) return false;
  SendMessageW(control, kActionScroll, code, position);
  DeliverPostedMessages();
  return true;
}

bool Robot::PressKey(int virtualKey) {
  HWND focus = GetFocus();
  // The key is addressed to the focused window, or to the current page when nothing has focus.
  MSG message = {focus ? focus : Page(), WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 0, 0, {}};
  // Enter and Escape belong to the top-level dialog (a sheet's OK and Cancel), F1 to the
  // focused control.
  const bool handled = IsDialogMessageW(window_, &message) != FALSE;
  DeliverPostedMessages();
  return handled;
}

bool Robot::AskHelp(int id) {
  HWND control = Find(id);
  // Help and context menus require only visibility, not enabled state, and deliver no posted
  // messages.
  if (!control || !ShownOnItsDialog(control)) return false;
  HELPINFO help = {sizeof(HELPINFO), HELPINFO_WINDOW, id, control, 0, {0, 0}};
  SendMessageW(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  return true;
}

bool Robot::ContextMenu(int id) {
  HWND control = Find(id);
  if (!control || !ShownOnItsDialog(control)) return false;
  RECT rect;
  GetWindowRect(control, &rect);
  // The point is in screen coordinates, one pixel inside the control's top-left corner.
  SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(rect.left + 1, rect.top + 1));
  return true;
}

bool Robot::SwitchPage(size_t index) {
  if (!IsSheet()) return false;
  HWND tab = GetDlgItem(window_, IDC_SHEET_TAB);
  if (!tab || index >= SheetPageCount(window_)) return false;
  SendMessageW(tab, kActionSelect, index, 0);
  DeliverPostedMessages();
  // Success is judged by the page the sheet actually shows afterwards, so a page change the sheet
  // refuses reports false.
  return SheetCurrentPage(window_) == static_cast<int>(index);
}

namespace {
// Only direct children of the top-level window are used, and only the button's own enabled state
// is checked.
bool ClickOwn(HWND window, int id) {
  HWND button = GetDlgItem(window, id);
  if (!button || !ShownOnItsDialog(button) || !IsWindowEnabled(button)) return false;
  SendMessageW(button, BM_CLICK, 0, 0);
  DeliverPostedMessages();
  return true;
}
}  // namespace

bool Robot::Ok() { return ClickOwn(window_, IDOK); }
bool Robot::Cancel() { return ClickOwn(window_, IDCANCEL); }
bool Robot::Apply() { return ClickOwn(window_, IDC_SHEET_APPLY); }
bool Robot::Help() { return ClickOwn(window_, IDHELP); }

// An explicit stack walks the window and all of its descendants, adding up the timers fired in
// each.
size_t Robot::Tick() {
  size_t fired = TickTimers(window_);
  std::vector<HWND> pending = ChildWindows(window_);
  while (!pending.empty()) {
    HWND next = pending.back();
    pending.pop_back();
    fired += TickTimers(next);
    for (HWND child : ChildWindows(next)) pending.push_back(child);
  }
  return fired;
}

}  // namespace vdplatform
