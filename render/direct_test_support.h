// A PDEV for tests of the direct-rendering drawing code without an engine: page and raster
// geometry of a portrait page, whole-page planes, the built-in screen sets, and a colour
// module's TranslateColors stand-in that answers a fixed CMYK and counts its calls.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/memory.h"
#include "render/page_planes.h"
#include "render/pdev.h"
#include "render/screen_sets.h"

namespace vdrender::testing {

// The counter and the answer are static, so every TestPage shares them and TestPage never resets
// them; a test sets Answer before drawing and reads calls afterwards.
struct FakeColorModule {
  static inline int calls = 0;
  static inline COLOR answer{};
  static BOOL WINAPI TranslateColors(HANDLE, const COLOR*, DWORD count, COLORTYPE, COLOR* output, COLORTYPE) {
    ++calls;
    for (DWORD i = 0; i < count; ++i) output[i] = answer;
    return TRUE;
  }
  static void Answer(WORD c, WORD m, WORD y, WORD k) {
    // Multiplying by 257 maps 0..255 onto the full 0..65535 range: 255 gives 65535, and 128 gives
    // 32896.
    answer.cmyk = CMYKCOLOR{static_cast<WORD>(c * 257), static_cast<WORD>(m * 257), static_cast<WORD>(y * 257),
                            static_cast<WORD>(k * 257)};
  }
};

class TestPage {
 public:
  TestPage(LONG width, LONG height, bool color, bool mode600x1200 = false) : pdev_(std::make_unique<PDEV>()) {
    PDEV& p = *pdev_;
    p.dm.dmPrivate.wColorPrint = color ? 1 : 8;
    p.dm.dmPrivate.wMonoTone1 = p.dm.dmPrivate.wMonoTone2 = 128;
    p.wResolution = 600;
    p.wResolutionFlags = mode600x1200 ? 1 : 0;
    p.cxPage = p.cxLogical = p.cxSurface = width;
    p.cyPage = p.cyLogical = p.cySurface = height;
    p.cxRaster = RasterWidth(width);
    // Ink and Count index rows with this byte width, so it must stay cxRaster / 8.
    p.cbRasterLine = p.cxRaster / 8;
    p.cyRaster = RasterHeight(height, mode600x1200);
    p.wZoom = 1000;
    p.lCachedBrushColor = -1;
    for (int k = 0; k < PLANE_COUNT; ++k) {
      // A monochrome page gets storage for the black plane alone; the colour entries of pPagePlane
      // are not set here.
      if (!color && k != PLANE_BLACK) continue;
      // Each plane is PlaneLines lines of cbRasterLine bytes, all zero, so every test starts from
      // a blank page.
      planes_[k].assign(static_cast<size_t>(PlaneLines(p)) * p.cbRasterLine, 0);
      p.pPagePlane[k] = planes_[k].data();
    }
    // The constructor does not stop when BuildScreenSets fails, so a test should check ok() before
    // drawing.
    ok_ = BuildScreenSets(p.screens, mode600x1200, nullptr, 0,
                          RasterSize{static_cast<uint32_t>(p.cxRaster), static_cast<uint32_t>(p.cyRaster)});
    p.color.pfnTranslateColors = &FakeColorModule::TranslateColors;
    // The fake TranslateColors ignores its handle argument, so any non-null value will do here.
    p.color.hTransformB = reinterpret_cast<HANDLE>(1);
  }
  // The destructor releases the screen sets built in the constructor and any brush that drawing
  // left cached in the PDEV.
  ~TestPage() {
    FreeScreenSets(pdev_->screens);
    if (pdev_->pCachedBrush != nullptr) GlobalFree(pdev_->pCachedBrush);
  }

  bool ok() const { return ok_; }
  PDEV& pdev() { return *pdev_; }
  PagePlanes planes() const { return PagePlanesOf(*pdev_); }
  std::vector<BYTE>& plane(int k) { return planes_[k]; }

  // Ink does no bounds check: x and y must lie inside the raster, and k must name a plane that has
  // storage.
  bool Ink(int k, LONG x, LONG y) const {
    const auto& p = planes_[k];
    return (p[static_cast<size_t>(y) * pdev_->cbRasterLine + x / 8] & (0x80 >> (x % 8))) != 0;
  }
  // Inked pixels of plane k inside r.
  long Count(int k, const RECTL& r) const {
    long n = 0;
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) n += Ink(k, x, y) ? 1 : 0;
    }
    return n;
  }

 private:
  std::unique_ptr<PDEV> pdev_;
  std::vector<BYTE> planes_[PLANE_COUNT];
  bool ok_ = false;
};

}  // namespace vdrender::testing
