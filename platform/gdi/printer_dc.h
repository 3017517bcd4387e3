// Device contexts on printers: creating one over the printer's rendering and settings libraries,
// the document and page calls that drive a print job through them, resetting the settings of a
// DC mid-document, and escapes to the rendering library. What the settings library is told, and
// when, is the document-event protocol below.
#pragma once

#include "platform/base/devmode.h"
#include "platform/base/types.h"

typedef struct _DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
} DOCINFOW, *LPDOCINFOW;

// Document events (DrvDocumentEvent iEsc) and their results.
enum : int {
  DOCUMENTEVENT_CREATEDCPRE = 1,
  DOCUMENTEVENT_CREATEDCPOST = 2,
  DOCUMENTEVENT_RESETDCPRE = 3,
  DOCUMENTEVENT_RESETDCPOST = 4,
  DOCUMENTEVENT_STARTDOC = 5,
  DOCUMENTEVENT_STARTPAGE = 6,
  DOCUMENTEVENT_ENDPAGE = 7,
  DOCUMENTEVENT_ENDDOC = 8,
  DOCUMENTEVENT_ABORTDOC = 9,
  DOCUMENTEVENT_DELETEDC = 10,
  DOCUMENTEVENT_ESCAPE = 11,
  DOCUMENTEVENT_ENDDOCPOST = 12,
  DOCUMENTEVENT_STARTDOCPOST = 13,

  DOCUMENTEVENT_UNSUPPORTED = 0,
  DOCUMENTEVENT_SUCCESS = 1,
  DOCUMENTEVENT_FAILURE = -1,
};

// What CREATEDCPRE and RESETDCPRE receive in pvIn: the names and the application's DEVMODE.
typedef struct _DOCEVENT_CREATEDCPRE {
  PWSTR pszDriver;
  PWSTR pszDevice;
  PDEVMODEW pdm;
  BOOL bIC;
} DOCEVENT_CREATEDCPRE, *PDCEVENT_CREATEDCPRE;

// The settings library's event entry point, exported as "DrvDocumentEvent".
typedef int (*PFN_DrvDocumentEvent)(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                    PVOID pvOut);

// Escape numbers the DC handles itself, and the job calls' failure results.
enum : int {
  NEWFRAME = 1,
  QUERYESCSUPPORT = 8,
  PASSTHROUGH = 19,

  SP_ERROR = -1,
  SP_APPABORT = -2,
  SP_USERABORT = -3,
};

// DrvEndDoc fl: the document ends by AbortDoc.
enum : ULONG { ED_ABORTDOC = 1 };

// A DC on printer `pwszDevice` ("WINSPOOL" or NULL as the driver name); `pdm` the application's
// settings (NULL: the printer's). NULL when the printer or its rendering library cannot be
// opened, the rendering library refuses the settings, or the settings library fails the DC.
VD_WINAPI HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
// The job id (> 0), or SP_ERROR.
VD_WINAPI int StartDocW(HDC hdc, const DOCINFOW* lpdi);
// > 0 on success, SP_ERROR (or another value <= 0) on failure.
VD_WINAPI int StartPage(HDC hdc);
VD_WINAPI int EndPage(HDC hdc);
VD_WINAPI int EndDoc(HDC hdc);
VD_WINAPI int AbortDoc(HDC hdc);
// The same DC with new settings, NULL on failure (the DC keeps its old settings).
VD_WINAPI HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm);
// The rendering library's DrvEscape result; 0 when it offers no escapes, or on a DC that is not
// a printer's.
VD_WINAPI int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);
// The old form: no output size. PASSTHROUGH data start with their 16-bit byte count; the
// rendering library receives the count word and the data.
VD_WINAPI int Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);
