// Pixel reads of engine bitmaps.
#include "render/surface_pixels.h"

namespace vdrender {

ULONG BitsPerPixel(ULONG iBitmapFormat) {
  switch (iBitmapFormat) {
    case BMF_1BPP:
      return 1;
    case BMF_4BPP:
      return 4;
    case BMF_8BPP:
      return 8;
    case BMF_16BPP:
      return 16;
    case BMF_24BPP:
      return 24;
    case BMF_32BPP:
      return 32;
    default:
      return 0;
  }
}

ULONG ReadSourcePixel(const SURFOBJ* pso, LONG x, LONG y) {
  if (!PixelReadable(pso, x, y)) return 0;
  // The row offset is computed in 64 bits so that y times lDelta cannot overflow LONG; a negative
  // lDelta walks rows backwards from pvScan0.
  const BYTE* row = static_cast<const BYTE*>(pso->pvScan0) + static_cast<LONGLONG>(y) * pso->lDelta;
  switch (pso->iBitmapFormat) {
    case BMF_1BPP:
      // The leftmost pixel is the byte's most significant bit: x = 10 reads bit 5 of byte 1.
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case BMF_4BPP:
      // An even x reads the high nibble and an odd x reads the low one.
      return (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 0x0F);
    case BMF_8BPP:
      return row[x];
    case BMF_16BPP:
      return row[2 * x] | (row[2 * x + 1] << 8);
    case BMF_24BPP:
      // Byte 0 becomes the lowest byte of the result.
      return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<ULONG>(row[3 * x + 2]) << 16);
    case BMF_32BPP:
      return row[4 * x] | (row[4 * x + 1] << 8) | (static_cast<ULONG>(row[4 * x + 2]) << 16) |
             (static_cast<ULONG>(row[4 * x + 3]) << 24);
    default:
      return 0;
  }
}

}  // namespace vdrender
