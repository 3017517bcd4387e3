// The spooler's property entry points that show a driver's sheets: DocumentPropertiesW (the
// document settings, silent or with the sheet) and PrinterPropertiesW (the printer's own
// sheet). Both load the printer driver's configuration module, find its
// DrvDocumentPropertySheets or DrvDevicePropertySheets export and call it directly (silent
// path) or through CommonPropertySheetUIW (the sheet, run as a modal dialog).
#pragma once

#include "platform/base/devmode.h"
#include "platform/base/types.h"

typedef struct _DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;

typedef struct _DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;

inline constexpr WORD DPS_NOPERMISSION = 0x0001;

// fMode 0: the DEVMODE size the driver needs. DM_PROMPT: the sheet; IDOK or IDCANCEL as it
// closed. Otherwise the driver's silent answer (IDOK on success). Negative on failure (no
// such printer, no configuration module or export).
VD_WINAPI LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input,
                                   DWORD mode);
// TRUE when the sheet closed with OK (or after an Apply).
VD_WINAPI BOOL PrinterPropertiesW(HWND window, HANDLE printer);
