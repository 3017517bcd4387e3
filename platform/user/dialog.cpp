// Dialog creation and the scripted modal run.
#include "platform/user/dialog.h"

#include "platform/base/last_error.h"
#include "platform/base/machine.h"

namespace vdplatform {
namespace {

// Templates arrive as bare pointers; no template of ours comes near this size, and reading
// stops here even when a damaged one lacks its terminators.
constexpr size_t kTemplateReadLimit = 64 * 1024;

HWND CreateFromTemplate(const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC procedure, LPARAM parameter,
                        bool ansi) {
  if (!dialogTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto layout =
      ParseDialogTemplate(std::span<const BYTE>(reinterpret_cast<const BYTE*>(dialogTemplate), kTemplateReadLimit));
  if (!layout) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  WindowSpec spec;
  spec.className = layout->className.empty() ? u"#32770" : layout->className;
  spec.text = layout->caption;
  spec.style = layout->style;
  spec.exStyle = layout->exStyle;
  spec.rect = layout->rect;
  spec.dialogProcedure = procedure;
  spec.ansi = ansi;
  (void)owner;  // owned windows need no record of their owner yet
  const HWND dialog = CreateWindowRecord(spec);
  if (!dialog) return nullptr;
  HWND firstControl = nullptr;
  for (const DialogControl& control : layout->controls) {
    WindowSpec child;
    child.className = control.className;
    child.text = control.text;
    child.id = control.id;
    child.style = control.style;
    child.exStyle = control.exStyle;
    child.rect = control.rect;
    child.parent = dialog;
    child.ansi = ansi;
    const HWND made = CreateWindowRecord(child);
    if (!firstControl) firstControl = made;
  }
  if (procedure) procedure(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl), parameter);
  return dialog;
}

INT_PTR RunModal(const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC procedure, LPARAM parameter, bool ansi) {
  const HWND dialog = CreateFromTemplate(dialogTemplate, owner, procedure, parameter, ansi);
  if (!dialog) return -1;
  INT_PTR result = 0;
  if (!DialogEnded(dialog, &result) && IsWindow(dialog)) {
    auto& answers = Machine().dialogAnswers;
    const INT_PTR clicked = answers.empty() ? static_cast<INT_PTR>(IDCANCEL) : answers.front();
    if (!answers.empty()) answers.pop_front();
    HWND control = GetDlgItem(dialog, static_cast<int>(clicked));
    if (procedure) {
      procedure(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(clicked), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
    }
    if (!DialogEnded(dialog, &result)) result = clicked;
  }
  DestroyWindow(dialog);
  return result;
}

}  // namespace
}  // namespace vdplatform

using namespace vdplatform;

HWND CreateDialogIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter) {
  return CreateFromTemplate(dialogTemplate, owner, procedure, parameter, false);
}

HWND CreateDialogIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter) {
  return CreateFromTemplate(dialogTemplate, owner, procedure, parameter, true);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter) {
  return RunModal(dialogTemplate, owner, procedure, parameter, false);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM parameter) {
  return RunModal(dialogTemplate, owner, procedure, parameter, true);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!EndDialogRecord(dialog, result)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
