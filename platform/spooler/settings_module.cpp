// The spooler's calls into a printer driver's settings module, and DeviceCapabilitiesW.
#include "platform/spooler/settings_module.h"

#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/printers.h"

namespace vdplatform {
namespace {

// A printer opened for a scope.
class Printer {
 public:
  // The printer is opened with PRINTER_ALL_ACCESS. If that fails, handle_ stays null, and every
  // caller checks get() before going on.
  explicit Printer(const std::u16string& name) {
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &handle, &defaults)) handle_ = handle;
  }
  ~Printer() {
    if (handle_) ClosePrinter(handle_);
  }
  // Copying is deleted so that exactly one object closes the handle.
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// The settings module of an opened printer's driver, loaded; NULL when it cannot be.
HMODULE LoadSettingsModule(HANDLE printer) {
  DWORD needed = 0;
  // This is a size query whose result is ignored; a size below DRIVER_INFO_2W means there is no
  // driver record to read.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return nullptr;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return nullptr;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  // pConfigFile is passed to LoadLibraryW as it stands, and the caller must FreeLibrary the module
  // it gets back.
  return info->pConfigFile ? LoadLibraryW(info->pConfigFile) : nullptr;
}

// A null module gives a null function, so callers test only the function pointer. The cast goes
// through void* to reach a function pointer type.
template <typename Function>
Function Export(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

// Because Printer asks for PRINTER_ALL_ACCESS, this returns false wherever that access is refused,
// for example for a non-administrator.
bool CallDrvPrinterEvent(const std::u16string& printerName, INT event, DWORD flags, LPARAM lParam) {
  Printer printer(printerName);
  if (!printer.get()) return false;
  HMODULE module = LoadSettingsModule(printer.get());
  const auto call = Export<PFN_DrvPrinterEvent>(module, "DrvPrinterEvent");
  // The entry point is called only when it was found; otherwise the answer is false.
  const bool answer = call && call(const_cast<LPWSTR>(printerName.c_str()), event, flags, lParam);
  if (module) FreeLibrary(module);
  return answer;
}

bool StoreDriverDefaultDevmode(const std::u16string& printerName) {
  Printer printer(printerName);
  if (!printer.get()) return false;
  DWORD needed = 0;
  GetPrinterW(printer.get(), 2, nullptr, 0, &needed);
  // A size below PRINTER_INFO_2W means the record cannot be read.
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> record(needed);
  if (!GetPrinterW(printer.get(), 2, record.data(), needed, &needed)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.data());
  // A printer that already has a DEVMODE is left alone, and the call reports success.
  if (info->pDevMode) return true;
  HMODULE module = LoadSettingsModule(printer.get());
  using ConvertCall = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
  const auto convert = Export<ConvertCall>(module, "DrvConvertDevMode");
  bool stored = false;
  if (convert) {
    LONG size = 0;
    // The first call passes no output buffer and learns the size the driver needs; its return
    // value is ignored.
    convert(const_cast<LPWSTR>(printerName.c_str()), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT);
    // Only sizes from sizeof(DEVMODEW) up to 64 KiB are taken; any other size stores nothing and
    // returns false.
    if (size >= static_cast<LONG>(sizeof(DEVMODEW)) && size <= 64 * 1024) {
      std::vector<BYTE> devmode(static_cast<size_t>(size));
      if (convert(const_cast<LPWSTR>(printerName.c_str()), nullptr, reinterpret_cast<PDEVMODEW>(devmode.data()), &size,
                  CDM_DRIVER_DEFAULT)) {
        // The record read above is written back whole, with only pDevMode pointing at the driver's
        // default.
        info->pDevMode = reinterpret_cast<PDEVMODEW>(devmode.data());
        stored = SetPrinterW(printer.get(), 2, record.data(), 0) != FALSE;
      }
    }
  }
  if (module) FreeLibrary(module);
  return stored;
}

bool CallDrvUpgradePrinter(const std::u16string& printerName) {
  Printer printer(printerName);
  if (!printer.get()) return false;
  HMODULE module = LoadSettingsModule(printer.get());
  const auto call = Export<PFN_DrvUpgradePrinter>(module, "DrvUpgradePrinter");
  std::u16string folder(kDriverFolder);
  // The record gives the printer name and uses the driver folder as the old driver directory, at
  // level 1.
  DRIVER_UPGRADE_INFO_1 info = {const_cast<LPWSTR>(printerName.c_str()), folder.data()};
  const bool answer = call && call(1, reinterpret_cast<LPBYTE>(&info));
  if (module) FreeLibrary(module);
  return answer;
}

bool CallDrvDriverEvent(const std::u16string& configFile, const std::u16string& driverName, DWORD event) {
  // An empty file name fails before anything is loaded.
  if (configFile.empty()) return false;
  const std::u16string path = std::u16string(kDriverFolder) + u"\\" + configFile;
  HMODULE module = LoadLibraryW(path.c_str());
  const auto call = Export<PFN_DrvDriverEvent>(module, "DrvDriverEvent");
  // These are copies because the record needs writable pointers.
  std::u16string name = driverName, environment = VD_DRIVER_ENVIRONMENT, config = path;
  // The driver path and data file are null; the config path is the full path that was loaded.
  DRIVER_INFO_2W info = {3, name.data(), environment.data(), nullptr, nullptr, config.data()};
  const bool answer = call && call(event, 2, reinterpret_cast<LPBYTE>(&info), 0);
  if (module) FreeLibrary(module);
  return answer;
}

}  // namespace vdplatform

int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode) {
  if (!pDevice) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  HANDLE printer = nullptr;
  // The printer is opened without PRINTER_DEFAULTSW, so unlike the calls above this one does not
  // need all access.
  if (!OpenPrinterW(const_cast<LPWSTR>(pDevice), &printer, nullptr)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  HMODULE module = vdplatform::LoadSettingsModule(printer);
  const auto call = vdplatform::Export<PFN_DrvDeviceCapabilities>(module, "DrvDeviceCapabilities");
  int answer = -1;
  if (call) {
    // The driver's DWORD is cast to int, so an answer of 0xFFFFFFFF also comes back as -1.
    answer = static_cast<int>(
        call(printer, const_cast<LPWSTR>(pDevice), fwCapability, pOutput, const_cast<DEVMODEW*>(pDevMode)));
  }
  // The module is freed and the printer closed on every path after a successful open.
  if (module) FreeLibrary(module);
  ClosePrinter(printer);
  return answer;
}
