// The images the enhancement module takes: which header each export accepts, the layout of
// their rows, and the unpacking of a row into blue, green, red bytes and packing back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/bitmap.h"

namespace vdenhance {

// The accepted formats differ by export: the block-returning export takes 24-bit images and
// 32-bit byte-order images only; the two ex exports also take 32-bit BI_RGB and BI_BITFIELDS.
enum class Entry { kBlock, kEx };

enum class PixelLayout {
  kBgr24,    // B, G, R
  kRgb24,    // R, G, B
  kValue32,  // 32-bit value: red bits 16-23, green 8-15, blue 0-7
  kMasks32,  // 32-bit value read and written through three masks
};

struct ChannelMask {
  uint32_t shift = 0;  // lowest set bit
  uint32_t max = 0;    // largest channel value: the run of set bits from `shift`
};

struct ImageFormat {
  int32_t width = 0;
  int32_t height = 0;     // rows, always positive
  bool bottomUp = false;  // biHeight positive: the first stored row is the bottom one
  uint32_t bitCount = 0;
  PixelLayout layout = PixelLayout::kBgr24;
  ChannelMask masks[3];    // red, green, blue (kMasks32)
  size_t rowBytes = 0;     // 24-bit: padded to 4 bytes; 32-bit: width x 4
  size_t imageBytes = 0;   // rowBytes x height
  size_t headerBytes = 0;  // biSize, plus the three masks for BI_BITFIELDS
};

// Largest biSize taken: the largest bitmap header there is. Anything longer is refused so
// that no header copy runs far past the caller's record.
inline constexpr uint32_t kLargestHeader = 124;
// Images whose bits would not fit a 32-bit biSizeImage are refused.
inline constexpr uint64_t kLargestImageBytes = 0xFFFFFFFFull;

// Checks the header for `entry` and describes the image. False for anything refused: a format
// the export does not take, a zero or negative width, a zero height, a size too large, a mask
// without set bits, or a biSizeImage smaller than the rows the header describes.
bool DescribeImage(const BITMAPINFOHEADER* header, Entry entry, ImageFormat* format);

// Stored row of top-down row `row`.
inline size_t StoredRowOffset(const ImageFormat& f, int64_t row) {
  const int64_t stored = f.bottomUp ? f.height - 1 - row : row;
  return static_cast<size_t>(stored) * f.rowBytes;
}

// Top-down row `row` of the image as width x (blue, green, red).
void UnpackRow(const ImageFormat& format, const uint8_t* bits, int64_t row, uint8_t* bgr);

// Writes width x (blue, green, red) as top-down row `row` in the image's format. Padding bytes
// of 24-bit rows and the unused bits of 32-bit pixels are written as zero.
void PackRow(const ImageFormat& format, const uint8_t* bgr, int64_t row, uint8_t* bits);

}  // namespace vdenhance
