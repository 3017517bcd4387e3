// Print jobs: each document written through a printer handle, its bytes sent to the printer's
// sink, its state for GetJobW and SetJobW. Jobs and sink settings live in memory for the
// current root; job ids come from the database so they never repeat within a root.
#include "platform/spooler/jobs.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/database.h"
#include "platform/spooler/handles.h"
#include "platform/spooler/record_packer.h"

namespace vdplatform {
namespace fs = std::filesystem;

namespace {

// Lets a job own its stream, so that resetting `out` or destroying the job closes the file.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A job stays in the table after it ends so that GetJobW and ListJobs can still report it.
// `finished` marks EndDocPrinter or AbortPrinter; `cancelled` marks a cancel request or an abort.
// `out` is null for memory jobs, whose bytes go to `memory` instead. `bytes` is 64-bit and only
// clamped when a level 2 record is filled.
struct Job {
  DWORD id = 0;
  std::u16string printerName;
  std::u16string document;
  std::u16string datatype;
  std::u16string userName;
  std::u16string machineName;
  std::u16string driverName;
  std::u16string printProcessor;
  std::u16string parameters;
  std::vector<BYTE> devMode;
  SYSTEMTIME submitted{};
  DWORD status = JOB_STATUS_SPOOLING;
  DWORD pages = 0;
  DWORD pagesPrinted = 0;
  uint64_t bytes = 0;
  bool cancelled = false;
  bool finished = false;
  bool inPage = false;
  PrinterSink::Kind kind = PrinterSink::Kind::SpoolFile;
  fs::path file;
  int descriptor = -1;
  std::unique_ptr<std::FILE, FileCloser> out;
  std::vector<uint8_t> memory;
};

// `root` is the root these jobs belong to. `jobs` is kept in start order, which PositionOf relies
// on. `sinks` holds at most one entry per printer, since SetPrinterSink forgets the old entry
// first.
struct JobTable {
  fs::path root;
  std::vector<std::unique_ptr<Job>> jobs;
  std::vector<std::pair<std::u16string, PrinterSink>> sinks;
};

// The jobs of the current root; a new root starts with none.
JobTable& Jobs() {
  static JobTable table;
  // Switching to another root discards all jobs and sinks, and destroying the jobs closes their
  // open streams. Switching back does not bring them back.
  if (table.root != Machine().root) {
    table = JobTable{};
    table.root = Machine().root;
  }
  return table;
}

// A linear search. Ids do not repeat within a root, so the first match is the only one.
Job* FindJob(DWORD id) {
  for (auto& job : Jobs().jobs) {
    if (job->id == id) return job.get();
  }
  return nullptr;
}

const PrinterSink* SinkOf(std::u16string_view printerName) {
  for (const auto& [name, sink] : Jobs().sinks) {
    if (EqualNoCase(name, printerName)) return &sink;
  }
  return nullptr;
}

SYSTEMTIME LocalTimeNow() {
  // A fixed machine time is returned unchanged, so job times can be repeated exactly.
  if (Machine().fixedTime) return Machine().localTime;
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  SYSTEMTIME t{};
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Milliseconds come from
  // nanoseconds; 123456789 ns gives 123.
  t.wYear = static_cast<WORD>(local.tm_year + 1900);
  t.wMonth = static_cast<WORD>(local.tm_mon + 1);
  t.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  t.wDay = static_cast<WORD>(local.tm_mday);
  t.wHour = static_cast<WORD>(local.tm_hour);
  t.wMinute = static_cast<WORD>(local.tm_min);
  t.wSecond = static_cast<WORD>(local.tm_sec);
  t.wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
  return t;
}

// The document in progress on a handle, or null with the error set.
Job* OpenDocument(HANDLE hPrinter, PrinterHandleState** stateOut = nullptr) {
  PrinterHandleState* state = LookupPrinterHandle(hPrinter);
  if (!state) return nullptr;
  // A handle with no job id, a job lost to a root switch, and a finished job all count as no
  // document started.
  Job* job = state->jobId ? FindJob(state->jobId) : nullptr;
  if (!job || job->finished) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return nullptr;
  }
  if (stateOut) *stateOut = state;
  return job;
}

void CloseSink(Job& job) {
  // Flushing before the reset keeps buffered bytes from being lost. For a descriptor sink, only
  // the duplicate made in StartDocPrinterW is closed.
  if (job.out) std::fflush(job.out.get());
  job.out.reset();
}

// Position among the printer's jobs still in the queue (1 = next), 0 when finished.
DWORD PositionOf(const Job& job) {
  // Counts unfinished jobs of the same printer in start order. With jobs 4 (finished), 5 and 7 on
  // one printer, job 7 is at position 2.
  if (job.finished) return 0;
  DWORD position = 0;
  for (const auto& other : Jobs().jobs) {
    if (!other->finished && EqualNoCase(other->printerName, job.printerName)) {
      ++position;
      if (other.get() == &job) return position;
    }
  }
  return 0;
}

void FillJob1(RecordPacker& packer, JOB_INFO_1W* out, const Job& job) {
  out->JobId = job.id;
  out->pPrinterName = packer.String(job.printerName);
  out->pMachineName = packer.String(job.machineName);
  out->pUserName = packer.String(job.userName);
  out->pDocument = packer.String(job.document);
  out->pDatatype = packer.String(job.datatype);
  // No status text is kept, and every job reports priority 1.
  out->pStatus = nullptr;
  out->Status = job.status;
  out->Priority = 1;
  out->Position = PositionOf(job);
  out->TotalPages = job.pages;
  out->PagesPrinted = job.pagesPrinted;
  out->Submitted = job.submitted;
}

void FillJob2(RecordPacker& packer, JOB_INFO_2W* out, const Job& job) {
  out->JobId = job.id;
  out->pPrinterName = packer.String(job.printerName);
  out->pMachineName = packer.String(job.machineName);
  out->pUserName = packer.String(job.userName);
  out->pDocument = packer.String(job.document);
  // The notify name is the submitting user.
  out->pNotifyName = packer.String(job.userName);
  out->pDatatype = packer.String(job.datatype);
  out->pPrintProcessor = packer.String(job.printProcessor);
  out->pParameters = packer.String(job.parameters);
  out->pDriverName = packer.String(job.driverName);
  out->pDevMode = static_cast<LPDEVMODEW>(packer.Bytes(job.devMode));
  out->pStatus = nullptr;
  out->pSecurityDescriptor = nullptr;
  out->Status = job.status;
  out->Priority = 1;
  out->Position = PositionOf(job);
  out->StartTime = 0;
  out->UntilTime = 0;
  out->TotalPages = job.pages;
  // Size is a DWORD, so a job past 4 GiB reports 0xFFFFFFFF instead of wrapping.
  out->Size = job.bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(job.bytes);
  out->Submitted = job.submitted;
  out->Time = 0;
  out->PagesPrinted = job.pagesPrinted;
}

}  // namespace

bool SetPrinterSink(std::u16string_view printerName, const PrinterSink& sink) {
  std::lock_guard lock(SpoolerLock());
  // A sink can only be set for a printer in the database. It is stored under the name the database
  // records, not the caller's spelling.
  const PrinterRecord* printer = FindPrinter(CurrentDatabase(), printerName);
  if (!printer) return false;
  // ForgetPrinterSink takes no lock, so it relies on the lock held here. The new sink only affects
  // documents started later.
  ForgetPrinterSink(printerName);
  Jobs().sinks.emplace_back(printer->name, sink);
  return true;
}

void ForgetPrinterSink(std::u16string_view printerName) {
  std::erase_if(Jobs().sinks, [&](const auto& entry) { return EqualNoCase(entry.first, printerName); });
}

bool IsJobCancelled(HANDLE hPrinter, DWORD jobId) {
  std::lock_guard lock(SpoolerLock());
  // With a handle, job id 0 means the handle's current document, and an invalid handle answers
  // false. Without a handle the id is looked up directly.
  if (hPrinter) {
    PrinterHandleState* state = LookupPrinterHandle(hPrinter);
    if (!state) return false;
    if (jobId == 0) jobId = state->jobId;
  }
  const Job* job = jobId ? FindJob(jobId) : nullptr;
  return job && job->cancelled;
}

std::vector<JobSummary> ListJobs(std::u16string_view printerName) {
  std::lock_guard lock(SpoolerLock());
  std::vector<JobSummary> list;
  for (const auto& job : Jobs().jobs) {
    // An empty printer name lists jobs of every printer.
    if (!printerName.empty() && !EqualNoCase(job->printerName, printerName)) continue;
    list.push_back({job->id, job->printerName, job->document, job->datatype, job->status, job->pages, job->bytes,
                    job->cancelled, job->finished, job->kind == PrinterSink::Kind::Memory ? fs::path() : job->file});
  }
  return list;
}

std::optional<std::vector<uint8_t>> ReadJobBytes(DWORD jobId) {
  std::lock_guard lock(SpoolerLock());
  Job* job = FindJob(jobId);
  if (!job) return std::nullopt;
  if (job->kind == PrinterSink::Kind::Memory) return job->memory;
  // An unfinished job's stream is flushed first so the file holds every byte written so far.
  if (job->out) std::fflush(job->out.get());
  std::ifstream in(job->file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// This and the next two functions take no lock, so their callers must hold SpoolerLock.
DWORD ActiveJobCount(std::u16string_view printerName) {
  DWORD count = 0;
  for (const auto& job : Jobs().jobs) {
    if (!job->finished && EqualNoCase(job->printerName, printerName)) ++count;
  }
  return count;
}

void CancelPrinterJobs(std::u16string_view printerName) {
  for (auto& job : Jobs().jobs) {
    if (!job->finished && EqualNoCase(job->printerName, printerName)) {
      // Running documents are only marked. Their next WritePrinter fails with
      // ERROR_PRINT_CANCELLED, and EndDocPrinter turns the status into JOB_STATUS_DELETED.
      job->cancelled = true;
      job->status |= JOB_STATUS_DELETING;
    }
  }
}

void RenamePrinterJobs(std::u16string_view oldName, const std::u16string& newName) {
  // Finished jobs are renamed too, so GetJobW through a handle of the renamed printer still finds
  // them.
  for (auto& job : Jobs().jobs) {
    if (EqualNoCase(job->printerName, oldName)) job->printerName = newName;
  }
  for (auto& [name, sink] : Jobs().sinks) {
    if (EqualNoCase(name, oldName)) name = newName;
  }
}

}  // namespace vdplatform

using namespace vdplatform;

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  std::lock_guard lock(SpoolerLock());
  PrinterHandleState* state = nullptr;
  const PrinterRecord* printer = HandlePrinter(hPrinter, &state);
  if (!printer) return 0;
  // Checks run in order: a valid handle and printer, level 1, a record, and no unfinished document
  // on this handle.
  if (Level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return 0;
  }
  if (!pDocInfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (state->jobId) {
    const Job* current = FindJob(state->jobId);
    if (current && !current->finished) {
      SetLastError(ERROR_INVALID_PARAMETER);  // one document at a time per handle
      return 0;
    }
  }
  const auto& doc = *reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
  auto job = std::make_unique<Job>();
  job->printerName = printer->name;
  job->document = std::u16string(WideView(doc.pDocName));
  // Without a datatype in the record, the handle's default is used.
  job->datatype = doc.pDatatype ? std::u16string(WideView(doc.pDatatype)) : state->datatype;
  job->userName = Machine().userName;
  // The machine name is the computer name prefixed with two backslashes, as "\\NAME".
  job->machineName = u"\\\\" + Machine().computerName;
  job->driverName = printer->driverName;
  job->printProcessor = printer->printProcessor;
  job->parameters = printer->parameters;
  job->devMode = state->devMode;
  job->submitted = LocalTimeNow();

  // Only a copy of the database is changed. It is committed after the sink opens, so a failed
  // start leaves the next id unused. Ids wrap from 0xFFFFFFFF to 1, skipping 0, because 0 means no
  // document.
  SpoolerDatabase db = CurrentDatabase();
  job->id = db.nextJobId;
  db.nextJobId = db.nextJobId == 0xFFFFFFFFu ? 1 : db.nextJobId + 1;

  // An output file in the record wins over any printer sink, and an empty string counts as none.
  if (doc.pOutputFile && *doc.pOutputFile) {
    auto host = HostPath(doc.pOutputFile);
    if (!host) {
      SetLastError(ERROR_INVALID_NAME);
      return 0;
    }
    job->kind = PrinterSink::Kind::File;
    job->file = *host;
  } else if (const PrinterSink* sink = SinkOf(printer->name); sink && sink->kind != PrinterSink::Kind::SpoolFile) {
    job->kind = sink->kind;
    job->file = sink->file;
    job->descriptor = sink->descriptor;
  } else {
    char name[32];
    // For example, id 42 gives "\PRINTERS\00042.SPL" under the spool folder. Ids above 99999
    // simply print more digits.
    std::snprintf(name, sizeof(name), "\\PRINTERS\\%05u.SPL", static_cast<unsigned>(job->id));
    auto host = HostPath(std::u16string(kSpoolFolder) + Utf8ToUtf16(name));
    if (!host) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return 0;
    }
    job->kind = PrinterSink::Kind::SpoolFile;
    job->file = *host;
  }
  if (job->kind == PrinterSink::Kind::Descriptor) {
    // The descriptor is duplicated so that closing the job's stream leaves the caller's descriptor
    // open. If fdopen fails, the duplicate is closed here.
    const int copy = job->descriptor >= 0 ? dup(job->descriptor) : -1;
    job->out.reset(copy >= 0 ? fdopen(copy, "wb") : nullptr);
    if (!job->out) {
      if (copy >= 0) close(copy);
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
  } else if (job->kind != PrinterSink::Kind::Memory) {
    std::error_code error;
    // A folder-creation error is ignored; if the folder is still missing, fopen fails and reports
    // it. "wb" truncates any existing file.
    fs::create_directories(job->file.parent_path(), error);
    job->out.reset(std::fopen(job->file.c_str(), "wb"));
    if (!job->out) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return 0;
    }
  }
  if (!CommitDatabase(std::move(db))) {
    SetLastError(ERROR_WRITE_FAULT);
    return 0;
  }
  // The handle only records the job once everything has succeeded, so a failed start leaves the
  // handle free for another try.
  state->jobId = job->id;
  const DWORD id = job->id;
  Jobs().jobs.push_back(std::move(job));
  return id;
}

BOOL StartPagePrinter(HANDLE hPrinter) {
  std::lock_guard lock(SpoolerLock());
  Job* job = OpenDocument(hPrinter);
  if (!job) return FALSE;
  // Pages are counted when they start, so TotalPages includes a page that is never ended.
  ++job->pages;
  job->inPage = true;
  return TRUE;
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  std::lock_guard lock(SpoolerLock());
  // The count is zeroed first so that every failure reports 0 bytes written.
  if (pcWritten) *pcWritten = 0;
  Job* job = OpenDocument(hPrinter);
  if (!job) return FALSE;
  if (!pcWritten || (!pBuf && cbBuf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (job->cancelled) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return FALSE;
  }
  FaultPlan& faults = Machine().faults;
  // Injected faults are checked before the zero-length case, so even an empty write can fail.
  if (faults.failAllWritePrinter || TakeFault(faults.failWritePrinterAt)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  if (cbBuf == 0) return TRUE;
  // An injected short write halves the count, so 1001 bytes becomes 500. The caller sees it in
  // *pcWritten.
  if (TakeFault(faults.shortWritePrinterAt)) cbBuf /= 2;
  const auto* bytes = static_cast<const uint8_t*>(pBuf);
  if (job->kind == PrinterSink::Kind::Memory) {
    job->memory.insert(job->memory.end(), bytes, bytes + cbBuf);
  } else if (std::fwrite(bytes, 1, cbBuf, job->out.get()) != cbBuf) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  job->bytes += cbBuf;
  *pcWritten = cbBuf;
  return TRUE;
}

BOOL EndPagePrinter(HANDLE hPrinter) {
  std::lock_guard lock(SpoolerLock());
  Job* job = OpenDocument(hPrinter);
  if (!job) return FALSE;
  // Only a started page counts as printed, so repeated EndPagePrinter calls do not add pages.
  if (job->inPage) ++job->pagesPrinted;
  job->inPage = false;
  return TRUE;
}

BOOL EndDocPrinter(HANDLE hPrinter) {
  std::lock_guard lock(SpoolerLock());
  PrinterHandleState* state = nullptr;
  Job* job = OpenDocument(hPrinter, &state);
  if (!job) return FALSE;
  CloseSink(*job);
  job->finished = true;
  // Replaces every earlier bit, including PAUSED and DELETING.
  job->status = job->cancelled ? JOB_STATUS_DELETED : (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE);
  // Clearing the id lets this handle start another document. The finished job stays in the table.
  state->jobId = 0;
  return TRUE;
}

BOOL AbortPrinter(HANDLE hPrinter) {
  std::lock_guard lock(SpoolerLock());
  PrinterHandleState* state = nullptr;
  Job* job = OpenDocument(hPrinter, &state);
  if (!job) return FALSE;
  CloseSink(*job);
  // A spool file dies with its job; bytes already sent to a chosen file or memory stay.
  if (job->kind == PrinterSink::Kind::SpoolFile) {
    std::error_code error;
    fs::remove(job->file, error);
  }
  job->cancelled = true;
  job->finished = true;
  job->status = JOB_STATUS_DELETED;
  state->jobId = 0;
  return TRUE;
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  std::lock_guard lock(SpoolerLock());
  const PrinterRecord* printer = HandlePrinter(hPrinter);
  if (!printer) return FALSE;
  const Job* job = FindJob(JobId);
  // A job of another printer is refused as a bad parameter, even though its id exists.
  if (!job || !EqualNoCase(job->printerName, printer->name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (Level) {
    case 1:
      // PackIntoBuffer is given the size of the fixed record for each level, and the fill callback
      // writes that record at `fixed` together with its strings.
      return PackIntoBuffer(
          sizeof(JOB_INFO_1W),
          [&](RecordPacker& packer, BYTE* fixed) { FillJob1(packer, reinterpret_cast<JOB_INFO_1W*>(fixed), *job); },
          pJob, cbBuf, pcbNeeded);
    case 2:
      return PackIntoBuffer(
          sizeof(JOB_INFO_2W),
          [&](RecordPacker& packer, BYTE* fixed) { FillJob2(packer, reinterpret_cast<JOB_INFO_2W*>(fixed), *job); },
          pJob, cbBuf, pcbNeeded);
    default:
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
  }
}

BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  std::lock_guard lock(SpoolerLock());
  (void)pJob;
  const PrinterRecord* printer = HandlePrinter(hPrinter);
  if (!printer) return FALSE;
  Job* job = FindJob(JobId);
  if (!job || !EqualNoCase(job->printerName, printer->name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only level 0 is accepted, so pJob is never read.
  if (Level != 0) {
    SetLastError(ERROR_INVALID_LEVEL);  // only job control is offered
    return FALSE;
  }
  switch (Command) {
    case JOB_CONTROL_PAUSE:
      job->status |= JOB_STATUS_PAUSED;
      return TRUE;
    case JOB_CONTROL_RESUME:
      job->status &= ~static_cast<DWORD>(JOB_STATUS_PAUSED);
      return TRUE;
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE:
      job->cancelled = true;
      // A finished job only gains DELETED; an unfinished one is marked DELETING, and its next
      // write fails.
      job->status |= job->finished ? JOB_STATUS_DELETED : JOB_STATUS_DELETING;
      return TRUE;
    case JOB_CONTROL_RESTART:
      return TRUE;  // every job goes straight to its sink; there is nothing to print again
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}
