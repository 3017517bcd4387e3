// Pixel access by format.
#include "platform/engine/pixel.h"

namespace vdplatform::engine {
namespace {

// Row y starts at pvScan0 plus y strides. The product is taken in ptrdiff_t so that a large y
// times lDelta does not overflow LONG, and a negative lDelta steps through rows backwards.
BYTE* Row(const SURFOBJ* pso, LONG y) {
  return static_cast<BYTE*>(pso->pvScan0) + static_cast<ptrdiff_t>(y) * pso->lDelta;
}

}  // namespace

// The 0 for an unknown format is what makes IsDrawable refuse the surface and PixelValueMask
// return 0.
int BitsPerPixel(ULONG format) {
  switch (format) {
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

ULONG PixelValueMask(ULONG format) {
  const int bits = BitsPerPixel(format);
  // 32 bits is handled apart because 1u << 32 is undefined. Otherwise 4 bits gives 0x0F and 24
  // bits gives 0xFFFFFF.
  return bits >= 32 ? 0xFFFFFFFFu : (bits == 0 ? 0 : ((1u << bits) - 1));
}

bool IsDrawable(const SURFOBJ* pso) {
  return pso != nullptr && pso->pvScan0 != nullptr && BitsPerPixel(pso->iBitmapFormat) != 0 && pso->sizlBitmap.cx > 0 &&
         pso->sizlBitmap.cy > 0;
}

RECTL SurfaceBounds(const SURFOBJ* pso) { return RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy}; }

ULONG ReadPixel(const SURFOBJ* pso, LONG x, LONG y) {
  const BYTE* row = Row(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_1BPP:
      // Eight pixels per byte with x 0 in the top bit. For example, x 10 is bit 5 of byte 1.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP:
      // Two pixels per byte: even x in the high nibble, odd x in the low one.
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case BMF_8BPP:
      return row[x];
    case BMF_16BPP:
      return row[2 * x] | (row[2 * x + 1] << 8);
    case BMF_24BPP:
      // The top byte is cast before shifting. This keeps a shift by 24 of a byte of 0x80 or more
      // out of signed int.
      return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<ULONG>(row[3 * x + 2]) << 16);
    case BMF_32BPP:
      return row[4 * x] | (row[4 * x + 1] << 8) | (static_cast<ULONG>(row[4 * x + 2]) << 16) |
             (static_cast<ULONG>(row[4 * x + 3]) << 24);
    // Unknown formats read as 0.
    default:
      return 0;
  }
}

void WritePixel(SURFOBJ* pso, LONG x, LONG y, ULONG value) {
  BYTE* row = Row(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_1BPP: {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      // Only x's own bit is set or cleared. The other seven pixels sharing the byte keep their
      // values.
      row[x >> 3] = (value & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case BMF_4BPP:
      if (x & 1) {
        // The even neighbour in the high nibble is kept, and only the low four bits of value are
        // stored.
        row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0xF0) | (value & 0x0F));
      } else {
        row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0x0F) | ((value & 0x0F) << 4));
      }
      break;
    case BMF_8BPP:
      // Bits above the format's width are dropped; callers mask their values first.
      row[x] = static_cast<BYTE>(value);
      break;
    case BMF_16BPP:
      row[2 * x] = static_cast<BYTE>(value);
      row[2 * x + 1] = static_cast<BYTE>(value >> 8);
      break;
    case BMF_24BPP:
      row[3 * x] = static_cast<BYTE>(value);
      row[3 * x + 1] = static_cast<BYTE>(value >> 8);
      row[3 * x + 2] = static_cast<BYTE>(value >> 16);
      break;
    case BMF_32BPP:
      // Byte i takes bits 8i..8i+7 of value, little-endian as ReadPixel assembles it.
      for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<BYTE>(value >> (8 * i));
      break;
    default:
      break;
  }
}

// The format is switched on once per run. 8 and 24 bits walk the bytes directly, and every other
// format falls back to ReadPixel for each pixel, so results match single reads.
void ReadRow(const SURFOBJ* pso, LONG x, LONG y, LONG count, ULONG* values) {
  const BYTE* row = Row(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_8BPP:
      for (LONG i = 0; i < count; ++i) values[i] = row[x + i];
      break;
    case BMF_24BPP: {
      // Pointer to pixel x, with the offset in ptrdiff_t as Row does.
      const BYTE* p = row + 3 * static_cast<ptrdiff_t>(x);
      for (LONG i = 0; i < count; ++i, p += 3) values[i] = p[0] | (p[1] << 8) | (static_cast<ULONG>(p[2]) << 16);
      break;
    }
    default:
      for (LONG i = 0; i < count; ++i) values[i] = ReadPixel(pso, x + i, y);
      break;
  }
}

// As ReadRow. The fallback goes through WritePixel, so 1 and 4 bit runs leave pixels sharing a
// byte outside the run untouched.
void WriteRow(SURFOBJ* pso, LONG x, LONG y, LONG count, const ULONG* values) {
  BYTE* row = Row(pso, y);
  switch (pso->iBitmapFormat) {
    case BMF_8BPP:
      for (LONG i = 0; i < count; ++i) row[x + i] = static_cast<BYTE>(values[i]);
      break;
    case BMF_24BPP: {
      BYTE* p = row + 3 * static_cast<ptrdiff_t>(x);
      for (LONG i = 0; i < count; ++i, p += 3) {
        p[0] = static_cast<BYTE>(values[i]);
        p[1] = static_cast<BYTE>(values[i] >> 8);
        p[2] = static_cast<BYTE>(values[i] >> 16);
      }
      break;
    }
    default:
      for (LONG i = 0; i < count; ++i) WritePixel(pso, x + i, y, values[i]);
      break;
  }
}

}  // namespace vdplatform::engine
