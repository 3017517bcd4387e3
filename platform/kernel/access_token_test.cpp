// The process token's privileges: looked up by name, enabled and disabled with the previous
// state handed back, recorded in the root, held by administrators only, and the refusals of
// handles without the right access.
#include "platform/kernel/access_token.h"

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/registry.h"
#include "testing/driver_fixture.h"

namespace {

class AccessTokenTest : public vdtesting::PlatformTest {
 protected:
  TOKEN_PRIVILEGES Request(const char16_t* name, DWORD attributes) {
    // Exactly one entry fits the struct's single Privileges slot. If the lookup fails, the test is
    // marked failed and the LUID stays 0.
    TOKEN_PRIVILEGES request = {1, {{{0, 0}, attributes}}};
    EXPECT_TRUE(LookupPrivilegeValueW(nullptr, name, &request.Privileges[0].Luid));
    return request;
  }
  // The attributes recorded in the root for a privilege, as a later process reads them.
  DWORD Recorded(const char16_t* name) {
    HKEY key = nullptr;
    // Reads the root directly, bypassing the administrator check of PrivilegeEnabled. A missing
    // value reads as 0 because `value` starts at 0 and the status is ignored.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\VdProcessToken", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD type = 0, value = 0, size = sizeof value;
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
  }
};

TEST_F(AccessTokenTest, EnablingHandsBackThePreviousStateThatRestoresIt) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  // The lowercase name shows that the lookup ignores case.
  TOKEN_PRIVILEGES enable = Request(u"setakeownershipprivilege", SE_PRIVILEGE_ENABLED);
  TOKEN_PRIVILEGES previous = {};
  DWORD length = 0;
  // Too small for the previous state: nothing changes.
  EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &enable, 4, &previous, &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(length, sizeof(TOKEN_PRIVILEGES));
  EXPECT_FALSE(vdplatform::PrivilegeEnabled(SE_TAKE_OWNERSHIP_NAME));

  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &enable, sizeof previous, &previous, &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(vdplatform::PrivilegeEnabled(SE_TAKE_OWNERSHIP_NAME));
  EXPECT_FALSE(vdplatform::PrivilegeEnabled(SE_RESTORE_NAME));
  EXPECT_EQ(Recorded(SE_TAKE_OWNERSHIP_NAME), static_cast<DWORD>(SE_PRIVILEGE_ENABLED));
  ASSERT_EQ(previous.PrivilegeCount, 1u);
  EXPECT_EQ(previous.Privileges[0].Luid.LowPart, enable.Privileges[0].Luid.LowPart);
  // Attributes 0 is the disabled state from before the call.
  EXPECT_EQ(previous.Privileges[0].Attributes, 0u);

  // Enabling again changes nothing, so no previous state is handed back.
  TOKEN_PRIVILEGES unchanged = {};
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &enable, sizeof unchanged, &unchanged, &length));
  EXPECT_EQ(unchanged.PrivilegeCount, 0u);

  // Passing the returned previous state back as the request restores it, since its entry has
  // attributes 0.
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &previous, 0, nullptr, nullptr));
  EXPECT_FALSE(vdplatform::PrivilegeEnabled(SE_TAKE_OWNERSHIP_NAME));
  EXPECT_EQ(Recorded(SE_TAKE_OWNERSHIP_NAME), 0u);
  EXPECT_TRUE(CloseHandle(token));
}

TEST_F(AccessTokenTest, PlainUsersHoldNoPrivilegeAndHandlesAreChecked) {
  struct Case {
    const char* name;
    bool administrator;
    DWORD access;
    BOOL result;
    DWORD error;
    bool enabled;
  };
  const Case cases[] = {
      {"administrator", true, TOKEN_ADJUST_PRIVILEGES, TRUE, ERROR_SUCCESS, true},
      {"plain user", false, TOKEN_ADJUST_PRIVILEGES, TRUE, ERROR_NOT_ALL_ASSIGNED, false},
      {"token opened to query only", true, TOKEN_QUERY, FALSE, ERROR_ACCESS_DENIED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vdplatform::Machine().isAdministrator = c.administrator;
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), c.access, &token));
    TOKEN_PRIVILEGES enable = Request(SE_BACKUP_NAME, SE_PRIVILEGE_ENABLED);
    // 0xDEAD shows whether the call set the last error even when it succeeds.
    SetLastError(0xDEAD);
    EXPECT_EQ(AdjustTokenPrivileges(token, FALSE, &enable, 0, nullptr, nullptr), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(vdplatform::PrivilegeEnabled(SE_BACKUP_NAME), c.enabled);
    vdplatform::Machine().isAdministrator = true;
    HANDLE admin = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &admin));
    // Disabling everything between cases makes each case start with the privilege disabled.
    EXPECT_TRUE(AdjustTokenPrivileges(admin, TRUE, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(vdplatform::PrivilegeEnabled(SE_BACKUP_NAME));
    CloseHandle(admin);
    EXPECT_TRUE(CloseHandle(token));
    // After closing, the handle is no longer in the table, so it is an invalid handle.
    EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &enable, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  LUID luid = {};
  EXPECT_FALSE(LookupPrivilegeValueW(nullptr, u"SeNoSuchPrivilege", &luid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE));
  HANDLE token = nullptr;
  // Any process handle other than the pseudo handle is refused.
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(0x1234), TOKEN_QUERY, &token));
}

}  // namespace
