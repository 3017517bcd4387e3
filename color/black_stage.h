// Black stage of the colour step: black generation, under-colour removal, ink limit and the
// output curves, applied to rows of CMYK pixels in place. Tables come from the transform image.
#pragma once

#include <cstdint>

#include "color/include/color_module.h"

namespace vdcolor {

// 65,536 / n rounded to nearest for n = 2..255; entries 0 and 1 hold 65,535.
extern const uint16_t kReciprocal[256];

// K for C, M, Y from the {kSaturated, kNeutral} table.
uint8_t GenerateBlack(const uint8_t* blackGenTable, uint8_t c, uint8_t m, uint8_t y);
// Takes the grey part out of C, M, Y (in place).
void RemoveUnderColour(uint8_t* cmy);
// Lowers C, M, Y so that C + M + Y + K stays within the table's limit for K.
void LimitInk(const uint16_t* inkLimitTable, uint8_t* cmyk);

// The whole stage over `count` pixels in place.
void ApplyBlackStage(const ColorTransformImage& image, uint8_t* pixels, int count);

}  // namespace vdcolor
