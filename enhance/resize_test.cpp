// Resizing rows: corner-aligned sampling, truncated blends, the last column and row copied,
// and signed values truncated towards zero.
#include "enhance/resize.h"

#include <gtest/gtest.h>

#include <vector>

namespace vdenhancetest {
namespace {

// Build(2, 4) gives a ratio of 2, so the columns sample positions 0, 0.5, 1 and 1.5, at index 0,
// 0, 1, 1 with fractions 0, 0.5, 0, 0.5. Only columns 0 and 1 have a next source column.
TEST(Resize, TwoPixelsWidenedToFour) {
  vdenhance::SampleAxis columns;
  ASSERT_TRUE(columns.Build(2, 4));
  const uint8_t upper[6] = {10, 20, 30, 15, 120, 31};
  const uint8_t lower[6] = {0, 0, 0, 0, 0, 0};
  uint8_t out[12];
  // Rows not blended: positions 0, 0.5, 1, 1.5.
  vdenhance::ResizeRow(upper, lower, false, 0.0, columns, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 12),
            (std::vector<uint8_t>{10, 20, 30, 10, 20, 30, 15, 120, 31, 15, 120, 31}))
      << "pixels that cannot be blended on both axes are copied";
  // Blended halfway down to zero: (1 - 0.5) x the row blend, truncated.
  vdenhance::ResizeRow(upper, lower, true, 0.5, columns, out);
  // Column 1 blends 10 and 15 to 12.5, and half of that is 6.25, which truncates to 6. Columns 2
  // and 3 sit at index 1, the last source column, so they copy 15, 120, 31 even though the rows
  // are blended.
  EXPECT_EQ(std::vector<uint8_t>(out, out + 12),
            (std::vector<uint8_t>{5, 10, 15, 6, 35, 15, 15, 120, 31, 15, 120, 31}));
}

TEST(Resize, SignedValuesTruncateTowardsZeroAndEqualSizesCopy) {
  vdenhance::SampleAxis same, wider;
  ASSERT_TRUE(same.Build(2, 2));
  ASSERT_TRUE(wider.Build(2, 4));
  const int16_t upper[6] = {-3, 5, -255, -4, 6, 255};
  const int16_t lower[6] = {-3, 5, -255, -4, 6, 255};
  int16_t out[12];
  // With equal sizes every fraction is 0 and fy is 0, so column 0's blend is exactly 1 x the upper
  // value, and column 1, the last, is copied.
  vdenhance::ResizeRow(upper, lower, true, 0.0, same, out);
  EXPECT_EQ(std::vector<int16_t>(out, out + 6), std::vector<int16_t>(upper, upper + 6));
  vdenhance::ResizeRow(upper, lower, true, 0.25, wider, out);
  // Column 1 lies halfway: -3.5 -> -3, 5.5 -> 5, 0 -> 0.
  EXPECT_EQ(out[3], -3);
  EXPECT_EQ(out[4], 5);
  EXPECT_EQ(out[5], 0);
}

TEST(Resize, SamplePositionsStayInsideTheSource) {
  struct Case {
    int32_t from, to;
  };
  // These cases cover shrinking, widening by one, large ratios both ways and a small odd ratio.
  // Each position must keep its index below from and its fraction in [0, 1), because ResizeRow
  // reads pixel e and, when blending, e + 1.
  for (const Case& c : {Case{1001, 1000}, Case{1000, 1001}, Case{7016, 1000}, Case{706, 4960}, Case{3, 7}}) {
    vdenhance::SampleAxis axis;
    ASSERT_TRUE(axis.Build(c.from, c.to));
    EXPECT_EQ(axis.index[0], 0);
    for (int32_t j = 0; j < c.to; ++j) {
      ASSERT_LT(axis.index[j], c.from);
      ASSERT_GE(axis.fraction[j], 0.0);
      ASSERT_LT(axis.fraction[j], 1.0);
    }
  }
}

}  // namespace
}  // namespace vdenhancetest
