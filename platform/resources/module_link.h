// What the resource functions need from the rest of the platform: the container of a module
// handle and the calling thread's language.
#pragma once

#include "platform/base/types.h"
#include "platform/resources/container.h"

namespace vdplatform {

// The parsed container of `module` (NULL = the main program), or nullptr when the handle is not
// a loaded module or the module carries no resources. Valid while the module stays loaded.
const ResourceContainer* ModuleContainer(HMODULE module);

// LANGIDFROMLCID of the calling thread's locale.
LANGID ThreadLanguage();

}  // namespace vdplatform
