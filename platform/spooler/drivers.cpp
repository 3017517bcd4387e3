// Printer drivers: registering a driver, its records of levels 1 to 3 with the paths of its
// files in the driver folder, and the driver and print-processor folders.
#include "platform/spooler/drivers.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/access_token.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/database.h"
#include "platform/spooler/handles.h"
#include "platform/spooler/record_packer.h"
#include "platform/spooler/settings_module.h"

namespace vdplatform {
namespace {

// The file name of a path given by a caller (the part after the last backslash or slash).
std::u16string FileNameOf(const WCHAR* path) {
  // Both separators count, and a name with neither is returned whole. For example, "C:\drv\A.DLL"
  // gives "A.DLL".
  std::u16string_view text = WideView(path);
  const size_t slash = text.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? text : text.substr(slash + 1));
}

// The full Windows path of a file in the driver folder; empty stays empty.
std::u16string InDriverFolder(const std::u16string& file) {
  if (file.empty()) return {};
  return std::u16string(kDriverFolder) + u"\\" + file;
}

// The level-2 fields are filled for both levels and the level-3 ones only for level 3, since
// DRIVER_INFO_2W is the front of DRIVER_INFO_3W.
void FillInfo3(RecordPacker& packer, DRIVER_INFO_3W* out, const DriverRecord& d, DWORD level) {
  out->cVersion = d.version;
  out->pName = packer.String(d.name);
  out->pEnvironment = packer.String(d.environment);
  out->pDriverPath = packer.String(InDriverFolder(d.driverFile));
  out->pDataFile = packer.String(InDriverFolder(d.dataFile));
  out->pConfigFile = packer.String(InDriverFolder(d.configFile));
  if (level < 3) return;
  out->pHelpFile = packer.String(InDriverFolder(d.helpFile));
  std::vector<std::u16string> dependent;
  // Each dependent file gets its full driver-folder path, and the list is packed as a
  // multi-string.
  for (const auto& file : d.dependentFiles) dependent.push_back(InDriverFolder(file));
  out->pDependentFiles = packer.MultiString(dependent);
  out->pMonitorName = packer.String(d.monitorName);
  out->pDefaultDataType = packer.String(d.defaultDataType);
}

BOOL DirectoryString(const WCHAR* environment, DWORD level, std::u16string_view folder, LPBYTE out, DWORD cbBuf,
                     LPDWORD pcbNeeded) {
  // The environment is checked before the level, so a wrong environment wins over a wrong level.
  if (!EnvironmentMatches(environment)) {
    SetLastError(ERROR_INVALID_ENVIRONMENT);
    return FALSE;
  }
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // There is no fixed part: the caller's buffer receives only the folder string.
  return PackIntoBuffer(
      0, [&](RecordPacker& packer, BYTE*) { packer.String(folder); }, out, cbBuf, pcbNeeded);
}

}  // namespace

bool EnvironmentMatches(const WCHAR* environment) {
  // A null or empty environment means the platform's own environment.
  return !environment || !*environment || EqualNoCase(WideView(environment), VD_DRIVER_ENVIRONMENT);
}

}  // namespace vdplatform

using namespace vdplatform;

BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  std::lock_guard lock(SpoolerLock());
  const PrinterRecord* printer = HandlePrinter(hPrinter);
  if (!printer) return FALSE;
  // A missing driver record and a mismatched environment both report ERROR_UNKNOWN_PRINTER_DRIVER.
  const DriverRecord* found = FindDriver(CurrentDatabase(), printer->driverName);
  if (!found || !EnvironmentMatches(pEnvironment)) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FALSE;
  }
  const DriverRecord d = *found;
  switch (Level) {
    case 1:
      return PackIntoBuffer(
          sizeof(DRIVER_INFO_1W),
          [&](RecordPacker& packer, BYTE* fixed) {
            reinterpret_cast<DRIVER_INFO_1W*>(fixed)->pName = packer.String(d.name);
          },
          pDriverInfo, cbBuf, pcbNeeded);
    case 2:
    case 3: {
      // Level 2 is the front of level 3; fill a level-3 record in scratch for it.
      const size_t size = Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
      return PackIntoBuffer(
          size,
          [&](RecordPacker& packer, BYTE* fixed) {
            DRIVER_INFO_3W record{};
            FillInfo3(packer, &record, d, Level);
            // Only the first size bytes reach the caller, so level 2 receives the level-2 prefix
            // of the scratch record.
            std::memcpy(fixed, &record, size);
          },
          pDriverInfo, cbBuf, pcbNeeded);
    }
    default:
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
  }
}

BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  std::unique_lock lock(SpoolerLock());
  // Only the local server, an empty or null name, is accepted.
  if (pName && *pName) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  if (Level != 2 && Level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  if (!pDriverInfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!CallerIsAdministrator()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DRIVER_INFO_3W in{};
  // For level 2, only the level-2 prefix is read, and the level-3 fields of in stay zero.
  std::memcpy(&in, pDriverInfo, Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W));
  // The driver path and name must be non-empty. The data and config paths must be present but may
  // be empty.
  if (!in.pName || !*in.pName || !in.pDriverPath || !*in.pDriverPath || !in.pDataFile || !in.pConfigFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!EnvironmentMatches(in.pEnvironment)) {
    SetLastError(ERROR_INVALID_ENVIRONMENT);
    return FALSE;
  }
  DriverRecord d;
  d.name = std::u16string(WideView(in.pName));
  // The stored environment is always the platform's, whatever the caller passed.
  d.environment = VD_DRIVER_ENVIRONMENT;
  // A version of 0 is stored as 3.
  d.version = in.cVersion ? in.cVersion : 3;
  d.driverFile = FileNameOf(in.pDriverPath);
  d.dataFile = FileNameOf(in.pDataFile);
  d.configFile = FileNameOf(in.pConfigFile);
  if (Level == 3) {
    d.helpFile = FileNameOf(in.pHelpFile);
    // Walks the multi-string one name at a time, stopping at the empty string that ends it.
    for (const WCHAR* item = in.pDependentFiles; item && *item; item += WideLength(item) + 1) {
      d.dependentFiles.push_back(FileNameOf(item));
    }
    d.monitorName = std::u16string(WideView(in.pMonitorName));
    d.defaultDataType = std::u16string(WideView(in.pDefaultDataType));
  }
  SpoolerDatabase db = CurrentDatabase();
  std::vector<std::u16string> upgraded;  // printers of a driver that a new version replaces
  // A driver with the same name, compared case-insensitively, is replaced in place. Printers using
  // it are collected so they can be upgraded after the commit.
  if (DriverRecord* existing = FindDriver(db, d.name)) {
    for (const auto& p : db.printers) {
      if (EqualNoCase(p.driverName, d.name)) upgraded.push_back(p.name);
    }
    *existing = std::move(d);
  } else {
    db.drivers.push_back(std::move(d));
  }
  if (!CommitDatabase(std::move(db))) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  // The upgrade calls run only after a successful commit, and without the spooler lock held.
  lock.unlock();
  for (const auto& printer : upgraded) CallDrvUpgradePrinter(printer);
  return TRUE;
}

BOOL DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName) {
  std::unique_lock lock(SpoolerLock());
  if ((pName && *pName) || !pDriverName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!EnvironmentMatches(pEnvironment)) {
    SetLastError(ERROR_INVALID_ENVIRONMENT);
    return FALSE;
  }
  SpoolerDatabase db = CurrentDatabase();
  const DriverRecord* deleted = FindDriver(db, WideView(pDriverName));
  if (!deleted) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FALSE;
  }
  // Copied before the erase, because deleted points into db.drivers, which erase_if changes.
  const std::u16string deletedName = deleted->name, deletedConfigFile = deleted->configFile;
  // The driver is refused while any printer names it, and nothing is written.
  for (const auto& p : db.printers) {
    if (EqualNoCase(p.driverName, WideView(pDriverName))) {
      SetLastError(ERROR_PRINTER_DRIVER_IN_USE);
      return FALSE;
    }
  }
  // Removes every case-insensitive match of the name.
  std::erase_if(db.drivers, [&](const DriverRecord& d) { return EqualNoCase(d.name, WideView(pDriverName)); });
  if (!CommitDatabase(std::move(db))) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  lock.unlock();
  // The delete event is sent after the commit and unlock, using the name and config file saved
  // before the erase.
  CallDrvDriverEvent(deletedConfigFile, deletedName, DRIVER_EVENT_DELETE);
  return TRUE;
}

BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory, DWORD cbBuf,
                                LPDWORD pcbNeeded) {
  (void)pName;
  // The environment's folder; the files of version-3 drivers sit in its subfolder "3".
  std::u16string_view folder = kDriverFolder;
  // find_last_of gives npos when there is no backslash, and substr then keeps the whole folder.
  folder = folder.substr(0, folder.find_last_of(u'\\'));
  return DirectoryString(pEnvironment, Level, folder, pDriverDirectory, cbBuf, pcbNeeded);
}

BOOL GetPrintProcessorDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pPrintProcessorInfo,
                                 DWORD cbBuf, LPDWORD pcbNeeded) {
  (void)pName;
  // The print-processor folder goes through the same environment and level checks as the driver
  // folder; pName is ignored.
  return DirectoryString(pEnvironment, Level, kPrintProcessorFolder, pPrintProcessorInfo, cbBuf, pcbNeeded);
}
