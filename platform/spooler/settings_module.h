// What the spooler and the printing programs ask of a printer driver's settings (configuration)
// module besides its property sheets: DEVMODE conversion, the print and job-attribute queries,
// device capabilities, printer upgrades and driver events, with their records and codes. Also
// the spooler's side: the calls that load a printer's settings module and deliver these.
#pragma once

#include <string>

#include "platform/base/devmode.h"
#include "platform/base/types.h"

// DrvConvertDevMode modes.
enum : DWORD {
  CDM_CONVERT = 0x01,
  CDM_CONVERT351 = 0x02,
  CDM_DRIVER_DEFAULT = 0x04,
};

typedef struct _DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;

typedef struct _ATTRIBUTE_INFO_1 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
} ATTRIBUTE_INFO_1, *PATTRIBUTE_INFO_1;

typedef struct _ATTRIBUTE_INFO_2 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
  DWORD dwColorOptimization;
} ATTRIBUTE_INFO_2, *PATTRIBUTE_INFO_2;

typedef struct _ATTRIBUTE_INFO_3 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
  DWORD dwColorOptimization;
  short dmPrintQuality;
  short dmYResolution;
} ATTRIBUTE_INFO_3, *PATTRIBUTE_INFO_3;

// DeviceCapabilities indexes.
enum : WORD {
  DC_FIELDS = 1,
  DC_PAPERS = 2,
  DC_PAPERSIZE = 3,
  DC_MINEXTENT = 4,
  DC_MAXEXTENT = 5,
  DC_BINS = 6,
  DC_DUPLEX = 7,
  DC_SIZE = 8,
  DC_EXTRA = 9,
  DC_VERSION = 10,
  DC_DRIVER = 11,
  DC_BINNAMES = 12,
  DC_ENUMRESOLUTIONS = 13,
  DC_FILEDEPENDENCIES = 14,
  DC_TRUETYPE = 15,
  DC_PAPERNAMES = 16,
  DC_ORIENTATION = 17,
  DC_COPIES = 18,
  DC_BINADJUST = 19,
  DC_EMF_COMPLIANT = 20,
  DC_DATATYPE_PRODUCED = 21,
  DC_COLLATE = 22,
  DC_MANUFACTURER = 23,
  DC_MODEL = 24,
  DC_PERSONALITY = 25,
  DC_PRINTRATE = 26,
  DC_PRINTRATEUNIT = 27,
  DC_PRINTERMEM = 28,
  DC_MEDIAREADY = 29,
  DC_STAPLE = 30,
  DC_PRINTRATEPPM = 31,
  DC_COLORDEVICE = 32,
  DC_NUP = 33,
};
// DC_TRUETYPE bits and DC_PRINTRATEUNIT values.
enum : DWORD {
  DCTT_BITMAP = 0x1,
  DCTT_DOWNLOAD = 0x2,
  DCTT_SUBDEV = 0x4,
  DCTT_DOWNLOAD_OUTLINE = 0x8,
};
enum : DWORD { PRINTRATEUNIT_PPM = 1 };

typedef struct _DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;

// DrvDriverEvent events.
enum : DWORD {
  DRIVER_EVENT_INITIALIZE = 1,
  DRIVER_EVENT_DELETE = 2,
};

// The settings module's entry points, as the spooler binds them.
typedef BOOL(WINAPI* PFN_DrvPrinterEvent)(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
typedef BOOL(WINAPI* PFN_DrvUpgradePrinter)(DWORD dwLevel, LPBYTE pDriverUpgradeInfo);
typedef BOOL(WINAPI* PFN_DrvDriverEvent)(DWORD dwDriverEvent, DWORD dwLevel, LPBYTE pDriverInfo, LPARAM lParam);
typedef DWORD(WINAPI* PFN_DrvDeviceCapabilities)(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                                 DEVMODEW* pDevMode);

// Asks the printer's driver: its settings module's DrvDeviceCapabilities with the printer
// opened. -1 with ERROR_INVALID_PRINTER_NAME when the printer is unknown, -1 when its driver
// has no settings module that answers.
VD_WINAPI int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                  const DEVMODEW* pDevMode);

namespace vdplatform {

// The spooler's calls into a driver's settings module: each loads the module the driver record
// names (pConfigFile), calls the entry point and frees the module. False when the printer, the
// module or its entry point is missing, else the entry point's answer.
VD_PLATFORM_API bool CallDrvPrinterEvent(const std::u16string& printerName, INT event, DWORD flags, LPARAM lParam);
bool CallDrvUpgradePrinter(const std::u16string& printerName);
// A printer without a DEVMODE of its own gets the driver's default (DrvConvertDevMode with
// CDM_DRIVER_DEFAULT), as the spooler does for a new printer.
bool StoreDriverDefaultDevmode(const std::u16string& printerName);
// `configFile` is the driver record's settings module file name (in the driver folder).
bool CallDrvDriverEvent(const std::u16string& configFile, const std::u16string& driverName, DWORD event);

}  // namespace vdplatform
