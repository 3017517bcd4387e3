// Colour information files: the capability file choice, the lookups in the capability and
// colour-matching information files, and the colour-matching presets.
#include "core/colorinfo.h"

#include <string>
#include <vector>

#include "core/datafile_index.h"
#include "core/datafile_profile.h"
#include "core/datafile_syntax.h"
#include "platform/base/last_error.h"
#include "platform/kernel/profile.h"
#include "platform/spooler/drivers.h"

namespace vdcore {
namespace {

// Only ASCII a to z are raised; every other character compares as itself.
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c; }

// Lengths are compared first and then each character through Upper, so "vivid" equals "Vivid" but
// "Vivid " does not.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Appends the decimal digits of n: ("SettingID", 3) gives "SettingID3", and a negative n adds a
// leading minus.
std::u16string Numbered(const char16_t* prefix, INT n) {
  std::u16string key(prefix);
  for (char c : std::to_string(n)) key += static_cast<char16_t>(c);
  return key;
}

// Strips only spaces and tabs, from both ends.
std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// Key pairs of the presets, in ColorMatchingPreset order.
struct PresetKeys {
  const WCHAR* nt;
  const WCHAR* nv;
};
// Indexed by ColorMatchingPreset, so the order must follow that enum. The first key of each pair
// ends in "_NT" and the second in "_NV".
constexpr PresetKeys kPresetKeys[kPresetCount] = {
    {u"StdMonitor_NT", u"StdMonitor_NV"},
    {u"Vivid_NT", u"Vivid_NV"},
    {u"HighBrightness_NT", u"HighBrightness_NV"},
    {u"DigitalCamera_NT", u"DigitalCamera_NV"},
    {u"sRGB_NT", u"sRGB_NV"},
    {u"Auto_NT", u"Auto_NV"},
};

// Words that stand for a record number of COLORMATCHING_FILE.
constexpr const WCHAR* kPresetWords[] = {u"DigitalCamera", u"Light", u"Natural", u"sRGB", u"Vivid"};

// Reads the key from the custom file first, drops everything from the first semicolon and trims,
// so "20 ; own record" gives 20. A value starting with a digit or a minus is parsed as the record.
// Any other value must equal one of kPresetWords in any case, and that word, spelled as in the
// list, is the key looked up in COLORMATCHING_FILE. "Cloudy" matches no word and gives -1, as does
// an empty value.
INT PresetRecord(const WCHAR* defaultFile, const WCHAR* customFile, const WCHAR* key) {
  std::u16string raw = CustomThenDefault(customFile, defaultFile, u"COLORMATCHING", key);
  // find gives npos when there is no semicolon, and substr then keeps the whole value.
  std::u16string_view value = Trim(std::u16string_view(raw).substr(0, raw.find(u';')));
  if (value.empty()) return -1;
  if ((value[0] >= u'0' && value[0] <= u'9') || value[0] == u'-') return ParseNumber(value);
  for (const WCHAR* word : kPresetWords) {
    if (!EqualNoCase(value, word)) continue;
    std::u16string record = CustomThenDefault(customFile, defaultFile, u"COLORMATCHING_FILE", word);
    return record.empty() ? -1 : ParseNumber(record);
  }
  return -1;
}

// The largest driver record asked for; a larger claimed size is not believed.
constexpr DWORD kMaxDriverRecord = 1u << 20;

// The capability file's path as the printer's driver record gives it.
std::optional<std::u16string> CapabilityFileOf(HANDLE printer) {
  if (printer == nullptr) return std::nullopt;
  DWORD needed = 0;
  // The first call only asks for the size, so it must fail with ERROR_INSUFFICIENT_BUFFER.
  // Success, any other error, a size below the record's fixed part or one above kMaxDriverRecord
  // ends the lookup.
  if (GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed < sizeof(DRIVER_INFO_3W) || needed > kMaxDriverRecord) {
    return std::nullopt;
  }
  // DWORD-sized elements keep the record's pointers aligned.
  std::vector<DWORD> buffer((needed + sizeof(DWORD) - 1) / sizeof(DWORD));
  // The buffer is rounded up to whole DWORDs, so 101 bytes become 26 DWORDs (104 bytes). It always
  // holds at least needed bytes, which is the size passed here.
  if (!GetPrinterDriverW(printer, nullptr, 3, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed)) {
    return std::nullopt;
  }
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  const WCHAR* list = info->pDependentFiles;
  if (list == nullptr) return std::nullopt;
  // The list lies inside the record; it may not run past its end.
  const auto* recordEnd = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(buffer.data()) + needed);
  const auto* recordStart = reinterpret_cast<const WCHAR*>(buffer.data());
  if (list < recordStart || list >= recordEnd) return std::nullopt;
  // The number of WCHARs left up to the record's end bounds the scan, so a list without its final
  // terminator stops there.
  return PickCapabilityFile(list, static_cast<size_t>(recordEnd - list));
}

// Everything after the last backslash; a path with no backslash is returned whole.
std::u16string BareName(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Copies a whole value into `out` or, when it does not fit, leaves `out` empty: a path cut short
// would name another file.
DWORD CopyWhole(const std::u16string& value, WCHAR* out, DWORD size) {
  // With no buffer nothing is written. A value fits only when it is shorter than size:
  // "vdc23.cap", nine characters, needs size 10 to leave room for the terminator.
  if (out == nullptr || size == 0) return 0;
  out[0] = 0;
  if (value.empty() || value.size() >= size) return 0;
  return static_cast<DWORD>(CopyTerminated(value, out, size));
}

// The capability file's value of `key` for the model, with the library's folder in front when
// `fullPath` is set; empty when any step is missing.
std::u16string ModelFileOfPrinter(HANDLE printer, const WCHAR* driverName, const WCHAR* key, bool fullPath) {
  // Any missing step (no capability file, no model section or no key) gives an empty result. The
  // folder is added only in front of a value that is not empty.
  const std::optional<std::u16string> capability = CapabilityFileOf(printer);
  if (!capability) return {};
  std::u16string value = CapabilityModelValue(capability->c_str(), driverName, key);
  if (value.empty() || !fullPath) return value;
  return DataFileFolder(DataFileModule()) + value;
}

}  // namespace

BOOL FindCapabilityFile(HANDLE printer, WCHAR* name, DWORD nameSize, BOOL fullPath) {
  // The name is emptied before the lookup, so a failure before the copy still leaves an empty
  // string.
  if (name != nullptr && nameSize > 0) name[0] = 0;
  const std::optional<std::u16string> capability = CapabilityFileOf(printer);
  if (!capability) return FALSE;
  return CopyWhole(fullPath ? *capability : BareName(*capability), name, nameSize) > 0 ? TRUE : FALSE;
}

DWORD FindColorInfoFile(HANDLE printer, const WCHAR* driverName, WCHAR* path, DWORD pathSize, BOOL fullPath) {
  return CopyWhole(ModelFileOfPrinter(printer, driverName, u"CCMInfoFile", fullPath), path, pathSize);
}

DWORD FindJobInfoModule(HANDLE printer, const WCHAR* driverName, WCHAR* path, DWORD pathSize, BOOL fullPath) {
  return CopyWhole(ModelFileOfPrinter(printer, driverName, u"JobInfoWMK", fullPath), path, pathSize);
}

INT ReadColorSetCount(HANDLE printer, const WCHAR* driverName, const WCHAR* section) {
  // Always asks for the full path, because the file itself is read.
  const std::u16string file = ModelFileOfPrinter(printer, driverName, u"CCMInfoFile", true);
  return file.empty() ? 0 : ColorSetCountIn(file.c_str(), section);
}

BOOL ReadColorSet(HANDLE printer, const WCHAR* driverName, const WCHAR* section, INT index, WCHAR* name, DWORD nameSize,
                  INT* identifier) {
  const std::u16string file = ModelFileOfPrinter(printer, driverName, u"CCMInfoFile", true);
  if (file.empty()) {
    if (name != nullptr && nameSize > 0) name[0] = 0;
    return FALSE;
  }
  return ColorSetIn(file.c_str(), section, index, name, nameSize, identifier);
}

BOOL ClearColorUpdate(HANDLE printer, const WCHAR* driverName) {
  const std::u16string file = ModelFileOfPrinter(printer, driverName, u"CCMInfoFile", true);
  // Returns FALSE before writing anything when the file cannot be named; otherwise it returns the
  // result of the profile write.
  if (file.empty()) return FALSE;
  return WritePrivateProfileStringW(u"Config", u"Update", u"0", file.c_str());
}

std::optional<std::u16string> PickCapabilityFile(const WCHAR* dependentFiles, size_t listChars) {
  if (dependentFiles == nullptr) return std::nullopt;
  size_t at = 0;
  // Stops at an empty name, which is the list's double NUL, or at listChars. Each name ends at its
  // own NUL or at listChars.
  while (at < listChars && dependentFiles[at] != 0) {
    size_t end = at;
    while (end < listChars && dependentFiles[end] != 0) ++end;
    std::u16string_view name(dependentFiles + at, end - at);
    // The name needs more than four characters, so ".CAP" alone is not taken. Only the last four
    // are tested, so "A.CAP.DLL" is not taken either.
    if (name.size() > 4 && name[name.size() - 4] == u'.' && Upper(name[name.size() - 3]) == u'C' &&
        Upper(name[name.size() - 2]) == u'A' && Upper(name[name.size() - 1]) == u'P') {
      return std::u16string(name);
    }
    // Steps past the NUL that ended the name.
    at = end + 1;
  }
  return std::nullopt;
}

std::u16string CapabilityModelValue(const WCHAR* capabilityFile, const WCHAR* driverName, const WCHAR* key) {
  // Without a model name there is no section, so the result is empty at once.
  if (driverName == nullptr || driverName[0] == 0) return {};
  // The model's entry in [Capability] names its section: "VD Rastix C2300=C2300" leads to section
  // C2300, where the key is then read.
  std::u16string section = ProfileString(capabilityFile, u"Capability", driverName);
  if (section.empty()) return {};
  return ProfileString(capabilityFile, section.c_str(), key);
}

INT ColorSetCountIn(const WCHAR* colorInfoFile, const WCHAR* section) {
  return ProfileInt(colorInfoFile, section, u"SettingNum", 0);
}

BOOL ColorSetIn(const WCHAR* colorInfoFile, const WCHAR* section, INT index, WCHAR* name, DWORD nameSize,
                INT* identifier) {
  if (name != nullptr && nameSize > 0) name[0] = 0;
  if (index < 0) return FALSE;
  // The index picks the identifier key, and the identifier picks the name key. Index 0 reads
  // SettingID0, and its value 4 leads to SettingName4; -1, the default, stands for a missing key.
  INT id = ProfileInt(colorInfoFile, section, Numbered(u"SettingID", index).c_str(), -1);
  if (id == -1) return FALSE;
  // The identifier is written only once it is found, so a failed call leaves the caller's value in
  // place.
  if (identifier != nullptr) *identifier = id;
  // Unlike the paths, a set name may be cut to fit: a buffer of 3 gets "Bl" from "Blue".
  CopyTerminated(ProfileString(colorInfoFile, section, Numbered(u"SettingName", id).c_str()), name, nameSize);
  return TRUE;
}

PresetRecords ReadColorMatchingPreset(const WCHAR* defaultFile, const WCHAR* customFile, INT preset) {
  PresetRecords records;
  // A preset out of range, kPresetCount included, returns both records as -1.
  if (preset < 0 || preset >= kPresetCount) return records;
  records.nt = PresetRecord(defaultFile, customFile, kPresetKeys[preset].nt);
  records.nv = PresetRecord(defaultFile, customFile, kPresetKeys[preset].nv);
  return records;
}

}  // namespace vdcore
