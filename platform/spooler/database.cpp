// The spooler database file: a line-oriented text of records ("driver" ... "end", "printer"
// ... "end"), each line a key and its values. Text values are UTF-8 with spaces, controls and
// '%' written as %XX; byte values (DEVMODE, printer data) are hex, so they come back exactly.
#include "platform/spooler/database.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "vdspooler-database 1";

struct LoadedDatabase {
  bool loaded = false;
  fs::path root;
  SpoolerDatabase db;
};

LoadedDatabase& Loaded() {
  static LoadedDatabase loaded;
  return loaded;
}

std::optional<fs::path> DatabaseFile() { return HostPath(std::u16string(kPlatformStateFolder) + u"\\spooler.db"); }

// ---- values ----

std::string EncodeText(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "=";
  for (unsigned char c : Utf16ToUtf8(text)) {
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
    if (i + 2 >= token.size()) return std::nullopt;
    const int high = HexDigit(token[i + 1]);
    const int low = HexDigit(token[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    utf8 += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return Utf8ToUtf16(utf8);
}

std::string EncodeBytes(const std::vector<BYTE>& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "=";
  out.reserve(1 + bytes.size() * 2);
  for (BYTE b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::vector<BYTE>> DecodeBytes(std::string_view token) {
  if (token.empty() || token[0] != '=' || (token.size() - 1) % 2 != 0) return std::nullopt;
  std::vector<BYTE> bytes;
  bytes.reserve((token.size() - 1) / 2);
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
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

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
const PrinterNumberField kPrinterNumbers[] = {
    {"attributes", &PrinterRecord::attributes},
    {"priority", &PrinterRecord::priority},
    {"default-priority", &PrinterRecord::defaultPriority},
    {"start-time", &PrinterRecord::startTime},
    {"until-time", &PrinterRecord::untilTime},
    {"status", &PrinterRecord::status},
};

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
  if (t[0] == "dependent" && t.size() == 2) {
    auto text = DecodeText(t[1]);
    if (!text) return false;
    d.dependentFiles.push_back(*text);
    return true;
  }
  return false;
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
  if (t[0] == "value" && t.size() == 4) {
    auto type = DecodeNumber(t[1]);
    auto name = DecodeText(t[2]);
    auto bytes = DecodeBytes(t[3]);
    if (!type || !name || !bytes) return false;
    p.data.push_back({*name, *type, std::move(*bytes)});
    return true;
  }
  return false;
}

std::optional<SpoolerDatabase> ReadDatabaseFile() {
  SpoolerDatabase empty;
  auto file = DatabaseFile();
  if (!file) return empty;
  std::error_code error;
  if (!fs::exists(*file, error)) return empty;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseDatabase(text.str());
}

}  // namespace

std::recursive_mutex& SpoolerLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::string SerializeDatabase(const SpoolerDatabase& db) {
  std::string out;
  out += kMagic;
  out += "\nnext-job-id " + std::to_string(db.nextJobId) + "\n";
  for (const auto& d : db.drivers) {
    out += "driver\n";
    for (const auto& f : kDriverText) out += std::string(f.key) + " " + EncodeText(d.*f.field) + "\n";
    out += "version " + std::to_string(d.version) + "\n";
    for (const auto& file : d.dependentFiles) out += "dependent " + EncodeText(file) + "\n";
    out += "end\n";
  }
  for (const auto& p : db.printers) {
    out += "printer\n";
    for (const auto& f : kPrinterText) out += std::string(f.key) + " " + EncodeText(p.*f.field) + "\n";
    for (const auto& f : kPrinterNumbers) out += std::string(f.key) + " " + std::to_string(p.*f.field) + "\n";
    out += "devmode " + EncodeBytes(p.devMode) + "\n";
    for (const auto& v : p.data) {
      out += "value " + std::to_string(v.type) + " " + EncodeText(v.name) + " " + EncodeBytes(v.bytes) + "\n";
    }
    out += "end\n";
  }
  return out;
}

std::optional<SpoolerDatabase> ParseDatabase(std::string_view text) {
  SpoolerDatabase db;
  enum class In { Top, Driver, Printer } in = In::Top;
  bool sawMagic = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!sawMagic) {
      if (line != kMagic) return std::nullopt;
      sawMagic = true;
      continue;
    }
    const auto tokens = SplitTokens(line);
    if (tokens.empty()) continue;
    switch (in) {
      case In::Top:
        if (tokens.size() == 1 && tokens[0] == "driver") {
          db.drivers.emplace_back();
          in = In::Driver;
        } else if (tokens.size() == 1 && tokens[0] == "printer") {
          db.printers.emplace_back();
          in = In::Printer;
        } else if (tokens.size() == 2 && tokens[0] == "next-job-id") {
          auto n = DecodeNumber(tokens[1]);
          if (!n) return std::nullopt;
          db.nextJobId = *n;
        } else {
          return std::nullopt;
        }
        break;
      case In::Driver:
        if (tokens.size() == 1 && tokens[0] == "end") {
          if (db.drivers.back().name.empty()) return std::nullopt;
          in = In::Top;
        } else if (!ParseDriverLine(tokens, db.drivers.back())) {
          return std::nullopt;
        }
        break;
      case In::Printer:
        if (tokens.size() == 1 && tokens[0] == "end") {
          if (db.printers.back().name.empty()) return std::nullopt;
          in = In::Top;
        } else if (!ParsePrinterLine(tokens, db.printers.back())) {
          return std::nullopt;
        }
        break;
    }
  }
  if (!sawMagic || in != In::Top) return std::nullopt;
  if (db.nextJobId == 0) db.nextJobId = 1;
  return db;
}

const SpoolerDatabase& CurrentDatabase() {
  LoadedDatabase& loaded = Loaded();
  if (!loaded.loaded || loaded.root != Machine().root) {
    loaded.root = Machine().root;
    loaded.loaded = true;
    // A file that cannot be read or parsed leaves the spooler empty; the next change
    // replaces it.
    loaded.db = ReadDatabaseFile().value_or(SpoolerDatabase{});
  }
  return loaded.db;
}

bool CommitDatabase(SpoolerDatabase updated) {
  CurrentDatabase();
  auto file = DatabaseFile();
  if (!file) return false;
  std::error_code error;
  fs::create_directories(file->parent_path(), error);
  const fs::path temporary = file->string() + ".new-" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const std::string text = SerializeDatabase(updated);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temporary, error);
      return false;
    }
  }
  fs::rename(temporary, *file, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  Loaded().db = std::move(updated);
  return true;
}

void ReloadSpoolerDatabase() {
  std::lock_guard lock(SpoolerLock());
  Loaded().loaded = false;
}

template <typename Db, typename Record>
static Record* FindByName(Db& records, std::u16string_view name) {
  for (auto& record : records) {
    if (EqualNoCase(record.name, name)) return &record;
  }
  return nullptr;
}

const DriverRecord* FindDriver(const SpoolerDatabase& db, std::u16string_view name) {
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

}  // namespace vdplatform
