// File security: well-known identifiers, access lists from explicit entries, and what setting a
// file's owner and access list records, with the failures of missing files and plain users.
#include "platform/kernel/file_security.h"

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/access_token.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "testing/driver_fixture.h"

namespace {

class FileSecurityTest : public vdtesting::PlatformTest {
 protected:
  PACL UsersMayWrite() {
    DWORD size = sizeof users_;
    EXPECT_TRUE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users_, &size));
    EXPLICIT_ACCESS_W entry = {};
    entry.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
    entry.grfAccessMode = SET_ACCESS;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(users_);
    PACL acl = nullptr;
    EXPECT_EQ(SetEntriesInAclW(1, &entry, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
    return acl;
  }
  BYTE users_[SECURITY_MAX_SID_SIZE] = {};
};

TEST_F(FileSecurityTest, WellKnownIdentifiers) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = 4;
  SetLastError(0);
  EXPECT_FALSE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 16u);
  size = sizeof sid;
  EXPECT_FALSE(CreateWellKnownSid(static_cast<WELL_KNOWN_SID_TYPE>(999), nullptr, sid, &size));
}

TEST_F(FileSecurityTest, SettingAFileRecordsOwnerAndAccess) {
  const char16_t* file = u"C:\\WINDOWS\\shared.ini";
  WritePrivateProfileStringW(u"s", u"k", u"v", file);
  PACL acl = UsersMayWrite();
  BYTE admins[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof admins;
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &size));
  struct Case {
    const char* name;
    const char16_t* path;
    bool administrator;
    SECURITY_INFORMATION info;
    DWORD result;
    const char16_t* recorded;
  };
  const Case cases[] = {
      {"missing file", u"C:\\WINDOWS\\none.ini", true, DACL_SECURITY_INFORMATION, ERROR_FILE_NOT_FOUND, u""},
      {"plain user", file, false, DACL_SECURITY_INFORMATION, ERROR_ACCESS_DENIED, u""},
      {"access list", file, true, DACL_SECURITY_INFORMATION, ERROR_SUCCESS, u"D:(A;;0x12019F;;;S-1-5-32-545)"},
      {"owner kept with the list", file, true, OWNER_SECURITY_INFORMATION, ERROR_SUCCESS,
       u"O:S-1-5-32-544D:(A;;0x12019F;;;S-1-5-32-545)"},
  };
  for (const Case& c : cases) {
    vdplatform::Machine().isAdministrator = c.administrator;
    std::u16string path = c.path;
    EXPECT_EQ(SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, c.info, admins, nullptr, acl, nullptr), c.result)
        << c.name;
    EXPECT_EQ(vdplatform::RecordedFileSecurity(c.path), c.recorded) << c.name;
  }
  // A list of more entries keeps the old ones first.
  PACL longer = nullptr;
  EXPLICIT_ACCESS_W entry = {};
  entry.grfAccessPermissions = FILE_ALL_ACCESS;
  entry.grfAccessMode = SET_ACCESS;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(admins);
  ASSERT_EQ(SetEntriesInAclW(1, &entry, acl, &longer), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(longer->AceCount, 2);
  std::u16string path = file;
  EXPECT_EQ(
      SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, longer, nullptr),
      static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(vdplatform::RecordedFileSecurity(u"c:\\windows\\SHARED.INI"),
            u"O:S-1-5-32-544D:(A;;0x12019F;;;S-1-5-32-545)(A;;0x1F01FF;;;S-1-5-32-544)");
  // A damaged list is refused.
  PACL damaged = static_cast<PACL>(LocalAlloc(0, sizeof(ACL)));
  *damaged = {2, 0, static_cast<WORD>(sizeof(ACL)), 3, 0};
  EXPECT_EQ(
      SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, damaged, nullptr),
      static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  LocalFree(damaged);
  LocalFree(longer);
  LocalFree(acl);
}

// A file another account owns refuses administrators until they take it over, and taking it
// over needs the take-ownership privilege enabled in the process token.
TEST_F(FileSecurityTest, AnotherOwnersFileIsTakenOverOnlyWithThePrivilegeEnabled) {
  std::u16string path = u"C:\\WINDOWS\\foreign.ini";
  WritePrivateProfileStringW(u"s", u"k", u"v", path.c_str());
  HKEY records = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\VdFileSecurity", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &records, nullptr),
            ERROR_SUCCESS);
  const std::u16string foreign = u"O:S-1-5-21-7-8-9-1001";
  ASSERT_EQ(
      RegSetValueExW(records, u"C:\\WINDOWS\\FOREIGN.INI", 0, REG_SZ, reinterpret_cast<const BYTE*>(foreign.c_str()),
                     static_cast<DWORD>((foreign.size() + 1) * sizeof(WCHAR))),
      ERROR_SUCCESS);
  RegCloseKey(records);
  PACL acl = UsersMayWrite();
  BYTE admins[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof admins;
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &size));
  const auto setOwner = [&] {
    return SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, admins, nullptr, nullptr,
                                 nullptr);
  };
  const auto setList = [&] {
    return SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                                 nullptr);
  };
  EXPECT_EQ(setList(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(setOwner(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(vdplatform::RecordedFileSecurity(path), foreign);

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token));
  TOKEN_PRIVILEGES enable = {1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
  ASSERT_TRUE(LookupPrivilegeValueW(nullptr, SE_TAKE_OWNERSHIP_NAME, &enable.Privileges[0].Luid));
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &enable, 0, nullptr, nullptr));
  EXPECT_EQ(setOwner(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(setList(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(vdplatform::RecordedFileSecurity(path), u"O:S-1-5-32-544D:(A;;0x12019F;;;S-1-5-32-545)");
  CloseHandle(token);
  LocalFree(acl);
}

}  // namespace
