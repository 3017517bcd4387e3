// File security as drivers set it: well-known security identifiers, access lists made from
// explicit entries, and the owner and access list of a named file. The root keeps no real
// permissions; what a call sets is recorded (HKEY_LOCAL_MACHINE\SYSTEM\VdFileSecurity, one
// value per file, in the security descriptor string form) so later calls and tests see it.
// Changing a file's security needs administrator rights, as on Windows for system files. A file
// recorded with another owner than the Administrators group or SYSTEM refuses every change
// (ERROR_ACCESS_DENIED) until an administrator with the take-ownership privilege enabled
// (access_token.h) makes the Administrators group its owner.
#pragma once

#include <string>

#include "platform/base/types.h"

typedef void* PSID;

// The binary access list: a header and access-allowed entries, each with its identifier.
typedef struct _ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
} ACL, *PACL;

typedef enum _WELL_KNOWN_SID_TYPE {
  WinLocalSystemSid = 22,
  WinBuiltinAdministratorsSid = 26,
  WinBuiltinUsersSid = 27,
} WELL_KNOWN_SID_TYPE;

enum : DWORD { SECURITY_MAX_SID_SIZE = 68 };

typedef enum _ACCESS_MODE { NOT_USED_ACCESS = 0, GRANT_ACCESS = 1, SET_ACCESS = 2 } ACCESS_MODE;
typedef enum _TRUSTEE_FORM { TRUSTEE_IS_SID = 0 } TRUSTEE_FORM;
typedef enum _TRUSTEE_TYPE {
  TRUSTEE_IS_UNKNOWN = 0,
  TRUSTEE_IS_GROUP = 2,
  TRUSTEE_IS_WELL_KNOWN_GROUP = 5
} TRUSTEE_TYPE;

typedef struct _TRUSTEE_W {
  void* pMultipleTrustee;
  DWORD MultipleTrusteeOperation;
  TRUSTEE_FORM TrusteeForm;
  TRUSTEE_TYPE TrusteeType;
  LPWSTR ptstrName;  // the PSID when TrusteeForm is TRUSTEE_IS_SID
} TRUSTEE_W;

typedef struct _EXPLICIT_ACCESS_W {
  DWORD grfAccessPermissions;
  ACCESS_MODE grfAccessMode;
  DWORD grfInheritance;
  TRUSTEE_W Trustee;
} EXPLICIT_ACCESS_W, *PEXPLICIT_ACCESS_W;

typedef enum _SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT = 1 } SE_OBJECT_TYPE;
typedef DWORD SECURITY_INFORMATION;
enum : DWORD {
  OWNER_SECURITY_INFORMATION = 0x1,
  GROUP_SECURITY_INFORMATION = 0x2,
  DACL_SECURITY_INFORMATION = 0x4,
};
enum : DWORD {
  GENERIC_ALL_ACCESS = 0x10000000,
  FILE_ALL_ACCESS = 0x001F01FF,
  FILE_GENERIC_READ = 0x00120089,
  FILE_GENERIC_WRITE = 0x00120116,
  NO_INHERITANCE = 0,
};

// FALSE with ERROR_INSUFFICIENT_BUFFER (and *size set) when the buffer is too small.
VD_WINAPI BOOL CreateWellKnownSid(WELL_KNOWN_SID_TYPE type, PSID domain, PSID sid, DWORD* size);
// A new list (LocalAlloc; free with LocalFree) of `oldAcl`'s entries followed by the granted
// ones. Returns an error code (ERROR_SUCCESS on success), as the Windows function does.
VD_WINAPI DWORD SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldAcl, PACL* newAcl);
// Sets the owner and/or access list of a file. Returns an error code: ERROR_FILE_NOT_FOUND for
// a missing file, ERROR_ACCESS_DENIED without administrator rights or for a file others own.
VD_WINAPI DWORD SetNamedSecurityInfoW(LPWSTR name, SE_OBJECT_TYPE type, SECURITY_INFORMATION info, PSID owner,
                                      PSID group, PACL dacl, PACL sacl);

namespace vdplatform {

// What was last set on a file, as "O:owner" and "D:(A;;mask;;;sid)..." parts ("S-1-5-32-544"
// style identifiers, masks in hexadecimal); empty when nothing was set.
VD_PLATFORM_API std::u16string RecordedFileSecurity(std::u16string_view windowsPath);

}  // namespace vdplatform
