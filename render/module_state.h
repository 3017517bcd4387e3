// What the rendering library keeps for the whole process: its module handle, the OS version
// read at attach and the driver path of the last enabled device (the colour, enhancement and
// JBIG modules are looked for beside it). The data-file cache and its lock live in core.
#pragma once

#include "platform/base/types.h"

namespace vdrender {

inline constexpr size_t kDriverPathChars = 260;

struct ModuleState {
  HINSTANCE hModule = nullptr;
  DWORD dwOsMajor = 5;
  WCHAR wszDriverPath[kDriverPathChars] = {};
};

ModuleState& Module();

}  // namespace vdrender
