// The standard folders as the driver asks for them: system and Windows folders, the temporary
// folder and the shell's special folders, all on the virtual drive (virtual_drive.h).
#pragma once

#include "platform/base/types.h"

enum : int {
  CSIDL_APPDATA = 0x001A,
  CSIDL_COMMON_APPDATA = 0x0023,
  CSIDL_WINDOWS = 0x0024,
  CSIDL_SYSTEM = 0x0025,
  CSIDL_PROFILE = 0x0028,
  CSIDL_FLAG_CREATE = 0x8000,
};

enum : DWORD { SHGFP_TYPE_CURRENT = 0, SHGFP_TYPE_DEFAULT = 1 };

#ifndef S_OK
#define S_OK (static_cast<HRESULT>(0))
#endif
#ifndef E_FAIL
#define E_FAIL (static_cast<HRESULT>(0x80004005))
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057))
#endif

// Characters copied without the NUL; when `size` is too small, the size needed with the NUL
// and nothing copied.
VD_WINAPI UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
VD_WINAPI UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
VD_WINAPI UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
VD_WINAPI UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// The temporary folder with its trailing backslash; same size rules.
VD_WINAPI DWORD GetTempPathW(DWORD size, LPWSTR buffer);

// `path` receives at most MAX_PATH characters. CSIDL_FLAG_CREATE creates the folder when it is
// missing. Unknown folders give E_INVALIDARG.
VD_WINAPI HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
