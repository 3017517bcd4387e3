// The spooler database file: a line-oriented text of records ("driver", "print-processor" or
// "printer" ... "end"), each line a key and its values. Text values are UTF-8 with spaces, controls and
// '%' written as %XX; byte values (DEVMODE, printer data) are hex, so they come back exactly.
#include "platform/spooler/database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform {
namespace fs = std::filesystem;

namespace {

// Every written file starts with this exact line. RecoverDatabase accepts it only as the first
// line, after any trailing '\r' is removed; a different first line is counted as one dropped line.
constexpr std::string_view kMagic = "vdspooler-database 1";

// What the database file looked like when it was last read or written.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// When stat fails the default stamp is returned (exists false, all zero). A missing file therefore
// compares equal to the stamp taken when it was last seen missing, and it causes no repeated
// reads. The modification time is folded into nanoseconds, so two writes in the same second can
// still differ.
FileStamp StampOf(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return {};
  return {true, status.st_dev, status.st_ino, status.st_size,
          static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

struct LoadedDatabase {
  // False before the first CurrentDatabase call and again after ReloadSpoolerDatabase. In both
  // cases the next call reads the file anew.
  bool loaded = false;
  // The machine root this copy was read for. A different Machine().root forces a fresh read.
  fs::path root;
  SpoolerDatabase db;
  // The file as read; a change of it (another process committed) makes the next call read again.
  FileStamp stamp;
  // The file exists but could not be read, or is damaged and could not be set aside: it is left
  // as it is and every change is refused.
  bool frozen = false;
};

// One function-local instance holds the process's in-memory copy. Nothing here locks it, so
// callers hold SpoolerLock as the header requires.
LoadedDatabase& Loaded() {
  static LoadedDatabase loaded;
  return loaded;
}

// Gives nullopt when HostPath yields no host path. In that case nothing is locked, read or
// written.
std::optional<fs::path> DatabaseFile() { return HostPath(std::u16string(kPlatformStateFolder) + u"\\spooler.db"); }

// ---- values ----

std::string EncodeText(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  // The leading '=' keeps an empty text a visible token ("="), which SplitTokens cannot drop;
  // DecodeText requires it.
  std::string out = "=";
  for (unsigned char c : Utf16ToUtf8(text)) {
    // Space, every control byte, '%' and DEL become uppercase %XX, so a token never holds a space
    // or line end. Bytes from 0x80 up, the parts of multi-byte UTF-8, pass unchanged. For example,
    // "a b%" becomes "=a%20b%25".
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Accepts both letter cases, so the uppercase text escapes and the lowercase byte hex share it. A
// non-hex character gives -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::u16string> DecodeText(std::string_view token) {
  if (token.empty() || token[0] != '=') return std::nullopt;
  std::string utf8;
  for (size_t i = 1; i < token.size(); ++i) {
    if (token[i] != '%') {
      utf8 += token[i];
      continue;
    }
    // An escape needs two more characters. For "=A%4" (size 4) the '%' sits at i 2, and i + 2 = 4
    // is not below 4, so the token is rejected.
    if (i + 2 >= token.size()) return std::nullopt;
    const int high = HexDigit(token[i + 1]);
    const int low = HexDigit(token[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Raw bytes are gathered first and converted once at the end, because one UTF-16 character can
    // span several UTF-8 bytes.
    utf8 += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return Utf8ToUtf16(utf8);
}

std::string EncodeBytes(const std::vector<BYTE>& bytes) {
  static const char kHex[] = "0123456789abcdef";
  // "=" plus two lowercase hex digits per byte, high nibble first. For example, {0, 0xFF} gives
  // "=00ff", and an empty vector gives "=" alone.
  std::string out = "=";
  out.reserve(1 + bytes.size() * 2);
  for (BYTE b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::vector<BYTE>> DecodeBytes(std::string_view token) {
  // A missing '=' or an odd digit count is rejected: "=abc" holds three digits and fails. "="
  // decodes to an empty vector.
  if (token.empty() || token[0] != '=' || (token.size() - 1) % 2 != 0) return std::nullopt;
  std::vector<BYTE> bytes;
  bytes.reserve((token.size() - 1) / 2);
  // i + 1 stays in range because the digit count after '=' is even.
  for (size_t i = 1; i < token.size(); i += 2) {
    const int high = HexDigit(token[i]);
    const int low = HexDigit(token[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return bytes;
}

std::optional<DWORD> DecodeNumber(std::string_view token) {
  DWORD value = 0;
  // from_chars on an unsigned type takes plain decimal digits with no sign or spaces. A value
  // above the DWORD range, such as 99999999999999, reports an error.
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The whole token must be used, so "12x" fails instead of reading 12.
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

// Splits on spaces only. Runs of spaces act as one separator and leading or trailing spaces are
// ignored, so no token is empty: "  a  b " gives "a" and "b".
std::vector<std::string_view> SplitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// Text fields of each record kind, by key.
struct DriverTextField {
  const char* key;
  std::u16string DriverRecord::*field;
};
// The same tables drive SerializeDatabase and the parsers, so a key added here is both written and
// accepted. Table order is the order in which fields are written.
const DriverTextField kDriverText[] = {
    {"name", &DriverRecord::name},
    {"environment", &DriverRecord::environment},
    {"driver-file", &DriverRecord::driverFile},
    {"data-file", &DriverRecord::dataFile},
    {"config-file", &DriverRecord::configFile},
    {"help-file", &DriverRecord::helpFile},
    {"monitor", &DriverRecord::monitorName},
    {"default-datatype", &DriverRecord::defaultDataType},
};

struct PrinterTextField {
  const char* key;
  std::u16string PrinterRecord::*field;
};
const PrinterTextField kPrinterText[] = {
    {"name", &PrinterRecord::name},
    {"share", &PrinterRecord::shareName},
    {"port", &PrinterRecord::portName},
    {"driver", &PrinterRecord::driverName},
    {"comment", &PrinterRecord::comment},
    {"location", &PrinterRecord::location},
    {"sep-file", &PrinterRecord::sepFile},
    {"print-processor", &PrinterRecord::printProcessor},
    {"datatype", &PrinterRecord::datatype},
    {"parameters", &PrinterRecord::parameters},
    {"object-guid", &PrinterRecord::objectGuid},
};

struct PrinterNumberField {
  const char* key;
  DWORD PrinterRecord::*field;
};
// Number fields are written as plain decimal with no '=' lead.
const PrinterNumberField kPrinterNumbers[] = {
    {"attributes", &PrinterRecord::attributes},
    {"priority", &PrinterRecord::priority},
    {"default-priority", &PrinterRecord::defaultPriority},
    {"start-time", &PrinterRecord::startTime},
    {"until-time", &PrinterRecord::untilTime},
    {"status", &PrinterRecord::status},
};

// Returns false for an unknown key or a wrong token count, and RecoverDatabase then drops the
// whole record. A repeated text key overwrites the earlier value.
bool ParseDriverLine(const std::vector<std::string_view>& t, DriverRecord& d) {
  for (const auto& f : kDriverText) {
    if (t[0] == f.key) {
      if (t.size() != 2) return false;
      auto text = DecodeText(t[1]);
      if (!text) return false;
      d.*f.field = *text;
      return true;
    }
  }
  if (t[0] == "version" && t.size() == 2) {
    auto n = DecodeNumber(t[1]);
    if (!n) return false;
    d.version = *n;
    return true;
  }
  // Each "dependent" line appends, so the list comes back in written order, empty names ("=")
  // included.
  if (t[0] == "dependent" && t.size() == 2) {
    auto text = DecodeText(t[1]);
    if (!text) return false;
    d.dependentFiles.push_back(*text);
    return true;
  }
  return false;
}

bool ParseProcessorLine(const std::vector<std::string_view>& t, PrintProcessorRecord& r) {
  // Only "name" and "file", each with exactly one value, are accepted.
  if (t.size() != 2 || (t[0] != "name" && t[0] != "file")) return false;
  auto text = DecodeText(t[1]);
  if (!text) return false;
  (t[0] == "name" ? r.name : r.file) = *text;
  return true;
}

bool ParsePrinterLine(const std::vector<std::string_view>& t, PrinterRecord& p) {
  for (const auto& f : kPrinterText) {
    if (t[0] == f.key) {
      if (t.size() != 2) return false;
      auto text = DecodeText(t[1]);
      if (!text) return false;
      p.*f.field = *text;
      return true;
    }
  }
  for (const auto& f : kPrinterNumbers) {
    if (t[0] == f.key) {
      if (t.size() != 2) return false;
      auto n = DecodeNumber(t[1]);
      if (!n) return false;
      p.*f.field = *n;
      return true;
    }
  }
  if (t[0] == "devmode" && t.size() == 2) {
    auto bytes = DecodeBytes(t[1]);
    if (!bytes) return false;
    p.devMode = std::move(*bytes);
    return true;
  }
  // A value line holds type, name and bytes in that order. "value x =N =00" fails because "x" is
  // not a number.
  if (t[0] == "value" && t.size() == 4) {
    auto type = DecodeNumber(t[1]);
    auto name = DecodeText(t[2]);
    auto bytes = DecodeBytes(t[3]);
    if (!type || !name || !bytes) return false;
    // Values are appended in order, so two entries with the same name are both kept.
    p.data.push_back({*name, *type, std::move(*bytes)});
    return true;
  }
  return false;
}

// CRC-32 (the reflected 0xEDB88320 polynomial) of a record's lines, written on its "end" line
// so a changed byte anywhere in the record is found.
uint32_t RecordCheck(std::string_view bytes, uint32_t crc) {
  // The inversion on entry and exit lets a result be passed back in as crc to continue.
  // RecordCheck(b, RecordCheck(a, 0)) equals RecordCheck(a + b, 0), which is how RecoverDatabase
  // checks a record line by line.
  crc = ~crc;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string CheckText(uint32_t crc) {
  char text[9];
  // Always eight lowercase zero-padded hex digits. The buffer holds them plus the terminator, and
  // RecoverDatabase compares the "end" value against this exact text.
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

}  // namespace

void SpoolerMutex::lock() {
  mutex_.lock();
  // Only the owning thread's outermost lock takes the file lock. depth_ is changed only while
  // mutex_ is held, so it counts one thread's nesting.
  if (depth_++ == 0) {
    // With no database path, only the in-process mutex is held.
    if (auto file = DatabaseFile()) fileLock_ = SharedFileLock(*file);
  }
}

void SpoolerMutex::unlock() {
  // The file lock is released while mutex_ is still held, so no other thread can start an
  // outermost lock before the release finishes.
  if (--depth_ == 0) fileLock_.Release();
  mutex_.unlock();
}

SpoolerMutex& SpoolerLock() {
  static SpoolerMutex* lock = new SpoolerMutex;  // outlives statics that close printers on exit
  return *lock;
}

std::string SerializeDatabase(const SpoolerDatabase& db) {
  std::string out;
  out += kMagic;
  // next-job-id sits outside every record, so no check value covers it.
  out += "\nnext-job-id " + std::to_string(db.nextJobId) + "\n";
  std::string record;
  // The check covers every byte from the record's opening line to its last line, line ends
  // included. These are the same bytes RecoverDatabase feeds into its check.
  const auto closeRecord = [&] {
    out += record;
    out += "end " + CheckText(RecordCheck(record, 0)) + "\n";
    record.clear();
  };
  for (const auto& d : db.drivers) {
    record = "driver\n";
    // Every text field is written even when empty, as "key =".
    for (const auto& f : kDriverText) record += std::string(f.key) + " " + EncodeText(d.*f.field) + "\n";
    record += "version " + std::to_string(d.version) + "\n";
    for (const auto& file : d.dependentFiles) record += "dependent " + EncodeText(file) + "\n";
    closeRecord();
  }
  for (const auto& r : db.printProcessors) {
    record = "print-processor\nname " + EncodeText(r.name) + "\nfile " + EncodeText(r.file) + "\n";
    closeRecord();
  }
  for (const auto& p : db.printers) {
    record = "printer\n";
    for (const auto& f : kPrinterText) record += std::string(f.key) + " " + EncodeText(p.*f.field) + "\n";
    for (const auto& f : kPrinterNumbers) record += std::string(f.key) + " " + std::to_string(p.*f.field) + "\n";
    record += "devmode " + EncodeBytes(p.devMode) + "\n";
    for (const auto& v : p.data) {
      // The order type, name, bytes is what ParsePrinterLine expects.
      record += "value " + std::to_string(v.type) + " " + EncodeText(v.name) + " " + EncodeBytes(v.bytes) + "\n";
    }
    closeRecord();
  }
  return out;
}

RecoveredDatabase RecoverDatabase(std::string_view text) {
  RecoveredDatabase recovered;
  SpoolerDatabase& db = recovered.db;
  // Top means between records. The other states name the kind of the open record, whose fields
  // collect in driver, processor or printer.
  enum class In { Top, Driver, Processor, Printer } in = In::Top;
  DriverRecord driver;
  PrintProcessorRecord processor;
  PrinterRecord printer;
  bool recordBroken = false;  // a line of the open record could not be read
  uint32_t check = 0;         // of the open record's lines so far
  bool sawMagic = false;
  bool firstLine = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // A last line without its line end was cut off: it and its record are lost.
      if (in != In::Top) {
        ++recovered.droppedRecords;
      } else {
        ++recovered.droppedLines;
      }
      in = In::Top;
      break;
    }
    // lineBytes keeps the '\n' because the check was computed over the exact written bytes. line
    // drops it for parsing.
    const std::string_view lineBytes = text.substr(start, end + 1 - start);
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the first line is tried as the header. Its absence costs one dropped line, and later
    // records are still recovered.
    if (firstLine) {
      firstLine = false;
      if (line == kMagic) {
        sawMagic = true;
      } else {
        ++recovered.droppedLines;
      }
      continue;
    }
    const auto tokens = SplitTokens(line);
    // An opener must stand alone on its line, so "printer x" does not open a record.
    const bool opensRecord =
        tokens.size() == 1 && (tokens[0] == "driver" || tokens[0] == "print-processor" || tokens[0] == "printer");
    if (in != In::Top && opensRecord) {
      ++recovered.droppedRecords;  // the open record lacks its end line
      in = In::Top;
    }
    if (in == In::Top) {
      // Blank lines between records are skipped without being counted.
      if (tokens.empty()) continue;
      if (opensRecord) {
        in = tokens[0] == "driver" ? In::Driver : tokens[0] == "printer" ? In::Printer : In::Processor;
        // Every opener resets all three scratch records, so no field of an earlier record leaks
        // into this one.
        driver = {};
        processor = {};
        printer = {};
        recordBroken = false;
        // The check starts with the opener line itself, as in SerializeDatabase.
        check = RecordCheck(lineBytes, 0);
      } else if (tokens.size() == 2 && tokens[0] == "next-job-id" && DecodeNumber(tokens[1])) {
        // Only a readable number is taken, and the last such line wins. "next-job-id
        // 99999999999999" goes to the dropped-lines count instead.
        db.nextJobId = *DecodeNumber(tokens[1]);
      } else {
        ++recovered.droppedLines;
      }
      continue;
    }
    // "end" with at most one value closes the record. "end a b" is handed to the record parser,
    // which rejects it and spoils the record.
    if (!tokens.empty() && tokens[0] == "end" && tokens.size() <= 2) {
      // Files written before records carried a check value end with a bare "end".
      bool intact = !recordBroken && (tokens.size() == 1 || tokens[1] == CheckText(check));
      if (in == In::Driver) {
        // A record must carry its key fields: a driver and a printer their name, a processor both
        // name and file. "printer\nend\n" is dropped for lacking a name.
        intact = intact && !driver.name.empty();
        if (intact) db.drivers.push_back(std::move(driver));
      } else if (in == In::Processor) {
        intact = intact && !processor.name.empty() && !processor.file.empty();
        if (intact) db.printProcessors.push_back(std::move(processor));
      } else {
        intact = intact && !printer.name.empty();
        if (intact) db.printers.push_back(std::move(printer));
      }
      if (!intact) ++recovered.droppedRecords;
      in = In::Top;
      continue;
    }
    // Each line enters the check before it is parsed. Blank lines inside a record therefore count
    // toward the check even though they carry no field.
    check = RecordCheck(lineBytes, check);
    if (tokens.empty()) continue;
    const bool read = in == In::Driver      ? ParseDriverLine(tokens, driver)
                      : in == In::Processor ? ParseProcessorLine(tokens, processor)
                                            : ParsePrinterLine(tokens, printer);
    // One unreadable line spoils the record, but reading goes on to its end line. This keeps the
    // following lines from being taken as top-level lines.
    if (!read) recordBroken = true;
  }
  // Text that ends with a record still open, such as "…printer\nname =A\n", loses that record.
  if (in != In::Top) ++recovered.droppedRecords;
  if (!sawMagic && recovered.droppedLines == 0) ++recovered.droppedLines;  // an empty file
  // A job id of zero is never kept; it becomes 1.
  if (db.nextJobId == 0) db.nextJobId = 1;
  return recovered;
}

std::optional<SpoolerDatabase> ParseDatabase(std::string_view text) {
  RecoveredDatabase recovered = RecoverDatabase(text);
  // A single dropped record or line makes the whole text count as malformed, even if other records
  // were read.
  if (!recovered.whole()) return std::nullopt;
  return std::move(recovered.db);
}

namespace {

// Reads the database file into `loaded`. A damaged file is recovered: the original is kept beside
// it and the whole records are written back, so other processes and later runs see them. What
// was found is reported once, when it is found.
void ReadDatabase(LoadedDatabase& loaded, const fs::path& file) {
  // Reset first, so every early return leaves an empty database or the frozen state, never data
  // from a previous root.
  loaded.db = {};
  loaded.frozen = false;
  const SharedFileRead read = ReadSharedFile(file);
  // A missing file is not damage: the database stays empty and changes remain allowed.
  if (read.outcome == SharedFileRead::Outcome::kMissing) {
    loaded.stamp = StampOf(file);
    return;
  }
  const std::string name = file.string();
  if (read.outcome == SharedFileRead::Outcome::kUnreadable) {
    loaded.frozen = true;
    ReportStoreDamage({file, "cannot read the spooler database " + name + " (" + read.reason +
                                 "); it is left as it is and no printer can be added or changed"});
    loaded.stamp = StampOf(file);
    return;
  }
  RecoveredDatabase recovered = RecoverDatabase(read.bytes);
  loaded.db = std::move(recovered.db);
  // A whole file is used as read, with no rewrite and no report.
  if (recovered.whole()) {
    loaded.stamp = StampOf(file);
    return;
  }
  const std::string counts = "recovered " + std::to_string(loaded.db.printers.size()) + " printer(s) and " +
                             std::to_string(loaded.db.drivers.size()) + " driver(s), lost " +
                             std::to_string(recovered.droppedRecords) + " damaged record(s)";
  const std::optional<fs::path> kept = KeepDamagedFile(file);
  // If setting aside the original or writing the recovered records fails, the recovered records
  // are still served, but frozen makes every CommitDatabase refuse.
  if (!kept || !ReplaceFileAtomically(file, SerializeDatabase(loaded.db))) {
    loaded.frozen = true;
    ReportStoreDamage({file, "the spooler database " + name + " is damaged (" + counts +
                                 "); it could not be set aside, so it is left as it is and no printer can be "
                                 "added or changed"});
  } else {
    ReportStoreDamage({file, "the spooler database " + name + " was damaged: " + counts + "; the original is kept as " +
                                 kept->string()});
  }
  // The stamp is taken after any rewrite, so this process's own rewrite does not cause another
  // read on the next call.
  loaded.stamp = StampOf(file);
}

}  // namespace

const SpoolerDatabase& CurrentDatabase() {
  LoadedDatabase& loaded = Loaded();
  const std::optional<fs::path> file = DatabaseFile();
  const bool rootChanged = !loaded.loaded || loaded.root != Machine().root;
  // A different size, time, inode or device means the file was written by someone else since it
  // was read, so it is read again. With no path, only a root change triggers a read.
  if (rootChanged || (file && !(StampOf(*file) == loaded.stamp))) {
    loaded.root = Machine().root;
    loaded.loaded = true;
    // Reset before ReadDatabase, so a root without a path yields an empty, unfrozen database.
    loaded.db = {};
    loaded.frozen = false;
    loaded.stamp = {};
    if (file) ReadDatabase(loaded, *file);
  }
  // The reference names the single shared copy, whose contents the next read or commit replace.
  // Callers that change records take a copy first, as AddPrinterDriverW does.
  return loaded.db;
}

bool CommitDatabase(SpoolerDatabase updated) {
  // Refreshing first brings frozen and the stamp up to date with the file on disk before it is
  // overwritten.
  CurrentDatabase();
  auto file = DatabaseFile();
  if (!file || Loaded().frozen) return false;
  std::error_code error;
  // The error is ignored here. A missing folder then shows up as a failed replace.
  fs::create_directories(file->parent_path(), error);
  if (!ReplaceFileAtomically(*file, SerializeDatabase(updated))) return false;
  // The in-memory copy changes only after the write succeeded, so a failed commit leaves both the
  // file and the copy as they were.
  Loaded().db = std::move(updated);
  Loaded().stamp = StampOf(*file);
  return true;
}

void ReloadSpoolerDatabase() {
  std::lock_guard lock(SpoolerLock());
  // The lock guards the shared copy. Clearing loaded is enough, because CurrentDatabase treats it
  // like a root change.
  Loaded().loaded = false;
}

template <typename Db, typename Record>
static Record* FindByName(Db& records, std::u16string_view name) {
  // Returns the first case-insensitive name match, or nullptr. The pointer targets a vector
  // element, so it becomes invalid when that vector reallocates or the element is erased.
  for (auto& record : records) {
    if (EqualNoCase(record.name, name)) return &record;
  }
  return nullptr;
}

const DriverRecord* FindDriver(const SpoolerDatabase& db, std::u16string_view name) {
  // The explicit template arguments let one loop give const or mutable pointers.
  return FindByName<const std::vector<DriverRecord>, const DriverRecord>(db.drivers, name);
}
DriverRecord* FindDriver(SpoolerDatabase& db, std::u16string_view name) {
  return FindByName<std::vector<DriverRecord>, DriverRecord>(db.drivers, name);
}
const PrinterRecord* FindPrinter(const SpoolerDatabase& db, std::u16string_view name) {
  return FindByName<const std::vector<PrinterRecord>, const PrinterRecord>(db.printers, name);
}
PrinterRecord* FindPrinter(SpoolerDatabase& db, std::u16string_view name) {
  return FindByName<std::vector<PrinterRecord>, PrinterRecord>(db.printers, name);
}

const PrintProcessorRecord* FindPrintProcessor(const SpoolerDatabase& db, std::u16string_view name) {
  return FindByName<const std::vector<PrintProcessorRecord>, const PrintProcessorRecord>(db.printProcessors, name);
}

}  // namespace vdplatform
