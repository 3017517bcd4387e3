// Document and printer properties through the driver's configuration module.
#include "platform/user/printer_properties.h"

#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/printers.h"
#include "platform/user/compstui.h"
#include "platform/user/messages.h"

namespace {

// The driver's configuration module of a printer, loaded; NULL when it cannot be.
HMODULE LoadConfigModule(HANDLE printer) {
  // The first call only reports the size in needed; a size of 0 stops here before any buffer is
  // made.
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return nullptr;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  // The loaded module belongs to the caller, who must free it with FreeLibrary.
  return info->pConfigFile ? LoadLibraryW(info->pConfigFile) : nullptr;
}

PFNPROPSHEETUI SheetExport(HMODULE module, const char* name) {
  // A null module gives null without a lookup, so callers test one pointer for both failures.
  return module ? reinterpret_cast<PFNPROPSHEETUI>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input,
                         DWORD mode) {
  HMODULE module = LoadConfigModule(printer);
  const PFNPROPSHEETUI sheets = SheetExport(module, "DrvDocumentPropertySheets");
  if (!sheets) {
    if (module) FreeLibrary(module);
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // pdmIn takes the caller's input and pdmOut its output; cbOut stays 0 and fMode passes mode
  // through unchanged.
  DOCUMENTPROPERTYHEADER header = {sizeof header, 0, printer, deviceName, input, output, 0, mode};
  LONG answer;
  if (mode & DM_PROMPT) {
    // Starts as Cancel, so a sheet that never sets the result reads as IDCANCEL; a negative return
    // from the host gives -1.
    DWORD result = CPSUI_CANCEL;
    const LONG shown = CommonPropertySheetUIW(window, sheets, reinterpret_cast<LPARAM>(&header), &result);
    answer = shown < 0 ? -1 : (result == CPSUI_OK ? IDOK : IDCANCEL);
  } else {
    // The silent path calls the export with no sheet host; with mode 0 the driver's answer is
    // returned raw, otherwise any positive answer becomes IDOK.
    answer = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
    if (mode != 0 && answer > 0) answer = IDOK;
  }
  // module is non-null here, since sheets was found in it.
  FreeLibrary(module);
  return answer;
}

BOOL PrinterPropertiesW(HWND window, HANDLE printer) {
  HMODULE module = LoadConfigModule(printer);
  const PFNPROPSHEETUI sheets = SheetExport(module, "DrvDevicePropertySheets");
  if (!sheets) {
    if (module) FreeLibrary(module);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // As Windows fills it: the printer's name, and DPS_NOPERMISSION unless the caller may
  // administer the printer.
  std::vector<BYTE> info;
  // info must outlive the sheet run, because name and then the header point into it.
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  LPWSTR name = nullptr;
  if (needed) {
    info.resize(needed);
    if (GetPrinterW(printer, 2, info.data(), needed, &needed)) {
      name = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPrinterName;
    }
  }
  WORD flags = DPS_NOPERMISSION;
  PRINTER_DEFAULTSW administer = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE adminHandle = nullptr;
  // Opening with PRINTER_ALL_ACCESS is only a probe and is closed at once; without a name the flag
  // stays set.
  if (name && OpenPrinterW(name, &adminHandle, &administer)) {
    flags = 0;
    ClosePrinter(adminHandle);
  }
  DEVICEPROPERTYHEADER header = {sizeof header, flags, printer, name};
  DWORD result = CPSUI_CANCEL;
  const LONG shown = CommonPropertySheetUIW(window, sheets, reinterpret_cast<LPARAM>(&header), &result);
  FreeLibrary(module);
  // TRUE only when the host ran and the sheet reported CPSUI_OK.
  return shown >= 0 && result == CPSUI_OK ? TRUE : FALSE;
}
