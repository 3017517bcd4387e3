// What reaches a DC's drawing target: which DDI call each client call becomes, with its clip
// complexity, raster operation or mix and brush; the break-down of refused path fills; the
// DeleteDC hook and the capabilities GetDeviceCaps reports.
#include "platform/gdi/dc_target.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/clip.h"
#include "platform/engine/palette.h"
#include "platform/engine/pixel.h"
#include "platform/engine/surface.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_support.h"
#include "testing/driver_fixture.h"

namespace {

using vdtesting::Canvas;

// Each Call is one logged DDI call. Fields left at zero mean no clip, brush, glyph string or line
// attributes were passed. CopyBits, for example, always logs ropOrMix 0 and solid 0.
struct Call {
  std::string name;
  BYTE complexity = 0;
  RECTL bounds{};
  ULONG clipRects = 0;
  ULONG ropOrMix = 0;
  ULONG solid = 0;
  ULONG glyphs = 0;
  FLONG lineFlags = 0;
};

// A device-like target over a 24-bit engine bitmap that logs every call and then draws it with
// the engine (or refuses path fills and paints when told to).
class RecordingTarget : public vdplatform::DcTarget {
 public:
  // The target is a 16x16 top-down 24-bit surface, erased to white, with a BGR palette. Its
  // capabilities (600 dpi, physical size and offset) are what DeviceCapsAndTheDeleteHook reads
  // back.
  RecordingTarget(std::vector<Call>* log, int* deletions) : log_(log), deletions_(deletions) {
    surface_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{16, 16}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    so_ = EngLockSurface(surface_);
    EngEraseSurface(so_, nullptr, 0xFFFFFF);
    palette_ = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    caps_.ulTechnology = DT_RASPRINTER;
    caps_.ulLogPixelsX = caps_.ulLogPixelsY = 600;
    caps_.ulHorzRes = 16;
    caps_.cBitsPixel = 24;
    caps_.szlPhysSize = SIZEL{4960, 7016};
    caps_.ptlPhysOffset = POINTL{100, 120};
  }
  // The surface is unlocked before it is deleted, in the reverse order of the constructor.
  ~RecordingTarget() override {
    EngUnlockSurface(so_);
    EngDeleteSurface(surface_);
    EngDeletePalette(palette_);
  }
  SURFOBJ* Surface() override { return so_; }
  HPALETTE Palette() override { return palette_; }
  const GDIINFO& Capabilities() override { return caps_; }

  // Each override logs its call and then forwards to DcTarget, so the pixels still reach the
  // surface.
  BOOL BitBlt(SURFOBJ* t, SURFOBJ* s, SURFOBJ* m, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* ps, POINTL* pm,
              BRUSHOBJ* b, POINTL* pb, ROP4 rop4) override {
    Log("BitBlt", c, rop4, b);
    return DcTarget::BitBlt(t, s, m, c, x, r, ps, pm, b, pb, rop4);
  }
  BOOL CopyBits(SURFOBJ* d, SURFOBJ* s, CLIPOBJ* c, XLATEOBJ* x, RECTL* r, POINTL* p) override {
    Log("CopyBits", c, 0, nullptr);
    return DcTarget::CopyBits(d, s, c, x, r, p);
  }
  BOOL StretchBlt(SURFOBJ* d, SURFOBJ* s, SURFOBJ* m, CLIPOBJ* c, XLATEOBJ* x, COLORADJUSTMENT* a, POINTL* o, RECTL* rd,
                  RECTL* rs, POINTL* pm, ULONG mode) override {
    Log("StretchBlt", c, mode, nullptr);
    return DcTarget::StretchBlt(d, s, m, c, x, a, o, rd, rs, pm, mode);
  }
  BOOL StretchBltROP(SURFOBJ* d, SURFOBJ* s, SURFOBJ* m, CLIPOBJ* c, XLATEOBJ* x, COLORADJUSTMENT* a, POINTL* o,
                     RECTL* rd, RECTL* rs, POINTL* pm, ULONG mode, BRUSHOBJ* b, ROP4 rop4) override {
    Log("StretchBltROP", c, rop4, b);
    return DcTarget::StretchBltROP(d, s, m, c, x, a, o, rd, rs, pm, mode, b, rop4);
  }
  BOOL TextOut(SURFOBJ* p, STROBJ* s, FONTOBJ* f, CLIPOBJ* c, RECTL* e, RECTL* o, BRUSHOBJ* fore, BRUSHOBJ* back,
               POINTL* org, MIX mix) override {
    Log("TextOut", c, mix, fore);
    // Log has just pushed this call, so back() is the entry to complete with the glyph count.
    log_->back().glyphs = s ? s->cGlyphs : 0;
    return DcTarget::TextOut(p, s, f, c, e, o, fore, back, org, mix);
  }
  BOOL StrokePath(SURFOBJ* p, PATHOBJ* path, CLIPOBJ* c, XFORMOBJ* x, BRUSHOBJ* b, POINTL* o, LINEATTRS* la,
                  MIX mix) override {
    Log("StrokePath", c, mix, b);
    log_->back().lineFlags = la ? la->fl : 0;
    return DcTarget::StrokePath(p, path, c, x, b, o, la, mix);
  }
  BOOL FillPath(SURFOBJ* p, PATHOBJ* path, CLIPOBJ* c, BRUSHOBJ* b, POINTL* o, MIX mix, FLONG options) override {
    Log("FillPath", c, mix, b);
    // A refused fill is logged first, so the log shows the attempt followed by the fallback call.
    return refuseFills ? FALSE : DcTarget::FillPath(p, path, c, b, o, mix, options);
  }
  BOOL Paint(SURFOBJ* p, CLIPOBJ* c, BRUSHOBJ* b, POINTL* o, MIX mix) override {
    Log("Paint", c, mix, b);
    return refusePaint ? FALSE : DcTarget::Paint(p, c, b, o, mix);
  }
  void OnDeleteDC() override { ++*deletions_; }

  bool refuseFills = false;
  bool refusePaint = false;

 private:
  // The rectangle count is taken only for DC_COMPLEX, from the value CLIPOBJ_cEnumStart returns.
  // Trivial and single-rectangle clips leave it at 0.
  void Log(const char* name, CLIPOBJ* clip, ULONG ropOrMix, BRUSHOBJ* brush) {
    Call call;
    call.name = name;
    if (clip != nullptr) {
      call.complexity = clip->iDComplexity;
      call.bounds = clip->rclBounds;
      if (clip->iDComplexity == DC_COMPLEX) call.clipRects = CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
    }
    call.ropOrMix = ropOrMix;
    call.solid = brush ? brush->iSolidColor : 0;
    log_->push_back(call);
  }
  std::vector<Call>* log_;
  int* deletions_;
  HSURF surface_;
  SURFOBJ* so_;
  HPALETTE palette_;
  GDIINFO caps_{};
};

class GdiTarget : public vdtesting::PlatformTest {
 protected:
  // The fonts are installed before the DC is made, for TextOutW. The DC then owns the target;
  // target_ stays valid until DeleteDC.
  void SetUp() override {
    PlatformTest::SetUp();
    vdtesting::InstallTestFonts();
    auto target = std::make_unique<RecordingTarget>(&log_, &deletions_);
    target_ = target.get();
    dc_ = vdplatform::CreateDeviceContext(std::move(target), OBJ_DC);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    // A test that deletes the DC itself clears dc_, so the DC is not deleted twice here.
    if (dc_ != nullptr) DeleteDC(dc_);
    PlatformTest::TearDown();
  }
  std::vector<Call> log_;
  int deletions_ = 0;
  RecordingTarget* target_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(GdiTarget, EachClientCallBecomesItsDdiCall) {
  Canvas source(4, 4);
  struct Case {
    const char* name;
    std::function<BOOL(HDC)> draw;
    std::vector<std::string> calls;
    ULONG ropOrMix;  // of the first call
  };
  const POINT triangle[] = {{1, 1}, {8, 1}, {1, 8}};
  const std::vector<Case> kCases = {
      {"PatBlt", [](HDC dc) { return PatBlt(dc, 1, 1, 4, 4, PATCOPY); }, {"BitBlt"}, 0xF0F0},
      {"BitBlt SRCCOPY", [&](HDC dc) { return BitBlt(dc, 0, 0, 4, 4, source.dc(), 0, 0, SRCCOPY); }, {"CopyBits"}, 0},
      {"BitBlt SRCAND", [&](HDC dc) { return BitBlt(dc, 0, 0, 4, 4, source.dc(), 0, 0, SRCAND); }, {"BitBlt"}, 0x8888},
      {"StretchBlt SRCCOPY",
       [&](HDC dc) { return StretchBlt(dc, 0, 0, 8, 8, source.dc(), 0, 0, 4, 4, SRCCOPY); },
       {"StretchBlt"},
       COLORONCOLOR},
      {"StretchBlt SRCPAINT",
       [&](HDC dc) { return StretchBlt(dc, 0, 0, 8, 8, source.dc(), 0, 0, 4, 4, SRCPAINT); },
       {"StretchBltROP"},
       0xEEEE},
      {"LineTo",
       [](HDC dc) {
         MoveToEx(dc, 0, 0, nullptr);
         return LineTo(dc, 5, 5);
       },
       {"StrokePath"},
       0x0D0D},
      {"LineTo in XOR",
       [](HDC dc) {
         SetROP2(dc, R2_XORPEN);
         MoveToEx(dc, 0, 0, nullptr);
         return LineTo(dc, 5, 5);
       },
       {"StrokePath"},
       0x0707},
      {"Polygon", [&](HDC dc) { return Polygon(dc, triangle, 3); }, {"FillPath", "StrokePath"}, 0x0D0D},
      {"FillRect",
       [](HDC dc) {
         RECT r{0, 0, 3, 3};
         return static_cast<BOOL>(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
       },
       {"BitBlt"},
       0xF0F0},
      {"TextOutW", [](HDC dc) { return TextOutW(dc, 1, 1, u"ab", 2); }, {"TextOut"}, 0x0D0D},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // The DC is shared by all cases, so ROP2 is reset after the XOR case changes it.
    SetROP2(dc_, R2_COPYPEN);
    ASSERT_TRUE(c.draw(dc_));
    std::vector<std::string> names;
    for (const Call& call : log_) names.push_back(call.name);
    EXPECT_EQ(names, c.calls);
    if (!log_.empty()) {
      // Only the first call's code is checked. PATCOPY gives 0xF0F0, SRCAND 0x8888 and SRCPAINT
      // 0xEEEE, repeated in both ROP4 bytes. R2_COPYPEN (13) gives mix 0x0D0D, and R2_XORPEN (7)
      // gives 0x0707.
      EXPECT_EQ(log_[0].ropOrMix, c.ropOrMix);
    }
  }
}

TEST_F(GdiTarget, ArgumentsCarryTheDcState) {
  HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
  DeleteObject(SelectObject(dc_, brush));
  PatBlt(dc_, 2, 2, 3, 3, PATCOPY);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].complexity, DC_TRIVIAL);
  EXPECT_EQ(log_[0].solid, 0x112233u);  // 24-bit pixel value: red in the high byte
  // A clip rectangle cutting the call: one rectangle, bounds where both meet.
  IntersectClipRect(dc_, 0, 0, 4, 16);
  PatBlt(dc_, 2, 2, 3, 3, PATCOPY);
  EXPECT_EQ(log_[1].complexity, DC_RECT);
  EXPECT_EQ(log_[1].bounds.right, 4);
  EXPECT_EQ(log_[1].bounds.left, 2);
  // A hole: several rectangles.
  SelectClipRgn(dc_, nullptr);
  // A 1-pixel hole in the 3x3 area splits it into 4 rectangles: the row above, the pieces left and
  // right of the hole, and the row below.
  ExcludeClipRect(dc_, 3, 3, 4, 4);
  PatBlt(dc_, 2, 2, 3, 3, PATCOPY);
  EXPECT_EQ(log_[2].complexity, DC_COMPLEX);
  EXPECT_EQ(log_[2].clipRects, 4u);
  // Wholly clipped away: the target is not called.
  IntersectClipRect(dc_, 10, 10, 12, 12);
  EXPECT_TRUE(PatBlt(dc_, 2, 2, 3, 3, PATCOPY));
  EXPECT_EQ(log_.size(), 3u);
  // A wide pen is a geometric line; a cosmetic one has no flags.
  SelectClipRgn(dc_, nullptr);
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(255, 0, 0));
  SelectObject(dc_, wide);
  MoveToEx(dc_, 2, 8, nullptr);
  LineTo(dc_, 12, 8);
  // A 4-pixel pen reaches the target as a geometric line, and its red is the 0xFF0000 pixel value.
  EXPECT_EQ(log_.back().lineFlags, static_cast<FLONG>(LA_GEOMETRIC));
  EXPECT_EQ(log_.back().solid, 0xFF0000u);
  // The wide pen is deselected before it is deleted.
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST_F(GdiTarget, RefusedPathFillsAreBrokenIntoRegionsAndRectangles) {
  const POINT shape[] = {{1, 1}, {12, 3}, {5, 13}, {2, 9}};
  HRGN expected = CreatePolygonRgn(shape, 4, ALTERNATE);
  // The null pen leaves only the black fill, so the surface pixels can be compared with the
  // ALTERNATE region of the same points.
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  struct Case {
    const char* name;
    bool refusePaint;
    std::vector<std::string> calls;
  };
  for (const Case& c : {Case{"painted as a region", false, {"FillPath", "Paint"}},
                        Case{"blitted through the region", true, {"FillPath", "Paint", "BitBlt"}}}) {
    SCOPED_TRACE(c.name);
    log_.clear();
    target_->refuseFills = true;
    target_->refusePaint = c.refusePaint;
    // The surface is erased before each case, so the first case's pixels cannot satisfy the
    // second.
    EngEraseSurface(target_->Surface(), nullptr, 0xFFFFFF);
    ASSERT_TRUE(Polygon(dc_, shape, 4));
    std::vector<std::string> names;
    for (const Call& call : log_) names.push_back(call.name);
    EXPECT_EQ(names, c.calls);
    // The last call, whether Paint or BitBlt, is clipped by the polygon's region and so is
    // DC_COMPLEX.
    EXPECT_EQ(log_.back().complexity, DC_COMPLEX);
    for (LONG y = 0; y < 16; ++y) {
      for (LONG x = 0; x < 16; ++x) {
        const ULONG pixel = vdplatform::engine::ReadPixel(target_->Surface(), x, y);
        EXPECT_EQ(pixel == 0, PtInRegion(expected, x, y) != FALSE) << x << "," << y;
      }
    }
  }
  DeleteObject(expected);
}

TEST_F(GdiTarget, DeviceCapsAndTheDeleteHook) {
  EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(dc_, PHYSICALWIDTH), 4960);
  EXPECT_EQ(GetDeviceCaps(dc_, PHYSICALOFFSETY), 120);
  EXPECT_EQ(GetDeviceCaps(dc_, TECHNOLOGY), static_cast<int>(DT_RASPRINTER));
  // A memory DC made from it reports the same device.
  HDC memory = CreateCompatibleDC(dc_);
  // A memory DC made from this DC reports the same 600 dpi.
  EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 600);
  DeleteDC(memory);
  // Only memory DCs take bitmaps.
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 24, nullptr);
  // The target DC is not a memory DC, so selecting a bitmap into it returns nullptr.
  EXPECT_EQ(SelectObject(dc_, bitmap), nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(deletions_, 0);
  // DeleteDC calls the hook exactly once. A second DeleteDC on the same handle returns FALSE and
  // does not call it again.
  ASSERT_TRUE(DeleteDC(dc_));
  EXPECT_EQ(deletions_, 1);
  EXPECT_FALSE(DeleteDC(dc_));
  EXPECT_EQ(deletions_, 1);
  dc_ = nullptr;
}

}  // namespace
