// Reading the pixels of the engine bitmaps GDI hands the drawing hooks (sources, patterns,
// masks): the raw value of a pixel in formats of 1 to 32 bits, and a mask bit.
#pragma once

#include "platform/engine/ddi_objects.h"

namespace vdrender {

// Bits per pixel of a BMF_ format; 0 for formats the hooks do not read.
ULONG BitsPerPixel(ULONG iBitmapFormat);

// True when (x, y) lies inside the surface and its bits can be read.
inline bool PixelReadable(const SURFOBJ* pso, LONG x, LONG y) {
  return pso != nullptr && pso->pvScan0 != nullptr && x >= 0 && y >= 0 && x < pso->sizlBitmap.cx &&
         y < pso->sizlBitmap.cy;
}

// The raw value of pixel (x, y): a palette index, or the pixel's bytes with byte 0 lowest.
// 0 outside the surface.
ULONG ReadSourcePixel(const SURFOBJ* pso, LONG x, LONG y);

}  // namespace vdrender
