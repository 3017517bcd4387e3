// Helpers for the client GDI tests: a memory DC with a small bitmap selected, read back with
// GetDIBits as rows of characters (one per pixel, from a colour-to-character legend), so that
// expected pictures are written as text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/engine/font.h"
#include "platform/kernel/virtual_drive.h"

namespace vdtesting {

// Copies the DejaVu faces into the Fonts folder of the test's virtual drive.
inline void InstallTestFonts() {
  namespace fs = std::filesystem;
  const fs::path from = "/usr/share/fonts/truetype/dejavu";
  const auto fonts = vdplatform::HostPath(vdplatform::kFontsFolder);
  ASSERT_TRUE(fonts);
  fs::create_directories(*fonts);
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    ASSERT_TRUE(fs::exists(from / name)) << "fonts-dejavu-core is not installed";
    fs::copy_file(from / name, *fonts / name, fs::copy_options::overwrite_existing);
  }
}

using Picture = std::vector<std::string>;

// The characters the canvas shows for colours; any other colour shows as '?'.
inline const std::map<COLORREF, char>& DefaultLegend() {
  static const std::map<COLORREF, char> legend = {{0xFFFFFF, '.'}, {0x000000, '#'}, {0x0000FF, 'r'},
                                                  {0x00FF00, 'g'}, {0xFF0000, 'b'}, {0x808080, 'o'}};
  return legend;
}

class Canvas {
 public:
  // A memory DC with a width x height bitmap filled white: a top-down DIB section of 16, 24
  // or 32 bits, a device bitmap of 1, 4 or 8 bits, or with 0 a bitmap compatible with a
  // 32-bit one.
  Canvas(LONG width, LONG height, WORD bitsPixel = 24) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    if (bitsPixel == 0) {
      HDC screen = CreateCompatibleDC(nullptr);
      HBITMAP reference = CreateBitmap(1, 1, 1, 32, nullptr);
      SelectObject(screen, reference);
      bitmap_ = CreateCompatibleBitmap(screen, width, height);
      DeleteDC(screen);
      DeleteObject(reference);
    } else if (bitsPixel <= 8) {
      // Indexed depths: a device bitmap with the standard colours of its depth.
      bitmap_ = CreateBitmap(width, height, 1, bitsPixel, nullptr);
    } else {
      BITMAPINFO info{};
      info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, bitsPixel, BI_RGB, 0, 0, 0, 0, 0};
      bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    }
    old_ = SelectObject(dc_, bitmap_);
    Fill(0xFFFFFF);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }

  void Fill(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc_, brush);
    PatBlt(dc_, 0, 0, width_, height_, PATCOPY);
    SelectObject(dc_, old);
    DeleteObject(brush);
  }

  // Every pixel's colour, rows from the top.
  std::vector<std::vector<COLORREF>> Colors() const {
    std::vector<std::vector<COLORREF>> out(static_cast<size_t>(height_),
                                           std::vector<COLORREF>(static_cast<size_t>(width_)));
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> bits(static_cast<size_t>(width_) * height_);
    EXPECT_EQ(GetDIBits(dc_, bitmap_, 0, static_cast<UINT>(height_), bits.data(), &info, DIB_RGB_COLORS), height_);
    for (LONG y = 0; y < height_; ++y) {
      for (LONG x = 0; x < width_; ++x) {
        const DWORD v = bits[static_cast<size_t>(y) * width_ + x];
        out[y][x] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
      }
    }
    return out;
  }

  Picture Show(const std::map<COLORREF, char>& legend = DefaultLegend()) const {
    Picture out;
    for (const auto& row : Colors()) {
      std::string line;
      for (COLORREF c : row) {
        auto found = legend.find(c);
        line.push_back(found == legend.end() ? '?' : found->second);
      }
      out.push_back(line);
    }
    return out;
  }

  COLORREF At(LONG x, LONG y) const { return Colors().at(static_cast<size_t>(y)).at(static_cast<size_t>(x)); }

 private:
  LONG width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace vdtesting
