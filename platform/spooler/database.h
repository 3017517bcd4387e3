// The spooler's persistent database: installed drivers, print processors and printers with their default
// DEVMODE and printer data, kept in one file under the platform's state folder of the root.
// Every change is written atomically (a new file renamed over the old one) before it becomes
// visible. Processes sharing a root take an inter-process lock with the spooler lock and read the
// file again when another process changed it. A damaged file is recovered record by record, its
// original kept beside it, and the damage reported (TakeStoreDamage); a file that cannot be read
// at all is left alone and every change refused.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/kernel/shared_file.h"

namespace vdplatform {

struct PrinterValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

struct DriverRecord {
  std::u16string name;
  std::u16string environment;
  DWORD version = 3;
  // File names inside the driver folder (no folder part).
  std::u16string driverFile;
  std::u16string dataFile;
  std::u16string configFile;
  std::u16string helpFile;
  std::vector<std::u16string> dependentFiles;
  std::u16string monitorName;
  std::u16string defaultDataType;
};

struct PrinterRecord {
  std::u16string name;
  std::u16string shareName;
  std::u16string portName;
  std::u16string driverName;
  std::u16string comment;
  std::u16string location;
  std::u16string sepFile;
  std::u16string printProcessor;
  std::u16string datatype;
  std::u16string parameters;
  std::u16string objectGuid;  // set while published
  DWORD attributes = 0;
  DWORD priority = 1;
  DWORD defaultPriority = 0;
  DWORD startTime = 0;
  DWORD untilTime = 0;
  DWORD status = 0;
  std::vector<BYTE> devMode;  // the whole default DEVMODE (public and private part), or empty
  std::vector<PrinterValue> data;
};

// A print processor added to the spooler; its file lies in the print-processor folder.
struct PrintProcessorRecord {
  std::u16string name;
  std::u16string file;  // the file name only
};

struct SpoolerDatabase {
  std::vector<DriverRecord> drivers;
  std::vector<PrintProcessorRecord> printProcessors;
  std::vector<PrinterRecord> printers;
  DWORD nextJobId = 1;
};

// The lock every spooler call holds while it reads or changes spooler state: a recursive mutex
// for the threads of this process and, while the outermost holder has it, the root's
// inter-process lock on the database file, so a read-modify-write of the database is whole.
class VD_PLATFORM_API SpoolerMutex {
 public:
  void lock();
  void unlock();

 private:
  std::recursive_mutex mutex_;
  int depth_ = 0;  // nesting of the owning thread
  SharedFileLock fileLock_;
};
VD_PLATFORM_API SpoolerMutex& SpoolerLock();

// The database of the current root (empty when the root has none or it cannot be read).
// Call with SpoolerLock held.
VD_PLATFORM_API const SpoolerDatabase& CurrentDatabase();
// Writes `updated` to the root and makes it current. False (and nothing changed) when the
// root is unset or the file cannot be written. Call with SpoolerLock held.
VD_PLATFORM_API bool CommitDatabase(SpoolerDatabase updated);

// Lookups by name, case-insensitive.
const DriverRecord* FindDriver(const SpoolerDatabase& db, std::u16string_view name);
DriverRecord* FindDriver(SpoolerDatabase& db, std::u16string_view name);
const PrinterRecord* FindPrinter(const SpoolerDatabase& db, std::u16string_view name);
PrinterRecord* FindPrinter(SpoolerDatabase& db, std::u16string_view name);
const PrintProcessorRecord* FindPrintProcessor(const SpoolerDatabase& db, std::u16string_view name);

// The text form of the database file and its reader (nullopt for a malformed file).
VD_PLATFORM_API std::string SerializeDatabase(const SpoolerDatabase& db);
VD_PLATFORM_API std::optional<SpoolerDatabase> ParseDatabase(std::string_view text);

// What a damaged file still holds: every record that is whole (all its lines read, its "end"
// line present, its check value matching) and how many records and lines were given up.
struct RecoveredDatabase {
  SpoolerDatabase db;
  size_t droppedRecords = 0;
  size_t droppedLines = 0;  // lines outside any record that could not be read
  bool whole() const { return droppedRecords == 0 && droppedLines == 0; }
};
VD_PLATFORM_API RecoveredDatabase RecoverDatabase(std::string_view text);

// Forgets the in-memory copy so that the next call reads the file again, as a new process
// would.
VD_PLATFORM_API void ReloadSpoolerDatabase();

}  // namespace vdplatform
