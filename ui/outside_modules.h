// The optional helper modules the settings library loads by name from its own folder: the name
// comes from a data-file key of the model (or "General"), with a built-in default.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/kernel/modules.h"

namespace vdui {

// The module named by data-file key `key` (a DriverSettingKey) for `modelName`, else `fallback`,
// loaded from the library's folder. When `retryDefault` is set and the configured name does not
// load, the default name is tried too. NULL when nothing loads.
HMODULE LoadHelperModule(UINT key, const WCHAR* modelName, const WCHAR* fallback, bool retryDefault = false);

// Binds an export; false when it is missing.
template <typename Fn>
bool BindExport(HMODULE module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  return out != nullptr;
}

}  // namespace vdui
