// Decoding of device-independent bitmap rows of every depth the stretch exports take.
#include "color/dib_source.h"

#include <cstring>

namespace vdcolor {
namespace {

// Finds the mask's lowest set bit as shift, then counts the unbroken run of set bits above it as
// bits, stopping at bit 31; 0x07E0 gives shift 5 and bits 6. A zero mask keeps both at 0, so
// MaskChannel returns 0 for it.
ChannelMask MakeMask(uint32_t mask) {
  ChannelMask m;
  m.mask = mask;
  if (mask == 0) return m;
  while (!(mask & (1u << m.shift))) ++m.shift;
  while (m.shift + m.bits < 32 && (mask & (1u << (m.shift + m.bits)))) ++m.bits;
  return m;
}

// Copies four bytes in host byte order, so p needs no 4-byte alignment.
uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Takes a 5-bit channel already moved to bits 3 to 7 of a byte: 0xF8, the full channel, becomes
// 255, and any other value stays as it is, so 0x80 remains 0x80.
uint8_t FiveBits(uint32_t v) { return v == 0xF8 ? 255 : static_cast<uint8_t>(v); }

}  // namespace

bool DescribeDib(const BITMAPINFO* info, DibFormat* format) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  DibFormat f;
  f.bitCount = h.biBitCount;
  f.width = h.biWidth;
  // Widened to 64 bits before negating, so a top-down height becomes positive without 32-bit
  // overflow.
  f.height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  f.bottomUp = h.biHeight > 0;
  // Each row is padded to a multiple of 32 bits: 33 pixels at 1 bit give (33 + 31) / 32 x 4 = 8
  // bytes.
  f.rowBytes = static_cast<size_t>((f.width * f.bitCount + 31) / 32 * 4);
  // Always taken sizeof(BITMAPINFOHEADER) bytes past info, whatever biSize holds.
  f.colorTable = reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
  f.rgbByteOrder = h.biBitCount == 24 && h.biCompression == BI_RGB_BYTEORDER;
  f.bitFields = (h.biBitCount == 16 || h.biBitCount == 32) && h.biCompression == BI_BITFIELDS;
  if (f.bitFields) {
    for (int i = 0; i < 3; ++i) f.masks[i] = MakeMask(Read32(f.colorTable + 4 * i));
  }
  *format = f;
  return true;
}

uint8_t MaskChannel(const ChannelMask& m, uint32_t value) {
  if (m.bits == 0) return 0;
  const uint32_t v = (value & m.mask) >> m.shift;
  // A channel with every mask bit set maps to 255; otherwise the value is shifted up or down to 8
  // bits, so 6-bit 0x20 becomes 0x80 and 10-bit 0x008 becomes 0x02.
  if (v == m.mask >> m.shift) return 255;
  return static_cast<uint8_t>(m.bits <= 8 ? v << (8 - m.bits) : v >> (m.bits - 8));
}

const uint8_t* DibRow(const DibFormat& f, const uint8_t* bits, int64_t row) {
  // Bottom-up images store the last logical row first: with height 2, logical row 0 is stored row
  // 1.
  const int64_t stored = f.bottomUp ? f.height - 1 - row : row;
  return bits + static_cast<size_t>(stored) * f.rowBytes;
}

void UnpackSpan(const DibFormat& f, const uint8_t* row, int64_t first, int64_t count, const uint8_t* palette,
                uint8_t* out) {
  const int64_t end = first + count;
  switch (f.bitCount) {
    case 1:
      for (int64_t x = first; x < end; ++x, out += 4) {
        // The leftmost pixel is the most significant bit: column 9 is bit 6 of byte 1.
        const uint32_t index = (row[x >> 3] >> (7 - (x & 7))) & 1;
        std::memcpy(out, palette + 4 * index, 4);
      }
      break;
    case 4:
      for (int64_t x = first; x < end; ++x, out += 4) {
        const uint8_t byte = row[x >> 1];
        const uint32_t index = (x & 1) ? byte & 0x0F : byte >> 4;
        std::memcpy(out, palette + 4 * index, 4);
      }
      break;
    case 8:
      for (int64_t x = first; x < end; ++x, out += 4) std::memcpy(out, palette + 4 * row[x], 4);
      break;
    case 16:
      for (int64_t x = first; x < end; ++x, out += 4) {
        const uint32_t v = uint32_t{row[2 * x]} | (uint32_t{row[2 * x + 1]} << 8);
        if (f.bitFields) {
          out[0] = MaskChannel(f.masks[0], v);
          out[1] = MaskChannel(f.masks[1], v);
          out[2] = MaskChannel(f.masks[2], v);
        } else {
          // 5-5-5 keeps red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; each shift lands
          // its channel on bits 3 to 7, so 0x4210 gives 0x80 for all three.
          out[0] = FiveBits((v >> 7) & 0xF8);
          out[1] = FiveBits((v >> 2) & 0xF8);
          out[2] = FiveBits((v << 3) & 0xF8);
        }
        out[3] = 0;
      }
      break;
    case 24: {
      // Plain 24-bit rows store blue, green, red; BI_RGB_BYTEORDER rows store red first.
      const int red = f.rgbByteOrder ? 0 : 2;
      const int blue = 2 - red;
      const uint8_t* p = row + 3 * first;
      for (int64_t x = first; x < end; ++x, out += 4, p += 3) {
        out[0] = p[red];
        out[1] = p[1];
        out[2] = p[blue];
        out[3] = 0;
      }
      break;
    }
    case 32:
      for (int64_t x = first; x < end; ++x, out += 4) {
        const uint32_t v = Read32(row + 4 * x);
        if (f.bitFields) {
          out[0] = MaskChannel(f.masks[0], v);
          out[1] = MaskChannel(f.masks[1], v);
          out[2] = MaskChannel(f.masks[2], v);
        } else {
          // Without masks, red is bits 16 to 23 of the value and blue bits 0 to 7.
          out[0] = static_cast<uint8_t>(v >> 16);
          out[1] = static_cast<uint8_t>(v >> 8);
          out[2] = static_cast<uint8_t>(v);
        }
        out[3] = 0;
      }
      break;
  }
}

}  // namespace vdcolor
