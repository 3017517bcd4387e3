// The exported entry points of VDRX_UI; each forwards to the library.
#include "platform/kernel/modules.h"
#include "platform/spooler/settings_module.h"
#include "ui/devmode_conversion.h"
#include "ui/device_capabilities.h"
#include "ui/document_events.h"
#include "ui/job_queries.h"
#include "ui/printer_events.h"
#include "ui/property_sheets.h"
#include "ui/process_state.h"

using namespace vdui;

// Only process attach and detach reach the library; thread notifications fall through, and TRUE is
// returned for every reason, so loading never fails here.
VD_EXPORT BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) AttachProcess(self);
  if (reason == DLL_PROCESS_DETACH) DetachProcess();
  return TRUE;
}

VD_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                        DWORD fMode) {
  // The needed byte count is passed on as the library's DWORD pointer; LONG and DWORD are both 32
  // bits on Windows, so the library writes the caller's own storage.
  return ConvertPrinterDevmode(pPrinterName, pdmIn, pdmOut, reinterpret_cast<DWORD*>(pcbNeeded), fMode);
}

// The library's verdict on whether the queued job can print is returned unchanged.
VD_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo) { return QueryPrint(pDQPInfo); }

VD_EXPORT BOOL WINAPI DrvQueryJobAttributes(HANDLE hPrinter, PDEVMODEW pDevMode, DWORD dwLevel,
                                            LPBYTE lpAttributeInfo) {
  return QueryJobAttributes(hPrinter, pDevMode, dwLevel, lpAttributeInfo);
}

VD_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                             PDEVMODEW pDevMode) {
  return DeviceCapabilities(hPrinter, pDeviceName, iDevCap, pvOutput, pDevMode);
}

VD_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam) {
  return OnPrinterEvent(pPrinterName, DriverEvent, Flags, lParam);
}

VD_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo) {
  return UpgradePrinter(dwLevel, pDriverUpgradeInfo);
}

VD_EXPORT BOOL WINAPI DrvDriverEvent(DWORD dwDriverEvent, DWORD dwLevel, LPBYTE pDriverInfo, LPARAM lParam) {
  return OnDriverEvent(dwDriverEvent, dwLevel, pDriverInfo, lParam);
}

VD_EXPORT int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                      PVOID pvOut) {
  // The int result goes back to the caller as the library gives it.
  return OnDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
}

// Document and device sheets are separate entry points, each with its own library function.
VD_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  return DocumentPropertySheets(pPSUIInfo, lParam);
}

VD_EXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  return DevicePropertySheets(pPSUIInfo, lParam);
}
