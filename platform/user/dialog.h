// Dialogs from templates: a dialog window with its controls, WM_INITDIALOG to the dialog
// procedure, modeless creation and modal runs. A modal run has no person in front of it: each
// step takes the front of the machine profile's `dialogAnswers` as the control the "user"
// clicks (IDCANCEL when the script is empty) and sends it as WM_COMMAND/BN_CLICKED; the run ends
// with what the procedure passes to EndDialog, or, when the procedure does not end the dialog,
// with the clicked identifier itself.
#pragma once

#include "platform/base/types.h"
#include "platform/user/dialog_template.h"
#include "platform/user/window.h"

VD_WINAPI HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                          DLGPROC procedure, LPARAM parameter);
VD_WINAPI HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                          DLGPROC procedure, LPARAM parameter);
// -1 when the dialog cannot be created.
VD_WINAPI INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                          DLGPROC procedure, LPARAM parameter);
VD_WINAPI INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                          DLGPROC procedure, LPARAM parameter);
VD_WINAPI BOOL EndDialog(HWND dialog, INT_PTR result);
