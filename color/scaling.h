// Bilinear enlargement while screening: a buffer of RGBX rows matched to CMYK and interpolated
// onto a larger grid of output pixels, written as four planes.
#pragma once

#include "color/include/color_module.h"

namespace vdcolor {

// Returns 1, or 0 on failure (or when the first row's colour step fails).
DWORD ScaleToBinary(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes, BYTE* output,
                    const ScreenSet* screens, DWORD flags, LONG outputWidth, LONG outputHeight);

}  // namespace vdcolor
