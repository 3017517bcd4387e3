// Bilinear enlargement: blended values against the thresholds, the last row and column, and
// the layouts that produce no output.
#include "color/scaling.h"

#include <vector>

#include "color/halftone_fixture.h"

namespace vdcolortest {
namespace {

class ScalingTest : public ColorTest {
 protected:
  void SetUp() override {
    ColorTest::SetUp();
    TransformBuilder builder;
    builder.AddStage(ComplementStage());  // C = 255 - R
    transform_ = Make(builder.Build());
  }
  HANDLE transform_ = nullptr;
};

TEST_F(ScalingTest, OutputPixelsBlendTheirFourNeighbours) {
  // 2 x 2 source, R: row 0 = {0, 240}, row 1 = {240, 240} -> C row 0 = {255, 15}, row 1 = {15, 15}.
  // 3 x 3 output, steps of 128: the middle column and row are halfway.
  std::vector<uint8_t> source = {0, 0, 0, 0, 240, 0, 0, 0, 240, 0, 0, 0, 240, 0, 0, 0};
  // C at the nine output pixels, row by row:
  //   255, 135, 15  /  135, 75, 15  /  15, 15, 15
  const uint8_t cyan[9] = {255, 135, 15, 135, 75, 15, 15, 15, 15};
  for (int below : {0, 1}) {
    // Thresholds one below each value ink everything; equal to each value ink nothing.
    std::vector<uint8_t> cells(9);
    for (int i = 0; i < 9; ++i) cells[i] = static_cast<uint8_t>(cyan[i] - below);
    Screens screens;
    screens.SetMatrix(0, 3, 3, cells);
    std::vector<uint8_t> out(4 * 3, 0xEE);
    EXPECT_EQ(vdcolor::ScaleToBinary(transform_, source.data(), SRC_RGBX32, 2, 2, 8, out.data(), &screens.set, 0, 3, 3),
              1u);
    const uint8_t row = below ? 0xE0 : 0x00;
    EXPECT_EQ(out[0], row);
    EXPECT_EQ(out[1], row);
    EXPECT_EQ(out[2], row);
  }
}

TEST_F(ScalingTest, OtherLayoutsReturnOneAndWriteNothing) {
  std::vector<uint8_t> source(16, 0);
  Screens screens;
  struct Case {
    const char* name;
    DWORD format;
    LONG width;
    DWORD flags;
  } cases[] = {
      {"24-bit rows", SRC_RGB24, 2, 0},
      {"XRGB rows", SRC_XRGB32, 2, 0},
      {"device CMYK", SRC_RGBX32, 2, TCF_DEVICE_CMYK},
      {"rows over 4,800 pixels", SRC_RGBX32, 4801, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(8, 0xEE);
    EXPECT_EQ(vdcolor::ScaleToBinary(transform_, source.data(), c.format, c.width, 1, 8, out.data(), &screens.set,
                                     c.flags, 4, 1),
              1u)
        << c.name;
    for (uint8_t b : out) EXPECT_EQ(b, 0xEE) << c.name;
  }
  std::vector<uint8_t> out(8);
  EXPECT_EQ(vdcolor::ScaleToBinary(transform_, source.data(), SRC_RGBX32, 2, 1, 8, out.data(), &screens.set, 0, 0, 1),
            0u)
      << "no output width";
  EXPECT_EQ(vdcolor::ScaleToBinary(transform_, source.data(), SRC_RGBX32, 0, 1, 8, out.data(), &screens.set, 0, 4, 1),
            0u)
      << "no source width";
}

TEST_F(ScalingTest, SingleSourcePixelFillsTheOutput) {
  std::vector<uint8_t> source = {0, 0, 0, 0};  // C = 255
  Screens screens(254);
  std::vector<uint8_t> out(4 * 2 * 2, 0);
  ASSERT_EQ(vdcolor::ScaleToBinary(transform_, source.data(), SRC_RGBX32, 1, 1, 4, out.data(), &screens.set, 0, 10, 2),
            1u);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xC0);
  EXPECT_EQ(out[2], 0xFF);
  EXPECT_EQ(out[3], 0xC0);
  EXPECT_EQ(out[4], 0xFF) << "magenta plane follows";
}

}  // namespace
}  // namespace vdcolortest
