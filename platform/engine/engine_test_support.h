// Small helpers for the engine's tests: bitmaps made from and read back into grids of pixel
// values, and one-colour brushes, freed when they go out of scope.
#pragma once

#include <vector>

#include "platform/engine/brush.h"
#include "platform/engine/pixel.h"
#include "platform/engine/surface.h"

namespace vdtesting {

using Grid = std::vector<std::vector<ULONG>>;

// Owns one bitmap made by EngCreateBitmap and keeps it locked for its whole lifetime. The
// destructor unlocks before deleting, and copying is deleted so one surface is never unlocked and
// freed twice.
class TestBitmap {
 public:
  TestBitmap(ULONG format, LONG cx, LONG cy, bool topDown = true)
      : handle_(reinterpret_cast<HSURF>(
            EngCreateBitmap(SIZEL{cx, cy}, 0, format, topDown ? static_cast<FLONG>(BMF_TOPDOWN) : FLONG{0}, nullptr))),
        so_(EngLockSurface(handle_)) {}
  // Width comes from the first row and height from the row count, so an empty grid throws from
  // at(0). For example, a grid of 2 rows of 3 values makes a bitmap 3 wide and 2 high.
  TestBitmap(ULONG format, const Grid& pixels)
      : TestBitmap(format, static_cast<LONG>(pixels.at(0).size()), static_cast<LONG>(pixels.size())) {
    Set(pixels);
  }
  ~TestBitmap() {
    EngUnlockSurface(so_);
    EngDeleteSurface(handle_);
  }
  TestBitmap(const TestBitmap&) = delete;
  TestBitmap& operator=(const TestBitmap&) = delete;

  SURFOBJ* so() const { return so_; }
  HSURF handle() const { return handle_; }
  void Set(const Grid& pixels) {
    for (size_t y = 0; y < pixels.size(); ++y) {
      for (size_t x = 0; x < pixels[y].size(); ++x) {
        vdplatform::engine::WritePixel(so_, static_cast<LONG>(x), static_cast<LONG>(y), pixels[y][x]);
      }
    }
  }
  void Fill(ULONG value) {
    for (LONG y = 0; y < so_->sizlBitmap.cy; ++y) {
      for (LONG x = 0; x < so_->sizlBitmap.cx; ++x) vdplatform::engine::WritePixel(so_, x, y, value);
    }
  }
  // Reads back row by row, so out[y][x] is the pixel at x, y: the same indexing that Set takes.
  Grid Pixels() const {
    Grid out(so_->sizlBitmap.cy, std::vector<ULONG>(so_->sizlBitmap.cx));
    for (LONG y = 0; y < so_->sizlBitmap.cy; ++y) {
      for (LONG x = 0; x < so_->sizlBitmap.cx; ++x) out[y][x] = vdplatform::engine::ReadPixel(so_, x, y);
    }
    return out;
  }

 private:
  // Must stay declared before so_. Members initialise in declaration order, and so_ is initialised
  // from EngLockSurface(handle_).
  HSURF handle_;
  SURFOBJ* so_;
};

class TestBrush {
 public:
  // Only solidColor is set in the description. The brush is made for target and deleted when this
  // object is destroyed.
  TestBrush(ULONG solid, SURFOBJ* target) {
    vdplatform::BrushDescription description;
    description.solidColor = solid;
    pbo_ = vdplatform::CreateEngineBrush(description, target);
  }
  TestBrush(const vdplatform::BrushDescription& description, SURFOBJ* target)
      : pbo_(vdplatform::CreateEngineBrush(description, target)) {}
  ~TestBrush() { vdplatform::DeleteEngineBrush(pbo_); }
  TestBrush(const TestBrush&) = delete;
  TestBrush& operator=(const TestBrush&) = delete;
  BRUSHOBJ* get() const { return pbo_; }

 private:
  BRUSHOBJ* pbo_;
};

}  // namespace vdtesting
