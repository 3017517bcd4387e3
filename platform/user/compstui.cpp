// The common property sheet host.
#include "platform/user/compstui.h"

#include <mutex>

#include "platform/base/last_error.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

// Per-call state of one sheet, handed to the driver as hComPropSheet. `pages` holds pages not yet
// given to a sheet window, and `result` is what CPSFUNC_SET_RESULT last stored.
struct HostSheet {
  std::vector<HPROPSHEETPAGE> pages;
  int startPage = 0;
  LRESULT result = CPSUI_CANCEL;
  bool resultSet = false;
  SheetHostLog* log = nullptr;
};

// Static, so the log of the latest sheet outlives the call and LastSheetHostLog can return a
// reference to it.
SheetHostLog& LastLog() {
  static SheetHostLog log;
  return log;
}

// Every call is logged before dispatch, unknown functions included, and those answer 0. `log` must
// be set, which CommonPropertySheetUIW does before the driver can call in.
LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto* host = static_cast<HostSheet*>(hComPropSheet);
  if (!host) return ERR_CPSUI_GETLASTERROR;
  host->log->functions.push_back(function);
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
      const auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
      // A null page is refused with 0 and is not added.
      if (!page) return 0;
      host->pages.push_back(page);
      return lParam1;
    }
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      // The page is created here from the driver's description. It is destroyed later unless a
      // sheet window takes it.
      const HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
      if (!page) return 0;
      host->pages.push_back(page);
      return reinterpret_cast<LONG_PTR>(page);
    }
    case CPSFUNC_GET_PAGECOUNT:
      return static_cast<LONG_PTR>(host->pages.size());
    case CPSFUNC_SET_HSTARTPAGE:
      // A linear search by handle, so only a page already added can become the start page.
      // Otherwise it returns 0 and the start page is unchanged.
      for (size_t i = 0; i < host->pages.size(); ++i) {
        if (host->pages[i] == reinterpret_cast<HPROPSHEETPAGE>(lParam1)) {
          host->startPage = static_cast<int>(i);
          return 1;
        }
      }
      return 0;
    case CPSFUNC_SET_RESULT:
      // The value comes in lParam2, and it is used only when the sheet closes without OK.
      host->result = static_cast<LRESULT>(lParam2);
      host->resultSet = true;
      return 1;
    default:
      return 0;
  }
}

}  // namespace

const SheetHostLog& LastSheetHostLog() { return LastLog(); }

}  // namespace vdplatform

using namespace vdplatform;

LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD result) {
  // Cancel is stored first, so every early return leaves a defined result.
  if (result) *result = CPSUI_CANCEL;
  if (!pfnPropSheetUI) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  SheetHostLog& log = LastLog();
  // Reset for each sheet, so the log never mixes calls from two sheets.
  log = SheetHostLog{};
  HostSheet host;
  host.log = &log;
  PROPSHEETUI_INFO info = {};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.hComPropSheet = &host;
  info.pfnComPropSheet = ComPropSheet;
  info.lParamInit = lParam;

  const auto call = [&](WORD reason, LPARAM argument) {
    info.Reason = reason;
    log.reasons.push_back(reason);
    return pfnPropSheetUI(&info, argument);
  };
  const auto releaseUnshown = [&]() {
    for (HPROPSHEETPAGE page : host.pages) DestroyPropertySheetPage(page);
    host.pages.clear();
  };

  // A driver returning 0 or less from INIT ends the call. Pages it already added are destroyed,
  // and neither GET_INFO_HEADER nor DESTROY is sent.
  if (call(PROPSHEETUI_REASON_INIT, lParam) <= 0) {
    releaseUnshown();
    return ERR_CPSUI_GETLASTERROR;
  }
  PROPSHEETUI_INFO_HEADER header = {};
  header.cbSize = sizeof header;
  header.hWndParent = owner;
  call(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
  log.headerFlags = header.Flags;
  log.iconId = header.IconID;
  // The logged title is the driver's own text. Only the window caption gets the " Properties"
  // suffix.
  std::u16string title = header.pTitle ? std::u16string(WideView(header.pTitle)) : u"";
  log.title = title;
  if (header.Flags & PSUIHDRF_PROPTITLE) title += u" Properties";

  // Stays ERR_CPSUI_NO_PROPSHEETPAGE when the driver added no page or no sheet window was made.
  // SET_RESULT and DESTROY are still sent in that case.
  LONG outcome = ERR_CPSUI_NO_PROPSHEETPAGE;
  INT_PTR closedWith = IDCANCEL;
  if (!host.pages.empty()) {
    SheetOptions options;
    options.caption = title;
    options.owner = owner;
    options.applyButton = !(header.Flags & PSUIHDRF_NOAPPLYNOW);
    options.startPage = host.startPage;
    const HWND sheet = CreateSheetWindow(host.pages, options);  // the sheet owns the pages now
    // Cleared right after the hand-over, so the final releaseUnshown leaves those pages alone.
    host.pages.clear();
    if (sheet) {
      closedWith = RunModalSheet(sheet);
      outcome = closedWith == IDOK ? CPSUI_OK : CPSUI_CANCEL;
    }
  }
  SETRESULT_INFO setResult = {};
  setResult.cbSize = sizeof setResult;
  setResult.hSetResult = &host;
  // A driver that stored CPSUI_RESTARTWINDOWS and whose sheet was cancelled gets
  // CPSUI_RESTARTWINDOWS back here. After OK it always gets CPSUI_OK.
  setResult.Result = closedWith == IDOK ? LRESULT{CPSUI_OK} : host.result;
  log.setResults.push_back(setResult.Result);
  call(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&setResult));
  call(PROPSHEETUI_REASON_DESTROY, closedWith == IDOK ? TRUE : FALSE);
  releaseUnshown();
  // Read after DESTROY, so the driver's last write to info.Result is what the caller receives.
  if (result) *result = static_cast<DWORD>(info.Result);
  return outcome;
}
