// Averaging reduction of band lines: one-pixel lines survive a halving as lighter lines, colours
// are averaged per channel, odd sizes cover every source pixel once, bad sizes fail.
#include "render/band_reduce.h"

#include <gtest/gtest.h>

namespace vdrender {
namespace {

std::vector<BYTE> White(LONG width, LONG lines, LONG rowBytes) {
  return std::vector<BYTE>(static_cast<size_t>(rowBytes) * lines, 255);
}

void Put(std::vector<BYTE>& bits, LONG rowBytes, LONG x, LONG y, BYTE r, BYTE g, BYTE b) {
  BYTE* p = &bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3];
  p[0] = r;
  p[1] = g;
  p[2] = b;
}

TEST(BandReduce, OnePixelLinesSurviveAHalvingAsGrey) {
  // Black rows 1, 9, 17 (the odd rows a sampling halving skips) and a black column 3.
  const LONG w = 16, h = 24, rb = w * 3;
  std::vector<BYTE> bits = White(w, h, rb);
  for (LONG y : {1, 9, 17}) {
    for (LONG x = 0; x < w; ++x) Put(bits, rb, x, y, 0, 0, 0);
  }
  for (LONG y = 0; y < h; ++y) Put(bits, rb, 3, y, 0, 0, 0);
  std::vector<BYTE> out;
  ASSERT_TRUE(ReduceBandLines(bits.data(), w, rb, h, 8, 12, &out));
  const LONG orb = ReducedRowBytes(8);
  ASSERT_EQ(out.size(), static_cast<size_t>(orb) * 12);
  auto at = [&](LONG x, LONG y) { return out[static_cast<size_t>(y) * orb + static_cast<size_t>(x) * 3]; };
  EXPECT_EQ(at(5, 0), 128);  // half of the 2 x 2 pixels black
  EXPECT_EQ(at(5, 4), 128);
  EXPECT_EQ(at(5, 1), 255);
  EXPECT_EQ(at(1, 1), 128);  // the column
  EXPECT_EQ(at(1, 0), 64);   // column and row meet: 3 of 4 black
}

TEST(BandReduce, ChannelsAreAveragedSeparatelyOverUnevenSpans) {
  // 3 x 1 to 2 x 1: spans [0, 1) and [1, 3); a padded source stride.
  const LONG w = 3, h = 1, rb = 12;
  std::vector<BYTE> bits = White(w, h, rb);
  Put(bits, rb, 0, 0, 10, 20, 30);
  Put(bits, rb, 1, 0, 100, 0, 200);
  Put(bits, rb, 2, 0, 0, 100, 0);
  std::vector<BYTE> out;
  ASSERT_TRUE(ReduceBandLines(bits.data(), w, rb, h, 2, 1, &out));
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[1], 20);
  EXPECT_EQ(out[2], 30);
  EXPECT_EQ(out[3], 50);
  EXPECT_EQ(out[4], 50);
  EXPECT_EQ(out[5], 100);
}

TEST(BandReduce, BadSizesFail) {
  std::vector<BYTE> bits(48, 255), out;
  struct Case {
    LONG width, rowBytes, lines, toWidth, toLines;
  };
  const Case kCases[] = {{4, 12, 4, 5, 2}, {4, 12, 4, 2, 5}, {4, 12, 4, 0, 2},
                         {4, 12, 4, 2, 0}, {4, 8, 4, 2, 2},  {0, 12, 4, 2, 2}};
  for (const Case& c : kCases) {
    EXPECT_FALSE(ReduceBandLines(bits.data(), c.width, c.rowBytes, c.lines, c.toWidth, c.toLines, &out));
  }
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace vdrender
