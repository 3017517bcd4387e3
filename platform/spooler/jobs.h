// Print jobs: a document written through a printer handle between StartDocPrinterW and
// EndDocPrinter, its records of levels 1 and 2, and job control. Each job's bytes go to the
// printer's sink (a spool file per job by default, a chosen file, or memory), which tools and
// tests can read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/devmode.h"
#include "platform/base/types.h"
#include "platform/spooler/printers.h"

// JOB_INFO Status bits.
enum : DWORD {
  JOB_STATUS_PAUSED = 0x00000001,
  JOB_STATUS_ERROR = 0x00000002,
  JOB_STATUS_DELETING = 0x00000004,
  JOB_STATUS_SPOOLING = 0x00000008,
  JOB_STATUS_PRINTING = 0x00000010,
  JOB_STATUS_OFFLINE = 0x00000020,
  JOB_STATUS_PAPEROUT = 0x00000040,
  JOB_STATUS_PRINTED = 0x00000080,
  JOB_STATUS_DELETED = 0x00000100,
  JOB_STATUS_COMPLETE = 0x00001000,
};

// SetJobW commands.
enum : DWORD {
  JOB_CONTROL_PAUSE = 1,
  JOB_CONTROL_RESUME = 2,
  JOB_CONTROL_CANCEL = 3,
  JOB_CONTROL_RESTART = 4,
  JOB_CONTROL_DELETE = 5,
};

typedef struct _DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
} DOC_INFO_1W, *PDOC_INFO_1W, *LPDOC_INFO_1W;

typedef struct _JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
} JOB_INFO_1W, *PJOB_INFO_1W, *LPJOB_INFO_1W;

typedef struct _JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
} JOB_INFO_2W, *PJOB_INFO_2W, *LPJOB_INFO_2W;

VD_WINAPI DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
VD_WINAPI BOOL StartPagePrinter(HANDLE hPrinter);
VD_WINAPI BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
VD_WINAPI BOOL EndPagePrinter(HANDLE hPrinter);
VD_WINAPI BOOL EndDocPrinter(HANDLE hPrinter);
VD_WINAPI BOOL AbortPrinter(HANDLE hPrinter);
VD_WINAPI BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
VD_WINAPI BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);

namespace vdplatform {

// Where a printer's job bytes go.
struct PrinterSink {
  enum class Kind {
    SpoolFile,   // one file per job in the spool folder (the default)
    File,        // every job of the printer rewrites this host file
    Memory,      // kept in the job record, read back with ReadJobBytes
    Descriptor,  // written to an open file descriptor of the process (a pipe, or a file another
                 // user opened for it), which the job neither reopens nor closes
  };
  Kind kind = Kind::SpoolFile;
  std::filesystem::path file;
  int descriptor = -1;

  static PrinterSink SpoolFile() { return {}; }
  static PrinterSink ToFile(std::filesystem::path path) { return {Kind::File, std::move(path)}; }
  static PrinterSink ToMemory() { return {Kind::Memory, {}}; }
  static PrinterSink ToDescriptor(int fd) { return {Kind::Descriptor, {}, fd}; }
};

// Sets the sink of the jobs started from now on for a printer of the current root (the
// setting lasts while the root stays the same). False when the printer does not exist.
VD_PLATFORM_API bool SetPrinterSink(std::u16string_view printerName, const PrinterSink& sink);

// True when the job was cancelled with SetJobW (JOB_CONTROL_CANCEL or JOB_CONTROL_DELETE).
// With a printer handle and job id 0 the handle's current document is asked about; with a null
// handle the job is found by id alone.
VD_PLATFORM_API bool IsJobCancelled(HANDLE hPrinter, DWORD jobId = 0);

struct JobSummary {
  DWORD id = 0;
  std::u16string printerName;
  std::u16string document;
  std::u16string datatype;
  DWORD status = 0;
  DWORD pages = 0;
  uint64_t bytes = 0;
  bool cancelled = false;
  bool finished = false;       // EndDocPrinter or AbortPrinter ran
  std::filesystem::path file;  // where the bytes went; empty for a memory sink
};

// The jobs of the current root since it was set, oldest first; all printers when the name is
// empty.
VD_PLATFORM_API std::vector<JobSummary> ListJobs(std::u16string_view printerName = {});
// The bytes a job has written so far (from memory or its file); nullopt for an unknown job or
// a file that cannot be read.
VD_PLATFORM_API std::optional<std::vector<uint8_t>> ReadJobBytes(DWORD jobId);

// Used by the printer calls, with SpoolerLock held: documents in progress on a printer,
// cancelling all of them (purge, deletion), following a rename, dropping a deleted printer's
// sink.
DWORD ActiveJobCount(std::u16string_view printerName);
void CancelPrinterJobs(std::u16string_view printerName);
void RenamePrinterJobs(std::u16string_view oldName, const std::u16string& newName);
void ForgetPrinterSink(std::u16string_view printerName);

}  // namespace vdplatform
