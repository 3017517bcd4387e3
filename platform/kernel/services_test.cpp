// The service control manager stand-in: a service's life (create, configure, start, query,
// delete) kept in the registry of the root, and the failures with Windows' error codes.
#include "platform/kernel/services.h"

#include <string>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/registry.h"
#include "testing/driver_fixture.h"

namespace {

class ServicesTest : public vdtesting::PlatformTest {
 protected:
  // Creates a service with full access, auto start, path C:\prog.exe and one dependency; the
  // literal "SPOOLER\0" plus its own terminator forms the double-NUL multi-string.
  SC_HANDLE Create(SC_HANDLE manager, const char16_t* name) {
    return CreateServiceW(manager, name, u"Shown name", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                          SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, u"C:\\prog.exe", nullptr, nullptr, u"SPOOLER\0",
                          nullptr, nullptr);
  }
  DWORD State(SC_HANDLE service) {
    SERVICE_STATUS status = {};
    EXPECT_TRUE(QueryServiceStatus(service, &status));
    return status.dwCurrentState;
  }
  // Reads a value straight from the registry, bypassing the service calls; returns "(no key)" when
  // the service key is missing.
  std::u16string RegistryText(const char16_t* name, const char16_t* value) {
    HKEY key = nullptr;
    const std::u16string path = std::u16string(u"SYSTEM\\CurrentControlSet\\Services\\") + name;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"(no key)";
    WCHAR text[256] = {};
    // One WCHAR is held back from the size so the zeroed buffer always ends in a NUL; for a
    // multi-string the returned text stops at its first name.
    DWORD type = 0, size = sizeof text - sizeof(WCHAR);
    RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    return text;
  }
};

TEST_F(ServicesTest, LifeOfAServiceIsKeptInTheRegistry) {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  ASSERT_NE(manager, nullptr);
  SetLastError(0);
  // Before creation the name is unknown, and the code must be the service error, not a registry
  // one.
  EXPECT_EQ(OpenServiceW(manager, u"Sensor", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
  SC_HANDLE service = Create(manager, u"Sensor");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(RegistryText(u"Sensor", u"ImagePath"), u"C:\\prog.exe");
  EXPECT_EQ(RegistryText(u"Sensor", u"DependOnService"), u"SPOOLER");
  EXPECT_EQ(State(service), static_cast<DWORD>(SERVICE_STOPPED));
  SetLastError(0);
  // A name that differs only in case already exists: the test expects the registry lookup to
  // ignore case.
  EXPECT_EQ(Create(manager, u"sensor"), nullptr) << "names compare without case";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_EXISTS));
  EXPECT_TRUE(StartServiceW(service, 0, nullptr));
  // A second start fails because the stored state already reads SERVICE_RUNNING.
  EXPECT_FALSE(StartServiceW(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));
  // Only the start type and the display name change; the other numbers are SERVICE_NO_CHANGE, and
  // null strings keep their values.
  EXPECT_TRUE(ChangeServiceConfigW(service, SERVICE_NO_CHANGE, SERVICE_DEMAND_START, SERVICE_NO_CHANGE, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, u"Other name"));
  EXPECT_EQ(RegistryText(u"Sensor", u"DisplayName"), u"Other name");
  EXPECT_TRUE(CloseServiceHandle(service));
  EXPECT_FALSE(CloseServiceHandle(service));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // A later opening sees what was done.
  SC_HANDLE again = OpenServiceW(manager, u"SENSOR", SERVICE_QUERY_STATUS);
  ASSERT_NE(again, nullptr);
  // The new handle reads RUNNING from the registry, so the state outlives the handle that set it.
  EXPECT_EQ(State(again), static_cast<DWORD>(SERVICE_RUNNING));
  // DeleteService checks this handle's mask, which holds only SERVICE_QUERY_STATUS.
  EXPECT_FALSE(DeleteService(again)) << "opened without the right to delete";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseServiceHandle(again);
  SC_HANDLE all = OpenServiceW(manager, u"Sensor", SERVICE_ALL_ACCESS);
  EXPECT_TRUE(DeleteService(all));
  CloseServiceHandle(all);
  // After deletion the key is gone, so opening fails.
  EXPECT_EQ(OpenServiceW(manager, u"Sensor", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(RegistryText(u"Sensor", u"ImagePath"), u"(no key)");
  CloseServiceHandle(manager);
}

TEST_F(ServicesTest, Refusals) {
  // With the machine marked as not an administrator, full manager access is refused while
  // connect-only access is granted.
  vdplatform::Machine().isAdministrator = false;
  SetLastError(0);
  EXPECT_EQ(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SC_HANDLE reader = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  ASSERT_NE(reader, nullptr);
  // The connect-only manager lacks SC_MANAGER_CREATE_SERVICE, so creating fails before any
  // registry write.
  EXPECT_EQ(Create(reader, u"Sensor"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // 0x1234 is below the first handle ever issued, so the lookup fails.
  EXPECT_EQ(OpenServiceW(reinterpret_cast<SC_HANDLE>(0x1234), u"Sensor", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SERVICE_STATUS status = {};
  EXPECT_FALSE(QueryServiceStatus(reader, &status)) << "a manager handle is no service";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseServiceHandle(reader);
}

}  // namespace
