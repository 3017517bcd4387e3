// TranslateRGBBitmapBits: rows of RGB pixels matched to RGB in place or into a second buffer.
#pragma once

#include "color/include/color_module.h"

namespace vdcolor {

BOOL TranslateBitmapBits(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes,
                         BYTE* output);

}  // namespace vdcolor
