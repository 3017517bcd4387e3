// The document and printer property sheets: silent path, INIT, header, result, DESTROY.
#include "ui/property_sheets.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "core/colorinfo.h"
#include "core/data_cache.h"
#include "core/devmode_copy.h"
#include "platform/base/unicode.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/printers.h"
#include "platform/resources/resources.h"
#include "platform/user/common_controls.h"
#include "platform/user/messages.h"
#include "platform/user/printer_properties.h"
#include "platform/user/resource_images.h"
#include "ui/display_names.h"
#include "ui/installed_options.h"
#include "ui/language_resources.h"
#include "ui/page_conventions.h"
#include "ui/pages.h"
#include "ui/printer_devmode.h"
#include "ui/region_picture.h"
#include "ui/process_state.h"
#include "ui/sensor_service.h"
#include "ui/sheet_context.h"
#include "ui/spooler_queries.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

constexpr DWORD kNoPermission = 0x20;  // DM_NOPERMISSION
// Size of the page title buffer in characters, passed to LoadLanguageString.
constexpr size_t kTitleChars = 128;

// One page of a sheet: its dialog template in the dialog module, its title string in the string
// module, and its dialog procedure.
struct PageEntry {
  UINT templateId;
  UINT titleString;
  DLGPROC procedure;
};
// Pages are added in this order. Only the first gets the release callback that applies the sheet's
// result, so that runs once per sheet.
const PageEntry kDocumentPages[] = {
    // template, title string, procedure
    {kSetupPageTemplate, 2014, SetupDlgProc},
    {kJobOptionPageTemplate, 2015, JobOptionDlgProc},
    {kImagePageTemplate, 2004, ImageDlgProc},
};
const PageEntry kDevicePage = {kDevicePageTemplate, 2013, DeviceOptionDlgProc};

// Copies at most chars - 1 characters and always terminates, so chars must be at least 1. A null
// name gives an empty string. With chars 4, "ABCDE" becomes "ABC".
void CopyName(WCHAR* out, size_t chars, const WCHAR* name) {
  out[0] = 0;
  if (!name) return;
  size_t i = 0;
  for (; i + 1 < chars && name[i]; ++i) out[i] = name[i];
  out[i] = 0;
}

// Compares only the private data-version stamps, byte by byte.
bool SameStamp(const vdcore::DRIVER_DEVMODE& a, const vdcore::DRIVER_DEVMODE& b) {
  return std::memcmp(a.dmPrivate.wDataVersion, b.dmPrivate.wDataVersion, sizeof a.dmPrivate.wDataVersion) == 0;
}

// The printer's default with the current stamp, and whether the stored default is stale
// (missing, of another size, or of another stamp).
struct StartingPoint {
  // A fresh default for the printer and driver, carrying the current stamp.
  vdcore::DRIVER_DEVMODE defaults = {};
  // Starts true and is cleared only when the stored DEVMODE claims the full driver size and
  // carries the same stamp.
  bool storedStale = true;
};
// Empty when the default cannot be built. A missing stored DEVMODE, or one of another size, keeps
// storedStale true.
std::optional<StartingPoint> BuildStartingPoint(HANDLE printer, const PRINTER_INFO_2W& info) {
  StartingPoint start;
  if (!BuildStampedDefault(printer, info.pPrinterName, info.pDriverName, &start.defaults)) return std::nullopt;
  const DEVMODEW* stored = info.pDevMode;
  if (stored && ClaimedDevmodeBytes(*stored) == vdcore::kDevmodeTotalSize) {
    start.storedStale = !SameStamp(*reinterpret_cast<const vdcore::DRIVER_DEVMODE*>(stored), start.defaults);
  }
  return start;
}

// A caller's DEVMODE turned into ours over a fresh default, with the installed options.
vdcore::DRIVER_DEVMODE CallerOverDefault(HANDLE printer, const WCHAR* name, const vdcore::DRIVER_DEVMODE& defaults,
                                         const DEVMODEW* input) {
  // The caller's DEVMODE is laid over the fresh default, not over the stored one, so any field it
  // lacks comes from the default. The conversion uses the size the caller's DEVMODE claims.
  vdcore::DRIVER_DEVMODE second = defaults;
  vdcore::ConvertDevmode(input, ClaimedDevmodeBytes(*input), &second.dmPublic, vdcore::kDevmodeTotalSize);
  ApplyInstalledOptions(printer, name, &second);
  return second;
}

// A stale stored default is replaced by a fresh one when the caller may administer the
// printer; an input identical to the stale default is dropped. False only when the printer
// could not be read back after the replacement.
bool ReplaceStaleStoredDefault(DOCUMENTPROPERTYHEADER* header) {
  // Only a call that asks for a copy replaces anything. Each skip returns true, so the caller goes
  // on with what is stored.
  if (!(header->fMode & DM_COPY)) return true;
  const auto info = ReadPrinterInfo2(header->hPrinter);
  if (!info || !(*info)->pDevMode) return true;
  const auto start = BuildStartingPoint(header->hPrinter, **info);
  if (!start || !start->storedStale) return true;
  // Opening with full access fails for a caller who may not administer the printer, and the stale
  // default then stays.
  OpenedPrinter admin((*info)->pPrinterName, PRINTER_ALL_ACCESS);
  if (!admin) return true;
  vdcore::DRIVER_DEVMODE fresh = start->defaults;
  ApplyInstalledOptions(admin.get(), (*info)->pPrinterName, &fresh);
  const DEVMODEW* stored = (*info)->pDevMode;
  const size_t storedBytes = ClaimedDevmodeBytes(*stored);
  // A caller input equal byte for byte to the stale stored default is dropped, together with
  // DM_IN_BUFFER, so the stale values cannot come back through the input.
  if ((header->fMode & DM_IN_BUFFER) && header->pdmIn && ClaimedDevmodeBytes(*header->pdmIn) == storedBytes &&
      std::memcmp(header->pdmIn, stored, storedBytes) == 0) {
    header->pdmIn = nullptr;
    header->fMode &= ~static_cast<DWORD>(DM_IN_BUFFER);
  }
  PRINTER_INFO_2W replacement = **info;
  replacement.pDevMode = &fresh.dmPublic;
  // A failed SetPrinterW still returns true. On success the printer is read once more, and only a
  // failure of that read gives false. The re-read result is not kept, because callers read the
  // printer again themselves.
  if (SetPrinterW(admin.get(), 2, reinterpret_cast<LPBYTE>(&replacement), 0)) {
    if (!ReadPrinterInfo2(header->hPrinter)) return false;
  }
  return true;
}

// The call without a sheet. The stale default is replaced first, so the read that follows sees the
// new one. The result then starts from the fresh default, takes the stored default when it is
// current, and then takes the caller's input. Returns the driver's DEVMODE size for a size query,
// 1 when done and -1 on failure.
LONG SilentDocumentProperties(DOCUMENTPROPERTYHEADER* header) {
  if (!header) return -1;
  header->cbOut = vdcore::kDevmodeTotalSize;
  // A zero mode or a missing output buffer is a size query.
  if (header->fMode == 0 || !header->pdmOut) return static_cast<LONG>(vdcore::kDevmodeTotalSize);
  if (!ReplaceStaleStoredDefault(header)) return -1;
  const auto info = ReadPrinterInfo2(header->hPrinter);
  if (!info) return -1;
  const auto start = BuildStartingPoint(header->hPrinter, **info);
  if (!start) return -1;
  vdcore::DRIVER_DEVMODE result = start->defaults;
  if (!start->storedStale) {
    // A stale stored default is left out entirely.
    MergeIntoDevmode(&result, (*info)->pDevMode, vdcore::kDevmodeTotalSize);
  }
  if ((header->fMode & DM_IN_BUFFER) && header->pdmIn) {
    const vdcore::DRIVER_DEVMODE second =
        CallerOverDefault(header->hPrinter, (*info)->pPrinterName, start->defaults, header->pdmIn);
    MergeIntoDevmode(&result, &second, sizeof second);
  }
  if (header->fMode & DM_UPDATE) {
    // The broadcast names the printer and is sent before the copy out.
    SendMessageW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>((*info)->pPrinterName));
  }
  if (header->fMode & (DM_UPDATE | DM_COPY)) {
    const DEVMODEW* in = header->pdmIn;
    // The caller's input and its claimed size are passed too; a null input passes a size of 0.
    vdcore::CopyOutDevmode(&result.dmPublic, sizeof result, in, in ? ClaimedDevmodeBytes(*in) : 0, header->pdmOut,
                           vdcore::kDevmodeTotalSize);
  }
  return 1;
}

// The string and dialog modules of a model, with the built-in patterns as the fallback.
void LoadSheetModules(SheetContext* context, const WCHAR* modelName) {
  // Both patterns come from the model's data, with the built-in pattern as fallback. When that
  // module cannot be loaded, the built-in pattern in the library's folder is tried.
  const std::u16string strings = ModelModulePattern(modelName, u"StringResDLL", u"VDRXS%s.DLL");
  const std::u16string dialogs = ModelModulePattern(modelName, u"DialogResDLL", u"VDRXR%s.DLL");
  context->strings = LoadLanguageDll(strings.c_str());
  if (!context->strings) context->strings = LoadLanguageDll((LibraryFolder() + u"VDRXS%s.DLL").c_str());
  context->dialogs = LoadLanguageDll(dialogs.c_str());
  if (!context->dialogs) context->dialogs = LoadLanguageDll((LibraryFolder() + u"VDRXR%s.DLL").c_str());
  // Without a dialog module the string module serves both roles, so the two fields can hold the
  // same handle.
  if (!context->dialogs) context->dialogs = context->strings;
}

// The help file: the data file's name completed in the library's folder, else the driver's.
void FindHelpFile(SheetContext* context, const WCHAR* modelName) {
  context->helpFile[0] = 0;
  const std::u16string named = ModelModulePattern(modelName, u"Help File", u"");
  // When the pattern is only the library folder, there is no named file to look for.
  if (named != LibraryFolder()) {
    WCHAR pattern[MAX_PATH] = {};
    CopyName(pattern, MAX_PATH, named.c_str());
    if (FindLanguageFile(pattern)) {
      CopyName(context->helpFile, kSheetHelpPathChars, pattern);
      return;
    }
  }
  // Size query, then fill. A zero size or a failed second call leaves the help file empty.
  DWORD needed = 0;
  GetPrinterDriverW(context->printer, nullptr, 3, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(context->printer, nullptr, 3, buffer.data(), needed, &needed)) return;
  const auto* driver = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  CopyName(context->helpFile, kSheetHelpPathChars, driver->pHelpFile);
}

// Steps shared by both sheets once the DEVMODEs are in place: modules, help, model, names.
bool FinishContext(SheetContext* context, const WCHAR* driverName) {
  const WCHAR* modelName = context->working->dmPrivate.szModelName;
  LoadSheetModules(context, modelName);
  FindHelpFile(context, modelName);
  RefreshUserPaperTable();
  vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(driverName);
  if (!record) return false;
  context->model = *record;
  // Bit 0x01 of the private options sets the finisher as installed on the copied model record.
  vdcore::SetModelFinisherInstalled(&context->model, (context->working->dmPrivate.wOptions & 0x01) != 0);
  WCHAR measure[4] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4);
  // LOCALE_IMEASURE is "1" for U.S. units and "0" for metric, so measurement is 1 only for U.S.
  // units.
  context->measurement = measure[0] == u'1' ? 1 : 0;
  // Handles of 32 or below are treated as failed loads, so display names are loaded only from a
  // real module.
  if (reinterpret_cast<ULONG_PTR>(context->strings) > 32) {
    LoadDisplayNames(context->strings, vdcore::LibraryPaperTable());
  }
  return true;
}

UINT CALLBACK FirstPageRelease(HWND, UINT message, PROPSHEETPAGEW* page) {
  // At release the first page applies the sheet's result with false. SetResult also applies it on
  // OK for the document sheet.
  if (message == PSPCB_RELEASE && page) ApplySheetResult(reinterpret_cast<SheetContext*>(page->lParam), false);
  return 1;
}
// The device sheet's first page does nothing at release; its options are stored when the sheet is
// destroyed.
UINT CALLBACK FirstDevicePageRelease(HWND, UINT, PROPSHEETPAGEW*) { return 1; }

// Creates a page from the dialog module and adds it to the sheet; false when it could not be.
bool AddPage(SheetContext* context, HMODULE module, const PageEntry& entry, DWORD flags, LPFNPSPCALLBACKW callback,
             HICON icon) {
  // A missing title string leaves the zeroed buffer, so the title is empty.
  WCHAR title[kTitleChars] = {};
  LoadLanguageString(context->strings, entry.titleString, title, static_cast<int>(kTitleChars));
  PROPSHEETPAGEW page = {};
  page.dwSize = sizeof page;
  page.dwFlags = flags | PSP_USEFUSIONCONTEXT;
  if (HelpAvailable()) page.dwFlags |= PSP_HASHELP;
  if (callback) page.dwFlags |= PSP_USECALLBACK;
  if (icon) page.dwFlags |= PSP_USEHICON;
  page.hInstance = module;
  const UINT resource = FindLanguageResource(module, entry.templateId, RT_DIALOG);
  // A template not found in the module gives a null template.
  page.pszTemplate = resource ? MAKEINTRESOURCEW(resource) : nullptr;
  page.hIcon = icon;
  page.pszTitle = title;
  page.pfnDlgProc = entry.procedure;
  // lParam carries the context to the page's dialog procedure and to its release callback.
  page.lParam = reinterpret_cast<LPARAM>(context);
  page.pfnCallback = callback;
  const HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
  if (!handle) return false;
  // A page the sheet refuses is destroyed here. Callers ignore the result, so a failed page is
  // simply absent.
  if (!context->pfnComPropSheet(context->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(handle),
                                0)) {
    DestroyPropertySheetPage(handle);
    return false;
  }
  return true;
}

// Registers the common control classes and the region picture class from the library's own module
// before any page is added.
void InitialiseControls() {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  RegisterRegionPicture(SelfModule());
}

// The optional support page: named by the capability file's "AskZavURL" and "AskZavRES".
void AddSupportPage(SheetContext* context, const WCHAR* driverName) {
  WCHAR capability[MAX_PATH] = {};
  if (!vdcore::FindCapabilityFile(context->printer, capability, MAX_PATH, TRUE)) return;
  const std::u16string url = vdcore::CapabilityModelValue(capability, driverName, u"AskZavURL");
  const std::u16string module = vdcore::CapabilityModelValue(capability, driverName, u"AskZavRES");
  if (url.empty() || module.empty()) return;
  context->support = LoadLibraryW((LibraryFolder() + module).c_str());
  if (!context->support) return;
  const HICON icon = LoadIconW(context->support, MAKEINTRESOURCEW(kSupportPageIcon));
  AddPage(context, context->support, {kSupportPageTemplate, 0, SupportDlgProc}, 0, nullptr, icon);
}

// The stale stored default is replaced first, so the printer read afterwards sees the new default.
// Returns -1 either with nothing allocated or with the context freed, and 1 with the context in
// UserData.
LONG InitDocumentSheet(PROPSHEETUI_INFO* info, DOCUMENTPROPERTYHEADER* header) {
  if (!ReplaceStaleStoredDefault(header)) return -1;
  const auto printerInfo = ReadPrinterInfo2(header->hPrinter);
  if (!printerInfo) return -1;
  const PRINTER_INFO_2W& pi = **printerInfo;
  SheetContext* context = AllocateSheetContext();
  if (!context) return -1;
  context->self = SelfModule();
  context->printer = header->hPrinter;
  // The header's printer name wins over the printer's own name.
  CopyName(context->printerName, kSheetPrinterNameChars,
           header->pszPrinterName ? header->pszPrinterName : pi.pPrinterName);
  context->pdmIn = header->pdmIn;
  context->pdmOut = header->pdmOut;
  context->fMode = header->fMode;
  context->hComPropSheet = info->hComPropSheet;
  context->pfnComPropSheet = info->pfnComPropSheet;
  context->printerAttributes = pi.Attributes;

  const auto start = BuildStartingPoint(header->hPrinter, pi);
  if (!start) {
    FreeSheetContext(context);
    return -1;
  }
  context->defaults = start->defaults;
  vdcore::DRIVER_DEVMODE result = start->defaults;
  // With a stale stored default, neither it nor the caller's input is used; the fresh default with
  // installed options is the start. Otherwise the stored default comes first, then the caller's
  // input laid over the default. Without input, the installed options are applied instead.
  if (start->storedStale) {
    ApplyInstalledOptions(header->hPrinter, pi.pPrinterName, &result);
  } else {
    MergeIntoDevmode(&result, pi.pDevMode, vdcore::kDevmodeTotalSize);
    if ((header->fMode & DM_IN_BUFFER) && header->pdmIn) {
      const vdcore::DRIVER_DEVMODE second =
          CallerOverDefault(header->hPrinter, pi.pPrinterName, start->defaults, header->pdmIn);
      MergeIntoDevmode(&result, &second, sizeof second);
    } else {
      ApplyInstalledOptions(header->hPrinter, pi.pPrinterName, &result);
    }
  }
  // saved keeps the starting state, while working points at the context's own copy that the pages
  // change.
  context->saved = result;
  context->workingCopy = result;
  context->working = &context->workingCopy;
  context->workingPrivate = &context->workingCopy.dmPrivate;
  if (!FinishContext(context, pi.pDriverName)) {
    FreeSheetContext(context);
    return -1;
  }
  // The caller's no-permission bit makes the sheet read-only.
  context->mayChange = (header->fMode & kNoPermission) ? FALSE : TRUE;
  context->initialised = TRUE;

  InitialiseControls();
  bool first = true;
  for (const PageEntry& entry : kDocumentPages) {
    // Failures to add a page are ignored; the release callback goes on the first page only.
    AddPage(context, context->dialogs, entry, PSP_USETITLE, first ? FirstPageRelease : nullptr, nullptr);
    first = false;
  }
  AddSupportPage(context, pi.pDriverName);
  info->Result = 0;
  info->UserData = reinterpret_cast<ULONG_PTR>(context);
  return 1;
}

// Unlike the document sheet, this does not read the stored DEVMODE. The fresh default with
// installed options becomes both saved and working.
LONG InitDeviceSheet(PROPSHEETUI_INFO* info, DEVICEPROPERTYHEADER* header) {
  const auto printerInfo = ReadPrinterInfo2(header->hPrinter);
  if (!printerInfo) return -1;
  const PRINTER_INFO_2W& pi = **printerInfo;
  SheetContext* context = AllocateSheetContext();
  if (!context) return -1;
  context->self = SelfModule();
  context->printer = header->hPrinter;
  CopyName(context->printerName, kSheetPrinterNameChars,
           header->pszPrinterName ? header->pszPrinterName : pi.pPrinterName);
  context->hComPropSheet = info->hComPropSheet;
  context->pfnComPropSheet = info->pfnComPropSheet;
  context->printerAttributes = pi.Attributes;
  const auto start = BuildStartingPoint(header->hPrinter, pi);
  if (!start) {
    FreeSheetContext(context);
    return -1;
  }
  context->defaults = start->defaults;
  ApplyInstalledOptions(header->hPrinter, pi.pPrinterName, &context->defaults);
  context->saved = context->defaults;
  context->workingCopy = context->defaults;
  context->working = &context->workingCopy;
  context->workingPrivate = &context->workingCopy.dmPrivate;
  if (!FinishContext(context, pi.pDriverName)) {
    FreeSheetContext(context);
    return -1;
  }
  context->mayChange = (header->Flags & DPS_NOPERMISSION) ? FALSE : TRUE;
  // kSheetDevice marks the context as the device sheet, for the code that shares SheetContext.
  context->flags |= kSheetDevice;
  context->initialised = TRUE;
  InitialiseControls();
  AddPage(context, context->dialogs, kDevicePage, PSP_USETITLE, FirstDevicePageRelease, nullptr);
  info->Result = 0;
  info->UserData = reinterpret_cast<ULONG_PTR>(context);
  return 1;
}

// The title is the context's printer name, and the icon id is looked up in the library's own
// module.
LONG FillHeader(PROPSHEETUI_INFO* info, LPARAM lParam, ULONG_PTR icon) {
  auto* context = reinterpret_cast<SheetContext*>(info->UserData);
  auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
  if (!context || !header) return -1;
  header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
  header->pTitle = context->printerName;
  header->hInst = context->self;
  header->IconID = icon;
  return 1;
}

// Only the document sheet applies its result on CPSUI_OK. The result code is passed on in
// info->Result either way.
LONG SetResult(PROPSHEETUI_INFO* info, LPARAM lParam, bool document) {
  auto* context = reinterpret_cast<SheetContext*>(info->UserData);
  const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
  if (!result) return -1;
  if (document && result->Result == CPSUI_OK) ApplySheetResult(context, false);
  info->Result = static_cast<ULONG_PTR>(result->Result);
  return 1;
}

LONG DestroySheet(PROPSHEETUI_INFO* info, bool document) {
  auto* context = reinterpret_cast<SheetContext*>(info->UserData);
  if (!context) return -1;
  // applied comes from kSheetApplied and is reported to the common UI as the set result.
  const LPARAM applied = (context->flags & kSheetApplied) ? 1 : 0;
  // The device sheet stores its options only when applied, taking them from the working DEVMODE.
  if (!document && applied) StoreInstalledOptions(context->printer, context->printerName, *context->working);
  if (context->pfnComPropSheet) context->pfnComPropSheet(context->hComPropSheet, CPSFUNC_SET_RESULT, 0, applied);
  if (!document) {
    const auto printerInfo = ReadPrinterInfo2(context->printer);
    // Sharing a printer through its device sheet starts the colour-sensor service, as SetUpPrinter
    // does for a shared printer.
    if (printerInfo && ((*printerInfo)->Attributes & PRINTER_ATTRIBUTE_SHARED)) InstallSensorService(context->printer);
  }
  FreeSheetContext(context);
  // Cleared so that a second destroy returns -1 instead of freeing the context again.
  info->UserData = 0;
  return 1;
}

}  // namespace

LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  // A null info is the call without a sheet, where lParam is the header itself.
  if (!info) return SilentDocumentProperties(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return header ? InitDocumentSheet(info, header) : -1;
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      return FillHeader(info, lParam, kDocumentSheetIcon);
    case PROPSHEETUI_REASON_SET_RESULT:
      return SetResult(info, lParam, true);
    case PROPSHEETUI_REASON_DESTROY:
      return DestroySheet(info, true);
    default:
      return -1;
  }
}

LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  // The device sheet has no path without a sheet: a null info returns -1.
  if (!info) return -1;
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
  if (!header) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return InitDeviceSheet(info, header);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      return FillHeader(info, lParam, kDeviceSheetIcon);
    case PROPSHEETUI_REASON_SET_RESULT:
      return SetResult(info, lParam, false);
    case PROPSHEETUI_REASON_DESTROY:
      return DestroySheet(info, false);
    default:
      return -1;
  }
}

}  // namespace vdui
