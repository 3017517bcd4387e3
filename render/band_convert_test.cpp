// Band lines into plane blocks: inks per job type, the band wider than the raster, the block
// boundary inside a band, the doubled lines of 600 x 1200 mode, and a page without transform A.
#include "render/band_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "color/transform_builder.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/virtual_drive.h"
#include "render/color_binding.h"
#include "render/module_state.h"
#include "render/screen_sets.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

namespace fs = std::filesystem;

// Blocks handed on, as copies of the four planes' 256 lines.
std::vector<std::vector<BYTE>> sentBlocks[4];
// Sender for the tests: copies the 256 lines of every allocated plane into sentBlocks, so a
// monochrome job records black only, and returns true so conversion goes on.
bool Record(PDEV& pdev) {
  for (int k = 0; k < 4; ++k)
    if (pdev.blocks[k].pBase)
      sentBlocks[k].emplace_back(pdev.blocks[k].pBase, pdev.blocks[k].pBase + kBlockLines * pdev.cbRasterLine);
  return true;
}

class BandConvertTest : public vdtesting::PlatformTest {
 protected:
  // Sets up a page for one job by copying the built colour module, binding it, loading tone curves
  // and allocating blocks; GiveTransformA comes after it, and TearDown undoes it.
  void Prepare(bool color, LONG cxPage, WORD resolutionFlags = 0) {
    auto folder = vdplatform::HostPath(u"C:\\DRV");
    fs::create_directories(*folder);
    fs::copy_file(vdtesting::BuiltDriverFolder() / "VDRKCMSU.so", *folder / "VDRKCMSU.so",
                  fs::copy_options::overwrite_existing);
    // Saved so that TearDown can restore the module-wide driver path for later tests.
    std::memcpy(savedPath_, Module().wszDriverPath, sizeof savedPath_);
    std::memset(Module().wszDriverPath, 0, sizeof Module().wszDriverPath);  // may hold a longer path
    const std::u16string_view path = u"C:\\DRV\\VDRX_UM.DLL", name = u"VDRKCMSU.DLL";
    std::copy(path.begin(), path.end(), Module().wszDriverPath);
    std::copy(name.begin(), name.end(), pdev_.wszColorModule);
    pdev_.dm.dmPrivate.wColorPrint = color ? 1 : 0;
    pdev_.wResolution = 600;
    pdev_.wResolutionFlags = resolutionFlags;
    pdev_.cxPage = cxPage;
    // The raster is rounded up to whole bytes: 4760 stays 4760 (595 bytes a line), and 64 gives 8
    // bytes.
    pdev_.cxRaster = (cxPage + 7) / 8 * 8;
    pdev_.cbRasterLine = pdev_.cxRaster / 8;
    pdev_.cyRaster = 7168;
    ASSERT_TRUE(BindColorModules(pdev_));
    std::vector<BYTE> curves(1024);
    // Four runs of 0 to 255, 1024 bytes in all.
    for (int i = 0; i < 1024; ++i) curves[i] = static_cast<BYTE>(i % 256);
    ASSERT_EQ(ReceiveToneCurves(pdev_, false, curves.data(), 1024), 1u);
    for (int k = 0; k < 4; ++k) {
      // A monochrome job gets only the black block; the other pBase stay null, which both
      // ConvertBandIntoBlocks and Record check.
      if (!color && k != PLANE_BLACK) continue;
      // One line more than a block holds, zeroed by GPTR, and zero is white in the planes.
      BYTE* b = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(kBlockLines + 1) * pdev_.cbRasterLine));
      pdev_.blocks[k] = {b, b, 0};
    }
    // sentBlocks is global, so each case starts it empty.
    for (auto& s : sentBlocks) s.clear();
  }
  // Builds a one-stage transform whose first three outputs invert the node values and whose fourth
  // is 0, and gives it to the page as data 0; a page prepared without this call fails to convert,
  // as the second test shows.
  void GiveTransformA() {
    vdcolortest::TransformBuilder builder;
    vdcolortest::StageSpec stage;
    stage.fill = [](const uint32_t* node, uint16_t* e) {
      for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(255 - vdcolortest::NodeValue(node[c], 17));
      e[3] = 0;
    };
    builder.AddStage(stage);
    const auto image = builder.Build();
    ASSERT_EQ(ReceiveColorData(pdev_, 0, image.data(), static_cast<DWORD>(image.size())), 1u);
  }
  // The first test also calls this between its cases and then resets the PDEV, so blocks are not
  // freed twice.
  void TearDown() override {
    for (PlaneBlock& b : pdev_.blocks)
      if (b.pBase) GlobalFree(b.pBase);
    ReleaseColorModules(pdev_);
    FreeScreenSets(pdev_.screens);
    std::memcpy(Module().wszDriverPath, savedPath_, sizeof savedPath_);
    PlatformTest::TearDown();
  }
  // A white band of `width` x `rows` with black pixels where `black` says.
  static std::vector<BYTE> Band(LONG width, LONG rows, bool (*black)(LONG x, LONG y)) {
    // Rows are padded to 4 bytes: 4768 pixels give 14304 bytes and 64 give 192; 0xFF fills the
    // band white.
    std::vector<BYTE> bits(static_cast<size_t>((width * 3 + 3) / 4 * 4) * rows, 0xFF);
    for (LONG y = 0; y < rows; ++y)
      for (LONG x = 0; x < width; ++x)
        if (black(x, y)) std::memset(&bits[static_cast<size_t>(y) * ((width * 3 + 3) / 4 * 4) + 3 * x], 0, 3);
    return bits;
  }
  static bool Bit(const std::vector<BYTE>& block, LONG rowBytes, LONG x, LONG y) {
    // Bits run most significant first: x = 150 is byte 18 with mask 0x80 >> 6 = 0x02.
    return block[static_cast<size_t>(y) * rowBytes + x / 8] & (0x80 >> (x % 8));
  }

  WCHAR savedPath_[kDriverPathChars] = {};
  std::unique_ptr<PDEV> owned_ = std::make_unique<PDEV>();
  // The PDEV lives on the heap and is reached through a reference, so cases can reset it in place.
  PDEV& pdev_ = *owned_;
};

// A4 at 600 dpi: the band is 4,768 wide, the raster 4,760. A black square at (100..199, 10..19)
// in a 300-line band crossing the first block's end at line 256 (the band starts at fill 200).
TEST_F(BandConvertTest, BandsWiderThanTheRasterPrintAndCrossBlocks) {
  struct Case {
    const char* name;
    bool color;
    // Whether the square shows in each plane, in the order cyan, magenta, yellow, black.
    bool inks[4];
  };
  const Case kCases[] = {
      {"colour job inks cyan, magenta, yellow", true, {true, true, true, false}},
      {"monochrome job inks black only", false, {false, false, false, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Prepare(c.color, 4760);
    GiveTransformA();
    // The band starts 200 lines into the current block, so 56 lines fill that block and 244 go
    // into the next: one block is sent, and the fill ends at 500 - 256 = 244.
    pdev_.cBlockFill = 200;
    for (PlaneBlock& b : pdev_.blocks)
      if (b.pBase) b.pWrite = b.pBase + 200 * pdev_.cbRasterLine;
    const auto bits = Band(4768, 300, [](LONG x, LONG y) { return x >= 100 && x < 200 && y >= 70 && y < 80; });
    LONG pageLine = 200;
    ASSERT_TRUE(ConvertBandIntoBlocks(pdev_, {bits.data(), 4768, (4768 * 3 + 3) / 4 * 4, 300}, {}, pageLine, Record));
    EXPECT_EQ(pageLine, 500);
    EXPECT_EQ(pdev_.cBlockFill, 500 - 256);
    for (int k = 0; k < 4; ++k) {
      if (!c.color && k != PLANE_BLACK) continue;
      ASSERT_EQ(sentBlocks[k].size(), 1u);
      // Lines 270..279 of the page: block 1, lines 14..23, still in the current block.
      const std::vector<BYTE> current(pdev_.blocks[k].pBase, pdev_.blocks[k].pBase + kBlockLines * pdev_.cbRasterLine);
      EXPECT_EQ(Bit(current, pdev_.cbRasterLine, 150, 14 + 5), c.inks[k]) << "ink " << k;
      // Column 250 lies right of the square and stays white.
      EXPECT_FALSE(Bit(current, pdev_.cbRasterLine, 250, 14 + 5)) << "ink " << k;
      EXPECT_FALSE(Bit(sentBlocks[k][0], pdev_.cbRasterLine, 150, 250)) << "ink " << k;
    }
    // Runs the fixture's teardown and setup by hand, so the next case starts from fresh platform
    // state and a fresh PDEV.
    TearDown();
    PlatformTest::SetUp();
    *owned_ = PDEV{};
  }
}

TEST_F(BandConvertTest, PageWithoutTransformAFails) {
  Prepare(true, 4760);
  const auto bits = Band(64, 8, [](LONG, LONG) { return true; });
  LONG pageLine = 0;
  // GiveTransformA was not called, so conversion fails at its first check, before it allocates or
  // writes anything.
  EXPECT_FALSE(ConvertBandIntoBlocks(pdev_, {bits.data(), 64, 192, 8}, {}, pageLine, Record));
}

// 600 x 1200: every band row gives two raster lines.
TEST_F(BandConvertTest, DoubledLinesIn600x1200Mode) {
  // Resolution flag 1 gives 600 x 1200 mode for this test, on a page 64 pixels (8 bytes) wide.
  Prepare(false, 64, 1);
  GiveTransformA();
  const auto bits = Band(64, 4, [](LONG, LONG y) { return y == 1; });
  LONG pageLine = 0;
  // 8 lines from a band of 4 rows: the conversion reads (8 + 2 - 1) / 2 = 4 rows, each becoming
  // two lines.
  ASSERT_TRUE(ConvertBandIntoBlocks(pdev_, {bits.data(), 64, 192, 8}, {}, pageLine, Record));
  const std::vector<BYTE> current(pdev_.blocks[3].pBase, pdev_.blocks[3].pBase + 8 * pdev_.cbRasterLine);
  for (LONG line = 0; line < 8; ++line) EXPECT_EQ(Bit(current, pdev_.cbRasterLine, 10, line), line / 2 == 1) << line;
}

}  // namespace
}  // namespace vdrender
