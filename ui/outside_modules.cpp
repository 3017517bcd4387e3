// Loading the helper modules from the library's folder.
#include "ui/outside_modules.h"

#include "core/datafile_index.h"
#include "platform/kernel/modules.h"
#include "ui/process_state.h"

namespace vdui {

// The configured name is read into a zeroed buffer, so an empty first character means the data
// file sets nothing for this model and the fallback name is used.
HMODULE LoadHelperModule(UINT key, const WCHAR* modelName, const WCHAR* fallback, bool retryDefault) {
  WCHAR configured[MAX_PATH] = {};
  vdcore::GetDriverSetting(key, SelfModule(), modelName, configured, MAX_PATH);
  const std::u16string folder = LibraryFolder();
  const std::u16string name = configured[0] ? std::u16string(configured) : std::u16string(fallback);
  HMODULE module = LoadLibraryW((folder + name).c_str());
  // The default is tried again only when the configured name differs from it, so the same file is
  // never loaded twice.
  if (!module && retryDefault && name != fallback) module = LoadLibraryW((folder + fallback).c_str());
  return module;
}

}  // namespace vdui
