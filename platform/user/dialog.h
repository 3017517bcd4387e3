// The dialog manager: dialogs from templates (the dialog window, its controls in pixels from
// dialog units, the template's font, WM_INITDIALOG and the first focus), the default dialog
// procedure (DWLP_MSGRESULT, default and cancel buttons, WM_CLOSE), modeless dialogs and modal
// runs, and the dialog item helpers.
//
// A modal run has no person in front of it. Each step first takes the front of the machine
// profile's `dialogActions` and calls it with the dialog (it acts through the robot and
// usually ends the dialog); when no action is queued, it takes the front of `dialogAnswers`
// as the control the "user" clicks (IDCANCEL when the script is empty): a button of that ID
// is clicked, else WM_COMMAND/BN_CLICKED is sent. When the procedure does not end the dialog
// after a clicked answer, the run ends with the clicked identifier itself.
#pragma once

#include "platform/base/types.h"
#include "platform/user/dialog_template.h"
#include "platform/user/window.h"

inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOFAILCREATE = 0x10;
inline constexpr DWORD DS_CONTROL = 0x400;
inline constexpr DWORD DS_CENTER = 0x800;
enum : UINT { DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1 };
enum : WORD { DC_HASDEFID = 0x534B };

VD_WINAPI HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                          DLGPROC procedure, LPARAM parameter);
VD_WINAPI HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                          DLGPROC procedure, LPARAM parameter);
VD_WINAPI HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC procedure, LPARAM parameter);
// -1 when the dialog cannot be created.
VD_WINAPI INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                          DLGPROC procedure, LPARAM parameter);
VD_WINAPI INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                          DLGPROC procedure, LPARAM parameter);
VD_WINAPI INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC procedure, LPARAM parameter);
VD_WINAPI BOOL EndDialog(HWND dialog, INT_PTR result);
VD_WINAPI LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
VD_WINAPI BOOL IsDialogMessageW(HWND dialog, LPMSG message);
VD_WINAPI BOOL MapDialogRect(HWND dialog, LPRECT rect);

VD_WINAPI LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
VD_WINAPI UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
VD_WINAPI UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
VD_WINAPI BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
VD_WINAPI BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
// The item's text as a number: optional spaces, a minus when `isSigned`, digits and nothing
// else; *translated FALSE and 0 otherwise (also on overflow).
VD_WINAPI UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
VD_WINAPI BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
VD_WINAPI BOOL CheckDlgButton(HWND dialog, int id, UINT check);
VD_WINAPI UINT IsDlgButtonChecked(HWND dialog, int id);
VD_WINAPI BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

namespace vdplatform {

// A dialog from a parsed template (the modeless path); NULL when a control cannot be made.
VD_PLATFORM_API HWND CreateDialogFromLayout(const DialogLayout& layout, HINSTANCE instance, HWND owner,
                                            DLGPROC procedure, LPARAM parameter);
// A dialog template from a module's RT_DIALOG resource, or from a bare pointer (read at most
// 64 KiB); nullopt when missing or malformed.
VD_PLATFORM_API std::optional<DialogLayout> LoadDialogLayout(HINSTANCE instance, LPCWSTR name);
VD_PLATFORM_API std::optional<DialogLayout> ReadDialogLayout(const DLGTEMPLATE* dialogTemplate);
// Runs an open dialog modally as described above, then destroys it; the run's result.
VD_PLATFORM_API INT_PTR RunModalDialog(HWND dialog, HWND owner);
// One scripted step of a modal run: true when a step was taken (an action or an answer).
VD_PLATFORM_API bool TakeScriptedStep(HWND dialog, int* clicked);

}  // namespace vdplatform
