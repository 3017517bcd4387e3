// TranslateColors: the 16-to-8-bit rounding, long arrays in a temporary block, and COLORTYPEs
// without a pixel form.
#include "color/translate_colors.h"

#include <cstring>
#include <vector>

#include "color/color_fixture.h"

namespace vdcolortest {
namespace {

using TranslateColorsTest = ColorTest;

// Each input sits at an edge of the remainder rule: 0x0080 is 0*257+128 and rounds up to 1, while
// 0x007F is 0*257+127 and rounds down to 0.
TEST(ReduceChannel, RoundsTheRemainderOf257) {
  struct Case {
    const char* name;
    uint16_t in;
    uint8_t out;
  } cases[] = {
      {"remainder 256 rounds up", 0x807F, 0x80},
      {"exact multiple", 0x8080, 0x80},
      {"remainder 128 rounds up", 0x0080, 0x01},
      {"remainder 127 rounds down", 0x007F, 0x00},
      {"top", 0xFFFF, 0xFF},
      {"zero", 0x0000, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(vdcolor::ReduceChannel(c.in), c.out) << c.name;
}

// The single stage complements each byte. The first colour, 255, 0, 16, becomes 0, 255, 239, and
// the 128 that 0x807F rounds up to becomes 127. Black stays 0 because RGB pixels carry a zero
// fourth byte.
TEST_F(TranslateColorsTest, RgbToCmykThroughTheTable) {
  TransformBuilder builder;
  builder.AddStage(ComplementStage());
  HANDLE h = Make(builder.Build());
  ASSERT_NE(h, nullptr);
  COLOR in[3] = {};
  in[0].rgb = {0xFFFF, 0x0000, 0x1010};  // 255, 0, 16
  in[1].rgb = {0x8080, 0x807F, 0x4040};  // 128, 128, 64
  in[2].rgb = {0x2020, 0xF0F0, 0xFFFF};  // 32, 240, 255
  COLOR out[3] = {};
  ASSERT_TRUE(vdcolor::TranslateColorArray(h, in, 3, COLOR_RGB, out, COLOR_CMYK));
  const uint16_t expected[3][4] = {
      {0, 255 * 257, 239 * 257, 0}, {127 * 257, 127 * 257, 191 * 257, 0}, {223 * 257, 15 * 257, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].cmyk.cyan, expected[i][0]) << i;
    EXPECT_EQ(out[i].cmyk.magenta, expected[i][1]) << i;
    EXPECT_EQ(out[i].cmyk.yellow, expected[i][2]) << i;
    EXPECT_EQ(out[i].cmyk.black, expected[i][3]) << i;
  }
}

TEST_F(TranslateColorsTest, WhiteComesBackAsWhiteThroughAnIdentityPath) {
  TransformBuilder builder;
  builder.AddStage(IdentityRgbStage());
  HANDLE h = Make(builder.Build());
  COLOR c = {};
  c.rgb = {0xFFFF, 0xFFFF, 0xFFFF};
  const uint16_t spare = 0xABCD;  // the spare word after blue is not written
  // Bytes 6 and 7 follow the three RGB words, and the last check reads them as the high half of
  // reserved2.
  std::memcpy(reinterpret_cast<uint8_t*>(&c) + 6, &spare, 2);
  // Input and output are the same COLOR. Every input is read into the row before any output is
  // written, so the overlap does not change the result.
  ASSERT_TRUE(vdcolor::TranslateColorArray(h, &c, 1, COLOR_RGB, &c, COLOR_RGB));
  EXPECT_EQ(c.rgb.red, 0xFFFF);
  EXPECT_EQ(c.rgb.green, 0xFFFF);
  EXPECT_EQ(c.rgb.blue, 0xFFFF);
  EXPECT_EQ(c.reserved.reserved2 >> 16, 0xABCDu);
}

// Two chained stages give the path an intermediate row. The first maps RGB to three 16-bit XYZ
// entries; the second is a complement stage whose input is set to XYZ and which goes on to CMYK.
TEST_F(TranslateColorsTest, LongArraysUseATemporaryBlockWithTheSameResults) {
  TransformBuilder builder;
  StageSpec first = ComplementStage();
  first.entryWidth = 2;
  first.outChannels = 3;
  first.outSpace = SPACE_XYZ;
  first.fill = [](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(node[c] * 4095);
  };
  StageSpec last = ComplementStage();
  last.inSpace = SPACE_XYZ;
  builder.AddStage(first).AddStage(last);
  HANDLE h = Make(builder.Build());
  ASSERT_NE(h, nullptr);
  std::vector<COLOR> in(4801);
  for (size_t i = 0; i < in.size(); ++i) {
    // Channels vary with the index so that the colours differ; 65535 - i*3 stays positive up to i
    // = 4800, where it is 51135.
    in[i].rgb = {static_cast<WORD>(i * 13 % 65536), static_cast<WORD>(i * 7919 % 65536),
                 static_cast<WORD>(65535 - i * 3)};
  }
  std::vector<COLOR> shortOut(4800), longOut(4801);
  // The 4800-colour call sets the reference results, and only the 4801-colour call is counted for
  // allocations.
  ASSERT_TRUE(vdcolor::TranslateColorArray(h, in.data(), 4800, COLOR_RGB, shortOut.data(), COLOR_CMYK));
  const auto allocations = vdplatform::CurrentMemoryCounts().allocations;
  ASSERT_TRUE(vdcolor::TranslateColorArray(h, in.data(), 4801, COLOR_RGB, longOut.data(), COLOR_CMYK));
  // The pixel row and the chain's intermediate row, both freed before the call returned.
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().allocations, allocations + 2);
  // Whole COLOR structs are compared. Both vectors start zeroed, so the bytes that neither call
  // writes match as well.
  for (size_t i = 0; i < 4800; ++i) {
    ASSERT_EQ(std::memcmp(&shortOut[i], &longOut[i], sizeof(COLOR)), 0) << i;
  }
}

// Every pair has at least one type other than RGB and CMYK, the type value 0 included.
TEST_F(TranslateColorsTest, TypesWithoutAPixelFormFailAndLeaveTheOutputAlone) {
  TransformBuilder builder;
  builder.AddStage(ComplementStage());
  HANDLE h = Make(builder.Build());
  struct Case {
    COLORTYPE in;
    COLORTYPE out;
  } cases[] = {
      {COLOR_GRAY, COLOR_CMYK},
      {COLOR_XYZ, COLOR_CMYK},
      {COLOR_Lab, COLOR_CMYK},
      {COLOR_RGB, COLOR_XYZ},
      {COLOR_RGB, COLOR_Lab},
      {COLOR_RGB, COLOR_NAMED},
      {COLOR_RGB, static_cast<COLORTYPE>(0)},
  };
  for (const Case& c : cases) {
    COLOR in = {};
    in.rgb = {0x1234, 0x5678, 0x9ABC};
    COLOR out;
    // The 0x5A fill exposes any byte that the refused call writes.
    std::memset(&out, 0x5A, sizeof out);
    EXPECT_FALSE(vdcolor::TranslateColorArray(h, &in, 1, c.in, &out, c.out)) << c.in << "->" << c.out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&out);
    for (size_t i = 0; i < sizeof out; ++i) EXPECT_EQ(bytes[i], 0x5A);
  }
}

TEST_F(TranslateColorsTest, SpacesWithoutAPathFail) {
  TransformBuilder builder;
  builder.AddStage(ComplementStage());  // RGB to CMYK
  HANDLE h = Make(builder.Build());
  COLOR c = {};
  // The only stage goes from RGB to CMYK, so CMYK to CMYK and RGB to RGB are expected to fail. A
  // null handle is expected to fail too.
  EXPECT_FALSE(vdcolor::TranslateColorArray(h, &c, 1, COLOR_CMYK, &c, COLOR_CMYK));
  EXPECT_FALSE(vdcolor::TranslateColorArray(h, &c, 1, COLOR_RGB, &c, COLOR_RGB));
  EXPECT_FALSE(vdcolor::TranslateColorArray(nullptr, &c, 1, COLOR_RGB, &c, COLOR_CMYK));
}

}  // namespace
}  // namespace vdcolortest
