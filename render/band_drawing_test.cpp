// The band bitmap of GDI banding seen through the drawing hooks: a pattern brush stays fixed to
// the page whichever band it is drawn in, a 1-bit source copied without translation becomes
// pure black and white inside the clip only, and calls are limited to the logical page's frame.
#include "render/band_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine/brush.h"
#include "platform/engine/clip.h"
#include "platform/engine/surface.h"
#include "render/render_fixture.h"

namespace vdrender {
namespace {

// An engine bitmap with bits of its own, locked for the test's lifetime.
class TestBitmap {
 public:
  TestBitmap(LONG width, LONG height, ULONG format) {
    bitmap_ = EngCreateBitmap(SIZEL{width, height}, 0, format, BMF_TOPDOWN, nullptr);
    if (bitmap_ != nullptr) so_ = EngLockSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  ~TestBitmap() {
    if (so_ != nullptr) EngUnlockSurface(so_);
    if (bitmap_ != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  SURFOBJ* so() const { return so_; }
  BYTE* row(LONG y) const { return static_cast<BYTE*>(so_->pvScan0) + static_cast<LONGLONG>(y) * so_->lDelta; }

 private:
  HBITMAP bitmap_ = nullptr;
  SURFOBJ* so_ = nullptr;
};

class BandDrawingTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    OpenPrinter(models_.front());
    vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
    dm.dmPrivate.wBlackFinish |= 0x100;  // GDI banding
    pdev_ = Enable(&dm);
    ASSERT_NE(pdev_, nullptr);
    ASSERT_NE(DrvEnableSurface(HandleOfPdev(pdev_)), nullptr);
    band_ = pdev_->psoBand;
    ASSERT_NE(band_, nullptr);
    ASSERT_EQ(band_->iBitmapFormat, static_cast<ULONG>(BMF_24BPP));
  }
  void TearDown() override {
    if (pdev_ != nullptr) {
      DrvDisableSurface(HandleOfPdev(pdev_));
      DrvDisablePDEV(HandleOfPdev(pdev_));
    }
    RendererTest::TearDown();
  }

  // The band as it would be for a band whose top-left pixel is page pixel `origin`, filled with
  // one grey level.
  void StartBand(POINTL origin, BYTE grey) {
    pdev_->bandWalk.origin = origin;
    for (LONG y = 0; y < band_->sizlBitmap.cy; ++y)
      std::memset(Row(y), grey, static_cast<size_t>(band_->sizlBitmap.cx) * 3);
  }
  BYTE* Row(LONG y) const { return static_cast<BYTE*>(band_->pvScan0) + static_cast<LONGLONG>(y) * band_->lDelta; }
  // The first byte of band pixel (x, y).
  BYTE At(LONG x, LONG y) const { return Row(y)[static_cast<size_t>(x) * 3]; }

  PDEV* pdev_ = nullptr;
  SURFOBJ* band_ = nullptr;
};

TEST_F(BandDrawingTest, PatternBrushLinesUpAcrossBands) {
  // A diagonal hatch, 8 x 8, drawn without a brush origin in two bands: one at the page's top and
  // one starting 13 lines lower (not a multiple of the pattern). Each band pixel shows the pattern
  // of the page pixel it stands for.
  TestBitmap pattern(8, 8, BMF_24BPP);
  ASSERT_NE(pattern.so(), nullptr);
  for (LONG y = 0; y < 8; ++y) {
    for (LONG x = 0; x < 8; ++x) std::memset(pattern.row(y) + x * 3, x == y ? 0x00 : 0xFF, 3);
  }
  vdplatform::BrushDescription description;
  description.pattern = pattern.so();
  BRUSHOBJ* brush = vdplatform::CreateEngineBrush(description, band_);
  ASSERT_NE(brush, nullptr);
  const LONG width = 64, height = 40;
  for (const bool paint : {false, true}) {
    SCOPED_TRACE(paint ? "DrvPaint" : "DrvBitBlt");
    for (const LONG originY : {0, 13}) {
      SCOPED_TRACE(originY);
      StartBand(POINTL{0, originY}, 0x80);
      RECTL target{0, 0, width, height};
      CLIPOBJ* clip = EngCreateClip();
      ASSERT_NE(clip, nullptr);
      clip->iDComplexity = DC_RECT;
      clip->rclBounds = target;
      const BOOL drawn =
          paint ? DrvPaint(band_, clip, brush, nullptr, 0x0D0D)
                : DrvBitBlt(band_, nullptr, nullptr, clip, nullptr, &target, nullptr, nullptr, brush, nullptr, 0xF0F0);
      EngDeleteClip(clip);
      ASSERT_TRUE(drawn);
      int wrong = 0;
      for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
          const LONG pageY = y + originY;
          wrong += At(x, y) != ((x % 8) == (pageY % 8) ? 0x00 : 0xFF) ? 1 : 0;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
  vdplatform::DeleteEngineBrush(brush);
}

TEST_F(BandDrawingTest, OneBitCopyBecomesBlackAndWhiteInsideTheClipOnly) {
  // Columns of index 1 and 0 alternating every 4 pixels, copied without translation.
  TestBitmap source(32, 8, BMF_1BPP);
  ASSERT_NE(source.so(), nullptr);
  for (LONG y = 0; y < 8; ++y) std::memset(source.row(y), 0xF0, 4);
  StartBand(POINTL{0, 0}, 0x80);
  RECTL target{10, 5, 42, 13};
  POINTL from{0, 0};
  CLIPOBJ* clip = EngCreateClip();
  ASSERT_NE(clip, nullptr);
  clip->iDComplexity = DC_RECT;
  clip->rclBounds = RECTL{10, 5, 30, 13};  // the right part of the target is clipped away
  ASSERT_TRUE(DrvCopyBits(band_, source.so(), clip, nullptr, &target, &from));
  EngDeleteClip(clip);
  for (LONG y = 0; y < 16; ++y) {
    for (LONG x = 0; x < 48; ++x) {
      SCOPED_TRACE(::testing::Message() << "pixel " << x << ", " << y);
      const bool inside = x >= 10 && x < 30 && y >= 5 && y < 13;
      const BYTE expected = !inside ? 0x80 : (((x - 10) / 4) % 2 == 0 ? 0x00 : 0xFF);
      for (int byte = 0; byte < 3; ++byte) ASSERT_EQ(Row(y)[x * 3 + byte], expected);
    }
  }
}

TEST_F(BandDrawingTest, CallsAreLimitedToTheLogicalPage) {
  struct Case {
    const char* name;
    LONG bandTopFromPageEnd;  // band origin y = cyLogical - this
    BYTE grey;
    LONG inkedRows;  // rows of the band that the fill reaches
  };
  const Case kCases[] = {
      {"band reaching past the page end", 10, 0x80, 10},
      {"band wholly past the page end", 0, 0x80, 0},
  };
  vdplatform::BrushDescription description;
  description.solidColor = 0x000000;
  BRUSHOBJ* black = vdplatform::CreateEngineBrush(description, band_);
  ASSERT_NE(black, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StartBand(POINTL{0, pdev_->cyLogical - c.bandTopFromPageEnd}, c.grey);
    RECTL target{0, 0, 16, 40};  // reaches 40 lines down the band, whatever the page
    EXPECT_TRUE(
        DrvBitBlt(band_, nullptr, nullptr, nullptr, nullptr, &target, nullptr, nullptr, black, nullptr, 0xF0F0));
    for (LONG y = 0; y < 40; ++y) EXPECT_EQ(At(4, y), y < c.inkedRows ? 0x00 : c.grey) << "row " << y;
  }
  vdplatform::DeleteEngineBrush(black);
}

}  // namespace
}  // namespace vdrender
