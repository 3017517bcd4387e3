// Facts about the machine that the driver asks for: Windows version records, user and
// computer names, clocks and free disk space, all answered from the machine profile.
#pragma once

#include "platform/base/types.h"

enum : DWORD {
  VER_PLATFORM_WIN32s = 0,
  VER_PLATFORM_WIN32_WINDOWS = 1,
  VER_PLATFORM_WIN32_NT = 2,
  ERROR_BUFFER_OVERFLOW = 111,
};

enum : BYTE { VER_NT_WORKSTATION = 1 };

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct _OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;

typedef struct _OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

typedef struct _OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXA, *POSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);

// dwOSVersionInfoSize must be the size of the plain or the EX record of that width; any other
// value fails with ERROR_INSUFFICIENT_BUFFER and the record untouched.
VD_WINAPI BOOL GetVersionExW(LPOSVERSIONINFOW info);
VD_WINAPI BOOL GetVersionExA(LPOSVERSIONINFOA info);
// Major version in the low byte, minor in the next, the build in the high word (high bit clear:
// the NT family).
VD_WINAPI DWORD GetVersion();

// `size` in characters with the NUL. GetUserName: on success the count copied with the NUL;
// too small: ERROR_INSUFFICIENT_BUFFER and the size needed. GetComputerName: on success the
// count without the NUL; too small: ERROR_BUFFER_OVERFLOW and the size needed with the NUL.
VD_WINAPI BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
VD_WINAPI BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
VD_WINAPI BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
VD_WINAPI BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

// With `fixedTime` in the profile both return its `localTime` (the machine's clock is then
// taken to run on UTC); otherwise the host clock.
VD_WINAPI void GetLocalTime(LPSYSTEMTIME time);
VD_WINAPI void GetSystemTime(LPSYSTEMTIME time);
// Milliseconds since the process started, wrapping at 2^32.
VD_WINAPI DWORD GetTickCount();

// Free and total space of drive C: from the profile, in clusters of 8 sectors of 512 bytes
// (cluster counts capped at 0xFFFFFFFF). Other drives: ERROR_PATH_NOT_FOUND.
VD_WINAPI BOOL GetDiskFreeSpaceW(LPCWSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                                 LPDWORD freeClusters, LPDWORD totalClusters);
VD_WINAPI BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeBytesAvailable, PULARGE_INTEGER totalBytes,
                                   PULARGE_INTEGER totalFreeBytes);
