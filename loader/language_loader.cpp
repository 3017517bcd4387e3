// The status loader's ANSI front end of the shared language-module mechanism.
#include "loader/language_loader.h"

#include <array>
#include <cstring>
#include <optional>

#include "platform/base/codepage.h"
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

// Every shared call in this file is given the status loader's rules.
const LanguageRules& Rules() { return kStatusLoaderLanguageRules; }

struct LoaderState {
  HINSTANCE self = nullptr;
  HMODULE statusStrings = nullptr;
  RegistrationTable table;
};

// A function-local static, created on first use and shared by all threads; the registration table
// inside carries its own lock.
LoaderState& State() {
  static LoaderState state;
  return state;
}

std::string Narrow(const std::u16string& text) { return vdplatform::WideToMultiByte(text); }
std::u16string Wide(const std::string& text) { return vdplatform::MultiByteToWide(text); }

bool Exists(const std::string& name) {
  OFSTRUCT info = {};
  return OpenFile(name.c_str(), &info, OF_EXIST) != HFILE_ERROR;
}

// A module "NAME.DLL" is the shared object NAME.so on this platform: either file counts.
bool FileExists(const std::string& name) {
  if (Exists(name)) return true;
  // The suffix is compared without case, so "x.dll" is also tried as "x.so".
  if (name.size() > 4 && vdplatform::EqualNoCaseAscii(std::string_view(name).substr(name.size() - 4), ".DLL")) {
    return Exists(name.substr(0, name.size() - 4) + ".so");
  }
  return false;
}

LPCSTR ShiftedName(LPCSTR name, LONG offset) {
  // String names and offset 0 pass through unchanged; a numeric name shifted out of range becomes
  // null, which callers treat as not found.
  if (!IS_INTRESOURCE(name) || offset == 0) return name;
  const ULONG_PTR shifted = ShiftedResourceId(reinterpret_cast<ULONG_PTR>(name), offset);
  return shifted ? MAKEINTRESOURCEA(shifted) : nullptr;
}

HRSRC FindWithSelectors(HMODULE module, LPCSTR name, LPCSTR type) {
  const auto entry = State().table.Find(module);
  // Unregistered modules are searched by the name as given.
  if (!entry) return FindResourceA(module, name, type);
  // Kind 1 tries the unshifted name under each candidate thread locale; kind 0 tries the name
  // moved by each candidate's offset.
  return ForEachSelector<HRSRC>(*entry, [&](LONG offset) -> HRSRC {
    LPCSTR shifted = ShiftedName(name, offset);
    return shifted ? FindResourceA(module, shifted, type) : nullptr;
  });
}

const void* LockedResource(HMODULE module, HRSRC resource) {
  return resource ? LockResource(LoadResource(module, resource)) : nullptr;
}

}  // namespace

std::vector<LCID> CandidateLanguages() { return vdloader::CandidateLanguages(Rules()); }

std::vector<std::string> LanguageFileNames(const std::string& pattern, bool includePattern) {
  std::vector<std::string> names;
  for (const auto& name : vdloader::LanguageFileNames(Rules(), Wide(pattern), includePattern)) {
    names.push_back(Narrow(name));
  }
  return names;
}

LONG BuiltInOffset(LANGID language) { return vdloader::BuiltInOffset(Rules(), language); }

std::optional<Registration> FindRegistration(HMODULE module) { return State().table.Find(module); }

void ClearRegistrations() { State().table.Clear(); }

HMODULE StatusStringModule() { return State().statusStrings; }

void AttachProcess(HINSTANCE self) {
  State().self = self;
  // Registrations from an earlier attach are dropped before the status-string module is searched.
  ClearRegistrations();
  State().statusStrings = LoadLanguageDll("VDM01%s.DLL");
}

// Only the status-string module is freed; registrations stay until the next attach or until their
// own module is freed.
void DetachProcess() {
  if (State().statusStrings) FreeLibrary(State().statusStrings);
  State().statusStrings = nullptr;
}

HMODULE LoadLanguageDll(LPCSTR pattern) {
  if (!pattern || !*pattern) return nullptr;
  std::string effective = pattern;
  // A registry value named by the pattern replaces it before expansion, and the replacement is
  // then expanded in its place.
  if (auto replaced = PatternOverride(Rules(), Wide(pattern))) effective = Narrow(*replaced);
  for (const std::string& name : LanguageFileNames(effective, true)) {
    // Existence is checked first, so missing names are skipped without a load attempt.
    if (!FileExists(name)) continue;
    HMODULE module = LoadLibraryA(name.c_str());
    // Handles below 32 count as failures and the next name is tried.
    if (reinterpret_cast<ULONG_PTR>(module) >= 32) return module;
  }
  return nullptr;
}

BOOL FreeLanguageDll(HMODULE module) {
  // The registration is dropped before the library is freed, so a module later loaded at the same
  // handle is not seen as registered.
  State().table.Remove(module);
  return FreeLibrary(module);
}

HMODULE SetMultiinfTable(HMODULE module, LPCSTR tableName) {
  if (reinterpret_cast<ULONG_PTR>(module) < 32) return nullptr;
  // A null table name becomes empty, which skips the registry offsets and uses only the built-in
  // ones.
  const Registration made = MakeRegistration(Rules(), module, tableName ? Wide(tableName) : std::u16string());
  return State().table.Add(made) ? module : nullptr;
}

int LoadLanguageString(HMODULE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Emptied first so a failed search leaves an empty string.
  buffer[0] = 0;
  const auto entry = State().table.Find(module);
  // Unregistered or null modules load the identifier as given.
  if (!entry) return LoadStringA(module, id, buffer, size);
  return ForEachSelector<int>(*entry, [&](LONG offset) {
    const ULONG_PTR shifted = ShiftedResourceId(id, offset);
    return shifted ? LoadStringA(module, static_cast<UINT>(shifted), buffer, size) : 0;
  });
}

HMENU LoadLanguageMenu(HMODULE module, LPCSTR name) {
  // Only unregistered modules go straight to LoadMenuA; registered ones build from the template
  // found through the selectors.
  if (!State().table.Find(module)) return LoadMenuA(module, name);
  const void* menuTemplate = LockedResource(module, FindWithSelectors(module, name, RT_MENUA));
  return menuTemplate ? LoadMenuIndirectA(menuTemplate) : nullptr;
}

HWND LanguageCreateDialog(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner, DLGPROC procedure,
                          LPARAM parameter) {
  // Both dialog functions build from a template found through FindWithSelectors and return null or
  // 0 when none is found.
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
  const auto entry = State().table.Find(module);
  // Kind 1 and unregistered modules have no offsets, so the identifier comes back unchanged, as
  // does one found under no candidate offset.
  if (!entry || entry->kind != 0) return id;
  for (LONG offset : entry->selectors) {
    if (offset == kEndOfList) break;
    const ULONG_PTR shifted = ShiftedResourceId(id, offset);
    if (shifted && FindResourceA(module, MAKEINTRESOURCEA(shifted), type)) return static_cast<UINT>(shifted);
  }
  return id;
}

UINT FindFirstResource(HMODULE module, LPCSTR name, LPCSTR type) {
  if (!name) return 0;
  const auto entry = State().table.Find(module);
  LPCSTR lookedUp = name;
  // Only the first candidate's offset is applied; later candidates are not tried.
  if (entry && entry->kind == 0 && entry->selectors[0] != kEndOfList) lookedUp = ShiftedName(name, entry->selectors[0]);
  if (!lookedUp || !FindResourceA(module, lookedUp, type)) return 0;
  // The result is the name actually found, shifted or not, as UINT, and 0 when it is missing.
  return static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lookedUp));
}

int GetHelpFileName(LPCSTR pattern, LPSTR out) {
  if (!pattern) return 0;
  bool found = false;
  std::string last;
  // Unlike LoadLanguageDll, no pattern override applies and the pattern itself is not among the
  // names.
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
