// The settings library's wide front end of the shared language-module mechanism.
#include "ui/language_resources.h"

#include "core/datafile_index.h"
#include "loader/language_core.h"
#include "platform/base/unicode.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/resources/resources.h"
#include "platform/user/dialog.h"
#include "ui/process_state.h"

namespace vdui {
namespace {

using vdloader::ForEachSelector;
using vdloader::Registration;

// Every vdloader call in this file gets the same settings-library rules, so pattern overrides,
// candidate names and registrations agree.
const vdloader::LanguageRules& Rules() { return vdloader::kSettingsLibraryLanguageRules; }

// A function-local static built on first use, shared by every function here and keyed by module
// handle; ClearLanguageRegistrations empties it.
vdloader::RegistrationTable& Table() {
  static vdloader::RegistrationTable table;
  return table;
}

// NULL and any handle value up to 31 count as a failed load.
bool Loaded(HMODULE module) { return reinterpret_cast<ULONG_PTR>(module) > 31; }

// An unregistered module is searched plainly and reports `name` itself. A registered one is
// searched at `name` shifted by each of its entry's offsets. A zero from ShiftedResourceId skips
// that offset, and `foundName` receives the shifted id that matched.
HRSRC FindWithSelectors(HMODULE module, UINT name, const WCHAR* type, UINT* foundName = nullptr) {
  const auto entry = Table().Find(module);
  if (!entry) {
    if (foundName) *foundName = name;
    return FindResourceW(module, MAKEINTRESOURCEW(name), type);
  }
  return ForEachSelector<HRSRC>(*entry, [&](LONG offset) -> HRSRC {
    const ULONG_PTR shifted = vdloader::ShiftedResourceId(name, offset);
    if (!shifted) return nullptr;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(shifted), type);
    if (found && foundName) *foundName = static_cast<UINT>(shifted);
    return found;
  });
}

bool FileExists(const std::u16string& name) { return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// A pattern with '%' tries each candidate file name in turn and returns the first that loads,
// without registering it. Only a module loaded from a plain name is added to the table.
HMODULE LoadLanguageDll(const WCHAR* pattern) {
  if (!pattern || !*pattern) return nullptr;
  std::u16string effective(pattern);
  if (auto replaced = vdloader::PatternOverride(Rules(), effective)) effective = *replaced;
  if (effective.find(u'%') != std::u16string::npos) {
    for (const std::u16string& name : vdloader::LanguageFileNames(Rules(), effective, false)) {
      HMODULE module = LoadLibraryW(name.c_str());
      if (Loaded(module)) return module;
    }
    return nullptr;
  }
  HMODULE module = LoadLibraryW(effective.c_str());
  if (!Loaded(module)) return nullptr;
  // A full table leaves the module loaded and used plainly.
  Table().Add(vdloader::MakeRegistration(Rules(), module, effective));
  return module;
}

// The entry is removed before FreeLibrary, so a later module given the same handle is not read
// through stale offsets.
void FreeLanguageDll(HMODULE module) {
  if (!module) return;
  Table().Remove(module);
  FreeLibrary(module);
}

int LoadLanguageString(HMODULE module, UINT id, WCHAR* buffer, int chars) {
  if (!buffer || chars <= 0) return 0;
  // The buffer is emptied before any early return, so a caller that ignores the count still reads
  // an empty string.
  buffer[0] = 0;
  if (!module) return 0;
  const auto entry = Table().Find(module);
  if (!entry) return LoadStringW(module, id, buffer, chars);
  return ForEachSelector<int>(*entry, [&](LONG offset) {
    const ULONG_PTR shifted = vdloader::ShiftedResourceId(id, offset);
    return shifted ? LoadStringW(module, static_cast<UINT>(shifted), buffer, chars) : 0;
  });
}

std::u16string LanguageString(HMODULE module, UINT id) {
  WCHAR buffer[1024];
  // A zero or negative count gives an empty string rather than a negative length.
  const int copied = LoadLanguageString(module, id, buffer, 1024);
  return std::u16string(buffer, copied > 0 ? copied : 0);
}

UINT FindLanguageResource(HMODULE module, UINT name, const WCHAR* type) {
  UINT found = 0;
  // `found` stays 0 when no lookup succeeds. For an unregistered module a hit returns `name`
  // unchanged.
  return FindWithSelectors(module, name, type, &found) ? found : 0;
}

INT_PTR LanguageDialogBox(HINSTANCE instance, HMODULE module, UINT dialog, HWND owner, DLGPROC procedure,
                          LPARAM parameter) {
  HRSRC resource = FindWithSelectors(module, dialog, RT_DIALOG);
  // A failed find, load or lock all end in -1, the value the header promises.
  const void* locked = resource ? LockResource(LoadResource(module, resource)) : nullptr;
  if (!locked) return -1;
  return DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(locked), owner, procedure, parameter);
}

int FindLanguageFile(WCHAR* pattern) {
  if (!pattern) return 0;
  const std::u16string given(pattern);
  // Without a placeholder the pattern is only tested for existence and left as written.
  if (given.find(u'%') == std::u16string::npos) return FileExists(given) ? 1 : 0;
  for (const std::u16string& name : vdloader::LanguageFileNames(Rules(), given, false)) {
    // The name and its terminator must fit the MAX_PATH characters of `pattern`, so longer names
    // are skipped and the next candidate is tried.
    if (!FileExists(name) || name.size() >= MAX_PATH) continue;
    std::copy(name.begin(), name.end(), pattern);
    pattern[name.size()] = 0;
    return 1;
  }
  return 0;
}

std::u16string ModelModulePattern(const WCHAR* modelName, const WCHAR* key, const WCHAR* fallback) {
  WCHAR value[MAX_PATH] = {};
  // Finds the setting index whose key name matches `key` case-insensitively; if none matches, or
  // the setting is empty, `value` stays empty and the fallback is used.
  for (UINT setting = 0; setting < vdcore::kDriverSettingKeyCount; ++setting) {
    const WCHAR* name = vdcore::DriverSettingKeyName(setting);
    if (name && vdplatform::EqualNoCase(name, key)) {
      vdcore::GetDriverSetting(setting, SelfModule(), modelName, value, MAX_PATH);
      break;
    }
  }
  return LibraryFolder() + (value[0] ? std::u16string(value) : std::u16string(fallback));
}

HMODULE LoadModelStringModule(const WCHAR* modelName) {
  const std::u16string pattern = ModelModulePattern(modelName, u"StringResDLL", u"VDRXS%s.DLL");
  return LoadLanguageDll(pattern.c_str());
}

// Drops every registration without freeing the modules.
void ClearLanguageRegistrations() { Table().Clear(); }

}  // namespace vdui
