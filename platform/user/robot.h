// The robot: a person at the keyboard and mouse for tests and tools. It finds controls of an
// open dialog or property sheet by identifier (on a sheet: the current page first, then the
// sheet's own buttons), reads their state, and acts on them only as a person could (the
// control exists, is visible and enabled), through the same messages the person's actions
// cause, so the procedures under test see the notifications they would see on Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/window.h"

namespace vdplatform {

class VD_PLATFORM_API Robot {
 public:
  explicit Robot(HWND window) : window_(window) {}
  HWND window() const { return window_; }
  bool IsSheet() const;
  // The page shown on a sheet (the window itself for a dialog).
  HWND Page() const;
  HWND Find(int id) const;

  // What a person sees.
  std::u16string Text(int id) const;
  bool Checked(int id) const;
  bool Enabled(int id) const;
  bool Visible(int id) const;
  // Selected index of a combo box, list box, list view (first selected row), tab control;
  // position of a trackbar, up-down control or scroll bar; -1 when none or no such control.
  int Selection(int id) const;
  // Item texts of a combo box, list box or list view (first column), or tab labels.
  std::vector<std::u16string> Items(int id) const;

  // What a person does; false when the person could not (missing, hidden or disabled).
  bool Click(int id);
  // A left click at a point of a control (client pixels): button down and up where the person
  // points, for controls whose parts answer differently (pictures with regions).
  bool ClickAt(int id, int x, int y);
  bool Check(int id, bool checked);
  bool Select(int id, int index);
  bool SelectText(int id, std::u16string_view text);  // the item with exactly this text
  bool DoubleClick(int id, int index);
  // Focuses an edit (or editable combo) and types; `replace` selects the old text first.
  bool Type(int id, std::u16string_view text, bool replace = true);
  // A scroll step on a trackbar, up-down control or scroll bar (SB_* / TB_* code).
  bool Scroll(int id, WORD code, int position = 0);
  // A key on the focused control through the dialog's keyboard handling (Enter, Escape, F1).
  bool PressKey(int virtualKey);
  // WM_HELP for a control, as the "?" button or F1 over it; WM_CONTEXTMENU as a right click.
  bool AskHelp(int id);
  bool ContextMenu(int id);

  // Sheets and dialogs.
  bool SwitchPage(size_t index);
  bool Ok();
  bool Cancel();
  bool Apply();
  bool Help();
  // Lets time pass: one tick of the timers of the window and its descendants.
  size_t Tick();

 private:
  HWND Usable(int id) const;
  HWND window_;
};

}  // namespace vdplatform
