// The renderer's own page reduction through the printer DC: a page reduced by the renderer
// prints the application's drawing at the size and place the engine's reduction gives, in both
// surface modes, and a full-size page is left as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer_dc.h"
#include "platform/gdi/shapes.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printers.h"
#include "render/render_fixture.h"
#include "render/stream_reader_test_support.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

using namespace streamtest;

class PageReductionTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    // The job-start escapes load the colour-module cache from the system folder.
    ASSERT_NO_FATAL_FAILURE(InstallColorModules());
  }

  // What the application saw and where the black ink of one printed page lies.
  struct Printed {
    int logPixels = 0, horzRes = 0, vertRes = 0;
    RECT ink{0, 0, 0, 0};  // bounds of the inked pixels of the black plane (raster coordinates)
  };

  // One page at 300 dpi with two black boxes: one from 1 to 2 inches, as the application
  // measures inches, and one between 5/8 and 3/4 of the page the application is given.
  Printed PrintBox(SHORT scale, bool driverReduces, bool banding) {
    Printed out;
    vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
    dm.dmPublic.dmPrintQuality = -1;
    dm.dmPublic.dmFields |= DM_SCALE;
    dm.dmPublic.dmScale = scale;
    dm.dmPrivate.wColorOption4 = driverReduces ? 1 : 0;
    if (banding) {
      dm.dmPrivate.wBlackFinish |= 0x100;
    } else {
      dm.dmPrivate.wBlackFinish &= ~0x100;
    }
    EXPECT_TRUE(vdplatform::SetPrinterSink(name_, vdplatform::PrinterSink::ToMemory()));
    HDC dc = CreateDCW(nullptr, reinterpret_cast<LPCWSTR>(name_.c_str()), nullptr, &dm.dmPublic);
    EXPECT_NE(dc, nullptr);
    if (dc == nullptr) return out;
    out.logPixels = GetDeviceCaps(dc, LOGPIXELSX);
    out.horzRes = GetDeviceCaps(dc, HORZRES);
    out.vertRes = GetDeviceCaps(dc, VERTRES);
    DOCINFOW info{sizeof(DOCINFOW), reinterpret_cast<LPCWSTR>(u"reduced"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0);
    EXPECT_GT(StartPage(dc), 0);
    const LONG inch = out.logPixels;
    const RECT box{inch, inch, 2 * inch, 2 * inch};
    const RECT far{out.horzRes * 5 / 8, out.vertRes * 5 / 8, out.horzRes * 3 / 4, out.vertRes * 3 / 4};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &box, black);
    FillRect(dc, &far, black);
    DeleteObject(black);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const JobRecord record =
        ReadJob(vdplatform::ReadJobBytes(static_cast<DWORD>(job)).value_or(std::vector<uint8_t>{}));
    EXPECT_EQ(record.error, "");
    EXPECT_EQ(record.pages.size(), 1u);
    if (record.pages.size() != 1 || record.pages[0].planes.empty()) return out;
    const PlaneRecord& plane = record.pages[0].planes.back();  // black is the last plane
    const std::vector<uint8_t> bits = PlaneBits(plane).value_or(std::vector<uint8_t>{});
    const size_t rowBytes = plane.width / 8;
    RECT ink{LONG(plane.width), LONG(plane.height), -1, -1};  // the union of both boxes
    for (size_t y = 0; y < plane.height; ++y) {
      for (size_t x = 0; x < plane.width; ++x) {
        const size_t at = y * rowBytes + x / 8;
        if (at >= bits.size() || (bits[at] & (0x80 >> (x % 8))) == 0) continue;
        ink.left = std::min<LONG>(ink.left, LONG(x));
        ink.top = std::min<LONG>(ink.top, LONG(y));
        ink.right = std::max<LONG>(ink.right, LONG(x) + 1);
        ink.bottom = std::max<LONG>(ink.bottom, LONG(y) + 1);
      }
    }
    out.ink = ink;
    return out;
  }
};

void ExpectSameBox(const RECT& a, const RECT& b, LONG tolerance) {
  EXPECT_NEAR(a.left, b.left, tolerance);
  EXPECT_NEAR(a.top, b.top, tolerance);
  EXPECT_NEAR(a.right, b.right, tolerance);
  EXPECT_NEAR(a.bottom, b.bottom, tolerance);
}

TEST_F(PageReductionTest, AReducedPagePrintsLikeTheEngineReductionInBothSurfaceModes) {
  OpenPrinter(models_.front());
  for (SHORT scale : {50, 70}) {
    for (bool banding : {false, true}) {
      SCOPED_TRACE(std::to_string(scale) + (banding ? " % banding" : " % direct"));
      const Printed engine = PrintBox(scale, false, banding);
      const Printed renderer = PrintBox(scale, true, banding);
      // The engine's reduction: the application sees the resolution reduced, and its inch box
      // is reduced on paper; the far box ends at 3/4 of the page it was given.
      EXPECT_NEAR(engine.logPixels, 3 * scale, 1);
      ASSERT_GT(engine.ink.right, engine.ink.left);
      EXPECT_EQ(engine.ink.left, engine.logPixels);
      EXPECT_NEAR(engine.ink.right, engine.horzRes * 3 / 4, 1);
      EXPECT_NEAR(engine.ink.bottom, engine.vertRes * 3 / 4, 1);
      // With the renderer reducing (banding) the application draws at full resolution on a page
      // enlarged by as much; either way both boxes land where the engine's reduction puts them.
      EXPECT_EQ(renderer.logPixels, banding ? 300 : engine.logPixels);
      const int enlarge = banding ? 100 : scale;
      EXPECT_NEAR(renderer.horzRes, engine.horzRes * enlarge / scale, 2);
      EXPECT_NEAR(renderer.vertRes, engine.vertRes * enlarge / scale, 2);
      ASSERT_GT(renderer.ink.right, renderer.ink.left);
      ExpectSameBox(renderer.ink, engine.ink, 3);
    }
  }
}

TEST_F(PageReductionTest, AFullSizePageIsLeftAsItIs) {
  OpenPrinter(models_.front());
  for (bool banding : {false, true}) {
    SCOPED_TRACE(banding ? "banding" : "direct");
    const Printed off = PrintBox(100, false, banding), on = PrintBox(100, true, banding);
    EXPECT_EQ(on.logPixels, 300);
    EXPECT_EQ(on.horzRes, off.horzRes);
    ASSERT_GT(on.ink.right, on.ink.left);
    EXPECT_EQ(on.ink.left, 300);
    ExpectSameBox(on.ink, off.ink, 0);
  }
}

}  // namespace
}  // namespace vdrender
