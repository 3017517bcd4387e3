// Adding, listing and removing print processors.
#include "platform/spooler/print_processors.h"

#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/files.h"
#include "platform/kernel/access_token.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/database.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/record_packer.h"

namespace {

// This processor is never stored in the database; it is always listed first and cannot be added
// again.
constexpr char16_t kBuiltInProcessor[] = u"WinPrint";

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A non-empty name counts as a server, and null or empty means the local machine; each call here
// serves only the local one.
bool IsServerName(const WCHAR* name) { return name && *name; }

// Keeps the text after the last backslash or slash: "C:\\x\\proc.dll" gives "proc.dll". A path
// ending in a separator gives an empty name, which AddPrintProcessorW rejects.
std::u16string FileNameOf(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

using namespace vdplatform;

BOOL AddPrintProcessorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pPathName, LPWSTR pPrintProcessorName) {
  std::lock_guard lock(SpoolerLock());
  if (IsServerName(pName)) return Fail(ERROR_INVALID_NAME);
  if (!EnvironmentMatches(pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (!pPathName || !*pPathName || !pPrintProcessorName || !*pPrintProcessorName) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Bad arguments are reported before the administrator check, so a non-administrator still gets
  // the argument error.
  if (!CallerIsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
  const std::u16string name(WideView(pPrintProcessorName));
  const std::u16string file = FileNameOf(WideView(pPathName));
  // Only the file name is kept: the file must already be in the print-processor folder, and a
  // directory of that name does not count.
  const std::u16string installed = std::u16string(kPrintProcessorFolder) + u"\\" + file;
  const DWORD attributes = GetFileAttributesW(installed.c_str());
  if (file.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Fail(ERROR_MOD_NOT_FOUND);
  }
  // The changes are made on a copy of the database, so nothing is kept unless CommitDatabase
  // succeeds.
  SpoolerDatabase db = CurrentDatabase();
  // Names match without regard to case, so "winprint" or a differently cased copy of an added name
  // is refused.
  if (EqualNoCase(name, kBuiltInProcessor) || FindPrintProcessor(db, name)) {
    return Fail(ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED);
  }
  db.printProcessors.push_back({name, file});
  if (!CommitDatabase(std::move(db))) return Fail(ERROR_WRITE_FAULT);
  return TRUE;
}

BOOL EnumPrintProcessorsW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pPrintProcessorInfo, DWORD cbBuf,
                          LPDWORD pcbNeeded, LPDWORD pcReturned) {
  std::lock_guard lock(SpoolerLock());
  // Both outputs are checked before pcReturned is cleared, so it reads 0 on every later failure.
  if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (IsServerName(pName)) return Fail(ERROR_INVALID_NAME);
  if (!EnvironmentMatches(pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  std::vector<std::u16string> names = {kBuiltInProcessor};
  for (const PrintProcessorRecord& record : CurrentDatabase().printProcessors) names.push_back(record.name);
  // The fixed records, one per name, come first in the buffer; packer.String places each name
  // after them and returns its address. pcReturned is set only when packing succeeded.
  const BOOL packed = PackIntoBuffer(
      names.size() * sizeof(PRINTPROCESSOR_INFO_1W),
      [&](RecordPacker& packer, BYTE* fixed) {
        auto* records = reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(fixed);
        for (size_t i = 0; i < names.size(); ++i) records[i].pName = packer.String(names[i]);
      },
      pPrintProcessorInfo, cbBuf, pcbNeeded);
  if (packed) *pcReturned = static_cast<DWORD>(names.size());
  return packed;
}

BOOL DeletePrintProcessorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pPrintProcessorName) {
  std::lock_guard lock(SpoolerLock());
  if (IsServerName(pName)) return Fail(ERROR_INVALID_NAME);
  if (!EnvironmentMatches(pEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  // An empty name passes here, matches nothing and ends as ERROR_UNKNOWN_PRINTPROCESSOR.
  if (!pPrintProcessorName) return Fail(ERROR_INVALID_PARAMETER);
  if (!CallerIsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
  SpoolerDatabase db = CurrentDatabase();
  const std::u16string_view name = WideView(pPrintProcessorName);
  const size_t before = db.printProcessors.size();
  // Every case-insensitive match is removed. WinPrint is never in the list, so deleting it reports
  // an unknown processor.
  std::erase_if(db.printProcessors, [&](const PrintProcessorRecord& r) { return EqualNoCase(r.name, name); });
  if (db.printProcessors.size() == before) return Fail(ERROR_UNKNOWN_PRINTPROCESSOR);
  if (!CommitDatabase(std::move(db))) return Fail(ERROR_WRITE_FAULT);
  return TRUE;
}
