// The enhancement of one image held in memory: luminance and chrominance, the S-shaped tone
// curve on the luminance, sharpening, and back to blue, green, red.
#pragma once

#include <cstdint>

namespace vdenhance {

// Tone curve value of integer luminance 0..255.
float ToneCurve(int luminance);

// Enhances width x height pixels of (blue, green, red) bytes, rows top-down, in place. False
// when working memory runs out (the pixels are then unchanged).
bool ProcessImage(uint8_t* bgr, int32_t width, int32_t height);

}  // namespace vdenhance
