// Access tokens: whom the calling thread acts for and the privileges of the process token.
//
// A thread acts for the signed-in user (an administrator or not, as the machine profile says)
// until the spooler reverts it to its own context, the local system, which may change what
// only administrators may; every rights check of the platform asks CallerIsAdministrator.
// The process token holds the privileges of administrators (taking ownership, backup,
// restore, security), all disabled at first; a user without administrator rights holds none.
// Their state is recorded in the root (HKEY_LOCAL_MACHINE\SYSTEM\VdProcessToken, one REG_DWORD
// of attributes per privilege name) so later calls and tests see what was enabled.
#pragma once

#include <string_view>

#include "platform/base/types.h"

typedef struct _LUID {
  DWORD LowPart;
  LONG HighPart;
} LUID, *PLUID;

typedef struct _LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
} LUID_AND_ATTRIBUTES;

typedef struct _TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[1];  // PrivilegeCount entries
} TOKEN_PRIVILEGES, *PTOKEN_PRIVILEGES;

enum : DWORD {
  SE_PRIVILEGE_ENABLED_BY_DEFAULT = 0x1,
  SE_PRIVILEGE_ENABLED = 0x2,
  SE_PRIVILEGE_REMOVED = 0x4,
  TOKEN_QUERY = 0x0008,
  TOKEN_ADJUST_PRIVILEGES = 0x0020,
  TOKEN_ALL_ACCESS = 0x000F01FF,
  ERROR_NOT_ALL_ASSIGNED = 1300,
  ERROR_NO_SUCH_PRIVILEGE = 1313,
};

#define SE_SECURITY_NAME u"SeSecurityPrivilege"
#define SE_TAKE_OWNERSHIP_NAME u"SeTakeOwnershipPrivilege"
#define SE_BACKUP_NAME u"SeBackupPrivilege"
#define SE_RESTORE_NAME u"SeRestorePrivilege"

// The pseudo handle of the running process ((HANDLE)-1); it needs no closing.
VD_WINAPI HANDLE GetCurrentProcess();
// A handle (closed with CloseHandle) of the process token; only GetCurrentProcess() is known.
VD_WINAPI BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
// The identifier of a privilege by name (case-insensitive); ERROR_NO_SUCH_PRIVILEGE for others.
VD_WINAPI BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, PLUID luid);
// Enables or disables the listed privileges (or, with `disableAll`, every one). The previous
// state of the privileges that changed goes to `previous` when given (ERROR_INSUFFICIENT_BUFFER,
// nothing changed and *returnLength set when it is too small). TRUE also when some privilege is
// not held; the last error is then ERROR_NOT_ALL_ASSIGNED, else ERROR_SUCCESS. A token handle
// opened without TOKEN_ADJUST_PRIVILEGES gives ERROR_ACCESS_DENIED.
VD_WINAPI BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState, DWORD bufferLength,
                                     PTOKEN_PRIVILEGES previous, LPDWORD returnLength);

namespace vdplatform {

// True when the calling thread may do what needs administrator rights.
VD_PLATFORM_API bool CallerIsAdministrator();
// Whether the calling thread acts for the local system (true) or for the signed-in user.
VD_PLATFORM_API bool ThreadActsAsSystem();
// Sets whom the calling thread acts for; returns the previous setting.
VD_PLATFORM_API bool SetThreadActsAsSystem(bool system);
// A token handle (closed with CloseHandle) that remembers whom the calling thread acts for now;
// NULL when it cannot be made.
VD_PLATFORM_API HANDLE CaptureThreadToken();
// Makes the calling thread act for whom `token` remembers; false for any other handle.
VD_PLATFORM_API bool ActAsThreadToken(HANDLE token);
// True when the process token holds the privilege and it is enabled.
VD_PLATFORM_API bool PrivilegeEnabled(std::u16string_view name);

}  // namespace vdplatform
