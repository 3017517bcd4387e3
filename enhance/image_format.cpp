// Accepting an image header and moving rows between the image's format and the working form.
#include "enhance/image_format.h"

#include <cstring>

namespace vdenhance {
namespace {

// memcpy reads a native-order value from a byte pointer that may not be 4-aligned.
uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Write32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// The shift is the lowest set bit and max covers the run of set bits from there; set bits above a
// gap are left out. 0x03E0 gives shift 5 and max 31. A zero mask is refused before the loop, which
// would otherwise never find a set bit. A full 32-bit run gets max written out, since 1u << 32 is
// undefined.
bool MakeMask(uint32_t mask, ChannelMask* out) {
  if (mask == 0) return false;
  uint32_t shift = 0;
  while (!(mask & (1u << shift))) ++shift;
  uint32_t bits = 0;
  while (shift + bits < 32 && (mask & (1u << (shift + bits)))) ++bits;
  out->shift = shift;
  out->max = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return true;
}

// Channel value scaled to 8 bits, rounded; the largest value gives 255.
uint8_t ReadChannel(const ChannelMask& m, uint32_t value) {
  // Worked in 64 bits so v × 255 cannot wrap even when max is 0xFFFFFFFF. With max 31, a value of
  // 16 gives (4080 + 15) / 31 = 132.
  const uint64_t v = (value >> m.shift) & m.max;
  return static_cast<uint8_t>((v * 255 + m.max / 2) / m.max);
}

uint32_t WriteChannel(const ChannelMask& m, uint8_t value) {
  // Rounds to the nearest channel step: 132 with max 31 gives (4092 + 127) / 255 = 16, so 8-bit
  // round trips return the same value.
  const uint64_t v = (uint64_t{value} * m.max + 127) / 255;
  return static_cast<uint32_t>(v << m.shift);
}

}  // namespace

// Refusals are checked in order: a null header, a biSize outside 40 to 124, a plane count other
// than 1, then the format for the export, then the sizes. `format` is written only on success.
bool DescribeImage(const BITMAPINFOHEADER* header, Entry entry, ImageFormat* format) {
  if (header == nullptr) return false;
  const BITMAPINFOHEADER& h = *header;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > kLargestHeader) return false;
  if (h.biPlanes != 1) return false;
  ImageFormat f;
  f.bitCount = h.biBitCount;
  f.headerBytes = h.biSize;
  if (h.biBitCount == 24 && h.biCompression == BI_RGB) {
    f.layout = PixelLayout::kBgr24;
  } else if (h.biBitCount == 24 && h.biCompression == BI_RGB_BYTEORDER) {
    f.layout = PixelLayout::kRgb24;
  } else if (h.biBitCount == 32 && h.biCompression == BI_RGB_BYTEORDER) {
    f.layout = PixelLayout::kValue32;
  } else if (h.biBitCount == 32 && h.biCompression == BI_RGB && entry == Entry::kEx) {
    f.layout = PixelLayout::kValue32;
  } else if (h.biBitCount == 32 && h.biCompression == BI_BITFIELDS && entry == Entry::kEx) {
    f.layout = PixelLayout::kMasks32;
    // The masks are read from just past biSize bytes, so a longer header pushes them further out,
    // and the caller's record must hold 12 more bytes.
    const uint8_t* masks = reinterpret_cast<const uint8_t*>(header) + h.biSize;
    for (int c = 0; c < 3; ++c) {
      if (!MakeMask(Read32(masks + 4 * c), &f.masks[c])) return false;
    }
    f.headerBytes += 12;
  } else {
    return false;
  }
  // INT32_MIN is refused here, before the negation below could overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  f.width = h.biWidth;
  f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  f.bottomUp = h.biHeight > 0;
  // 24-bit rows round up to 4 bytes: 9 pixels give (27 + 3) & ~3 = 28. The 64-bit arithmetic keeps
  // 3 × width from wrapping.
  const uint64_t rowBytes = f.bitCount == 24 ? (uint64_t{3} * static_cast<uint32_t>(f.width) + 3) & ~uint64_t{3}
                                             : uint64_t{4} * static_cast<uint32_t>(f.width);
  // The largest product, (2^33 − 4) × (2^31 − 1) = 2^64 − 2^34 + 4, still fits 64 bits.
  const uint64_t imageBytes = rowBytes * static_cast<uint32_t>(f.height);
  if (imageBytes > kLargestImageBytes) return false;
  // A biSizeImage of zero counts as undeclared; a larger value is accepted.
  if (h.biSizeImage != 0 && h.biSizeImage < imageBytes) return false;
  f.rowBytes = static_cast<size_t>(rowBytes);
  f.imageBytes = static_cast<size_t>(imageBytes);
  *format = f;
  return true;
}

// `bits` is the image base, and the top-down `row` is mapped to its stored row. kBgr24 copies
// pixel bytes only and skips padding. kValue32 drops the top byte. The mask order (red, green,
// blue) is reversed into blue, green, red.
void UnpackRow(const ImageFormat& f, const uint8_t* bits, int64_t row, uint8_t* bgr) {
  const uint8_t* in = bits + StoredRowOffset(f, row);
  switch (f.layout) {
    case PixelLayout::kBgr24:
      std::memcpy(bgr, in, 3 * static_cast<size_t>(f.width));
      break;
    case PixelLayout::kRgb24:
      for (int32_t x = 0; x < f.width; ++x, in += 3, bgr += 3) {
        bgr[0] = in[2];
        bgr[1] = in[1];
        bgr[2] = in[0];
      }
      break;
    case PixelLayout::kValue32:
      for (int32_t x = 0; x < f.width; ++x, in += 4, bgr += 3) {
        const uint32_t v = Read32(in);
        bgr[0] = static_cast<uint8_t>(v);
        bgr[1] = static_cast<uint8_t>(v >> 8);
        bgr[2] = static_cast<uint8_t>(v >> 16);
      }
      break;
    case PixelLayout::kMasks32:
      for (int32_t x = 0; x < f.width; ++x, in += 4, bgr += 3) {
        const uint32_t v = Read32(in);
        bgr[0] = ReadChannel(f.masks[2], v);
        bgr[1] = ReadChannel(f.masks[1], v);
        bgr[2] = ReadChannel(f.masks[0], v);
      }
      break;
  }
}

// Writes exactly one stored row of rowBytes. Padding is zeroed, and each 32-bit pixel is stored
// whole from its channels alone, so bits outside them come out zero.
void PackRow(const ImageFormat& f, const uint8_t* bgr, int64_t row, uint8_t* bits) {
  uint8_t* out = bits + StoredRowOffset(f, row);
  const size_t pixelBytes = 3 * static_cast<size_t>(f.width);
  switch (f.layout) {
    case PixelLayout::kBgr24:
      std::memcpy(out, bgr, pixelBytes);
      // 0 to 3 bytes.
      std::memset(out + pixelBytes, 0, f.rowBytes - pixelBytes);
      break;
    case PixelLayout::kRgb24:
      for (int32_t x = 0; x < f.width; ++x, bgr += 3) {
        out[3 * x] = bgr[2];
        out[3 * x + 1] = bgr[1];
        out[3 * x + 2] = bgr[0];
      }
      std::memset(out + pixelBytes, 0, f.rowBytes - pixelBytes);
      break;
    case PixelLayout::kValue32:
      for (int32_t x = 0; x < f.width; ++x, bgr += 3) {
        Write32(out + 4 * x, uint32_t{bgr[0]} | uint32_t{bgr[1]} << 8 | uint32_t{bgr[2]} << 16);
      }
      break;
    case PixelLayout::kMasks32:
      for (int32_t x = 0; x < f.width; ++x, bgr += 3) {
        Write32(out + 4 * x,
                WriteChannel(f.masks[0], bgr[2]) | WriteChannel(f.masks[1], bgr[1]) | WriteChannel(f.masks[2], bgr[0]));
      }
      break;
  }
}

}  // namespace vdenhance
