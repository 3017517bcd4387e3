// Programs the UI starts outside itself: the help engine (WinHelpW) and the shell
// (ShellExecuteW). Nothing is started; each call is recorded for tests to read.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

enum : UINT {
  HELP_CONTEXT = 0x0001,
  HELP_QUIT = 0x0002,
  HELP_INDEX = 0x0003,
  HELP_CONTENTS = 0x0003,
  HELP_CONTEXTMENU = 0x000A,
  HELP_FINDER = 0x000B,
  HELP_WM_HELP = 0x000C,
};

VD_WINAPI BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data);
// Returns a value above 32 (success), as the shell does.
VD_WINAPI HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                  INT showCommand);

namespace vdplatform {

struct HelpRequest {
  std::u16string helpFile;
  UINT command = 0;
  // HELP_CONTEXT: the context ID; HELP_WM_HELP and HELP_CONTEXTMENU: the (control, context)
  // pairs of the table passed, up to its 0 terminator.
  std::vector<DWORD> data;
  HWND window = nullptr;
};
struct ShellRequest {
  std::u16string operation;
  std::u16string file;
  std::u16string parameters;
};
VD_PLATFORM_API std::vector<HelpRequest> HelpRequests();
VD_PLATFORM_API std::vector<ShellRequest> ShellRequests();
VD_PLATFORM_API void ClearHelpAndShellRequests();

}  // namespace vdplatform
