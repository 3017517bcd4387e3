// What the data-file readers ask of the machine: the path of a loaded library, the system
// folder, the user's country code and whether the system is a Japanese one.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

namespace vdcore {

// The full path of `module`, or nullopt when it cannot be had.
std::optional<std::u16string> ModulePath(HINSTANCE module);
// The system folder, without a trailing backslash.
std::u16string SystemFolder();
// LOCALE_ICOUNTRY of the user default locale (1 when it cannot be read).
INT UserCountryCode();
// True when the version information of the system's USER.EXE is in language 1041 with code
// page 932.
bool JapaneseSystem();

}  // namespace vdcore
