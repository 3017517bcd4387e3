// The common property sheet host: the PROPSHEETUI protocol by which a printer driver's UI
// builds a sheet. CommonPropertySheetUIW calls the driver's function with
// PROPSHEETUI_REASON_INIT (the driver adds its pages through pfnComPropSheet), then
// PROPSHEETUI_REASON_GET_INFO_HEADER (title, icon, flags), shows the sheet and runs it like a
// modal dialog, and when the sheet has closed calls PROPSHEETUI_REASON_SET_RESULT with the
// sheet's result (CPSUI_OK after OK; after Cancel, the last result the driver set with
// CPSFUNC_SET_RESULT, else CPSUI_CANCEL) and PROPSHEETUI_REASON_DESTROY (lParam TRUE after OK).
#pragma once

#include "platform/base/types.h"
#include "platform/user/property_sheet.h"

typedef LONG_PTR(CALLBACK* PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

typedef struct _PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
} PROPSHEETUI_INFO, *PPROPSHEETUI_INFO;

typedef LONG(CALLBACK* PFNPROPSHEETUI)(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);

typedef struct _PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
} PROPSHEETUI_INFO_HEADER, *PPROPSHEETUI_INFO_HEADER;

typedef struct _SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
} SETRESULT_INFO, *PSETRESULT_INFO;

enum : WORD {
  PROPSHEETUI_REASON_INIT = 0,
  PROPSHEETUI_REASON_GET_INFO_HEADER = 1,
  PROPSHEETUI_REASON_DESTROY = 2,
  PROPSHEETUI_REASON_SET_RESULT = 3,
};
enum : WORD { PROPSHEETUI_INFO_VERSION = 0x0100 };
enum : WORD {
  PSUIHDRF_OBSOLETE = 0x1,
  PSUIHDRF_NOAPPLYNOW = 0x2,
  PSUIHDRF_PROPTITLE = 0x4,
  PSUIHDRF_USEHICON = 0x8,
  PSUIHDRF_DEFTITLE = 0x10
};
enum : UINT {
  CPSFUNC_ADD_HPROPSHEETPAGE = 0,
  CPSFUNC_ADD_PROPSHEETPAGEW = 1,
  CPSFUNC_DELETE_HCOMPROPSHEET = 6,
  CPSFUNC_SET_HSTARTPAGE = 7,
  CPSFUNC_GET_PAGECOUNT = 8,
  CPSFUNC_SET_RESULT = 9,
};
enum : LONG { CPSUI_CANCEL = 0, CPSUI_OK = 1, CPSUI_RESTARTWINDOWS = 2, CPSUI_REBOOTSYSTEM = 3 };
enum : LONG { ERR_CPSUI_GETLASTERROR = -1, ERR_CPSUI_ALLOCMEM_FAILED = -2, ERR_CPSUI_NO_PROPSHEETPAGE = -3 };

// The sheet's return: CPSUI_OK or CPSUI_CANCEL as the sheet closed, or a negative ERR_CPSUI_*
// (the driver's INIT failed, or no page could be shown). *result receives
// PROPSHEETUI_INFO.Result after DESTROY.
VD_WINAPI LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD result);

namespace vdplatform {

// What the host saw of one sheet, for tests: every pfnComPropSheet call's function and the
// reasons it called the driver with, in order.
struct SheetHostLog {
  std::vector<UINT> functions;
  std::vector<WORD> reasons;
  std::vector<LRESULT> setResults;  // SETRESULT_INFO.Result of each SET_RESULT call
  std::u16string title;             // from the info header
  WORD headerFlags = 0;
  ULONG_PTR iconId = 0;
};
VD_PLATFORM_API const SheetHostLog& LastSheetHostLog();

}  // namespace vdplatform
