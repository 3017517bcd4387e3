// The common page conventions and the help availability.
#include "ui/page_conventions.h"

#include "platform/kernel/system_info.h"
#include "platform/user/dialog.h"
#include "platform/user/help_and_shell.h"
#include "platform/user/messages.h"
#include "platform/user/property_sheet.h"
#include "ui/language_resources.h"
#include "ui/process_state.h"

namespace vdui {
namespace {

// Starts true, so help works until DecideHelpAvailability runs; every help path below reads it
// through HelpAvailable.
bool helpAvailable = true;

// EnumChildWindows callback: sets the font without redrawing (FALSE) and returns TRUE so the
// enumeration goes on through every child.
BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return TRUE;
}

// Walks the table until the control -1 row; a row whose string comes back empty leaves the
// template's own text in place.
void FillTexts(HWND window, SheetContext* context, const ControlText* texts) {
  if (!texts || !context) return;
  for (const ControlText* row = texts; row->control != -1; ++row) {
    const HWND control = GetDlgItem(window, row->control);
    if (!control) continue;  // a control the template leaves out
    const std::u16string text = LanguageString(context->strings, row->string);
    if (!text.empty()) SetWindowTextW(control, text.c_str());
  }
}

// Maps the control's screen rectangle into the dialog's client coordinates; the two points are the
// top-left and bottom-right corners, so the result can go straight to MoveTo.
RECT PlaceOf(HWND dialog, HWND control) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// MoveWindow wants width and height, so both come from the rectangle: left 10 and right 60 give a
// width of 50.
void MoveTo(HWND control, const RECT& place) {
  MoveWindow(control, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

}  // namespace

// Later systems carry only a stand-in of the old help engine, which opens no help files; the
// platform offers no version probe of it, so from major version 6 help counts as off.
void DecideHelpAvailability() { helpAvailable = WindowsVersion().dwMajorVersion < 6; }
bool HelpAvailable() { return helpAvailable; }

// Null until InitialisePage or InitialiseDialog has stored a pointer, so every caller checks for
// null.
SheetContext* PageContext(HWND window) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void InitialisePage(HWND page, SheetContext* context, const PageTraits& traits) {
  // Stored before the null check, so a page set up with no context also reads back null.
  SetWindowLongPtrW(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(context));
  if (!context) return;
  // The sheet's font is fetched once and kept in the shared context, so later pages reuse it
  // without asking the sheet again.
  if (!context->font) {
    const HWND sheet = GetParent(page);
    context->font = reinterpret_cast<HFONT>(SendMessageW(sheet, WM_GETFONT, 0, 0));
  }
  if (context->font) {
    SendMessageW(page, WM_SETFONT, reinterpret_cast<WPARAM>(context->font), FALSE);
    // The page gets the font first, then each child control of the template gets the same font.
    EnumChildWindows(page, SetFontOnChild, reinterpret_cast<LPARAM>(context->font));
  }
  FillTexts(page, context, traits.texts);
}

void InitialiseDialog(HWND dialog, SheetContext* context, const ControlText* texts) {
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(context));
  FillTexts(dialog, context, texts);
  ApplyHelpOffLayout(dialog);
}

// The sheet answers PSM_CHANGED by enabling its Apply button for this page.
void NotifyChanged(HWND page) { SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0); }

bool HandleCommonPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, const PageTraits& traits,
                             INT_PTR* result) {
  SheetContext* context = PageContext(page);
  *result = TRUE;
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // With no header or no context the notification is left to the page's own procedure.
      if (!header || !context) return false;
      switch (header->code) {
        case PSN_APPLY:
          // The flag is set on Apply and cleared on Reset, so it tells which of the two came last.
          context->flags |= kSheetApplied;
          ApplySheetResult(context, true);
          // PSNRET_NOERROR in DWLP_MSGRESULT tells the sheet the apply succeeded.
          SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
          return true;
        case PSN_RESET:
          context->flags &= ~kSheetApplied;
          return true;
        case PSN_HELP:
          // PSN_HELP is reported as handled even with help off, so the page's own procedure never
          // sees it.
          if (HelpAvailable()) WinHelpW(page, context->helpFile, HELP_CONTEXT, traits.helpContext);
          return true;
        default:
          return false;
      }
    }
    case WM_HELP: {
      const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
      // F1 is always reported as handled; help opens only when help is on and the page has a pairs
      // table.
      if (HelpAvailable() && context && help && traits.helpPairs) {
        WinHelpW(static_cast<HWND>(help->hItemHandle), context->helpFile, HELP_WM_HELP,
                 reinterpret_cast<ULONG_PTR>(traits.helpPairs));
      }
      return true;
    }
    case WM_CONTEXTMENU: {
      const HWND target = reinterpret_cast<HWND>(wParam);
      // A noContextMenuControl of 0 excludes nothing; otherwise a right click on that one control
      // opens no help.
      const bool excluded = traits.noContextMenuControl != 0 && target == GetDlgItem(page, traits.noContextMenuControl);
      if (HelpAvailable() && context && traits.helpPairs && !excluded) {
        WinHelpW(target, context->helpFile, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(traits.helpPairs));
      }
      return true;
    }
    case WM_COMMAND:
      // With help off, the Help button's command is swallowed here; with help on it goes to the
      // page.
      if (LOWORD(wParam) == kHelpButton && !HelpAvailable()) return true;
      return false;
    default:
      return false;
  }
}

void ApplyHelpOffLayout(HWND dialog) {
  // With help on, the buttons stay where the template puts them.
  if (HelpAvailable()) return;
  const HWND help = GetDlgItem(dialog, kHelpButton);
  if (!help) return;
  const HWND ok = GetDlgItem(dialog, IDOK);
  const HWND cancel = GetDlgItem(dialog, IDCANCEL);
  const RECT helpPlace = PlaceOf(dialog, help);
  // Each button moves one slot to the right: a row OK, Cancel, Help becomes an empty slot, OK,
  // Cancel.
  if (ok && cancel) {
    // Cancel's place is read before anything moves, just as Help's place is above.
    const RECT cancelPlace = PlaceOf(dialog, cancel);
    MoveTo(ok, cancelPlace);
    MoveTo(cancel, helpPlace);
  } else if (ok) {
    MoveTo(ok, helpPlace);
  }
  // Hidden and disabled, so neither a click nor the keyboard can reach it.
  ShowWindow(help, SW_HIDE);
  EnableWindow(help, FALSE);
}

}  // namespace vdui
