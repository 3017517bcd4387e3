// Access lists of the driver's shared files.
#include "ui/file_access.h"

#include "platform/kernel/access_token.h"
#include "platform/kernel/file_security.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"

namespace vdui {
namespace {

// A well-known SID built in a buffer of the largest SID size, with no domain SID given. `made` is
// false when CreateWellKnownSid failed; callers check it before using `bytes`.
struct Sid {
  BYTE bytes[SECURITY_MAX_SID_SIZE] = {};
  bool made = false;
  explicit Sid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = sizeof bytes;
    made = CreateWellKnownSid(type, nullptr, bytes, &size) != FALSE;
  }
};

// The entry points into `sid.bytes` rather than copying it, so the Sid must outlive every use of
// the entry. SET_ACCESS makes the entry replace any other entry for that trustee, and
// NO_INHERITANCE keeps it off child objects.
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

// SeTakeOwnershipPrivilege enabled in the process token for the object's life when it was not;
// what it enabled is disabled again at the end.
class TakeOwnershipPrivilege {
 public:
  // When the token cannot be opened, `token_` stays null and nothing is changed.
  // AdjustTokenPrivileges writes to `previous_` only the privileges it actually changed.
  TakeOwnershipPrivilege() {
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_)) {
      token_ = nullptr;
      return;
    }
    TOKEN_PRIVILEGES wanted = {1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
    if (!LookupPrivilegeValueW(nullptr, SE_TAKE_OWNERSHIP_NAME, &wanted.Privileges[0].Luid)) return;
    DWORD length = 0;
    adjusted_ = AdjustTokenPrivileges(token_, FALSE, &wanted, sizeof previous_, &previous_, &length) != FALSE;
  }
  // Only what the constructor changed is undone. If the privilege was already enabled,
  // `previous_.PrivilegeCount` is zero and the privilege stays enabled.
  ~TakeOwnershipPrivilege() {
    if (adjusted_ && previous_.PrivilegeCount) AdjustTokenPrivileges(token_, FALSE, &previous_, 0, nullptr, nullptr);
    if (token_) CloseHandle(token_);
  }
  TakeOwnershipPrivilege(const TakeOwnershipPrivilege&) = delete;
  TakeOwnershipPrivilege& operator=(const TakeOwnershipPrivilege&) = delete;

 private:
  HANDLE token_ = nullptr;
  bool adjusted_ = false;
  TOKEN_PRIVILEGES previous_ = {};
};

// Tries without the privilege first. The privilege is enabled only for the retry after
// ERROR_ACCESS_DENIED, and it is disabled again when `privilege` goes out of scope at the return.
// Any other status is returned unchanged.
DWORD MakeAdministratorsOwner(std::u16string& name, Sid& administrators) {
  const DWORD status = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                             administrators.bytes, nullptr, nullptr, nullptr);
  if (status != ERROR_ACCESS_DENIED) return status;
  TakeOwnershipPrivilege privilege;
  return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, administrators.bytes, nullptr,
                               nullptr, nullptr);
}

}  // namespace

// `name` is a copy because SetNamedSecurityInfoW takes a writable string.
bool MakeWritableForEveryone(const std::u16string& path) {
  Sid users(WinBuiltinUsersSid), administrators(WinBuiltinAdministratorsSid), system(WinLocalSystemSid);
  // All three SIDs are needed; if any is missing the function returns false before touching the
  // file.
  if (!users.made || !administrators.made || !system.made) return false;
  EXPLICIT_ACCESS_W entries[] = {
      Grant(FILE_GENERIC_READ | FILE_GENERIC_WRITE, users),
      Grant(FILE_ALL_ACCESS, administrators),
      Grant(FILE_ALL_ACCESS, system),
  };
  PACL acl = nullptr;
  // With no old list given, the new list holds only these three entries, so it replaces the file's
  // explicit entries rather than adding to them.
  if (SetEntriesInAclW(3, entries, nullptr, &acl) != ERROR_SUCCESS) return false;
  std::u16string name = path;
  DWORD status =
      SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr);
  // A missing file skips the ownership step and returns false. Any other failure makes
  // Administrators the owner, then sets the list once more.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    if (MakeAdministratorsOwner(name, administrators) == ERROR_SUCCESS) {
      status =
          SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr);
    }
  }
  // The list from SetEntriesInAclW is freed on every path after it was made.
  LocalFree(acl);
  return status == ERROR_SUCCESS;
}

}  // namespace vdui
