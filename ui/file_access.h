// Opening the driver's shared files to every user: the built-in Users group may read and write
// them, Administrators and SYSTEM have full control. When the access list cannot be set, the
// Administrators group takes ownership (enabling the take-ownership privilege for that step
// when it is needed, and disabling it again) and the list is set again.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace vdui {

// True when the file's access list was set.
bool MakeWritableForEveryone(const std::u16string& path);

}  // namespace vdui
