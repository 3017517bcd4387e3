// Test support for the halftoning exports: bitmaps with their headers and colour tables,
// screen sets of uniform or hand-made matrices, and page planes that can be read back bit by bit.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "color/color_fixture.h"

namespace vdcolortest {

// A BITMAPINFO with room for a full colour table, and the pixel rows.
struct Dib {
  std::vector<uint8_t> info = std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 1024, 0);
  std::vector<uint8_t> bits;

  Dib(LONG width, LONG height, WORD bitCount, DWORD compression = BI_RGB) {
    BITMAPINFOHEADER& h = header();
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    bits.assign(RowBytes() * static_cast<size_t>(height < 0 ? -height : height), 0);
  }
  BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  size_t RowBytes() { return static_cast<size_t>((header().biWidth * header().biBitCount + 31) / 32 * 4); }
  // Stored row of logical (top-down) row y.
  uint8_t* Row(LONG y) {
    const LONG h = header().biHeight;
    const LONG stored = h > 0 ? h - 1 - y : y;
    return bits.data() + RowBytes() * static_cast<size_t>(stored);
  }
  void SetColorTableEntry(int i, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3 = 0) {
    uint8_t* e = info.data() + sizeof(BITMAPINFOHEADER) + 4 * i;
    e[0] = b0, e[1] = b1, e[2] = b2, e[3] = b3;
  }
  // 24-bit: stored blue, green, red.
  void SetRgb24(LONG x, LONG y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = Row(y) + 3 * x;
    p[0] = b, p[1] = g, p[2] = r;
  }
};

// Four matrices; each given as rows of thresholds.
struct Screens {
  std::vector<uint8_t> cells[4];
  ScreenSet set = {};

  explicit Screens(uint8_t uniform = 127, uint32_t polarity = 1) {
    for (int k = 0; k < 4; ++k) SetMatrix(k, 1, 1, {uniform});
    set.polarity = polarity;
  }
  void SetMatrix(int k, uint32_t width, uint32_t height, std::vector<uint8_t> thresholds) {
    cells[k] = std::move(thresholds);
    ScreenMatrix& m = set.matrix[k];
    m.width = width;
    m.height = height;
    m.rowBytes = width;
    m.xPhase = m.yPhase = 0;
    m.thresholds = cells[k].data();
  }
};

// Four planes of `width` x `height` pixels, filled with `fill`.
struct Planes {
  int32_t width, height, rowBytes;
  std::vector<uint8_t> data[4];
  PlaneSet set = {};

  Planes(int32_t w, int32_t h, uint8_t fill = 0) : width(w), height(h), rowBytes((w + 7) / 8) {
    for (int k = 0; k < 4; ++k) data[k].assign(static_cast<size_t>(rowBytes) * (h < 0 ? -h : h), fill);
    set.width = w;
    set.height = h;
    set.rowBytes = rowBytes;
    set.planeCount = 4;
    set.bitsPerPixel = 1;
    for (int k = 0; k < 4; ++k) set.plane[k] = data[k].data();
  }
  // Bit of page pixel (x, y) in plane k; rows of a negative height are stored bottom-up.
  bool Bit(int k, int32_t x, int32_t y) const {
    const int32_t stored = height > 0 ? y : -height - 1 - y;
    return (data[k][static_cast<size_t>(stored) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
  }
};

}  // namespace vdcolortest
