// The job details dialog (print-time template 1101; the Job Options page opens the same
// procedure as 1100): name edit 1112 (characters 32 to 126, at most 16), PIN edit 1121 (four
// digits), "ask at print time" 1113 (job-type option bit 0x1), "keep in the printer" 2808
// (bit 0x4). OK needs a name (or the ask box checked), then a four-digit PIN; each refusal
// shows its warning and keeps the dialog. The dialog draws with its own font: nothing is
// selected into the application's printer DC.
#include "ui/job_dialog.h"

#include <cstring>
#include <string>

#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "ui/language_resources.h"
#include "ui/process_state.h"

namespace vdui {
namespace {

enum : int {
  kJobNameEdit = 1112,
  kAskAtPrintTime = 1113,
  kPinEdit = 1121,
  kKeepInPrinter = 2808,
};
enum : UINT {
  kStringCaption = 3801,
  kStringNeedName = 7600,
  kStringNeedPin = 7601,
  kStringTitle = 7900,
};
constexpr size_t kJobNameChars = 16;
constexpr size_t kPinDigits = 4;

// The state the dialog procedure reads from DWLP_USER. `devmode` is the copy being edited, and
// `strings` is the module that warnings and the title load from.
struct DialogState {
  vdcore::DRIVER_DEVMODE* devmode;
  HMODULE strings;
};

// Focus moves to the field that was refused so it can be corrected at once.
void Warn(HWND dialog, const DialogState& state, UINT text, int focus) {
  const std::u16string message = LanguageString(state.strings, text);
  const std::u16string caption = LanguageString(state.strings, kStringCaption);
  MessageBoxW(dialog, message.c_str(), caption.c_str(), MB_ICONWARNING);
  SetFocus(GetDlgItem(dialog, focus));
}

// Reads at most 63 characters. The string is built from the count copied, so it holds no trailing
// zeros.
std::u16string ItemText(HWND dialog, int id) {
  WCHAR text[64] = {};
  const UINT copied = GetDlgItemTextW(dialog, id, text, 64);
  return std::u16string(text, copied);
}

void Initialise(HWND dialog, const DialogState& state) {
  const vdcore::DEVMODE_PRIVATE& p = state.devmode->dmPrivate;
  const std::u16string title = LanguageString(state.strings, kStringTitle);
  // The window keeps its template caption when the title string is empty.
  if (!title.empty()) SetWindowTextW(dialog, title.c_str());
  SendDlgItemMessageW(dialog, kJobNameEdit, EM_LIMITTEXT, kJobNameChars, 0);
  SendDlgItemMessageW(dialog, kPinEdit, EM_LIMITTEXT, kPinDigits, 0);
  WCHAR name[21] = {};
  std::memcpy(name, p.szJobName, sizeof p.szJobName);
  SetDlgItemTextW(dialog, kJobNameEdit, name);
  // The PIN is shown zero-padded to four digits, so 42 gives "0042". It is left empty when option
  // bit 0x2 is set or the password is above kMaxJobPin.
  if (!(p.dwJobTypeOption & 0x2) && p.dwJobPassword <= kMaxJobPin) {
    WCHAR pin[5];
    for (int i = 3, v = static_cast<int>(p.dwJobPassword); i >= 0; --i, v /= 10)
      pin[i] = static_cast<WCHAR>(u'0' + v % 10);
    pin[4] = 0;
    SetDlgItemTextW(dialog, kPinEdit, pin);
  }
  CheckDlgButton(dialog, kAskAtPrintTime, (p.dwJobTypeOption & 0x1) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kKeepInPrinter, (p.dwJobTypeOption & 0x4) ? BST_CHECKED : BST_UNCHECKED);
}

bool NameCharacterAllowed(char16_t c) { return c >= 32 && c <= 126; }

// OK: the name and PIN checked and stored; false keeps the dialog open.
bool Accept(HWND dialog, DialogState& state) {
  std::u16string name = ItemText(dialog, kJobNameEdit);
  std::u16string kept;
  for (char16_t c : name) {
    if (NameCharacterAllowed(c) && kept.size() < kJobNameChars) kept += c;
  }
  const bool ask = IsDlgButtonChecked(dialog, kAskAtPrintTime) == BST_CHECKED;
  if (kept.empty() && !ask) {
    Warn(dialog, state, kStringNeedName, kJobNameEdit);
    return false;
  }
  const std::u16string pin = ItemText(dialog, kPinEdit);
  if (pin.size() != kPinDigits) {
    Warn(dialog, state, kStringNeedPin, kPinEdit);
    return false;
  }
  DWORD value = 0;
  for (char16_t c : pin) {
    if (c < u'0' || c > u'9') {
      MessageBeep(0);
      return false;
    }
    value = value * 10 + static_cast<DWORD>(c - u'0');
  }
  vdcore::DEVMODE_PRIVATE& p = state.devmode->dmPrivate;
  // Zeroing the whole field first leaves zeros after the kept characters.
  std::memset(p.szJobName, 0, sizeof p.szJobName);
  std::copy(kept.begin(), kept.end(), p.szJobName);
  p.dwJobPassword = value;
  // Bit 0x2 is always cleared on OK; bits 0x1 and 0x4 follow the boxes, and all other bits are
  // kept.
  DWORD options = p.dwJobTypeOption & ~DWORD{0x1 | 0x2 | 0x4};
  if (ask) options |= 0x1;
  if (IsDlgButtonChecked(dialog, kKeepInPrinter) == BST_CHECKED) options |= 0x4;
  p.dwJobTypeOption = options;
  return true;
}

INT_PTR CALLBACK JobDetailsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is null until WM_INITDIALOG stores it, so commands that arrive earlier are not
  // handled.
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      Initialise(dialog, *reinterpret_cast<DialogState*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        // A refused OK still returns TRUE, and the dialog stays open.
        if (Accept(dialog, *state)) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The first showing saves the job name to `szJobNameSaved`. Later showings restore the name from
// it first, so each one starts from the name as it was at the first showing.
bool RunPrintTimeJobDialog(HDC, vdcore::DRIVER_DEVMODE* devmode, bool shownBefore) {
  if (!devmode) return false;
  vdcore::DEVMODE_PRIVATE& p = devmode->dmPrivate;
  if (!shownBefore)
    std::memcpy(p.szJobNameSaved, p.szJobName, sizeof p.szJobName);
  else
    std::memcpy(p.szJobName, p.szJobNameSaved, sizeof p.szJobName);
  vdcore::DRIVER_DEVMODE copy = *devmode;
  // The dialog edits a copy whose "ask at print time" bit is cleared, so that box starts
  // unchecked.
  copy.dmPrivate.dwJobTypeOption &= ~DWORD{0x1};
  const WCHAR* model = p.szModelName;
  HMODULE strings = LoadModelStringModule(model);
  const std::u16string pattern = ModelModulePattern(model, u"DialogResDLL", u"VDRXR%s.DLL");
  HMODULE dialogs = LoadLanguageDll(pattern.c_str());
  DialogState state{&copy, strings};
  const INT_PTR answer = dialogs ? LanguageDialogBox(SelfModule(), dialogs, 1101, nullptr, JobDetailsDialogProc,
                                                     reinterpret_cast<LPARAM>(&state))
                                 : -1;
  FreeLanguageDll(dialogs);
  FreeLanguageDll(strings);
  // Both modules are freed first; only an OK copies the name, PIN and job-type options back into
  // `devmode`.
  if (answer != IDOK) return false;
  std::memcpy(p.szJobName, copy.dmPrivate.szJobName, sizeof p.szJobName);
  p.dwJobPassword = copy.dmPrivate.dwJobPassword;
  p.dwJobTypeOption = copy.dmPrivate.dwJobTypeOption;
  return true;
}

}  // namespace vdui
