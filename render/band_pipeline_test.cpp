// Pages printed in GDI-banding mode through the printer-DC path, with the job-start escapes the
// settings library's document events send, decoded and checked patch by patch: which inks cover each
// coloured rectangle, and where a landscape page lands on the portrait raster.
#include "render/band_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "core/devmode_model.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer_dc.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printers.h"
#include "render/render_fixture.h"
#include "render/stream_reader_test_support.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

using namespace streamtest;

struct Patch {
  const char* name;
  COLORREF color;
  // Expected coverage per ink (C, M, Y, K): 1 = mostly covered, 0 = almost none, -1 = any.
  std::array<int, 4> color4;
};

const Patch kPatches[] = {
    {"white", RGB(255, 255, 255), {0, 0, 0, 0}},    {"black", RGB(0, 0, 0), {-1, -1, -1, 1}},
    {"cyan", RGB(0, 255, 255), {1, 0, 0, 0}},       {"magenta", RGB(255, 0, 255), {0, 1, 0, 0}},
    {"yellow", RGB(255, 255, 0), {0, 0, 1, 0}},     {"red", RGB(255, 0, 0), {0, 1, 1, 0}},
    {"green", RGB(0, 255, 0), {1, 0, 1, -1}},       {"blue", RGB(0, 0, 255), {1, 1, 0, -1}},
    {"grey", RGB(128, 128, 128), {-1, -1, -1, -1}},
};

struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<std::vector<uint8_t>> planes;  // C, M, Y, K, or K alone
  uint32_t endCode = 0;
};

bool Ink(const std::vector<uint8_t>& plane, uint32_t width, LONG x, LONG y) {
  const size_t index = static_cast<size_t>(y) * (width / 8) + static_cast<size_t>(x) / 8;
  return index < plane.size() && (plane[index] & (0x80 >> (x % 8))) != 0;
}

double Coverage(const std::vector<uint8_t>& plane, uint32_t width, const RECT& r) {
  size_t inked = 0, all = 0;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x, ++all) inked += Ink(plane, width, x, y) ? 1 : 0;
  }
  return all ? double(inked) / double(all) : 0.0;
}

class BandPipelineTest : public RendererTest {
 protected:
  // Prints one page drawn by `draw` in banding mode with the job-start escapes, and decodes it.
  template <typename Draw>
  Decoded PrintPage(vdcore::DRIVER_DEVMODE dm, Draw draw, POINT* offset) {
    Decoded out;
    EXPECT_TRUE(vdplatform::SetPrinterSink(name_, vdplatform::PrinterSink::ToMemory()));
    dm.dmPrivate.wBlackFinish |= 0x100;
    HDC dc = CreateDCW(nullptr, reinterpret_cast<LPCWSTR>(name_.c_str()), nullptr, &dm.dmPublic);
    EXPECT_NE(dc, nullptr);
    if (dc == nullptr) return out;
    DOCINFOW info{sizeof(DOCINFOW), reinterpret_cast<LPCWSTR>(u"patches"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0);
    offset->x = GetDeviceCaps(dc, PHYSICALOFFSETX);
    offset->y = GetDeviceCaps(dc, PHYSICALOFFSETY);
    EXPECT_GT(StartPage(dc), 0);
    draw(dc);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const std::vector<uint8_t> bytes =
        vdplatform::ReadJobBytes(static_cast<DWORD>(job)).value_or(std::vector<uint8_t>{});
    const JobRecord record = ReadJob(bytes);
    EXPECT_EQ(record.error, "");
    EXPECT_EQ(record.pages.size(), 1u);
    if (record.pages.size() != 1) return out;
    out.endCode = record.pages[0].endCode;
    for (const PlaneRecord& plane : record.pages[0].planes) {
      auto bits = PlaneBits(plane);
      EXPECT_TRUE(bits.has_value());
      out.width = plane.width;
      out.height = plane.height;
      out.planes.push_back(bits.value_or(std::vector<uint8_t>{}));
    }
    return out;
  }
};

void FillPatch(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

TEST_F(BandPipelineTest, ColouredPatchesPrintWithTheirInks) {
  OpenPrinter(models_.front());
  for (int dpi : {300, 600}) {
    for (bool color : {true, false}) {
      SCOPED_TRACE(std::to_string(dpi) + (color ? " dpi colour" : " dpi mono"));
      vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
      vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(dm.dmPrivate.szModelName);
      ASSERT_NE(record, nullptr);
      const SHORT quality =
          vdcore::ModelFacts(vdcore::ModelRecordView(record, vdcore::LibraryPaperTable())).QualityWithResolution(dpi);
      ASSERT_NE(quality, 0);
      dm.dmPublic.dmPrintQuality = quality;
      dm.dmPublic.dmColor = color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
      dm.dmPrivate.wColorPrint = color ? 1 : 8;
      std::vector<RECT> patches;
      POINT offset{};
      const Decoded page = PrintPage(
          dm,
          [&](HDC dc) {
            EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), dpi);
            const int side = GetDeviceCaps(dc, HORZRES) / 10;
            for (size_t k = 0; k < std::size(kPatches); ++k) {
              const RECT r{static_cast<LONG>(k) * side + side / 2, side, static_cast<LONG>(k + 1) * side + side / 2,
                           2 * side};
              patches.push_back(r);
              FillPatch(dc, r, kPatches[k].color);
            }
          },
          &offset);
      ASSERT_EQ(page.planes.size(), color ? 4u : 1u);
      EXPECT_EQ(page.endCode & 0xFF, 0xFFu);
      for (size_t k = 0; k < patches.size(); ++k) {
        SCOPED_TRACE(kPatches[k].name);
        // The patch's middle, on the raster (the device surface starts at the physical offset).
        const LONG inset = (patches[k].right - patches[k].left) / 4;
        const RECT middle{patches[k].left + offset.x + inset, patches[k].top + offset.y + inset,
                          patches[k].right + offset.x - inset, patches[k].bottom + offset.y - inset};
        if (!color) {
          const double k4 = Coverage(page.planes[0], page.width, middle);
          if (kPatches[k].color == RGB(255, 255, 255)) EXPECT_LT(k4, 0.01);
          if (kPatches[k].color == RGB(0, 0, 0)) EXPECT_GT(k4, 0.9);
          if (kPatches[k].color == RGB(128, 128, 128)) EXPECT_TRUE(k4 > 0.1 && k4 < 0.9) << k4;
          if (kPatches[k].color != RGB(255, 255, 255) && kPatches[k].color != RGB(255, 255, 0)) EXPECT_GT(k4, 0.05);
          continue;
        }
        // The printer's colour characterisation mixes a little of the other inks into the
        // primaries: each patch's own inks cover well and clearly more than the inks it lacks.
        double total = 0, weakestOwn = 1, strongestForeign = 0;
        for (int ink = 0; ink < 4; ++ink) {
          const double c = Coverage(page.planes[ink], page.width, middle);
          total += c;
          if (kPatches[k].color4[ink] == 1) weakestOwn = std::min(weakestOwn, c);
          if (kPatches[k].color4[ink] == 0) strongestForeign = std::max(strongestForeign, c);
          if (kPatches[k].color == RGB(255, 255, 255)) EXPECT_LT(c, 0.01) << "ink " << ink;
          if (kPatches[k].color == RGB(128, 128, 128)) EXPECT_LT(c, 0.95) << "ink " << ink;
        }
        if (kPatches[k].color != RGB(255, 255, 255)) {
          EXPECT_GT(weakestOwn, 0.4);
          EXPECT_LT(strongestForeign, 0.3);
          EXPECT_GT(weakestOwn, 1.5 * strongestForeign);
        }
        if (kPatches[k].color == RGB(128, 128, 128)) EXPECT_GT(total, 0.1);
      }
    }
  }
}

TEST_F(BandPipelineTest, LandscapePageLandsTurnedOnThePortraitRaster) {
  OpenPrinter(models_.front());
  vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
  dm.dmPublic.dmColor = DMCOLOR_MONOCHROME;
  dm.dmPrivate.wColorPrint = 8;
  POINT offset{};
  const Decoded portrait = PrintPage(
      dm, [](HDC) {}, &offset);
  dm.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
  LONG wide = 0, tall = 0;
  const Decoded landscape = PrintPage(
      dm,
      [&](HDC dc) {
        wide = GetDeviceCaps(dc, HORZRES);
        tall = GetDeviceCaps(dc, VERTRES);
        FillPatch(dc, RECT{0, 0, wide / 4, tall / 4}, RGB(0, 0, 0));
      },
      &offset);
  ASSERT_EQ(landscape.planes.size(), 1u);
  EXPECT_GT(wide, tall);
  EXPECT_EQ(landscape.width, portrait.width);
  EXPECT_EQ(landscape.height, portrait.height);
  // The landscape page's top left corner is the portrait raster's bottom left.
  const LONG w = static_cast<LONG>(landscape.width), h = static_cast<LONG>(landscape.height);
  const RECT bottomLeft{w / 20, h - h / 6, w / 6, h - h / 20};
  const RECT topLeft{w / 20, h / 20, w / 6, h / 6};
  const RECT bottomRight{w - w / 6, h - h / 6, w - w / 20, h - h / 20};
  EXPECT_GT(Coverage(landscape.planes[0], landscape.width, bottomLeft), 0.9);
  EXPECT_LT(Coverage(landscape.planes[0], landscape.width, topLeft), 0.01);
  EXPECT_LT(Coverage(landscape.planes[0], landscape.width, bottomRight), 0.01);
}

}  // namespace
}  // namespace vdrender
