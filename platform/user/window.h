// Window records of the USER layer: every window (dialogs and their controls) has a handle, a
// class name, text, identifier, styles, a rectangle in dialog units, a parent and children, and,
// for dialogs, the dialog procedure and the modal result. Messages reach a dialog through its
// procedure; controls keep their text. Process-wide, like Windows' window manager.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

enum : UINT {
  WM_DESTROY = 0x0002,
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_CLOSE = 0x0010,
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
enum : WORD { BN_CLICKED = 0 };
enum : int { DWLP_MSGRESULT = 0, GWLP_ID = -12, GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_USERDATA = -21 };
// DWLP_DLGPROC and DWLP_USER depend on the pointer size, as in 64-bit Windows.
enum : int { DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT)), DWLP_USER = static_cast<int>(2 * sizeof(LRESULT)) };

#define MAKEWPARAM(low, high) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high))))

VD_WINAPI BOOL IsWindow(HWND window);
VD_WINAPI BOOL DestroyWindow(HWND window);
VD_WINAPI HWND GetParent(HWND window);
VD_WINAPI HWND GetDlgItem(HWND dialog, int id);
VD_WINAPI int GetDlgCtrlID(HWND window);
VD_WINAPI int GetWindowTextW(HWND window, LPWSTR buffer, int size);
VD_WINAPI int GetWindowTextA(HWND window, LPSTR buffer, int size);
VD_WINAPI int GetWindowTextLengthW(HWND window);
VD_WINAPI BOOL SetWindowTextW(HWND window, LPCWSTR text);
VD_WINAPI BOOL SetWindowTextA(HWND window, LPCSTR text);
VD_WINAPI UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
VD_WINAPI UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
VD_WINAPI BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
VD_WINAPI BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
VD_WINAPI LONG_PTR GetWindowLongPtrW(HWND window, int index);
VD_WINAPI LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
// Sends a message: to a dialog, through its procedure; to a control, the text messages.
VD_WINAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace vdplatform {

// What a window is made from.
struct WindowSpec {
  std::u16string className;  // "#32770" for dialogs; "Button", "Edit", "Static" ... for controls
  std::u16string text;
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect = {};  // dialog units, relative to the parent
  HWND parent = nullptr;
  DLGPROC dialogProcedure = nullptr;
  bool ansi = false;  // created by an "A" function
};

VD_PLATFORM_API HWND CreateWindowRecord(const WindowSpec& spec);
// A copy of a window's record fields (nullopt-like empty class name for a bad handle).
VD_PLATFORM_API WindowSpec WindowRecordOf(HWND window);
VD_PLATFORM_API std::vector<HWND> ChildWindows(HWND window);
VD_PLATFORM_API size_t LiveWindowCount();

// Modal state of a dialog: EndDialog marks it ended with a result.
VD_PLATFORM_API bool EndDialogRecord(HWND dialog, INT_PTR result);
VD_PLATFORM_API bool DialogEnded(HWND dialog, INT_PTR* result);

}  // namespace vdplatform
