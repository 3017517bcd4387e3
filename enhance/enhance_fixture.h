// Test support of the enhancement module: images made in code in every accepted format, with
// their header (and masks) and rows, and pixel access by top-down position.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "enhance/enhance.h"

namespace vdenhancetest {

struct Image {
  std::vector<uint8_t> info = std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 12, 0);
  std::vector<uint8_t> bits;

  Image(LONG width, LONG height, WORD bitCount = 24, DWORD compression = BI_RGB) {
    BITMAPINFOHEADER& h = header();
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    if (width > 0 && height != 0) bits.assign(RowBytes() * Rows(), 0);
  }
  BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
  const BITMAPINFOHEADER* Header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(info.data()); }
  void SetMasks(uint32_t red, uint32_t green, uint32_t blue) {
    std::memcpy(info.data() + 40, &red, 4);
    std::memcpy(info.data() + 44, &green, 4);
    std::memcpy(info.data() + 48, &blue, 4);
  }
  size_t Rows() { return static_cast<size_t>(header().biHeight < 0 ? -header().biHeight : header().biHeight); }
  size_t RowBytes() {
    const size_t w = static_cast<size_t>(header().biWidth);
    return header().biBitCount == 32 ? 4 * w : (w * header().biBitCount / 8 + 3) & ~size_t{3};
  }
  // Stored row of top-down row y.
  uint8_t* Row(size_t y) {
    const size_t stored = header().biHeight > 0 ? Rows() - 1 - y : y;
    return bits.data() + RowBytes() * stored;
  }
};

// Writes and reads pixels as (red, green, blue) through the image's format. 32-bit BI_RGB
// and byte-order images hold red in bits 16-23; BI_BITFIELDS images use their 8-bit masks.
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline uint32_t MaskOf(const Image& image, int channel) {
  uint32_t m;
  std::memcpy(&m, image.info.data() + 40 + 4 * channel, 4);
  return m;
}

inline int ShiftOf(uint32_t mask) {
  int s = 0;
  while (!(mask & (1u << s))) ++s;
  return s;
}

inline void Put(Image& image, size_t x, size_t y, Rgb c) {
  const BITMAPINFOHEADER& h = image.header();
  uint8_t* p = image.Row(y) + x * (h.biBitCount / 8);
  if (h.biBitCount == 24) {
    if (h.biCompression == BI_RGB_BYTEORDER) {
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    } else {
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
    }
    return;
  }
  uint32_t v;
  if (h.biCompression == BI_BITFIELDS) {
    v = uint32_t{c.r} << ShiftOf(MaskOf(image, 0)) | uint32_t{c.g} << ShiftOf(MaskOf(image, 1)) |
        uint32_t{c.b} << ShiftOf(MaskOf(image, 2));
  } else {
    v = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  }
  std::memcpy(p, &v, 4);
}

// Reads from a bits buffer laid out like `image`.
inline Rgb Get(Image& image, const std::vector<uint8_t>& bits, size_t x, size_t y) {
  const BITMAPINFOHEADER& h = image.header();
  const size_t offset = static_cast<size_t>(image.Row(y) - image.bits.data()) + x * (h.biBitCount / 8);
  const uint8_t* p = bits.data() + offset;
  if (h.biBitCount == 24) {
    return h.biCompression == BI_RGB_BYTEORDER ? Rgb{p[0], p[1], p[2]} : Rgb{p[2], p[1], p[0]};
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  if (h.biCompression == BI_BITFIELDS) {
    return {static_cast<uint8_t>(v >> ShiftOf(MaskOf(image, 0))), static_cast<uint8_t>(v >> ShiftOf(MaskOf(image, 1))),
            static_cast<uint8_t>(v >> ShiftOf(MaskOf(image, 2)))};
  }
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

inline void Fill(Image& image, Rgb c) {
  for (size_t y = 0; y < image.Rows(); ++y) {
    for (size_t x = 0; x < static_cast<size_t>(image.header().biWidth); ++x) Put(image, x, y, c);
  }
}

// A smooth colour field with some structure, so sharpening and resizing both show.
inline void Paint(Image& image) {
  for (size_t y = 0; y < image.Rows(); ++y) {
    for (size_t x = 0; x < static_cast<size_t>(image.header().biWidth); ++x) {
      const uint8_t stripe = ((x / 3 + y / 2) % 4 == 0) ? 60 : 0;
      Put(image, x, y,
          {static_cast<uint8_t>(40 + (x * 7) % 150 + stripe), static_cast<uint8_t>(200 - (y * 5) % 120),
           static_cast<uint8_t>(90 + ((x + y) * 3) % 100)});
    }
  }
}

// ZTC_img_proc_ex's output bits for `image` (empty when it returns 0).
inline std::vector<uint8_t> Enhanced(Image& image) {
  std::vector<uint8_t> out(image.bits.size(), 0xCD);
  if (vdenhance::ImgProcEx(image.Header(), image.bits.data(), nullptr, out.data()) != 1) return {};
  return out;
}

}  // namespace vdenhancetest
