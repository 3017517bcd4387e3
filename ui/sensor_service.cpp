// Installing and removing the colour-sensor loader service.
#include "ui/sensor_service.h"

#include <vector>

#include "core/datafile_index.h"
#include "platform/base/unicode.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/services.h"
#include "platform/spooler/winspool.h"
#include "ui/process_state.h"
#include "ui/spooler_queries.h"

namespace vdui {
namespace {

std::u16string Setting(UINT key, const WCHAR* modelName, const char16_t* fallback) {
  WCHAR value[MAX_PATH] = {};
  // The setting is read for the model into a MAX_PATH buffer; an empty value means the fallback is
  // used.
  vdcore::GetDriverSetting(key, SelfModule(), modelName, value, MAX_PATH);
  return value[0] ? std::u16string(value) : std::u16string(fallback);
}

// Holds a service-manager handle for a scope.
class ServiceHandle {
 public:
  explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
  ~ServiceHandle() {
    if (handle_) CloseServiceHandle(handle_);
  }
  // Copying is deleted so each handle is closed exactly once, in the destructor or in reset.
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE get() const { return handle_; }
  void reset(SC_HANDLE handle) {
    if (handle_) CloseServiceHandle(handle_);
    handle_ = handle;
  }

 private:
  SC_HANDLE handle_;
};

// The value names of the service's key (the drivers that use it).
std::vector<std::u16string> ListedDrivers(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD index = 0;; ++index) {
    WCHAR name[256];
    DWORD chars = 256;
    // Value names are read by index until RegEnumValueW fails, which also ends the list early on a
    // name longer than 256 characters; chars comes back as the name's length without the
    // terminator.
    if (RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, chars);
  }
  return names;
}

// True when a shared local or connected printer uses one of `drivers`.
bool SharedPrinterUsesAny(const std::vector<std::u16string>& drivers) {
  DWORD needed = 0, returned = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  // The first call only learns the size; zero needed means there are no printers to check.
  EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &returned)) return false;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    // Only shared printers with a driver name count, and names are compared without regard to
    // case.
    if (!(printers[i].Attributes & PRINTER_ATTRIBUTE_SHARED) || !printers[i].pDriverName) continue;
    for (const auto& driver : drivers) {
      if (vdplatform::EqualNoCase(driver, printers[i].pDriverName)) return true;
    }
  }
  return false;
}

}  // namespace

SensorServiceNames SensorServiceNamesFor(const WCHAR* modelName) {
  SensorServiceNames names;
  names.service = Setting(vdcore::kSettingDCSService, modelName, u"ZAV VDRX DCS Loader");
  // The display name falls back to the service name.
  names.display = Setting(vdcore::kSettingDCSDisplay, modelName, names.service.c_str());
  names.program = LibraryFolder() + Setting(vdcore::kSettingDCSExeFile, modelName, u"VDRXLDCS.EXE");
  names.registryKey = Setting(vdcore::kSettingRegKey_DCS, modelName, u"Software\\Zavtech\\ZAV VDRX DCS Loader");
  return names;
}

void InstallSensorService(HANDLE printer) {
  // The printer's driver name serves as the model name for every setting lookup and as the
  // registry value name.
  const auto info = ReadPrinterInfo2(printer);
  if (!info || !(*info)->pDriverName) return;
  const WCHAR* driver = (*info)->pDriverName;
  const SensorServiceNames names = SensorServiceNamesFor(driver);
  ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager.get()) return;
  ServiceHandle service(OpenServiceW(manager.get(), names.service.c_str(), SERVICE_ALL_ACCESS));
  // An existing service is reused; otherwise it is created as its own auto-start process that
  // depends on SPOOLER, whose literal ends in the second null the dependency list needs.
  if (!service.get()) {
    service.reset(CreateServiceW(manager.get(), names.service.c_str(), names.display.c_str(), SERVICE_ALL_ACCESS,
                                 SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                 names.program.c_str(), nullptr, nullptr, u"SPOOLER\0", nullptr, nullptr));
    if (!service.get()) return;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, names.registryKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    // The driver is recorded as a user of the service by a DWORD value of 1 named after it; if the
    // key can't be created, the service is still started.
    const DWORD one = 1;
    RegSetValueExW(key, driver, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
  }
  SERVICE_STATUS status = {};
  // A running service is left as it is; otherwise its configuration is reset to auto start with
  // the display name and it is started.
  if (QueryServiceStatus(service.get(), &status) && status.dwCurrentState == SERVICE_RUNNING) return;
  ChangeServiceConfigW(service.get(), SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, names.display.c_str());
  StartServiceW(service.get(), 0, nullptr);
}

// The driver's value is removed; the key and the service go only when no other driver is listed
// and no shared printer uses this driver.
void RemoveSensorService(const WCHAR* driverName) {
  if (!driverName) return;
  const SensorServiceNames names = SensorServiceNamesFor(driverName);
  ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager.get()) return;
  // The service is opened before the key is checked; a missing service still lets the registry
  // cleanup run and only skips DeleteService.
  ServiceHandle service(OpenServiceW(manager.get(), names.service.c_str(), SERVICE_ALL_ACCESS));
  HKEY key = nullptr;
  // Without the key there is nothing recorded, and the service is left in place.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, names.registryKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, driverName);
  std::vector<std::u16string> remaining = ListedDrivers(key);
  RegCloseKey(key);
  if (!remaining.empty()) return;
  // This driver is added back for the check, so a shared printer that still uses it keeps the key
  // and the service.
  remaining.emplace_back(driverName);
  if (SharedPrinterUsesAny(remaining)) return;
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, names.registryKey.c_str());
  if (service.get()) DeleteService(service.get());
}

}  // namespace vdui
