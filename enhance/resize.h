// Resizing of three-channel images by bilinear interpolation with corner-aligned sampling:
// destination column j samples source x = j / (W2 / W), row i samples y = i / (H2 / H). Works a
// destination row at a time so that full-size images need not be held twice.
#pragma once

#include <cstdint>

#include "enhance/heap_array.h"

namespace vdenhance {

// Where each destination position of one axis samples: the source index and the fraction
// towards the next one.
struct SampleAxis {
  HeapArray<int32_t> index;
  HeapArray<double> fraction;
  int32_t from = 0;  // source size
  int32_t to = 0;    // destination size

  [[nodiscard]] bool Build(int32_t sourceSize, int32_t destinationSize);
  // Interpolation needs the next source position too.
  bool Blends(int32_t destination) const { return index[destination] + 1 < from; }
};

// Destination row from source rows m (`upper`) and m + 1 (`lower`, may be null when
// `blendRows` is false), for byte or signed 16-bit channels, three per pixel. Where a pixel
// cannot be blended on both axes the source pixel at (m, e) is copied; otherwise each value is
// the truncated bilinear blend.
void ResizeRow(const uint8_t* upper, const uint8_t* lower, bool blendRows, double fy, const SampleAxis& columns,
               uint8_t* out);
void ResizeRow(const int16_t* upper, const int16_t* lower, bool blendRows, double fy, const SampleAxis& columns,
               int16_t* out);

}  // namespace vdenhance
