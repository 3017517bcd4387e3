// The custom poster dialog: the grid combos, the direction check and radios kept in step with
// `dwPosterFlags`, the preview refresh and Cancel's restore.
#include "ui/custom_poster_dialog.h"

#include <algorithm>
#include <string>

#include "core/devmode.h"
#include "core/devmode_repair.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/help_and_shell.h"
#include "platform/user/messages.h"
#include "ui/language_resources.h"
#include "ui/page_conventions.h"
#include "ui/sheet_context.h"

namespace vdui {
namespace {

constexpr UINT kTitle = 10600;
// Context sent with HELP_CONTEXT when Help is pressed and help is available; the test expects
// exactly this number.
constexpr DWORD kHelpContext = 5340;

// What the dialog found when it opened, for Cancel.
struct PosterState {
  // The dialog reads and writes the working DEVMODE through this pointer and never frees it.
  SheetContext* context;
  // Columns, rows and flags as found before the first ShowDirection call, so Cancel also undoes
  // any portrait bit that call computes on opening.
  INT columns;
  INT rows;
  DWORD flags;
};

// Null before WM_INITDIALOG stores the state and after WM_DESTROY clears it; WM_COMMAND checks for
// that before using it.
PosterState* StateOf(HWND dialog) { return reinterpret_cast<PosterState*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Entry i reads as the count i + 1, so "1" to "4". The selection is clamped: value 0 selects "1"
// and value 6 selects "4". The one-digit text holds only while kMostPosterSheets stays below 10.
void FillGrid(HWND dialog, int id, INT value) {
  SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
  for (int count = 1; count <= kMostPosterSheets; ++count) {
    const std::u16string text(1, static_cast<char16_t>(u'0' + count));
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(std::clamp(value - 1, 0, kMostPosterSheets - 1)),
                      0);
}

// With the automatic direction the computed direction becomes the portrait bit; the check
// and radios show the flags, the radios usable only while the direction is chosen by hand.
// Then the preview is drawn again.
void ShowDirection(HWND dialog, SheetContext* context) {
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  const bool automatic = p.dwPosterFlags & kPosterDirectionAuto;
  if (automatic) {
    const vdcore::DevmodeModel view = SheetModel(context);
    const bool portrait = vdcore::PosterDirectionIsPortrait(*context->working, vdcore::ModelFacts(view));
    // Only the portrait bit is rewritten; the other dwPosterFlags bits are kept.
    p.dwPosterFlags = (p.dwPosterFlags & ~kPosterDirectionPortrait) | (portrait ? kPosterDirectionPortrait : 0);
  }
  CheckDlgButton(dialog, kPosterAutoDirection, automatic ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dialog, kPosterPortrait, kPosterLandscape,
                   (p.dwPosterFlags & kPosterDirectionPortrait) ? kPosterPortrait : kPosterLandscape);
  EnableWindow(GetDlgItem(dialog, kPosterPortrait), !automatic);
  EnableWindow(GetDlgItem(dialog, kPosterLandscape), !automatic);
  // The preview repaints from the working DEVMODE, which already holds the change.
  InvalidateRect(GetDlgItem(dialog, kPosterPreview), nullptr, TRUE);
}

// Returns false only for ids the dialog does not handle. Each change that breaks out of the switch
// is followed by ShowDirection, so the radios, the portrait bit and the preview stay in step.
bool OnCommand(HWND dialog, PosterState* state, WORD id, WORD code) {
  vdcore::DEVMODE_PRIVATE& p = *state->context->workingPrivate;
  switch (id) {
    case kPosterColumns:
    case kPosterRows: {
      // Other combo notifications are consumed without changing anything.
      if (code != CBN_SELCHANGE) return true;
      const INT entry = static_cast<INT>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
      // CB_ERR (-1) means nothing is selected. Entry 2 is stored as 3 columns or rows.
      if (entry < 0) return true;
      (id == kPosterColumns ? p.dwPosterColumns : p.dwPosterRows) = entry + 1;
      break;
    }
    case kPosterAutoDirection:
      if (code != BN_CLICKED) return true;
      // Turning the automatic direction off keeps the portrait bit last computed, so the radios
      // then show that direction.
      p.dwPosterFlags ^= kPosterDirectionAuto;
      break;
    case kPosterPortrait:
    case kPosterLandscape:
      // A click that arrives while the direction is automatic is ignored, even though the radios
      // are disabled.
      if (code != BN_CLICKED || (p.dwPosterFlags & kPosterDirectionAuto)) return true;
      p.dwPosterFlags =
          (p.dwPosterFlags & ~kPosterDirectionPortrait) | (id == kPosterPortrait ? kPosterDirectionPortrait : 0);
      break;
    case kHelpButton:
      if (HelpAvailable()) WinHelpW(dialog, state->context->helpFile, HELP_CONTEXT, kHelpContext);
      return true;
    case IDOK:
      // Nothing needs writing, because every change already sits in the working DEVMODE.
      EndDialog(dialog, IDOK);
      return true;
    case IDCANCEL:
      p.dwPosterColumns = state->columns;
      p.dwPosterRows = state->rows;
      p.dwPosterFlags = state->flags;
      EndDialog(dialog, IDCANCEL);
      return true;
    default:
      return false;
  }
  ShowDirection(dialog, state->context);
  return true;
}

}  // namespace

INT_PTR CALLBACK CustomPosterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* context = reinterpret_cast<SheetContext*>(lParam);
      // No state is stored, so every later command is left unhandled.
      if (!context) return FALSE;
      InitialiseDialog(dialog, context, nullptr);
      const std::u16string title = LanguageString(context->strings, kTitle);
      if (!title.empty()) SetWindowTextW(dialog, title.c_str());
      const vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
      SetWindowLongPtrW(
          dialog, DWLP_USER,
          reinterpret_cast<LONG_PTR>(new PosterState{context, p.dwPosterColumns, p.dwPosterRows, p.dwPosterFlags}));
      FillGrid(dialog, kPosterColumns, p.dwPosterColumns);
      FillGrid(dialog, kPosterRows, p.dwPosterRows);
      ShowDirection(dialog, context);
      return TRUE;
    }
    case WM_DESTROY:
      delete StateOf(dialog);
      // Cleared so that any message after destruction finds no state.
      SetWindowLongPtrW(dialog, DWLP_USER, 0);
      return FALSE;
    case WM_COMMAND: {
      PosterState* state = StateOf(dialog);
      // A command counts as handled only when the state is present and OnCommand accepts it.
      return state && OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace vdui
