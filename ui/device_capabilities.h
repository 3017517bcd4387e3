// DrvDeviceCapabilities: what the printer offers (papers, sizes and names, sources, limits,
// features), answered from a DEVMODE built for the printer at the time of the call so that the
// lists follow the installed options and the model's data files. Each list is built once and
// both the count and what is written come from it.
#pragma once

#include <string>
#include <vector>

#include "platform/base/devmode.h"
#include "platform/base/types.h"

namespace vdui {

inline constexpr size_t kPaperNameChars = 64;
inline constexpr size_t kBinNameChars = 24;

struct ListedPaper {
  WORD code = 0;
  POINT size = {};  // 0.1 mm
  std::u16string name;
};
struct ListedSource {
  WORD code = 0;
  std::u16string name;
};

DWORD DeviceCapabilities(HANDLE printer, const WCHAR* deviceName, WORD index, void* output, const DEVMODEW* devmode);

// The name of a custom-size paper: every "%d" of `pattern` filled by text with the width and
// then the length (0.1 mm, one decimal; later ones left empty), followed by "mm".
std::u16string CustomSizePaperName(const std::u16string& pattern, LONG width, LONG length);

}  // namespace vdui
