// Candidate languages, language module search and the registration table.
#include "loader/language_loader.h"

#include <array>
#include <cstring>
#include <optional>

#include "platform/base/unicode.h"
#include "platform/kernel/files.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/registry.h"
#include "platform/resources/resources.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"

namespace vdloader {
namespace {

// Longest pattern a registry value may substitute, in bytes with its terminator.
constexpr DWORD kPatternValueBytes = 64;
constexpr LANGID kSublangDefault = 0x400;
constexpr LCID kEnglishUs = 1033;

struct LoaderState {
  HINSTANCE self = nullptr;
  HMODULE statusStrings = nullptr;
  std::array<Registration, kMaxRegistered> table{};
};

LoaderState& State() {
  static LoaderState state;
  return state;
}

// (language identifier, identifier offset)
constexpr std::pair<LANGID, LONG> kBuiltInOffsets[] = {
    {1033, 0},     {1041, 1000},  {1030, 2000},  {1043, 3000},  {2057, 4000},  {1035, 5000},
    {1036, 6000},  {1031, 7000},  {1032, 8000},  {1037, 9000},  {1040, 10000}, {1044, 11000},
    {2070, 12000}, {1034, 13000}, {1053, 14000}, {1055, 15000}, {1026, 16000}, {1029, 17000},
    {1038, 18000}, {1045, 19000}, {1049, 20000}, {1058, 21000}, {2052, 22000}, {1028, 23000},
};

LANGID PrimaryDefault(LCID lcid) { return static_cast<LANGID>((lcid & 0x3FF) | kSublangDefault); }

std::optional<std::string> Abbreviation(LCID lcid) {
  char name[16] = {};
  if (GetLocaleInfoA(lcid, LOCALE_SABBREVLANGNAME, name, sizeof name) <= 1) return std::nullopt;
  return std::string(name);
}

// A REG_DWORD value of an HKEY_LOCAL_MACHINE key; values of another type or size are ignored.
std::optional<DWORD> ReadDword(const std::string& key, const std::string& value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, data = 0, size = sizeof data;
  const LONG status = RegQueryValueExA(opened, value.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return std::nullopt;
  return data;
}

// A REG_SZ value of at most kPatternValueBytes bytes, longer than one byte. A longer value
// does not fit the buffer and is ignored.
std::optional<std::string> ReadPatternValue(const std::string& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kLanguageKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return std::nullopt;
  char data[kPatternValueBytes + 1] = {};
  DWORD type = 0, size = kPatternValueBytes;
  const LONG status = RegQueryValueExA(opened, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS || type != REG_SZ || size <= 1) return std::nullopt;
  data[std::min<DWORD>(size, kPatternValueBytes)] = 0;
  const std::string value(data);
  if (value.empty()) return std::nullopt;
  return value;
}

bool Exists(const std::string& name) {
  OFSTRUCT info = {};
  return OpenFile(name.c_str(), &info, OF_EXIST) != HFILE_ERROR;
}

// A module "NAME.DLL" is the shared object NAME.so on this platform: either file counts.
bool FileExists(const std::string& name) {
  if (Exists(name)) return true;
  if (name.size() > 4 && vdplatform::EqualNoCaseAscii(std::string_view(name).substr(name.size() - 4), ".DLL")) {
    return Exists(name.substr(0, name.size() - 4) + ".so");
  }
  return false;
}

std::string Substitute(const std::string& pattern, const std::string& text) {
  const size_t at = pattern.find("%s");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + text + pattern.substr(at + 2);
}

Registration* Entry(HMODULE module) {
  if (!module) return nullptr;
  for (Registration& entry : State().table) {
    if (entry.module == module) return &entry;
  }
  return nullptr;
}

// The first numeric resource type other than RT_VERSION, its first name and that name's
// number of languages.
struct Probe {
  LPSTR type = nullptr;
  LPSTR name = nullptr;
  std::string nameText;
  int languages = 0;
};

BOOL CALLBACK FirstType(HMODULE, LPSTR type, LONG_PTR param) {
  auto* probe = reinterpret_cast<Probe*>(param);
  if (!IS_INTRESOURCE(type) || reinterpret_cast<ULONG_PTR>(type) == VD_RT_VERSION) return TRUE;
  probe->type = type;
  return FALSE;
}
BOOL CALLBACK FirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  auto* probe = reinterpret_cast<Probe*>(param);
  if (IS_INTRESOURCE(name)) {
    probe->name = name;
  } else {
    probe->nameText = name;
    probe->name = probe->nameText.data();
  }
  return FALSE;
}
BOOL CALLBACK CountLanguage(HMODULE, LPCSTR, LPCSTR, WORD, LONG_PTR param) {
  reinterpret_cast<Probe*>(param)->languages++;
  return TRUE;
}

int LanguagesOfFirstResource(HMODULE module) {
  Probe probe;
  EnumResourceTypesA(module, FirstType, reinterpret_cast<LONG_PTR>(&probe));
  if (!probe.type) return 0;
  EnumResourceNamesA(module, probe.type, FirstName, reinterpret_cast<LONG_PTR>(&probe));
  if (!probe.name) return 0;
  EnumResourceLanguagesA(module, probe.type, probe.name, CountLanguage, reinterpret_cast<LONG_PTR>(&probe));
  return probe.languages;
}

LONG OffsetFor(LCID lcid, LPCSTR tableName) {
  const LANGID language = LANGIDFROMLCID(lcid);
  if (tableName) {
    const std::string key = std::string(kLanguageKey) + "\\0.0\\" + tableName;
    for (LANGID named : {language, PrimaryDefault(lcid)}) {
      if (auto value = ReadDword(key, std::to_string(named))) return static_cast<LONG>(*value);
    }
  }
  for (LANGID builtIn : {language, PrimaryDefault(lcid)}) {
    const LONG offset = BuiltInOffset(builtIn);
    if (offset >= 0) return offset;
  }
  return 0;
}

// Runs `attempt` with each selector of a registered module (the thread locale switched for
// kind 1, the identifier offset passed for kind 0) until it returns a nonzero result.
template <typename Result, typename Attempt>
Result ForEachSelector(const Registration& entry, Attempt attempt) {
  for (LONG selector : entry.selectors) {
    if (selector == kEndOfList) break;
    Result result{};
    if (entry.kind == 1) {
      const LCID previous = GetThreadLocale();
      SetThreadLocale(static_cast<LCID>(selector));
      result = attempt(0);
      SetThreadLocale(previous);
    } else {
      result = attempt(selector);
    }
    if (result) return result;
  }
  return Result{};
}

LPCSTR ShiftedName(LPCSTR name, LONG offset) {
  if (!IS_INTRESOURCE(name) || offset == 0) return name;
  const LONG shifted = static_cast<LONG>(reinterpret_cast<ULONG_PTR>(name)) + offset;
  return shifted >= 0 && shifted <= 0xFFFF ? MAKEINTRESOURCEA(shifted) : nullptr;
}

HRSRC FindWithSelectors(HMODULE module, LPCSTR name, LPCSTR type) {
  const Registration* entry = Entry(module);
  if (!entry) return FindResourceA(module, name, type);
  return ForEachSelector<HRSRC>(*entry, [&](LONG offset) -> HRSRC {
    LPCSTR shifted = ShiftedName(name, offset);
    return shifted ? FindResourceA(module, shifted, type) : nullptr;
  });
}

const void* LockedResource(HMODULE module, HRSRC resource) {
  return resource ? LockResource(LoadResource(module, resource)) : nullptr;
}

}  // namespace

std::vector<LCID> CandidateLanguages() {
  std::vector<LCID> candidates;
  auto add = [&](LCID lcid) {
    if (candidates.size() < kMaxCandidates && Abbreviation(lcid)) candidates.push_back(lcid);
  };
  if (auto configured = ReadDword(kLanguageKey, "LanguageID")) {
    add(*configured & 0xFFFF);
    add(PrimaryDefault(*configured));
  }
  const LCID user = GetUserDefaultLCID();
  add(user);
  add(PrimaryDefault(user));
  if (auto fallback = ReadDword(kLanguageKey, "DefaultLanguageID")) add(*fallback);
  if (candidates.size() < kMaxCandidates) candidates.push_back(kEnglishUs);
  return candidates;
}

std::vector<std::string> LanguageFileNames(const std::string& pattern, bool includePattern) {
  std::vector<std::string> names;
  if (includePattern) names.push_back(pattern);
  std::vector<std::string> abbreviations;
  for (LCID lcid : CandidateLanguages()) {
    if (auto abbreviation = Abbreviation(lcid)) abbreviations.push_back(*abbreviation);
  }
  for (const auto& abbreviation : abbreviations) names.push_back(Substitute(pattern, abbreviation));
  for (const auto& abbreviation : abbreviations) {
    if (abbreviation.size() == 3) names.push_back(Substitute(pattern, abbreviation.substr(0, 2)));
  }
  names.push_back(Substitute(pattern, "LOC"));
  return names;
}

LONG BuiltInOffset(LANGID language) {
  for (const auto& [id, offset] : kBuiltInOffsets) {
    if (id == language) return offset;
  }
  return -1;
}

const Registration* FindRegistration(HMODULE module) { return Entry(module); }

void ClearRegistrations() { State().table.fill(Registration{}); }

HMODULE StatusStringModule() { return State().statusStrings; }

void AttachProcess(HINSTANCE self) {
  State().self = self;
  ClearRegistrations();
  State().statusStrings = LoadLanguageDll("VDM01%s.DLL");
}

void DetachProcess() {
  if (State().statusStrings) FreeLibrary(State().statusStrings);
  State().statusStrings = nullptr;
}

HMODULE LoadLanguageDll(LPCSTR pattern) {
  if (!pattern || !*pattern) return nullptr;
  std::string effective = pattern;
  if (auto replaced = ReadPatternValue(pattern)) effective = *replaced;
  for (const std::string& name : LanguageFileNames(effective, true)) {
    if (!FileExists(name)) continue;
    HMODULE module = LoadLibraryA(name.c_str());
    if (reinterpret_cast<ULONG_PTR>(module) >= 32) return module;
  }
  return nullptr;
}

BOOL FreeLanguageDll(HMODULE module) {
  if (Registration* entry = Entry(module)) *entry = Registration{};
  return FreeLibrary(module);
}

HMODULE SetMultiinfTable(HMODULE module, LPCSTR tableName) {
  if (reinterpret_cast<ULONG_PTR>(module) < 32) return nullptr;
  Registration* entry = Entry(module);
  if (!entry) {
    for (Registration& slot : State().table) {
      if (!slot.module) {
        entry = &slot;
        break;
      }
    }
  }
  if (!entry) return nullptr;
  Registration made;
  made.module = module;
  const auto candidates = CandidateLanguages();
  made.kind = LanguagesOfFirstResource(module) > 1 ? 1 : 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    made.selectors[i] = made.kind == 1 ? static_cast<LONG>(candidates[i]) : OffsetFor(candidates[i], tableName);
  }
  *entry = made;
  return module;
}

int LoadLanguageString(HMODULE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const Registration* entry = Entry(module);
  if (!entry) return LoadStringA(module, id, buffer, size);
  return ForEachSelector<int>(*entry, [&](LONG offset) {
    const LONG shifted = static_cast<LONG>(id) + offset;
    return shifted >= 0 && shifted <= 0xFFFF ? LoadStringA(module, static_cast<UINT>(shifted), buffer, size) : 0;
  });
}

HMENU LoadLanguageMenu(HMODULE module, LPCSTR name) {
  if (!Entry(module)) return LoadMenuA(module, name);
  const void* menuTemplate = LockedResource(module, FindWithSelectors(module, name, RT_MENUA));
  return menuTemplate ? LoadMenuIndirectA(menuTemplate) : nullptr;
}

HWND LanguageCreateDialog(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner, DLGPROC procedure,
                          LPARAM parameter) {
  const auto* dialogTemplate =
      static_cast<const DLGTEMPLATE*>(LockedResource(module, FindWithSelectors(module, name, RT_DIALOGA)));
  return dialogTemplate ? CreateDialogIndirectParamA(instance, dialogTemplate, owner, procedure, parameter) : nullptr;
}

INT_PTR LanguageDialogBox(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner, DLGPROC procedure,
                          LPARAM parameter) {
  const auto* dialogTemplate =
      static_cast<const DLGTEMPLATE*>(LockedResource(module, FindWithSelectors(module, name, RT_DIALOGA)));
  return dialogTemplate ? DialogBoxIndirectParamA(instance, dialogTemplate, owner, procedure, parameter) : 0;
}

UINT GetLanguageResourceId(HMODULE module, UINT id, LPCSTR type) {
  const Registration* entry = Entry(module);
  if (!entry || entry->kind != 0) return id;
  for (LONG offset : entry->selectors) {
    if (offset == kEndOfList) break;
    const LONG shifted = static_cast<LONG>(id) + offset;
    if (shifted < 0 || shifted > 0xFFFF) continue;
    if (FindResourceA(module, MAKEINTRESOURCEA(shifted), type)) return static_cast<UINT>(shifted);
  }
  return id;
}

UINT FindFirstResource(HMODULE module, LPCSTR name, LPCSTR type) {
  if (!name) return 0;
  const Registration* entry = Entry(module);
  LPCSTR lookedUp = name;
  if (entry && entry->kind == 0 && entry->selectors[0] != kEndOfList) lookedUp = ShiftedName(name, entry->selectors[0]);
  if (!lookedUp || !FindResourceA(module, lookedUp, type)) return 0;
  return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lookedUp));
}

int GetHelpFileName(LPCSTR pattern, LPSTR out) {
  if (!pattern) return 0;
  bool found = false;
  std::string last;
  for (const std::string& name : LanguageFileNames(pattern, false)) {
    last = name;
    if (FileExists(name)) {
      found = true;
      break;
    }
  }
  if (out) {
    // The name is written into a MAX_PATH buffer at most.
    const size_t copied = std::min(last.size(), static_cast<size_t>(MAX_PATH - 1));
    std::memcpy(out, last.data(), copied);
    out[copied] = 0;
  }
  return found ? 1 : 0;
}

}  // namespace vdloader
