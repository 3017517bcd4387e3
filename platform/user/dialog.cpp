// Dialog creation, the default dialog procedure, modal runs and the dialog item helpers.
#include "platform/user/dialog.h"

#include <algorithm>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/resources/resources.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_font.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

// Templates arrive as bare pointers; no template of ours comes near this size, and reading
// stops here even when a damaged one lacks its terminators.
constexpr size_t kTemplateReadLimit = 64 * 1024;

// Placeholder windows handle every message with the default window procedure, so they keep their
// template text, style and ID but do nothing of their own.
LRESULT CALLBACK PlaceholderProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A control of a class nobody registered stays an empty window of that class name, so that a
// template with a custom control opens before (or without) its class.
HWND CreatePlaceholder(const DialogControl& control, const RECT& pixels, HWND dialog, HINSTANCE instance) {
  WNDCLASSW placeholder = {};
  placeholder.lpfnWndProc = PlaceholderProcedure;
  placeholder.lpszClassName = control.className.c_str();
  // RegisterSystemClass registers the control's class name with PlaceholderProcedure, so the
  // CreateWindowExW below can find that class.
  RegisterSystemClass(placeholder);
  return CreateWindowExW(control.exStyle, control.className.c_str(), control.text.c_str(), control.style | WS_CHILD,
                         pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, dialog,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
}

// Converts dialog units to pixels: x values are scaled by baseX/4 and y values by baseY/8, with
// integer truncation. With base units 6 and 13, a left or right of 10 becomes 15 px and a top or
// bottom of 10 becomes 16 px.
RECT ToPixels(const RECT& units, WORD baseX, WORD baseY) {
  return RECT{units.left * baseX / 4, units.top * baseY / 8, units.right * baseX / 4, units.bottom * baseY / 8};
}

}  // namespace

// A null template fails with ERROR_INVALID_PARAMETER, and a template the parser rejects fails with
// ERROR_INVALID_DATA.
std::optional<DialogLayout> ReadDialogLayout(const DLGTEMPLATE* dialogTemplate) {
  if (!dialogTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  // The length of a bare template is not known, so the span is given the fixed read limit and
  // ParseDialogTemplate must find where the template ends.
  auto layout =
      ParseDialogTemplate(std::span<const BYTE>(reinterpret_cast<const BYTE*>(dialogTemplate), kTemplateReadLimit));
  if (!layout) SetLastError(ERROR_INVALID_DATA);
  return layout;
}

// Unlike the pointer form, this one bounds parsing by the resource's real size. A missing or
// unlockable resource returns nullopt without setting an error here.
std::optional<DialogLayout> LoadDialogLayout(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (!found) return std::nullopt;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  const DWORD size = SizeofResource(instance, found);
  if (!bytes) return std::nullopt;
  auto layout = ParseDialogTemplate(std::span<const BYTE>(bytes, size));
  if (!layout) SetLastError(ERROR_INVALID_DATA);
  return layout;
}

namespace {

// Messages whose answer is the dialog procedure's return value itself, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // For every other message, DefDlgProcW answers with the value the procedure stored in
  // DWLP_MSGRESULT.
  switch (message) {
    case WM_INITDIALOG:
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
    case 0x0039:  // WM_COMPAREITEM
      return true;
    default:
      return message >= 0x0132 && message <= 0x0138;  // WM_CTLCOLOR*
  }
}

// Clicks the control with this ID the way a user would. Windows of class "Button" get BM_CLICK, so
// the button itself reports the click.
void PressButton(HWND dialog, int id) {
  const HWND control = GetDlgItem(dialog, id);
  if (control && WindowClassName(control) == u"Button") {
    SendMessageW(control, BM_CLICK, 0, 0);
    return;
  }
  // Any other control that exists but is disabled ignores the press.
  if (control && !IsWindowEnabled(control)) return;
  // This WM_COMMAND is sent even when no item has this ID, and lParam is then null, so a dialog
  // still sees IDOK or IDCANCEL without such a button.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

}  // namespace

// Builds the dialog and its controls from a parsed layout, sends WM_INITDIALOG, then shows the
// dialog if the template asks for it. Returns null if creation fails or if the dialog is destroyed
// during initialisation.
HWND CreateDialogFromLayout(const DialogLayout& layout, HINSTANCE instance, HWND owner, DLGPROC procedure,
                            LPARAM parameter) {
  HFONT font = nullptr;
  // Without DS_SETFONT the font stays null, and base units and control fonts fall back to whatever
  // DialogBaseUnits and the controls use for no font.
  if (layout.style & DS_SETFONT) font = DialogFont(layout.fontFace, layout.fontSize);
  DialogFields fields;
  fields.procedure = procedure;
  DialogBaseUnits(font, &fields.baseUnitX, &fields.baseUnitY);
  const RECT frame = ToPixels(layout.rect, fields.baseUnitX, fields.baseUnitY);
  // An empty template class means the plain dialog class "#32770".
  const std::u16string className = layout.className.empty() ? u"#32770" : layout.className;
  // The dialog's own fields must exist before any message reaches it: make the window with
  // the plain dialog procedure, then the template's class procedure when it has one.
  const HWND dialog =
      CreateWindowExW(layout.exStyle, u"#32770", layout.caption.c_str(), layout.style & ~WS_VISIBLE, frame.left,
                      frame.top, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  // MakeDialog stores the fields (procedure and base units), which DefDlgProcW, EndDialog and
  // MapDialogRect read back through GetDialogFields.
  MakeDialog(dialog, fields);
  // A custom class replaces the window procedure only when the class is registered for this
  // instance. Otherwise the dialog keeps the plain procedure.
  if (className != u"#32770") {
    WNDCLASSW custom;
    if (GetClassInfoW(instance, className.c_str(), &custom)) {
      SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(custom.lpfnWndProc));
    }
  }
  if (font) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HWND firstTabStop = nullptr;
  for (const DialogControl& control : layout.controls) {
    const RECT pixels = ToPixels(control.rect, fields.baseUnitX, fields.baseUnitY);
    HWND made =
        CreateWindowExW(control.exStyle, control.className.c_str(), control.text.c_str(), control.style | WS_CHILD,
                        pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    // The class is only swapped for a placeholder when it is not registered at all. A registered
    // class whose window refuses creation stays a failure.
    if (!made) {
      WNDCLASSW registered;
      if (!GetClassInfoW(instance, control.className.c_str(), &registered))
        made = CreatePlaceholder(control, pixels, dialog, instance);
    }
    // Without DS_NOFAILCREATE, one failed control fails the whole dialog. With it, the control is
    // just skipped.
    if (!made && !(layout.style & DS_NOFAILCREATE)) {
      DestroyWindow(dialog);
      return nullptr;
    }
    if (!made) continue;
    if (font) SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const DWORD kind = control.style & BS_TYPEMASK;
    if (control.className == u"Button" && kind == BS_DEFPUSHBUTTON) {
      // The fields are read again before the update, so changes stored by messages already handled
      // (such as DM_SETDEFID) are kept instead of overwritten by the local copy.
      GetDialogFields(dialog, &fields);
      fields.defaultId = control.id;
      UpdateDialogFields(dialog, fields);
    }
    // Focus goes to the first control in template order that is an enabled tab stop.
    if (!firstTabStop && (control.style & WS_TABSTOP) && !(control.style & WS_DISABLED)) firstTabStop = made;
  }
  // If no control qualifies, the first enabled child in ChildWindows order is used instead, and
  // focus may stay null.
  if (!firstTabStop) {
    for (HWND child : ChildWindows(dialog)) {
      if (IsWindowEnabled(child)) {
        firstTabStop = child;
        break;
      }
    }
  }
  // Focus is set only when WM_INITDIALOG returns nonzero, and only if the procedure has not
  // destroyed the dialog or the chosen control.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), parameter) && IsWindow(dialog) &&
      firstTabStop && IsWindow(firstTabStop)) {
    SetFocus(firstTabStop);
  }
  // The window was created hidden, so WM_INITDIALOG runs before the user sees anything. It is
  // shown here only if the template had WS_VISIBLE.
  if (IsWindow(dialog) && (layout.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
  return IsWindow(dialog) ? dialog : nullptr;
}

// Performs one scripted step from the machine's queues. Queued actions run first, one per call,
// and return false. Otherwise the next answer is clicked and true is returned.
bool TakeScriptedStep(HWND dialog, int* clicked) {
  auto& machine = Machine();
  if (!machine.dialogActions.empty()) {
    auto action = std::move(machine.dialogActions.front());
    machine.dialogActions.pop_front();
    if (action) action(dialog);
    return false;
  }
  // When no answers are queued, the step clicks IDCANCEL, so a modal loop always makes progress.
  const INT_PTR answer = machine.dialogAnswers.empty() ? static_cast<INT_PTR>(IDCANCEL) : machine.dialogAnswers.front();
  if (!machine.dialogAnswers.empty()) machine.dialogAnswers.pop_front();
  if (clicked) *clicked = static_cast<int>(answer);
  PressButton(dialog, static_cast<int>(answer));
  return true;
}

// Drives a dialog modally with scripted steps in place of user input. The owner is disabled for
// the run, and the dialog is always destroyed before returning.
INT_PTR RunModalDialog(HWND dialog, HWND owner) {
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  DialogFields fields;
  INT_PTR result = IDCANCEL;
  while (IsWindow(dialog)) {
    DeliverPostedMessages();
    // A dialog ended by its own procedure, or by posted messages, leaves the loop before another
    // scripted step is taken.
    if (GetDialogFields(dialog, &fields) && fields.ended) break;
    int clicked = IDCANCEL;
    const bool answered = TakeScriptedStep(dialog, &clicked);
    DeliverPostedMessages();
    if (!IsWindow(dialog)) break;
    GetDialogFields(dialog, &fields);
    // If clicking the answer did not end the dialog (for example, a button the procedure ignores),
    // the clicked ID is used as the result. A pure action step never ends the dialog here.
    if (!fields.ended && answered) EndDialog(dialog, clicked);
  }
  // If the fields cannot be read any more, the result stays IDCANCEL.
  if (GetDialogFields(dialog, &fields)) result = fields.result;
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
  return result;
}

// Window procedure of the plain dialog class. It hands everything to DefDlgProcW, which calls the
// stored dialog procedure.
LRESULT CALLBACK DialogWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(window, message, wParam, lParam);
}

}  // namespace vdplatform

using namespace vdplatform;

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter) {
  const auto layout = ReadDialogLayout(dialogTemplate);
  return layout ? CreateDialogFromLayout(*layout, instance, owner, procedure, parameter) : nullptr;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter) {
  // Both variants read the template bytes the same way, so the ANSI form forwards unchanged.
  return CreateDialogIndirectParamW(instance, dialogTemplate, owner, procedure, parameter);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC procedure, LPARAM parameter) {
  const auto layout = LoadDialogLayout(instance, name);
  return layout ? CreateDialogFromLayout(*layout, instance, owner, procedure, parameter) : nullptr;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter) {
  const HWND dialog = CreateDialogIndirectParamW(instance, dialogTemplate, owner, procedure, parameter);
  // -1 reports that the dialog could not be created, which is separate from any result passed to
  // EndDialog.
  return dialog ? RunModalDialog(dialog, owner) : -1;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter) {
  return DialogBoxIndirectParamW(instance, dialogTemplate, owner, procedure, parameter);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC procedure, LPARAM parameter) {
  const HWND dialog = CreateDialogParamW(instance, name, owner, procedure, parameter);
  return dialog ? RunModalDialog(dialog, owner) : -1;
}

// Only marks the dialog as ended and hides it. The window stays alive until RunModalDialog sees
// the flag and destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogFields fields;
  if (!GetDialogFields(dialog, &fields)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  fields.ended = true;
  fields.result = result;
  UpdateDialogFields(dialog, fields);
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// Calls the stored dialog procedure first. A window without dialog fields is treated as an
// ordinary window.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogFields fields;
  if (!GetDialogFields(dialog, &fields)) return DefWindowProcW(dialog, message, wParam, lParam);
  if (fields.procedure) {
    const INT_PTR handled = fields.procedure(dialog, message, wParam, lParam);
    // A nonzero return means the procedure handled the message, and no default handling follows.
    if (handled) return AnswersDirectly(message) ? handled : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    // An unhandled message may still have let the procedure destroy the dialog, so nothing below
    // touches it.
    if (!IsWindow(dialog)) return 0;
    // The fields are re-read because the procedure may have changed them, for example through
    // EndDialog or DM_SETDEFID.
    GetDialogFields(dialog, &fields);
  }
  switch (message) {
    case WM_INITDIALOG:
      return 0;
    // Closing acts like pressing Cancel, unless a Cancel item exists and is disabled.
    case WM_CLOSE: {
      const HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    case DM_GETDEFID:
      // The ID goes in the low word and DC_HASDEFID in the high word. With ID 1 the result is
      // MAKELRESULT(1, DC_HASDEFID).
      return MAKELRESULT(static_cast<WORD>(fields.defaultId), DC_HASDEFID);
    case DM_SETDEFID:
      fields.defaultId = static_cast<int>(wParam);
      UpdateDialogFields(dialog, fields);
      return TRUE;
    case WM_GETFONT:
    case WM_SETFONT:
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
  // Returns FALSE only for messages addressed to neither the dialog nor one of its descendants.
  if (!message || !IsWindow(dialog) || (message->hwnd != dialog && !IsChild(dialog, message->hwnd))) return FALSE;
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
    DialogFields fields;
    GetDialogFields(dialog, &fields);
    PressButton(dialog, fields.defaultId);
    return TRUE;
  }
  if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) {
    PressButton(dialog, IDCANCEL);
    return TRUE;
  }
  if (message->message == WM_KEYDOWN && message->wParam == VK_F1) {
    HELPINFO help = {sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(message->hwnd), message->hwnd, 0, {0, 0}};
    SendMessageW(message->hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    return TRUE;
  }
  // Any other message that belongs to the dialog is dispatched here and reported as processed, so
  // the caller must not dispatch it again.
  DispatchMessageW(message);
  return TRUE;
}

// Converts with the same dialog-unit rule the dialog's template was laid out with.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogFields fields;
  if (!rect || !GetDialogFields(dialog, &fields)) return FALSE;
  *rect = ToPixels(*rect, fields.baseUnitX, fields.baseUnitY);
  return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  // The buffer is emptied first, so a missing item still leaves an empty string.
  if (buffer && size > 0) buffer[0] = 0;
  const HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextW(item, buffer, size)) : 0;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  const HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextA(item, buffer, size)) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  const HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

// Accepts leading spaces, one minus sign when signed, then only decimal digits. Any other
// character, no digits, or a value out of range returns 0 with translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  const HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  const std::u16string text = WindowText(item);
  size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  bool negative = false;
  if (isSigned && at < text.size() && text[at] == u'-') {
    negative = true;
    ++at;
  }
  if (at == text.size()) return 0;
  uint64_t value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < u'0' || text[at] > u'9') return 0;
    value = value * 10 + static_cast<uint64_t>(text[at] - u'0');
    // The limit is checked after every digit, so the 64-bit accumulator never overflows. Signed
    // input allows up to 2147483647, or 2147483648 when negative. Unsigned input allows up to
    // 4294967295.
    if (value > (isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull)) return 0;
  }
  if (translated) *translated = TRUE;
  // Negatives come back as two's-complement bits: " -12" yields 0xFFFFFFF4 with translated TRUE.
  return negative ? static_cast<UINT>(-static_cast<int64_t>(value)) : static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The signed form reads the bits as INT, so 0xFFFFFFFF is written as "-1". The ASCII digits are
  // then widened one by one to UTF-16.
  const std::string digits = isSigned ? std::to_string(static_cast<INT>(value)) : std::to_string(value);
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  const HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// Every child whose ID lies in [first, last] is set checked or unchecked. Children outside the
// range are left alone, and a check ID outside the range unchecks the whole range.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsWindow(dialog)) return FALSE;
  for (HWND child : ChildWindows(dialog)) {
    const int id = GetDlgCtrlID(child);
    if (id >= first && id <= last) SendMessageW(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
