// Windows of the USER layer: window classes, window records (class, text, identifier, styles,
// a rectangle in pixels relative to the parent, parent and children, extra bytes, user data),
// window procedures with subclassing, sent and posted messages with a message loop, enable,
// show and focus, timers that a test advances by ticks, and the keyboard state of the machine
// profile. Process-wide, like Windows' window manager; nothing is drawn here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/messages.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND window, LPARAM lParam);
typedef void(CALLBACK* TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);

typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW, *LPWNDCLASSW;

typedef struct tagWNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *LPWNDCLASSEXW;

enum : UINT { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_GLOBALCLASS = 0x4000 };

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x1;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x200;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x10000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x20000;

enum : int {
  GWLP_WNDPROC = -4,
  GWLP_HINSTANCE = -6,
  GWLP_HWNDPARENT = -8,
  GWLP_ID = -12,
  GWL_STYLE = -16,
  GWL_EXSTYLE = -20,
  GWLP_USERDATA = -21,
};
// Dialog slots; DWLP_DLGPROC and DWLP_USER depend on the pointer size, as in 64-bit Windows.
enum : int {
  DWLP_MSGRESULT = 0,
  DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT)),
  DWLP_USER = static_cast<int>(2 * sizeof(LRESULT))
};
enum : int { DWL_MSGRESULT = 0 };

enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };
enum : UINT { GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5 };
enum : UINT { SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4, SWP_SHOWWINDOW = 0x40, SWP_HIDEWINDOW = 0x80 };
enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };

#define MAKEINTATOM(atom) (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(atom))))
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(0xFFFF)))

VD_WINAPI ATOM RegisterClassW(const WNDCLASSW* windowClass);
VD_WINAPI ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
VD_WINAPI BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
VD_WINAPI BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW windowClass);
VD_WINAPI BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW windowClass);
VD_WINAPI int GetClassNameW(HWND window, LPWSTR buffer, int size);

VD_WINAPI HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                               LPVOID parameter);
VD_WINAPI BOOL IsWindow(HWND window);
VD_WINAPI BOOL DestroyWindow(HWND window);
VD_WINAPI HWND GetParent(HWND window);
VD_WINAPI HWND GetWindow(HWND window, UINT relation);
VD_WINAPI BOOL IsChild(HWND parent, HWND window);
VD_WINAPI HWND GetDlgItem(HWND dialog, int id);
VD_WINAPI int GetDlgCtrlID(HWND window);
VD_WINAPI BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam);

VD_WINAPI int GetWindowTextW(HWND window, LPWSTR buffer, int size);
VD_WINAPI int GetWindowTextA(HWND window, LPSTR buffer, int size);
VD_WINAPI int GetWindowTextLengthW(HWND window);
VD_WINAPI BOOL SetWindowTextW(HWND window, LPCWSTR text);
VD_WINAPI BOOL SetWindowTextA(HWND window, LPCSTR text);

VD_WINAPI LONG_PTR GetWindowLongPtrW(HWND window, int index);
VD_WINAPI LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
// Extra bytes (index 0 and up) and the same slots as the pointer forms, 32 bits wide.
VD_WINAPI LONG GetWindowLongW(HWND window, int index);
VD_WINAPI LONG SetWindowLongW(HWND window, int index, LONG value);

VD_WINAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VD_WINAPI BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VD_WINAPI LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VD_WINAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The message loop: GetMessageW returns FALSE for WM_QUIT and -1 when the queue is empty (a
// headless loop has nothing to wait for).
VD_WINAPI BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last);
VD_WINAPI BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
VD_WINAPI BOOL TranslateMessage(const MSG* message);
VD_WINAPI LRESULT DispatchMessageW(const MSG* message);
VD_WINAPI void PostQuitMessage(int exitCode);

VD_WINAPI BOOL EnableWindow(HWND window, BOOL enable);
VD_WINAPI BOOL IsWindowEnabled(HWND window);
VD_WINAPI BOOL ShowWindow(HWND window, int command);
VD_WINAPI BOOL IsWindowVisible(HWND window);
VD_WINAPI HWND SetFocus(HWND window);
VD_WINAPI HWND GetFocus();

VD_WINAPI BOOL GetClientRect(HWND window, LPRECT rect);
VD_WINAPI BOOL GetWindowRect(HWND window, LPRECT rect);
VD_WINAPI BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
VD_WINAPI BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
VD_WINAPI int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
VD_WINAPI BOOL ScreenToClient(HWND window, LPPOINT point);
VD_WINAPI BOOL ClientToScreen(HWND window, LPPOINT point);

// Painting: InvalidateRect marks a window for repainting, UpdateWindow sends it WM_PAINT.
// BeginPaint hands out the picture's device context while a dialog picture is drawn
// (dialog_picture.h), else none.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;
VD_WINAPI BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
VD_WINAPI BOOL UpdateWindow(HWND window);
VD_WINAPI HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
VD_WINAPI BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

VD_WINAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
VD_WINAPI BOOL KillTimer(HWND window, UINT_PTR id);
// High bit set while the key is down in the machine profile.
VD_WINAPI SHORT GetKeyState(int virtualKey);
VD_WINAPI BOOL MessageBeep(UINT type);

namespace vdplatform {

// State of a built-in control, kept by the window and freed with it.
struct ControlState {
  virtual ~ControlState() = default;
};
VD_PLATFORM_API void SetControlState(HWND window, std::shared_ptr<ControlState> state);
VD_PLATFORM_API std::shared_ptr<ControlState> GetControlState(HWND window);
template <class T>
std::shared_ptr<T> ControlStateOf(HWND window) {
  return std::dynamic_pointer_cast<T>(GetControlState(window));
}

// Dialog fields of a window made by the dialog manager.
struct DialogFields {
  DLGPROC procedure = nullptr;
  LONG_PTR messageResult = 0;
  LONG_PTR user = 0;
  bool ended = false;
  INT_PTR result = 0;
  int defaultId = IDOK;
  WORD baseUnitX = 8;  // dialog base units of the dialog's font
  WORD baseUnitY = 16;
};
// Turns a window into a dialog (the dialog manager does so before WM_INITDIALOG).
VD_PLATFORM_API bool MakeDialog(HWND window, const DialogFields& fields);
// A copy of the window's dialog fields; false when it is not a dialog.
VD_PLATFORM_API bool GetDialogFields(HWND window, DialogFields* fields);
VD_PLATFORM_API bool UpdateDialogFields(HWND window, const DialogFields& fields);

// Children in creation order, the class name of a window (empty for a bad handle).
VD_PLATFORM_API std::vector<HWND> ChildWindows(HWND window);
VD_PLATFORM_API std::u16string WindowClassName(HWND window);
VD_PLATFORM_API std::u16string WindowText(HWND window);
VD_PLATFORM_API size_t LiveWindowCount();
// True when the window was marked for repainting and not painted since.
VD_PLATFORM_API bool WindowNeedsPaint(HWND window);

// Delivers every posted message now (the thread's queue, all windows).
VD_PLATFORM_API void DeliverPostedMessages();
// One tick of every timer of `window` (of every window when NULL): WM_TIMER or the timer's
// procedure, in the order the timers were set. Returns how many fired.
VD_PLATFORM_API size_t TickTimers(HWND window);
// Number of MessageBeep calls so far (refused keystrokes beep).
VD_PLATFORM_API size_t BeepCount();

}  // namespace vdplatform
