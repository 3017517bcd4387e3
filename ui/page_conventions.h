// What every property page and sub-dialog of the settings library does alike: the context in
// the window's user data, the sheet font on every control, control texts from the string
// module by a per-page table, PSM_CHANGED after edits, Apply and Reset, help contexts, and the
// help-off rules (no Help button, F1 and right clicks swallowed).
#pragma once

#include "platform/base/types.h"
#include "platform/user/window.h"
#include "ui/sheet_context.h"

namespace vdui {

// Help is available unless the system's help engine is the stand-in of later Windows: decided
// once when the library loads.
void DecideHelpAvailability();
bool HelpAvailable();

// A control and the string that gives its text; a table ends with control -1.
struct ControlText {
  int control;
  UINT string;
};

// What a page declares about itself.
struct PageTraits {
  const ControlText* texts;  // may be null
  const DWORD* helpPairs;    // (control, context) pairs ended by 0; may be null
  DWORD helpContext;         // PSN_HELP
  int noContextMenuControl;  // a control that a right click gives no help for (0: none)
};

// The context a page or dialog keeps in its user data.
SheetContext* PageContext(HWND window);

// Stores the context, takes or records the sheet font and fills the control texts.
void InitialisePage(HWND page, SheetContext* context, const PageTraits& traits);
// Control texts of a sub-dialog from the string module, and the help-off button rule.
void InitialiseDialog(HWND dialog, SheetContext* context, const ControlText* texts);

// Tells the sheet that the page changed something.
void NotifyChanged(HWND page);

// The messages every page answers alike (WM_NOTIFY of the sheet, WM_HELP, WM_CONTEXTMENU and
// the Help button). True when the message was handled; `*result` is then the procedure's answer.
bool HandleCommonPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, const PageTraits& traits,
                             INT_PTR* result);

// With help off, a dialog's Help button (50) is hidden and disabled and OK and Cancel move
// into the places of Cancel and Help (OK alone into Help's place).
void ApplyHelpOffLayout(HWND dialog);

inline constexpr int kHelpButton = 50;

}  // namespace vdui
