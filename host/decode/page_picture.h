// Pictures of decoded pages: the planes composed the way toner lies on white paper (cyan,
// magenta, yellow and black inks multiplying the light), a single plane alone in its ink, and
// single planes as PBM. A 600 x 1200 raster is shown at its true aspect by merging each pair
// of lines into one (half ink where only one of the two has it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/decode/plane_decoder.h"

namespace vdrx::decode {

struct RgbPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows of width * 3 bytes
};

// Composes kept-bit planes of one page; `lineMerge` is 2 for a 600 x 1200 raster, else 1.
RgbPicture ComposePage(const std::vector<PlaneBitmap>& planes, uint32_t lineMerge);

// Writes an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const RgbPicture& picture);
// Writes a binary PBM of one plane (1 = ink = black); false when the file cannot be written.
bool WritePbm(const std::string& path, const PlaneBitmap& plane);

}  // namespace vdrx::decode
