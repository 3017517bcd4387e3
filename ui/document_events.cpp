// The document events. Every event needs the DC's context (CREATEDCPRE makes one) and the
// printer's PRINTER_INFO_2; without either the event fails rather than reporting a success it
// did not have. A DC that fails creation (CREATEDCPOST without a DEVMODE) frees its context.
#include "ui/document_events.h"

#include <cstring>
#include <string>

#include "core/data_cache.h"
#include "core/devmode.h"
#include "outside/jobinfo/job_info_watermark_module.h"
#include "platform/base/unicode.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/system_info.h"
#include "platform/spooler/jobs.h"
#include "platform/user/message_box.h"
#include "core/colorinfo.h"
#include "ui/document_contexts.h"
#include "ui/installed_options.h"
#include "ui/job_dialog.h"
#include "ui/job_start.h"
#include "ui/language_resources.h"
#include "ui/outside_modules.h"
#include "ui/printer_devmode.h"
#include "ui/process_state.h"
#include "ui/spooler_queries.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

using vdcore::DRIVER_DEVMODE;

// These are the arguments shared by the handlers; info refers to the PRINTER_INFO_2W that
// OnDocumentEvent read, so it lives only for the one event call.
struct EventCall {
  HANDLE printer;
  HDC hdc;
  const PRINTER_INFO_2W& info;
};

const WCHAR* PrinterName(const PRINTER_INFO_2W& info) { return info.pPrinterName ? info.pPrinterName : u""; }

// The watermark module's answer for this printer; nullopt when there is no module.
std::optional<bool> JobInfoWatermarkOn(HANDLE printer, const PRINTER_INFO_2W& info, bool withInfo) {
  WCHAR path[MAX_PATH] = {};
  // A missing driver name, no module path, a failed load or a missing export each leave the answer
  // nullopt; the module is loaded and freed again on every call.
  if (!info.pDriverName || vdcore::FindJobInfoModule(printer, info.pDriverName, path, MAX_PATH, TRUE) == 0)
    return std::nullopt;
  HMODULE module = LoadLibraryW(path);
  if (!module) return std::nullopt;
  PFN_JobInfoWMK_IsJobInfoWMK_ONW query = nullptr;
  std::optional<bool> on;
  if (BindExport(module, "JobInfoWMK_IsJobInfoWMK_ONW", query))
    on = query(withInfo ? &info : nullptr, PrinterName(info)) != FALSE;
  FreeLibrary(module);
  return on;
}

// CREATEDCPRE and RESETDCPRE: the DEVMODE the DC is made with.
int PrepareDevmode(const EventCall& call, DocumentContext& context, const DEVMODEW* application, bool reset,
                   PVOID pvOut) {
  // The user-defined papers are reread before any merge: an application's user paper (codes 276
  // and up) defined since this process last read them must reach the DC with its own size, not
  // fall back to the default paper in a first merge against a stale table.
  RefreshUserPaperTable();
  DRIVER_DEVMODE defaults = {};
  if (!BuildStampedDefault(call.printer, PrinterName(call.info), call.info.pDriverName, &defaults))
    return DOCUMENTEVENT_FAILURE;
  // asked is the defaults with the application's DEVMODE merged over them, read only as far as its
  // header claims, and then the installed options applied.
  DRIVER_DEVMODE asked = defaults;
  if (application) MergeIntoDevmode(&asked, application, ClaimedDevmodeBytes(*application));
  ApplyInstalledOptions(call.printer, PrinterName(call.info), &asked);
  context.resetPending = false;
  // While a print-time job dialog is active, the typed job names are carried from the context's
  // current DEVMODE into the new one; otherwise the dialog counts as not yet shown.
  if (context.jobDialogActive) {
    std::memcpy(asked.dmPrivate.szJobName, context.devmode.dmPrivate.szJobName, sizeof asked.dmPrivate.szJobName);
    std::memcpy(asked.dmPrivate.szJobNameSaved, context.devmode.dmPrivate.szJobNameSaved,
                sizeof asked.dmPrivate.szJobNameSaved);
  } else {
    context.jobDialogShown = false;
  }
  if (reset) {
    const vdcore::DEVMODE_PRIVATE& now = context.devmode.dmPrivate;
    const vdcore::DEVMODE_PRIVATE& next = asked.dmPrivate;
    // A reset during a started document, before any dialog reset, that changes the copy count of a
    // collating type 1 job with option bit 0x1 marks the job dialog as due; RESETDCPOST acts on
    // it.
    if ((context.state & kContextDocumentStarted) &&
        !(context.state & (kContextResetForDialog | kContextResetAfterReset)) &&
        context.devmode.dmPublic.dmCopies != asked.dmPublic.dmCopies && next.wJobType == 1 &&
        (now.wCollate != 0 || asked.dmPublic.dmCollate != 1) && (next.dwJobTypeOption & 0x1)) {
      context.resetPending = true;
    }
  }
  // The context's DEVMODE is rebuilt from the defaults and then merged with asked, so only the job
  // names copied above survive from the previous settings.
  context.devmode = defaults;
  MergeIntoDevmode(&context.devmode, &asked, sizeof asked);
  ApplyInstalledOptions(call.printer, PrinterName(call.info), &context.devmode);
  if (!pvOut) return DOCUMENTEVENT_FAILURE;
  *static_cast<DEVMODEW**>(pvOut) = &context.devmode.dmPublic;
  return DOCUMENTEVENT_SUCCESS;
}

// The DEVMODE GDI actually used, merged into the context's.
void TakeUsedDevmode(const EventCall& call, DocumentContext& context, const DEVMODEW* used) {
  if (!used) return;
  // When GDI hands back the context's own DEVMODE there is nothing to merge; otherwise the merge
  // runs on a copy that is adopted only if it succeeds.
  if (used != &context.devmode.dmPublic) {
    DRIVER_DEVMODE merged = context.devmode;
    if (MergeIntoDevmode(&merged, used, ClaimedDevmodeBytes(*used))) context.devmode = merged;
  }
  ApplyInstalledOptions(call.printer, PrinterName(call.info), &context.devmode);
}

void ResetWithJobDialog(const EventCall& call, DocumentContext& context, DWORD stateBit) {
  RunPrintTimeJobDialog(call.hdc, &context.devmode, context.jobDialogShown);
  // jobDialogActive is set before ResetDCW, so the RESETDCPRE that this reset raises keeps the
  // typed job names instead of clearing jobDialogShown.
  context.jobDialogActive = true;
  context.jobDialogShown = true;
  context.state |= stateBit;
  ResetDCW(call.hdc, &context.devmode.dmPublic);
  // After a reset during the document the job-start sequence has already run: the typed name
  // goes to the renderer now, so the job header's JOB NAME carries it.
  if (stateBit == kContextResetAfterReset) SendJobDialogName(call.hdc, context.devmode);
}

// The PC-environment check: a note when the spool disk or the memory is short of the
// thresholds the settings give for the document contents. Printing goes on either way.
void CheckEnvironment(const DRIVER_DEVMODE& dm) {
  const vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  SHORT diskLimit = 0, memoryLimit = 0;
  // wReserved11 chooses the threshold pair: 0 selects the General32 fields, 1 the DTP32 fields,
  // and any other value skips the check.
  if (p.wReserved11 == 0) {
    diskLimit = p.wFreeHdd_General32, memoryLimit = p.wFreeMem_General32;
  } else if (p.wReserved11 == 1) {
    diskLimit = p.wFreeHdd_DTP32, memoryLimit = p.wFreeMem_DTP32;
  } else {
    return;
  }
  WCHAR spool[MAX_PATH] = {};
  DWORD bytes = sizeof spool;
  HKEY key = nullptr;
  // The spool directory comes from the registry; if it cannot be read, spool stays empty and the
  // free space is asked for with a null path.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    RegQueryValueExW(key, u"DefaultSpoolDirectory", nullptr, nullptr, reinterpret_cast<LPBYTE>(spool), &bytes);
    RegCloseKey(key);
  }
  ULARGE_INTEGER available = {}, total = {}, free = {};
  ULONGLONG diskMb = 0;
  // Free space is counted in MiB, so 3,221,225,472 available bytes shift right by 20 to 3072; if
  // the query fails, diskMb stays 0.
  if (GetDiskFreeSpaceExW(spool[0] ? spool : nullptr, &available, &total, &free)) diskMb = available.QuadPart >> 20;
  MEMORYSTATUS memory = {};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  const ULONGLONG memoryMb = (memory.dwAvailPhys >> 20) + (memory.dwAvailPageFile >> 20);

  HMODULE strings = LoadModelStringModule(p.szModelName);
  std::u16string text;
  // A negative limit is treated as 0 and so never produces a note; each limit that is missed adds
  // its own line.
  if (diskMb < static_cast<ULONGLONG>(diskLimit < 0 ? 0 : diskLimit)) text += LanguageString(strings, 10201) + u"\r\n";
  if (memoryMb < static_cast<ULONGLONG>(memoryLimit < 0 ? 0 : memoryLimit))
    text += LanguageString(strings, 10202) + u"\r\n";
  if (!text.empty()) {
    text += u"\r\n" + LanguageString(strings, 10204);
    MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONINFORMATION);
  }
  FreeLanguageDll(strings);
}

void ClearDocumentCounters(DocumentContext& context) {
  context.pageEvents = 0;
  context.jobStartCount = 0;
}

int StartDoc(const EventCall& call, DocumentContext& context, PVOID pvIn) {
  // Counters and the success flag start fresh for each StartDoc, and any name replacement left
  // over from an earlier document is put back first.
  ClearDocumentCounters(context);
  context.documentOk = true;
  RestoreDocumentName(context);
  DOCINFOW* info = pvIn ? *static_cast<DOCINFOW**>(pvIn) : nullptr;
  if (!info) return DOCUMENTEVENT_SUCCESS;
  std::u16string name = info->lpszDocName ? std::u16string(info->lpszDocName) : std::u16string();
  if (name.size() > 255) name.resize(255);
  context.documentName = name;
  const std::optional<bool> on = JobInfoWatermarkOn(call.printer, call.info, true);
  // Only a module that answers false renames the document, and the DOCINFOW then points into
  // replacementName until RestoreDocumentName puts the application's pointer back.
  if (on && !*on) {
    context.replacementName = u"WMオフ/" + name;
    context.replacedInfo = info;
    context.applicationName = info->lpszDocName;
    info->lpszDocName = context.replacementName.c_str();
  }
  return DOCUMENTEVENT_SUCCESS;
}

void ShowRawRefusal(const DRIVER_DEVMODE& dm) {
  HMODULE strings = LoadModelStringModule(dm.dmPrivate.szModelName);
  // Both strings are copied before the module is freed, so the message box does not depend on the
  // module.
  const std::u16string caption = LanguageString(strings, 3801), text = LanguageString(strings, 11700);
  FreeLanguageDll(strings);
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_ICONWARNING);
}

std::optional<std::u16string> JobDatatype(HANDLE printer, DWORD jobId) {
  DWORD needed = 0;
  // The first GetJobW call only asks for the size; a size below JOB_INFO_2W means there is no
  // usable job record.
  GetJobW(printer, jobId, 2, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_2W)) return std::nullopt;
  std::vector<BYTE> bytes(needed);
  if (!GetJobW(printer, jobId, 2, bytes.data(), needed, &needed)) return std::nullopt;
  const auto* job = reinterpret_cast<const JOB_INFO_2W*>(bytes.data());
  return job->pDatatype ? std::u16string(job->pDatatype) : std::u16string();
}

bool NeedsJobDialog(const DRIVER_DEVMODE& dm) {
  const vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  // Without option bit 0x1 no dialog is shown, and type 2 always gets one; type 1 with 3 copies
  // and wCollate 0 needs one only when dmCollate is not 1.
  if (!(p.dwJobTypeOption & 0x1)) return false;
  if (p.wJobType == 2) return true;
  return p.wJobType == 1 && dm.dmPublic.dmCopies > 1 && (p.wCollate != 0 || dm.dmPublic.dmCollate != 1);
}

void RunSequence(const EventCall& call, DocumentContext& context, DWORD jobId, const DRIVER_DEVMODE& dm) {
  // A failed sequence does not fail this event; it marks the document so that the next StartPage
  // aborts it.
  if (!RunJobStartSequence(call.printer, call.info, call.hdc, jobId, dm)) context.documentOk = false;
}

int StartDocPost(const EventCall& call, DocumentContext& context, PVOID pvIn) {
  RestoreDocumentName(context);
  const DWORD jobId = pvIn ? *static_cast<const DWORD*>(pvIn) : 0;
  const std::optional<bool> on = JobInfoWatermarkOn(call.printer, call.info, false);
  // With the watermark module on, a RAW job is aborted and refused with a message.
  if (on && *on) {
    const auto datatype = JobDatatype(call.printer, jobId);
    if (datatype && vdplatform::EqualNoCase(*datatype, u"RAW")) {
      AbortDoc(call.hdc);
      ShowRawRefusal(context.devmode);
      return DOCUMENTEVENT_FAILURE;
    }
  }
  // The DC's own settings, when known, replace the DEVMODE built at creation before the job dialog
  // decides on them.
  if (context.hasDcDevmode) context.devmode = context.dcDevmode;
  if (NeedsJobDialog(context.devmode)) ResetWithJobDialog(call, context, kContextResetForDialog);
  // The started flag is set only after the dialog reset, so the RESETDCPRE raised by that reset
  // cannot mark another reset pending.
  context.state |= kContextDocumentStarted;
  if (context.devmode.dmPrivate.wEnvWarningDlg) CheckEnvironment(context.devmode);
  const DWORD reported = QueryRendererJobId(call.hdc);
  // The sequence runs here only when the renderer reports the same nonzero job id as the spooler;
  // counting it keeps StartPage from running the sequence again.
  if (reported != 0 && reported == jobId) {
    RunSequence(call, context, jobId, context.devmode);
    ++context.jobStartCount;
  }
  return DOCUMENTEVENT_SUCCESS;
}

int StartPage(const EventCall& call, DocumentContext& context) {
  const DRIVER_DEVMODE& dm = context.hasDcDevmode ? context.dcDevmode : context.devmode;
  DWORD jobId = 0;
  // If StartDocPost did not run the sequence, the first page runs it once the renderer reports a
  // job id.
  if (context.jobStartCount == 0) {
    jobId = QueryRendererJobId(call.hdc);
    if (jobId != 0) RunSequence(call, context, jobId, dm);
  }
  ++context.jobStartCount;
  ++context.pageEvents;
  // A failed sequence aborts the DC and cancels the job at this page; the job id is fetched here
  // if the first-page branch did not fetch it.
  if (!context.documentOk) {
    if (jobId == 0) jobId = QueryRendererJobId(call.hdc);
    AbortDoc(call.hdc);
    SetJobW(call.printer, jobId, 0, nullptr, JOB_CONTROL_CANCEL);
    return DOCUMENTEVENT_FAILURE;
  }
  return DOCUMENTEVENT_SUCCESS;
}

int Dispatch(const EventCall& call, DocumentContext& context, int event, PVOID pvIn, PVOID pvOut) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_RESETDCPRE: {
      const DEVMODEW* application = nullptr;
      if (pvIn && event == DOCUMENTEVENT_CREATEDCPRE) application = static_cast<DOCEVENT_CREATEDCPRE*>(pvIn)->pdm;
      if (pvIn && event == DOCUMENTEVENT_RESETDCPRE) application = static_cast<DOCEVENT_CREATEDCPRE*>(pvIn)->pdm;
      return PrepareDevmode(call, context, application, event == DOCUMENTEVENT_RESETDCPRE, pvOut);
    }
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST: {
      const DEVMODEW* used = pvIn ? *static_cast<DEVMODEW* const*>(pvIn) : nullptr;
      TakeUsedDevmode(call, context, used);
      // CREATEDCPOST binds the context to its DC and records the DC's settings only the first
      // time; a later reset updates them only when GDI passes a DEVMODE.
      if (event == DOCUMENTEVENT_CREATEDCPOST) {
        context.hdc = call.hdc;
        if (!context.hasDcDevmode) context.dcDevmode = context.devmode, context.hasDcDevmode = true;
      } else {
        if (used) context.dcDevmode = context.devmode, context.hasDcDevmode = true;
        if (context.resetPending) {
          context.resetPending = false;
          // A reset marked pending in PrepareDevmode shows the job dialog now, once, and resets
          // the DC again.
          ResetWithJobDialog(call, context, kContextResetAfterReset);
        }
      }
      context.pageEvents = 0;
      return DOCUMENTEVENT_SUCCESS;
    }
    case DOCUMENTEVENT_STARTDOC:
      return StartDoc(call, context, pvIn);
    case DOCUMENTEVENT_STARTDOCPOST:
      return StartDocPost(call, context, pvIn);
    case DOCUMENTEVENT_STARTPAGE:
      return StartPage(call, context);
    case DOCUMENTEVENT_ENDPAGE:
      ExtEscape(call.hdc, kEscPageOptionOff, 0, nullptr, 0, nullptr);
      return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_ENDDOC:
    case DOCUMENTEVENT_ABORTDOC:
      ClearDocumentCounters(context);
      // Clearing jobDialogActive makes the next PrepareDevmode treat the dialog as not shown.
      context.jobDialogActive = false;
      RestoreDocumentName(context);
      return DOCUMENTEVENT_SUCCESS;
    default:
      return DOCUMENTEVENT_SUCCESS;
  }
}

}  // namespace

int OnDocumentEvent(HANDLE printer, HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  // Input and output records shorter than the event's record are not read or written.
  size_t needIn = 0;
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_RESETDCPRE:
      needIn = sizeof(DOCEVENT_CREATEDCPRE);
      // An output slot too small for a pointer is dropped, so PrepareDevmode fails rather than
      // write past its end.
      if (cbOut < sizeof(DEVMODEW*)) pvOut = nullptr;
      break;
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST:
      needIn = sizeof(DEVMODEW*);
      break;
    case DOCUMENTEVENT_STARTDOC:
      needIn = sizeof(DOCINFOW*);
      break;
    case DOCUMENTEVENT_STARTDOCPOST:
      needIn = sizeof(DWORD);
      break;
    default:
      break;
  }
  // For example, a STARTDOCPOST with cbIn 2 is handled as if no job id came, so the job id becomes
  // 0.
  if (cbIn < needIn) pvIn = nullptr;
  const auto info = ReadPrinterInfo2(printer);
  DocumentContext* context = nullptr;
  bool fresh = false;
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
      if (!info) return DOCUMENTEVENT_FAILURE;
      context = CreateDocumentContext();
      fresh = true;
      break;
    case DOCUMENTEVENT_CREATEDCPOST: {
      const DEVMODEW* used = pvIn ? *static_cast<DEVMODEW* const*>(pvIn) : nullptr;
      context = used ? FindContextByDevmode(used) : nullptr;
      // A null DEVMODE at CREATEDCPOST means the DC was not made, so the newest unbound context of
      // this thread is freed and the event still reports success.
      if (!context && used == nullptr) {
        // The DC was not made: its context goes.
        FreeDocumentContext(FindUnboundContextOfThread());
        return DOCUMENTEVENT_SUCCESS;
      }
      // If GDI used a DEVMODE other than the one handed out, the newest unbound context of this
      // thread is taken instead.
      if (!context) context = FindUnboundContextOfThread();
      break;
    }
    default:
      context = FindDocumentContext(hdc);
      break;
  }
  if (!context) return DOCUMENTEVENT_FAILURE;
  // DELETEDC is handled before the printer-information check, so a context is freed even when the
  // printer cannot be queried.
  if (event == DOCUMENTEVENT_DELETEDC) {
    RestoreDocumentName(*context);
    FreeDocumentContext(context);
    return DOCUMENTEVENT_SUCCESS;
  }
  if (!info) {
    if (fresh) FreeDocumentContext(context);
    return DOCUMENTEVENT_FAILURE;
  }
  const EventCall call{printer, hdc, **info};
  const int result = Dispatch(call, *context, event, pvIn, pvOut);
  // A context created for a CREATEDCPRE that fails is freed at once, so a DC that is never made
  // leaves no context behind.
  if (fresh && result == DOCUMENTEVENT_FAILURE) FreeDocumentContext(context);
  return result;
}

}  // namespace vdui
