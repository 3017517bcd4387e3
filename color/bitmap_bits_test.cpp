// TranslateRGBBitmapBits: the three source layouts, in place and into a second buffer, long
// rows, and row order with a negative height.
#include "color/bitmap_bits.h"

#include <climits>
#include <cstring>
#include <vector>

#include "color/color_fixture.h"
#include "platform/base/machine.h"

namespace vdcolortest {
namespace {

using BitmapBitsTest = ColorTest;

// RGB to RGB, each channel complemented (exact below 240).
StageSpec InvertingRgbStage() {
  // Keeps the complement fill but narrows the stage to three channels ending in RGB. The step's
  // RGB-to-RGB request then matches the chain's last space and runs only the tone curves and the
  // chain.
  StageSpec s = ComplementStage();
  s.outChannels = 3;
  s.outSpace = SPACE_RGB;
  return s;
}

TEST_F(BitmapBitsTest, EachLayoutIsMatchedInItsOwnPlaces) {
  TransformBuilder builder;
  builder.AddStage(InvertingRgbStage());
  HANDLE h = Make(builder.Build());
  // The expected bytes hold two pixels per layout with each channel complemented. The padding byte
  // comes out as 0 rather than the 99 put in; it sits after the channels in RGBX and before them
  // in XRGB.
  struct Case {
    const char* name;
    DWORD format;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
  } cases[] = {
      {"24-bit", SRC_RGB24, {10, 20, 30, 40, 50, 60}, {245, 235, 225, 215, 205, 195}},
      {"RGBX", SRC_RGBX32, {10, 20, 30, 99, 40, 50, 60, 99}, {245, 235, 225, 0, 215, 205, 195, 0}},
      {"XRGB", SRC_XRGB32, {99, 10, 20, 30, 99, 40, 50, 60}, {0, 245, 235, 225, 0, 215, 205, 195}},
  };
  // Each case runs twice. The first run is in place with a null output. The second writes into a
  // buffer filled with 0xEE, so an unwritten byte would show, and the source must come back
  // unchanged.
  for (const Case& c : cases) {
    std::vector<uint8_t> inPlace = c.in;
    EXPECT_TRUE(
        vdcolor::TranslateBitmapBits(h, inPlace.data(), c.format, 2, 1, static_cast<LONG>(c.in.size()), nullptr))
        << c.name;
    EXPECT_EQ(inPlace, c.out) << c.name << " in place";
    std::vector<uint8_t> source = c.in;
    std::vector<uint8_t> output(c.in.size(), 0xEE);
    EXPECT_TRUE(
        vdcolor::TranslateBitmapBits(h, source.data(), c.format, 2, 1, static_cast<LONG>(c.in.size()), output.data()))
        << c.name;
    EXPECT_EQ(output, c.out) << c.name << " to a second buffer";
    EXPECT_EQ(source, c.in) << c.name << " source kept";
  }
  // These inputs are refused: format 4 is not one of the row layouts, then a negative width, a
  // null source, and a height of INT_MIN, which is rejected before the row count is formed from
  // it.
  uint8_t pixel[4] = {};
  EXPECT_FALSE(vdcolor::TranslateBitmapBits(h, pixel, 4, 1, 1, 4, nullptr)) << "unknown layout";
  EXPECT_FALSE(vdcolor::TranslateBitmapBits(h, pixel, SRC_RGB24, -1, 1, 4, nullptr));
  EXPECT_FALSE(vdcolor::TranslateBitmapBits(h, nullptr, SRC_RGB24, 1, 1, 4, nullptr));
  EXPECT_FALSE(vdcolor::TranslateBitmapBits(h, pixel, SRC_RGB24, 1, INT_MIN, 4, nullptr)) << "height LONG_MIN";
}

// A negative height only supplies the row count. Rows are still walked from the start of the
// buffer, so heights -3 and 3 give identical bytes.
TEST_F(BitmapBitsTest, NegativeHeightRunsTheSameRowsTopDown) {
  TransformBuilder builder;
  builder.AddStage(InvertingRgbStage());
  HANDLE h = Make(builder.Build());
  std::vector<uint8_t> up = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
  std::vector<uint8_t> down = up;
  ASSERT_TRUE(vdcolor::TranslateBitmapBits(h, up.data(), SRC_RGBX32, 1, 3, 4, nullptr));
  ASSERT_TRUE(vdcolor::TranslateBitmapBits(h, down.data(), SRC_RGBX32, 1, -3, 4, nullptr));
  EXPECT_EQ(up, down);
  // The third row's red 70 complements to 185, which shows the last row was reached.
  EXPECT_EQ(up[8], 185);
}

TEST_F(BitmapBitsTest, LongRowsGiveTheSameResults) {
  TransformBuilder builder;
  builder.AddStage(InvertingRgbStage());
  HANDLE h = Make(builder.Build());
  const LONG width = 4801;
  for (DWORD format : {SRC_RGB24, SRC_RGBX32, SRC_XRGB32}) {
    const int bpp = format == SRC_RGB24 ? 3 : 4;
    std::vector<uint8_t> row(static_cast<size_t>(width) * bpp);
    // Values stay below 240, where the complementing stage is exact. So a 4,801-pixel row matched
    // into a second buffer must agree, over its first 4,800 pixels, with a 4,800-pixel copy
    // matched in place.
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 % 240);
    std::vector<uint8_t> whole = row, output(row.size());
    ASSERT_TRUE(vdcolor::TranslateBitmapBits(h, whole.data(), format, width, 1, width * bpp, output.data()));
    std::vector<uint8_t> part(row.begin(), row.begin() + 4800 * bpp);
    ASSERT_TRUE(vdcolor::TranslateBitmapBits(h, part.data(), format, 4800, 1, 4800 * bpp, nullptr));
    EXPECT_TRUE(std::equal(part.begin(), part.end(), output.begin())) << format;
  }
}

TEST_F(BitmapBitsTest, ALongRowWithoutItsTemporaryFailsAndLeavesTheBitsAlone) {
  TransformBuilder builder;
  builder.AddStage(InvertingRgbStage());
  HANDLE h = Make(builder.Build());
  const LONG width = 4801;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 77);
  std::vector<uint8_t> output(row.size(), 0xEE);
  // With the first allocation set to fail, the 4,801-pixel row cannot get its temporary. The call
  // must fail before either buffer is written, so both keep their fill.
  vdplatform::Machine().faults.failAllocationAt = 1;
  EXPECT_FALSE(vdcolor::TranslateBitmapBits(h, row.data(), SRC_RGB24, width, 1, width * 3, output.data()));
  vdplatform::Machine().faults.failAllocationAt = 0;
  EXPECT_EQ(row, std::vector<uint8_t>(row.size(), 77));
  EXPECT_EQ(output, std::vector<uint8_t>(row.size(), 0xEE));
}

TEST_F(BitmapBitsTest, ChainThatDoesNotStartFromRgbFails) {
  TransformBuilder builder;
  StageSpec stage = InvertingRgbStage();
  // The chain now starts from Lab, so the step's RGB input matches no first space and no
  // operations are chosen.
  stage.inSpace = SPACE_LAB;
  builder.AddStage(stage);
  HANDLE h = Make(builder.Build());
  uint8_t pixel[3] = {1, 2, 3};
  EXPECT_FALSE(vdcolor::TranslateBitmapBits(h, pixel, SRC_RGB24, 1, 1, 3, nullptr));
}

}  // namespace
}  // namespace vdcolortest
