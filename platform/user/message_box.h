// Message boxes answered by the machine profile's script: each MessageBoxW takes the front of
// `messageBoxAnswers`, or the box's default button when the script is empty, and is recorded
// (text, caption, type) so a test can see what the user was told.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFMASK = 0xF00;
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;

VD_WINAPI int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
VD_WINAPI int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace vdplatform {

struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  int answer = 0;
  std::optional<DWORD> session;  // the terminal session a session message went to
};
// Every message box shown, in order, until ClearMessageBoxes.
VD_PLATFORM_API std::vector<MessageBoxRecord> ShownMessageBoxes();
VD_PLATFORM_API void ClearMessageBoxes();
// Shows a box (or a session message, with `session`): answered by the script or the default
// button, and recorded.
VD_PLATFORM_API int AnswerMessageBox(std::u16string text, std::u16string caption, UINT type,
                                     std::optional<DWORD> session);

}  // namespace vdplatform
