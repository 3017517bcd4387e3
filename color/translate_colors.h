// TranslateColors: arrays of 16-bit COLOR values through the colour step, and the 16-to-8-bit
// reduction it rounds with.
#pragma once

#include <cstdint>

#include "color/include/color_module.h"

namespace vdcolor {

// 16-bit channel to 8 bits: v div 257, plus one when the remainder exceeds 127.
uint8_t ReduceChannel(uint16_t value);
// COLORTYPE to colour-space signature (0 for types without one).
uint32_t SpaceOfColorType(COLORTYPE type);

BOOL TranslateColorArray(HANDLE transform, const COLOR* input, DWORD count, COLORTYPE inputType, COLOR* output,
                         COLORTYPE outputType);

}  // namespace vdcolor
