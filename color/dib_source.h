// Source bitmaps of the stretch exports: what a BITMAPINFO says about its pixels, and the
// unpacking of a run of them into 4-byte pixels (R, G, B, 0, or palette entries).
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/include/color_module.h"

namespace vdcolor {

struct ChannelMask {
  uint32_t mask = 0;
  uint32_t shift = 0;  // position of the lowest set bit
  uint32_t bits = 0;   // consecutive set bits from there
};

struct DibFormat {
  uint32_t bitCount = 0;
  int64_t width = 0;
  int64_t height = 0;     // rows, always positive
  bool bottomUp = false;  // biHeight positive: the first stored row is the bottom one
  size_t rowBytes = 0;    // ((width x bitCount + 31) / 32) x 4
  bool rgbByteOrder = false;
  bool bitFields = false;
  ChannelMask masks[3];                 // red, green, blue
  const uint8_t* colorTable = nullptr;  // palette entries or masks, at byte 40 of the header
};

// Reads the header. False for a depth other than 1, 4, 8, 16, 24 or 32.
bool DescribeDib(const BITMAPINFO* info, DibFormat* format);

// A mask's channel value: the masked bits scaled to 8 bits, the full value giving 255.
uint8_t MaskChannel(const ChannelMask& mask, uint32_t value);

// Address of logical row `row` (0 = the top row of the image).
const uint8_t* DibRow(const DibFormat& format, const uint8_t* bits, int64_t row);

// Unpacks `count` pixels from column `first` of a row into 4-byte pixels. Palette formats take
// their pixels from `palette` (4 bytes per entry, already converted).
void UnpackSpan(const DibFormat& format, const uint8_t* row, int64_t first, int64_t count, const uint8_t* palette,
                uint8_t* out);

}  // namespace vdcolor
