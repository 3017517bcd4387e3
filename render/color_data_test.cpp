// The user's colour data of the manual colour adjustment, end to end: a DEVMODE carrying them is
// printed through the printer DC, the settings library hands them to the colour-module cache,
// the transform it builds reaches the renderer by escape, and the decoded planes show the
// reshaped colour.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/data_cache.h"
#include "core/devmode_model.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer_dc.h"
#include "platform/spooler/jobs.h"
#include "render/render_fixture.h"
#include "render/stream_reader_test_support.h"

namespace vdrender {
namespace {

using namespace streamtest;

class ColorDataTest : public RendererTest {
 protected:
  // Ink coverage (C, M, Y, K) of the middle of one red patch printed in GDI-banding mode at
  // 300 dpi with `dm`'s colour settings.
  std::array<double, 4> PrintRedPatch(vdcore::DRIVER_DEVMODE dm) {
    std::array<double, 4> coverage{};
    EXPECT_TRUE(vdplatform::SetPrinterSink(name_, vdplatform::PrinterSink::ToMemory()));
    dm.dmPrivate.wBlackFinish |= 0x100;
    HDC dc = CreateDCW(nullptr, name_.c_str(), nullptr, &dm.dmPublic);
    EXPECT_NE(dc, nullptr);
    if (!dc) return coverage;
    DOCINFOW info{sizeof(DOCINFOW), u"patch", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0);
    EXPECT_GT(StartPage(dc), 0);
    const int side = GetDeviceCaps(dc, HORZRES) / 4;
    const RECT patch{side, side, 2 * side, 2 * side};
    const LONG inset = side / 4;
    const RECT middle{patch.left + GetDeviceCaps(dc, PHYSICALOFFSETX) + inset,
                      patch.top + GetDeviceCaps(dc, PHYSICALOFFSETY) + inset,
                      patch.right + GetDeviceCaps(dc, PHYSICALOFFSETX) - inset,
                      patch.bottom + GetDeviceCaps(dc, PHYSICALOFFSETY) - inset};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &patch, red);
    DeleteObject(red);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const JobRecord record =
        ReadJob(vdplatform::ReadJobBytes(static_cast<DWORD>(job)).value_or(std::vector<uint8_t>{}));
    EXPECT_EQ(record.error, "");
    EXPECT_EQ(record.pages.size(), 1u);
    if (record.pages.size() != 1 || record.pages[0].planes.size() != 4) return coverage;
    for (size_t ink = 0; ink < 4; ++ink) {
      const PlaneRecord& plane = record.pages[0].planes[ink];
      const std::vector<uint8_t> bits = PlaneBits(plane).value_or(std::vector<uint8_t>{});
      size_t inked = 0, all = 0;
      for (LONG y = middle.top; y < middle.bottom; ++y) {
        for (LONG x = middle.left; x < middle.right; ++x, ++all) {
          const size_t at = static_cast<size_t>(y) * (plane.width / 8) + static_cast<size_t>(x) / 8;
          inked += at < bits.size() && (bits[at] & (0x80 >> (x % 8))) ? 1 : 0;
        }
      }
      coverage[ink] = all ? double(inked) / double(all) : 0.0;
    }
    return coverage;
  }

  // Colour at 300 dpi with the manual colour adjustment of a named set.
  vdcore::DRIVER_DEVMODE ManualColour300() {
    vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
    vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(dm.dmPrivate.szModelName);
    EXPECT_NE(record, nullptr);
    if (record)
      dm.dmPublic.dmPrintQuality =
          vdcore::ModelFacts(vdcore::ModelRecordView(record, vdcore::LibraryPaperTable())).QualityWithResolution(300);
    dm.dmPublic.dmColor = DMCOLOR_COLOR;
    dm.dmPrivate.wColorPrint = 1;
    dm.dmPrivate.wColorMode = 0;
    dm.dmPrivate.wColorManual = 1;
    dm.dmPrivate.wColorAdjust = 3;
    dm.dmPrivate.wColorDataLen = 0;
    dm.dmPrivate.wColorData2Len = 0;
    return dm;
  }
};

TEST_F(ColorDataTest, UserColourDataChangeThePrintedPlanes) {
  OpenPrinter(models_.front());
  const std::array<double, 4> plain = PrintRedPatch(ManualColour300());

  // Channel curves: red and blue as they are, green always full. Red becomes yellow, white
  // stays white.
  vdcore::DRIVER_DEVMODE reshaped = ManualColour300();
  const uint8_t record[] = {1, 2, 0, 255, 255, 255, 0, 255};
  std::memcpy(reshaped.dmPrivate.ColorData, record, sizeof record);
  reshaped.dmPrivate.ColorData[sizeof record] = static_cast<uint8_t>(0x55 - (1 + 2 + 255 * 4));  // checksum
  reshaped.dmPrivate.wColorDataLen = sizeof record;
  const std::array<double, 4> yellow = PrintRedPatch(reshaped);

  EXPECT_GT(plain[1], 0.6) << "red prints with magenta";
  EXPECT_GT(plain[2], 0.6) << "and yellow";
  EXPECT_LT(yellow[1], 0.05) << "no magenta once green is full";
  EXPECT_GT(yellow[2], 0.6) << "yellow stays";
  EXPECT_LT(yellow[0], 0.05);
  EXPECT_LT(yellow[3], 0.05);
}

}  // namespace
}  // namespace vdrender
