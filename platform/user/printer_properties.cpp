// Document and printer properties through the driver's configuration module.
#include "platform/user/printer_properties.h"

#include <vector>

#include "platform/base/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/spooler/drivers.h"
#include "platform/user/compstui.h"
#include "platform/user/messages.h"

namespace {

// The driver's configuration module of a printer, loaded; NULL when it cannot be.
HMODULE LoadConfigModule(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return nullptr;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  return info->pConfigFile ? LoadLibraryW(info->pConfigFile) : nullptr;
}

PFNPROPSHEETUI SheetExport(HMODULE module, const char* name) {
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
  DOCUMENTPROPERTYHEADER header = {sizeof header, 0, printer, deviceName, input, output, 0, mode};
  LONG answer;
  if (mode & DM_PROMPT) {
    DWORD result = CPSUI_CANCEL;
    const LONG shown = CommonPropertySheetUIW(window, sheets, reinterpret_cast<LPARAM>(&header), &result);
    answer = shown < 0 ? -1 : (result == CPSUI_OK ? IDOK : IDCANCEL);
  } else {
    answer = sheets(nullptr, reinterpret_cast<LPARAM>(&header));
    if (mode != 0 && answer > 0) answer = IDOK;
  }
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
  DEVICEPROPERTYHEADER header = {sizeof header, 0, printer, nullptr};
  DWORD result = CPSUI_CANCEL;
  const LONG shown = CommonPropertySheetUIW(window, sheets, reinterpret_cast<LPARAM>(&header), &result);
  FreeLibrary(module);
  return shown >= 0 && result == CPSUI_OK ? TRUE : FALSE;
}
