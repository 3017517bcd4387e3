// Printer and driver events.
#include "ui/printer_events.h"

#include "core/data_cache.h"
#include "platform/base/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/spooler/printer_events.h"
#include "platform/spooler/settings_module.h"
#include "platform/spooler/winspool.h"
#include "ui/printer_setup.h"
#include "ui/process_state.h"
#include "ui/sensor_service.h"
#include "ui/spooler_queries.h"

namespace vdui {
namespace {

using SecurityCall = BOOL(WINAPI*)(HANDLE);
using RevertCall = HANDLE(WINAPI*)();

// The cache refresh runs in the spooler's own security context and gives the client's back.
BOOL RefreshInSpoolerContext(const WCHAR* printerName) {
  // Both exports are looked up by name from the spooler module at run time.
  HMODULE spooler = LoadLibraryW(u"spoolss.dll");
  auto revert =
      spooler ? reinterpret_cast<RevertCall>(reinterpret_cast<void*>(GetProcAddress(spooler, "RevertToPrinterSelf")))
              : nullptr;
  auto impersonate =
      spooler
          ? reinterpret_cast<SecurityCall>(reinterpret_cast<void*>(GetProcAddress(spooler, "ImpersonatePrinterClient")))
          : nullptr;
  // If either export is missing, nothing runs, the module is released and FALSE is returned.
  if (!revert || !impersonate) {
    if (spooler) FreeLibrary(spooler);
    return FALSE;
  }
  // The returned token is the client's; from here until impersonate the code runs as the spooler.
  HANDLE token = revert();
  {
    // The inner scope closes the printer before the client's context is restored.
    OpenedPrinter printer(printerName, 0);
    if (printer) SetUpPrinter(printer.get());
  }
  impersonate(token);
  FreeLibrary(spooler);
  return TRUE;
}

}  // namespace

BOOL OnPrinterEvent(const WCHAR* printerName, INT event, DWORD, LPARAM) {
  switch (event) {
    case PRINTER_EVENT_INITIALIZE: {
      OpenedPrinter printer(printerName, PRINTER_ALL_ACCESS);
      if (printer) SetUpPrinter(printer.get());
      return TRUE;
    }
    case PRINTER_EVENT_CACHE_REFRESH:
      // Only major version 5 and older run the refresh in the spooler's context; later systems
      // answer TRUE and do nothing.
      return WindowsVersion().dwMajorVersion <= 5 ? RefreshInSpoolerContext(printerName) : TRUE;
    case PRINTER_EVENT_ATTRIBUTES_CHANGED: {
      OpenedPrinter printer(printerName, PRINTER_ALL_ACCESS);
      if (!printer) return TRUE;
      const auto info = ReadPrinterInfo2(printer.get());
      // Only a shared printer gets the sensor service installed; a printer that is not shared gets
      // nothing here.
      if (info && ((*info)->Attributes & PRINTER_ATTRIBUTE_SHARED)) InstallSensorService(printer.get());
      return TRUE;
    }
    default:
      // Every other printer event counts as a success.
      return TRUE;
  }
}

BOOL UpgradePrinter(DWORD level, const BYTE* upgradeInfo) {
  const auto* info = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(upgradeInfo);
  // Only level 1 with a printer name is handled; anything else fails with ERROR_INVALID_PARAMETER.
  if (level != 1 || !info || !info->pPrinterName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  OpenedPrinter printer(info->pPrinterName, PRINTER_ALL_ACCESS);
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto printerInfo = ReadPrinterInfo2(printer.get());
  // The in-memory data cache is released before the driver's cache files are deleted, so the data
  // is read afresh afterwards.
  vdcore::FreeDataCache();
  if (printerInfo && (*printerInfo)->pDriverName) vdcore::DeleteCacheFiles((*printerInfo)->pDriverName);
  // The printer's setup data is written again even when the record or driver name could not be
  // read.
  WritePrinterSetupData(printer.get());
  return TRUE;
}

BOOL OnDriverEvent(DWORD event, DWORD level, const BYTE* driverInfo, LPARAM) {
  // Only the deletion of a driver, with info given, does anything; every other event succeeds.
  if (event != DRIVER_EVENT_DELETE || !driverInfo) return TRUE;
  // Level 1 holds the name only; levels 2 and 3 start with the version and then the name.
  const WCHAR* name = level == 1 ? reinterpret_cast<const DRIVER_INFO_1W*>(driverInfo)->pName
                                 : reinterpret_cast<const DRIVER_INFO_2W*>(driverInfo)->pName;
  // Removes the sensor service tied to the deleted driver's name.
  if (name) RemoveSensorService(name);
  return TRUE;
}

}  // namespace vdui
