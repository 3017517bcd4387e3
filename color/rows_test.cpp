// The row export: nibble and plane packing, inverted output, row order, device CMYK, the
// colour-use bits and refused arguments.
#include "color/rows.h"

#include <vector>

#include "color/halftone_fixture.h"

namespace vdcolortest {
namespace {

class RowsTest : public ColorTest {
 protected:
  void SetUp() override {
    ColorTest::SetUp();
    TransformBuilder builder;
    builder.AddStage(ComplementStage());
    transform_ = Make(builder.Build());
    ASSERT_NE(transform_, nullptr);
  }
  DWORD Rows(std::vector<uint8_t>& source, DWORD format, LONG width, LONG height, LONG rowBytes,
             std::vector<uint8_t>& out, DWORD outFormat, DWORD flags, const Screens& screens = Screens()) {
    return vdcolor::RowsToBinary(transform_, source.data(), format, width, height, rowBytes, out.data(), outFormat,
                                 &screens.set, flags);
  }
  HANDLE transform_ = nullptr;
};

TEST_F(RowsTest, NibblesPackTwoPixelsAByte) {
  // Device CMYK: bytes R, G, B are taken as C, M, Y; K stays 0.
  std::vector<uint8_t> source = {255, 0, 255, 0, 255, 0, 255, 255, 255};
  struct Case {
    DWORD flags;
    uint8_t first, second;
  } cases[] = {{TCF_DEVICE_CMYK, 0xA4, 0xE0}, {TCF_DEVICE_CMYK | TCF_INVERT_BITS, 0x5B, 0x1F}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out(3, 0xEE);
    EXPECT_EQ(Rows(source, SRC_RGB24, 3, 1, 9, out, OUT_NIBBLE, c.flags),
              TCR_DONE | TCR_CYAN | TCR_MAGENTA | TCR_YELLOW);
    EXPECT_EQ(out[0], c.first);
    EXPECT_EQ(out[1], c.second);
    EXPECT_EQ(out[2], 0xEE) << "two bytes a row";
  }
}

TEST_F(RowsTest, PlanesFollowEachOtherWithTheirRows) {
  // 10 pixels, 2 rows, XRGB. Row 0: pixel 0 red, pixel 9 white; row 1: pixel 8 black.
  // Through the table: red inks M and Y, black inks C, M and Y, white nothing.
  std::vector<uint8_t> source(2 * 40, 255);
  auto set = [&](int row, int x, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &source[row * 40 + 4 * x];
    p[0] = 0, p[1] = r, p[2] = g, p[3] = b;
  };
  set(0, 0, 255, 0, 0);
  set(1, 8, 0, 0, 0);
  struct Case {
    DWORD flags;
    uint8_t invert;
  } cases[] = {{0, 0x00}, {TCF_INVERT_BITS, 0xFF}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out(4 * 2 * 2, 0xEE);
    EXPECT_EQ(Rows(source, SRC_XRGB32, 10, 2, 40, out, OUT_PLANES, c.flags),
              TCR_DONE | TCR_CYAN | TCR_MAGENTA | TCR_YELLOW);
    // plane k, row r at k x 4 + r x 2
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x80,  // cyan
        0x80, 0x00, 0x00, 0x80,  // magenta
        0x80, 0x00, 0x00, 0x80,  // yellow
        0x00, 0x00, 0x00, 0x00,  // black
    };
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], expected[i] ^ c.invert) << i;
  }
}

TEST_F(RowsTest, RowsLongerThanAScratchAreaScreenLikeShortOnes) {
  // 4,801 pixels: one more than a scratch area holds. Every pixel is white but the last, which
  // is red (M and Y through the table), so a row read from the wrong place or cut short shows.
  const LONG width = 4801;
  struct Case {
    const char* name;
    DWORD format;
    int step, first;  // bytes per pixel, offset of R
  } cases[] = {
      {"RGB24", SRC_RGB24, 3, 0}, {"RGBX32, matched in place", SRC_RGBX32, 4, 0}, {"XRGB32", SRC_XRGB32, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> source(static_cast<size_t>(width) * c.step, 255);
    uint8_t* last = &source[static_cast<size_t>(width - 1) * c.step + c.first];
    last[1] = last[2] = 0;
    const size_t rowBytes = (width + 7) / 8;
    std::vector<uint8_t> out(4 * rowBytes, 0xEE);
    EXPECT_EQ(Rows(source, c.format, width, 1, width * c.step, out, OUT_PLANES, 0),
              TCR_DONE | TCR_MAGENTA | TCR_YELLOW);
    for (int k = 0; k < 4; ++k) {
      const uint8_t* plane = &out[k * rowBytes];
      for (size_t i = 0; i + 1 < rowBytes; ++i) ASSERT_EQ(plane[i], 0x00) << "plane " << k << " byte " << i;
      EXPECT_EQ(plane[rowBytes - 1], (k == 1 || k == 2) ? 0x80 : 0x00) << "plane " << k << ": the last pixel alone";
    }
  }
}

TEST_F(RowsTest, NegativeHeightReadsTheRowsFromTheLast) {
  std::vector<uint8_t> source = {255, 0, 0, 0, 0, 0, 0, 0};  // row 0 cyan, row 1 nothing
  std::vector<uint8_t> down(8), up(8);
  ASSERT_NE(Rows(source, SRC_RGBX32, 1, 2, 4, down, OUT_PLANES, TCF_DEVICE_CMYK), 0u);
  ASSERT_NE(Rows(source, SRC_RGBX32, 1, -2, 4, up, OUT_PLANES, TCF_DEVICE_CMYK), 0u);
  EXPECT_EQ(down[0], 0x80);
  EXPECT_EQ(down[1], 0x00);
  EXPECT_EQ(up[0], 0x00);
  EXPECT_EQ(up[1], 0x80);
}

TEST_F(RowsTest, MatricesRestartEachRowAtTheirPhase) {
  Screens screens;
  screens.SetMatrix(0, 4, 2, {0, 255, 255, 255, 255, 0, 255, 255});
  screens.set.matrix[0].xPhase = 1;
  screens.set.matrix[0].yPhase = 1;
  std::vector<uint8_t> source(3 * 6 * 3, 0);
  for (size_t i = 0; i < source.size(); i += 3) source[i] = 128;
  std::vector<uint8_t> out(4 * 3);
  ASSERT_NE(Rows(source, SRC_RGB24, 6, 3, 18, out, OUT_PLANES, TCF_DEVICE_CMYK, screens), 0u);
  // Row 0 uses matrix row 1 (inks at column 1): x = 0, 4. Row 1 matrix row 0 (column 0):
  // x = 3. Row 2 matrix row 1 again.
  EXPECT_EQ(out[0], 0x88);
  EXPECT_EQ(out[1], 0x10);
  EXPECT_EQ(out[2], 0x88);
}

TEST_F(RowsTest, FailuresWriteNothing) {
  std::vector<uint8_t> source(12, 0);
  Screens badPhase;
  badPhase.set.matrix[2].yPhase = 3;
  struct Case {
    const char* name;
    DWORD format;
    LONG width;
    DWORD outFormat;
    const Screens* screens;
  } cases[] = {
      {"negative width", SRC_RGB24, -1, OUT_PLANES, nullptr},
      {"unknown source format", 4, 1, OUT_PLANES, nullptr},
      {"unknown output format", SRC_RGB24, 1, 2, nullptr},
      {"phase outside the matrix", SRC_RGB24, 1, OUT_PLANES, &badPhase},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(8, 0xEE);
    EXPECT_EQ(Rows(source, c.format, c.width, 1, 4, out, c.outFormat, 0, c.screens ? *c.screens : Screens()), 0u)
        << c.name;
    for (uint8_t b : out) EXPECT_EQ(b, 0xEE) << c.name;
  }
  Screens screens;
  EXPECT_EQ(vdcolor::RowsToBinary(transform_, source.data(), SRC_RGB24, 1, 1, 3, nullptr, OUT_PLANES, &screens.set, 0),
            0u)
      << "no output";
}

TEST_F(RowsTest, ColourStepFailureOnTheLastRowFailsTheCall) {
  TransformBuilder builder;
  StageSpec stage = ComplementStage();
  stage.inSpace = SPACE_LAB;
  builder.AddStage(stage);
  HANDLE lab = Make(builder.Build());
  std::vector<uint8_t> source(3, 0);
  std::vector<uint8_t> out(4);
  Screens screens;
  EXPECT_EQ(vdcolor::RowsToBinary(lab, source.data(), SRC_RGB24, 1, 1, 3, out.data(), OUT_PLANES, &screens.set, 0), 0u);
  EXPECT_EQ(vdcolor::RowsToBinary(lab, source.data(), SRC_RGB24, 1, 1, 3, out.data(), OUT_PLANES, &screens.set,
                                  TCF_DEVICE_CMYK),
            TCR_DONE);
}

}  // namespace
}  // namespace vdcolortest
