// Access lists of the driver's shared files.
#include "ui/file_access.h"

#include "platform/kernel/file_security.h"
#include "platform/kernel/memory.h"

namespace vdui {
namespace {

struct Sid {
  BYTE bytes[SECURITY_MAX_SID_SIZE] = {};
  bool made = false;
  explicit Sid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = sizeof bytes;
    made = CreateWellKnownSid(type, nullptr, bytes, &size) != FALSE;
  }
};

EXPLICIT_ACCESS_W Grant(DWORD rights, Sid& sid) {
  EXPLICIT_ACCESS_W entry = {};
  entry.grfAccessPermissions = rights;
  entry.grfAccessMode = SET_ACCESS;
  entry.grfInheritance = NO_INHERITANCE;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.bytes);
  return entry;
}

}  // namespace

bool MakeWritableForEveryone(const std::u16string& path) {
  Sid users(WinBuiltinUsersSid), administrators(WinBuiltinAdministratorsSid), system(WinLocalSystemSid);
  if (!users.made || !administrators.made || !system.made) return false;
  EXPLICIT_ACCESS_W entries[] = {
      Grant(FILE_GENERIC_READ | FILE_GENERIC_WRITE, users),
      Grant(FILE_ALL_ACCESS, administrators),
      Grant(FILE_ALL_ACCESS, system),
  };
  PACL acl = nullptr;
  if (SetEntriesInAclW(3, entries, nullptr, &acl) != ERROR_SUCCESS) return false;
  std::u16string name = path;
  DWORD status =
      SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr);
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    if (SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, administrators.bytes, nullptr,
                              nullptr, nullptr) == ERROR_SUCCESS) {
      status =
          SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr);
    }
  }
  LocalFree(acl);
  return status == ERROR_SUCCESS;
}

}  // namespace vdui
