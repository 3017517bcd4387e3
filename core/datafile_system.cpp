// The machine facts the data-file readers need, asked of the platform.
#include "core/datafile_system.h"

#include "core/datafile_model.h"
#include "core/datafile_syntax.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"

namespace vdcore {

std::optional<std::u16string> ModulePath(HINSTANCE module) {
  if (module == nullptr) return std::nullopt;
  WCHAR path[MAX_PATH];
  // A path cut to the buffer (length MAX_PATH) would name another folder: treated as unknown.
  DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return std::u16string(path, length);
}

std::u16string SystemFolder() {
  WCHAR folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::u16string(folder, length);
}

INT UserCountryCode() {
  WCHAR text[16];
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 16) <= 0) return 1;
  return ParseNumber(text);
}

// The version information of the system's USER.EXE carries the language the system was
// installed in; that is the system's default UI language, with the system's ANSI code page.
bool JapaneseSystem() { return GetSystemDefaultUILanguage() == 1041 && GetACP() == 932; }

ModelReadEnvironment CurrentModelReadEnvironment() {
  ModelReadEnvironment environment;
  environment.countryCode = UserCountryCode();
  environment.japaneseSystem = JapaneseSystem();
  return environment;
}

}  // namespace vdcore
