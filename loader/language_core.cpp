// Candidate languages, file names of language modules, identifier offsets and the table of
// registered modules, for both libraries that load language modules.
#include "loader/language_core.h"

#include <algorithm>

#include "platform/base/codepage.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/registry.h"
#include "platform/resources/resources.h"

namespace vdloader {

// Status loader rules: the first 24 offset rows, pattern values up to 64 bytes read as ANSI, a
// two-letter pass, "LOC" tried once at the end and repeated names allowed.
const LanguageRules kStatusLoaderLanguageRules = {
    u"Software\\Zavtech\\VDRCL010", u"Software\\Zavtech\\VDRCL010\\0.0\\", 24, 64, true, true, false, false,
};
// Settings library rules: all 25 offset rows, wide pattern values up to 1024 bytes, no two-letter
// pass, "LOC" after each candidate and each name tried once.
const LanguageRules kSettingsLibraryLanguageRules = {
    u"SOFTWARE\\Zavtech\\VDVNLG\\0.0", u"SOFTWARE\\Zavtech\\VDVNLG\\0.0\\", 25, 1024, false, false, true, true,
};

namespace {

constexpr LANGID kSublangDefault = 0x400;
constexpr LCID kEnglishUs = 1033;

// (language identifier, identifier offset)
constexpr std::pair<LANGID, LONG> kBuiltInOffsets[] = {
    {1033, 0},     {1041, 1000},  {1030, 2000},  {1043, 3000},  {2057, 4000},  {1035, 5000},  {1036, 6000},
    {1031, 7000},  {1032, 8000},  {1037, 9000},  {1040, 10000}, {1044, 11000}, {2070, 12000}, {1034, 13000},
    {1053, 14000}, {1055, 15000}, {1026, 16000}, {1029, 17000}, {1038, 18000}, {1045, 19000}, {1049, 20000},
    {1058, 21000}, {2052, 22000}, {1028, 23000}, {1042, 24000},
};

// Keeps the primary-language bits and sets the default sublanguage; for example 2057 (0x809) gives
// 0x009 | 0x400 = 0x409, which is 1033.
LANGID PrimaryDefault(LCID lcid) { return static_cast<LANGID>((lcid & 0x3FF) | kSublangDefault); }

// A REG_DWORD value of an HKEY_LOCAL_MACHINE key; values of another type or size are ignored.
std::optional<DWORD> ReadDword(const std::u16string& key, const std::u16string& value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, data = 0, size = sizeof data;
  const LONG status = RegQueryValueExW(opened, value.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return std::nullopt;
  return data;
}

// Replaces only the first "%s", as plain text, and a pattern without one comes back unchanged;
// "VDM01%s.DLL" with "LOC" gives "VDM01LOC.DLL".
std::u16string Substitute(std::u16string_view pattern, std::u16string_view text) {
  const size_t at = pattern.find(u"%s");
  if (at == std::u16string_view::npos) return std::u16string(pattern);
  return std::u16string(pattern.substr(0, at)) + std::u16string(text) + std::u16string(pattern.substr(at + 2));
}

// Builds the value name under the offset key in decimal digits, so 1033 gives "1033"; the do-while
// makes 0 give "0".
std::u16string Decimal(DWORD value) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value);
  return text;
}

// The first numeric resource type other than RT_VERSION, its first name and the number of
// languages of that name.
struct Probe {
  LPWSTR type = nullptr;
  LPWSTR name = nullptr;
  std::u16string nameText;
  int languages = 0;
};

BOOL CALLBACK FirstType(HMODULE, LPWSTR type, LONG_PTR param) {
  auto* probe = reinterpret_cast<Probe*>(param);
  // Named types and RT_VERSION are skipped; returning FALSE at the first other type ends the
  // enumeration.
  if (!IS_INTRESOURCE(type) || reinterpret_cast<ULONG_PTR>(type) == VD_RT_VERSION) return TRUE;
  probe->type = type;
  return FALSE;
}
BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto* probe = reinterpret_cast<Probe*>(param);
  if (IS_INTRESOURCE(name)) {
    probe->name = name;
  } else {
    // A string name is copied into the probe, so the pointer kept afterwards refers to storage the
    // probe owns.
    probe->nameText = name;
    probe->name = probe->nameText.data();
  }
  return FALSE;
}
BOOL CALLBACK CountLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR param) {
  reinterpret_cast<Probe*>(param)->languages++;
  return TRUE;
}

// Zero when the module has no qualifying type or that type has no names; MakeRegistration uses the
// count to choose the registration kind.
int LanguagesOfFirstResource(HMODULE module) {
  Probe probe;
  EnumResourceTypesW(module, FirstType, reinterpret_cast<LONG_PTR>(&probe));
  if (!probe.type) return 0;
  EnumResourceNamesW(module, probe.type, FirstName, reinterpret_cast<LONG_PTR>(&probe));
  if (!probe.name) return 0;
  EnumResourceLanguagesW(module, probe.type, probe.name, CountLanguage, reinterpret_cast<LONG_PTR>(&probe));
  return probe.languages;
}

LONG OffsetFor(const LanguageRules& rules, LCID lcid, std::u16string_view tableName) {
  const LANGID language = LANGIDFROMLCID(lcid);
  if (!tableName.empty()) {
    const std::u16string key = std::u16string(rules.offsetKeyPrefix) + std::u16string(tableName);
    // A value under the table's key, named by the full language identifier and then by its
    // primary-default form, wins over the built-in table.
    for (LANGID named : {language, PrimaryDefault(lcid)}) {
      if (auto value = ReadDword(key, Decimal(named))) return static_cast<LONG>(*value);
    }
  }
  // Without a registry value the built-in row for either form is used; a language with neither
  // gets offset 0, the unshifted identifiers.
  for (LANGID builtIn : {language, PrimaryDefault(lcid)}) {
    const LONG offset = BuiltInOffset(rules, builtIn);
    if (offset >= 0) return offset;
  }
  return 0;
}

}  // namespace

std::optional<std::u16string> LanguageAbbreviation(LCID lcid) {
  WCHAR name[16] = {};
  // The returned count includes the terminator, so 1 or less means an unknown locale or an empty
  // name.
  if (GetLocaleInfoW(lcid, LOCALE_SABBREVLANGNAME, name, 16) <= 1) return std::nullopt;
  return std::u16string(name);
}

// Order: the configured LanguageID and its primary default, the user's locale and its primary
// default, DefaultLanguageID, then 1033; duplicates are kept.
std::vector<LCID> CandidateLanguages(const LanguageRules& rules) {
  std::vector<LCID> candidates;
  auto add = [&](LCID lcid) {
    // A language is kept only while fewer than 8 are listed and the system can name it.
    if (candidates.size() < kMaxCandidates && LanguageAbbreviation(lcid)) candidates.push_back(lcid);
  };
  const std::u16string key(rules.settingsKey);
  if (auto configured = ReadDword(key, u"LanguageID")) {
    // Only the low 16 bits of the configured value are used, while DefaultLanguageID below is
    // taken whole.
    add(*configured & 0xFFFF);
    add(PrimaryDefault(*configured));
  }
  const LCID user = GetUserDefaultLCID();
  add(user);
  add(PrimaryDefault(user));
  if (auto fallback = ReadDword(key, u"DefaultLanguageID")) add(*fallback);
  // 1033 is appended without the abbreviation check, and only when a slot is left.
  if (candidates.size() < kMaxCandidates) candidates.push_back(kEnglishUs);
  return candidates;
}

std::vector<std::u16string> LanguageFileNames(const LanguageRules& rules, std::u16string_view pattern,
                                              bool includePattern) {
  std::vector<std::u16string> names;
  if (includePattern) names.emplace_back(pattern);
  std::vector<std::u16string> abbreviations;
  for (LCID lcid : CandidateLanguages(rules)) {
    if (auto abbreviation = LanguageAbbreviation(lcid)) abbreviations.push_back(*abbreviation);
  }
  const std::u16string local = Substitute(pattern, u"LOC");
  auto add = [&](std::u16string name) {
    if (rules.triesEachNameOnce && std::find(names.begin(), names.end(), name) != names.end()) return;
    names.push_back(std::move(name));
  };
  for (const auto& abbreviation : abbreviations) {
    add(Substitute(pattern, abbreviation));
    if (rules.locAfterEachCandidate) add(local);
  }
  if (rules.twoLetterPass) {
    for (const auto& abbreviation : abbreviations) {
      // These two-letter names are appended directly, so triesEachNameOnce does not apply to them.
      if (abbreviation.size() == 3) names.push_back(Substitute(pattern, abbreviation.substr(0, 2)));
    }
  }
  if (!rules.locAfterEachCandidate) add(local);
  return names;
}

std::optional<std::u16string> PatternOverride(const LanguageRules& rules, std::u16string_view pattern) {
  HKEY opened = nullptr;
  const std::u16string key(rules.settingsKey);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return std::nullopt;
  // One zeroed WCHAR more than the limit, so a value that fills the limit still ends in zeros.
  std::vector<BYTE> data(rules.patternValueBytes + sizeof(WCHAR), 0);
  DWORD type = 0, size = rules.patternValueBytes;
  const std::u16string name(pattern);
  const LONG status =
      rules.narrowPatternValue
          ? RegQueryValueExA(opened, vdplatform::WideToMultiByte(name).c_str(), nullptr, &type, data.data(), &size)
          : RegQueryValueExW(opened, name.c_str(), nullptr, &type, data.data(), &size);
  RegCloseKey(opened);
  // A value too long for the buffer is ignored; one without a terminator gets one.
  if (status != ERROR_SUCCESS || type != REG_SZ || size <= 1) return std::nullopt;
  size = std::min(size, rules.patternValueBytes);
  std::u16string value;
  if (rules.narrowPatternValue) {
    value = vdplatform::MultiByteToWide(std::string(reinterpret_cast<const char*>(data.data()), size).c_str());
  } else {
    value.assign(reinterpret_cast<const char16_t*>(data.data()), size / sizeof(WCHAR));
    // Cut at the first zero so a stored terminator and any trailing zeros are dropped.
    value.resize(std::char_traits<char16_t>::length(value.c_str()));
  }
  if (value.empty()) return std::nullopt;
  return value;
}

LONG BuiltInOffset(const LanguageRules& rules, LANGID language) {
  // The row count caps the search, so rules with 24 rows never reach the 25th language.
  const size_t rows = std::min(rules.builtInOffsetRows, std::size(kBuiltInOffsets));
  for (size_t i = 0; i < rows; ++i) {
    if (kBuiltInOffsets[i].first == language) return kBuiltInOffsets[i].second;
  }
  return -1;
}

// At most 8 candidates exist, so each gets a selector and unused slots keep kEndOfList, which ends
// ForEachSelector.
Registration MakeRegistration(const LanguageRules& rules, HMODULE module, std::u16string_view tableName) {
  Registration made;
  made.module = module;
  const auto candidates = CandidateLanguages(rules);
  // More than one language for the first resource makes kind 1, whose selectors are the candidate
  // LCIDs themselves.
  made.kind = LanguagesOfFirstResource(module) > 1 ? 1 : 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    made.selectors[i] = made.kind == 1 ? static_cast<LONG>(candidates[i]) : OffsetFor(rules, candidates[i], tableName);
  }
  return made;
}

// An existing entry for the same module is overwritten rather than duplicated; a free slot is one
// whose module is null.
bool RegistrationTable::Add(const Registration& entry) {
  std::lock_guard guard(lock_);
  Registration* slot = nullptr;
  for (Registration& candidate : entries_) {
    if (candidate.module == entry.module) slot = &candidate;
  }
  for (Registration& candidate : entries_) {
    if (!slot && !candidate.module) slot = &candidate;
  }
  if (!slot) return false;
  *slot = entry;
  return true;
}

void RegistrationTable::Remove(HMODULE module) {
  std::lock_guard guard(lock_);
  for (Registration& entry : entries_) {
    if (module && entry.module == module) entry = Registration{};
  }
}

void RegistrationTable::Clear() {
  std::lock_guard guard(lock_);
  entries_.fill(Registration{});
}

std::optional<Registration> RegistrationTable::Find(HMODULE module) const {
  std::lock_guard guard(lock_);
  // A null module finds nothing even though free slots hold null, so callers treat it as
  // unregistered.
  if (!module) return std::nullopt;
  for (const Registration& entry : entries_) {
    if (entry.module == module) return entry;
  }
  return std::nullopt;
}

// Returns the previous locale so ForEachSelector can restore it after each kind-1 attempt.
LCID SwitchThreadLocale(LCID locale) {
  const LCID previous = GetThreadLocale();
  SetThreadLocale(locale);
  return previous;
}

ULONG_PTR ShiftedResourceId(ULONG_PTR id, LONG offset) {
  const LONG shifted = static_cast<LONG>(id) + offset;
  // For example id 101 with offset 7000 gives 7101, while id 60000 with offset 7000 gives 67000,
  // outside 0..0xFFFF, hence 0.
  return shifted >= 0 && shifted <= 0xFFFF ? static_cast<ULONG_PTR>(shifted) : 0;
}

}  // namespace vdloader
