// Stretched transfers: the pixel mapping of enlarging, reducing and mirroring, and stretches
// with clip, mask and a source partly outside its surface.
#include "platform/engine/stretch.h"

#include <gtest/gtest.h>

#include "platform/engine/clip.h"
#include "platform/engine/engine_test_support.h"

namespace {

using vdtesting::Grid;
using vdtesting::TestBitmap;

// Cases traced through (2k + 1) * S / (2D). Three to five gives 1*3/10=0, 9/10=0, 15/10=1,
// 21/10=2, 27/10=2. Five to three gives 5/6=0, 15/6=2, 25/6=4.
TEST(EngineStretch, EachDestinationPixelTakesTheSourcePixelUnderItsCentre) {
  struct Case {
    const char* name;
    LONG destination, source;
    bool mirrored;
    std::vector<LONG> expected;
  };
  // Mirrored doubling maps k 0 to k' 3, and 7*2/8 = 1.
  const Case cases[] = {
      {"doubling", 4, 2, false, {0, 0, 1, 1}},         {"halving takes the second of each pair", 2, 4, false, {1, 3}},
      {"three to five", 5, 3, false, {0, 0, 1, 2, 2}}, {"five to three", 3, 5, false, {0, 2, 4}},
      {"mirrored doubling", 4, 2, true, {1, 1, 0, 0}}, {"same size mirrored", 3, 3, true, {2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LONG> got;
    for (LONG k = 0; k < c.destination; ++k) {
      got.push_back(vdplatform::engine::StretchSourceIndex(k, c.destination, c.source, c.mirrored));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(EngineStretch, StretchesMirrorsAndClips) {
  TestBitmap source(BMF_8BPP, Grid{{1, 2}, {3, 4}});
  TestBitmap target(BMF_8BPP, 4, 4);
  struct Case {
    const char* name;
    RECTL destination, sourceRect;
    std::vector<RECTL> clip;  // empty: none
    Grid expected;
  };
  // Right to left mirrors columns only and doubles them: source row {1, 2} becomes {2, 2, 1, 1}.
  // Rows 2 and 3 lie outside the destination and stay 0.
  const Case cases[] = {
      {"doubled", {0, 0, 4, 4}, {0, 0, 2, 2}, {}, {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}},
      {"destination right to left",
       {4, 0, 0, 2},
       {0, 0, 2, 2},
       {},
       {{2, 2, 1, 1}, {4, 4, 3, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"source bottom to top",
       {0, 0, 2, 2},
       {0, 2, 2, 0},
       {},
       {{3, 4, 0, 0}, {1, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"clipped", {0, 0, 4, 4}, {0, 0, 2, 2}, {{1, 1, 3, 3}}, {{0, 0, 0, 0}, {0, 1, 2, 0}, {0, 3, 4, 0}, {0, 0, 0, 0}}},
      {"source partly outside",
       {0, 0, 4, 2},
       {1, 0, 3, 1},
       {},
       {{2, 2, 0, 0}, {2, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The target is shared between cases, so it is cleared before each one.
    target.Fill(0);
    CLIPOBJ* clip = nullptr;
    if (!c.clip.empty()) {
      clip = EngCreateClip();
      vdplatform::SetClipRegion(clip, c.clip.data(), static_cast<ULONG>(c.clip.size()));
    }
    RECTL destination = c.destination, sourceRect = c.sourceRect;
    // Source partly outside: columns map to source x 1, 1, 2, 2, and x 2 is off the 2-wide bitmap.
    // Both rows map to source row 0, so only the two pixels of value 2 are written.
    ASSERT_TRUE(EngStretchBlt(target.so(), source.so(), nullptr, clip, nullptr, nullptr, nullptr, &destination,
                              &sourceRect, nullptr, COLORONCOLOR));
    EXPECT_EQ(target.Pixels(), c.expected);
    EngDeleteClip(clip);
  }
}

// Columns map to 0, 0, 1, 1 and rows to 0, 1. Mask row 0 therefore reads 1, 1, 0, 0 and mask row 1
// reads 0, 0, 1, 1.
TEST(EngineStretch, MaskAndBrushFollowTheRop4) {
  TestBitmap source(BMF_8BPP, Grid{{1, 2}, {3, 4}});
  TestBitmap mask(BMF_1BPP, Grid{{1, 0}, {0, 1}});
  TestBitmap target(BMF_8BPP, 4, 2);
  target.Fill(9);
  RECTL destination{0, 0, 4, 2}, sourceRect{0, 0, 2, 2};
  POINTL maskPoint{0, 0};
  // The mask copies the source where set and keeps the 9s elsewhere. HALFTONE is still drawn as
  // COLORONCOLOR.
  ASSERT_TRUE(EngStretchBlt(target.so(), source.so(), mask.so(), nullptr, nullptr, nullptr, nullptr, &destination,
                            &sourceRect, &maskPoint, HALFTONE));
  EXPECT_EQ(target.Pixels(), (Grid{{1, 1, 9, 9}, {9, 9, 4, 4}}));

  vdtesting::TestBrush brush(7, target.so());
  // 0xCCF0 paints the brush where the mask is set and copies the source where it is clear, giving
  // 7, 7, 2, 2 and 3, 3, 7, 7.
  ASSERT_TRUE(EngStretchBltROP(target.so(), source.so(), mask.so(), nullptr, nullptr, nullptr, nullptr, &destination,
                               &sourceRect, &maskPoint, COLORONCOLOR, brush.get(), 0xCCF0));
  EXPECT_EQ(target.Pixels(), (Grid{{7, 7, 2, 2}, {3, 3, 7, 7}}));
  // 0xF0F0 reads the pattern, so a call without a brush is refused.
  EXPECT_FALSE(EngStretchBltROP(target.so(), source.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &destination,
                                &sourceRect, nullptr, COLORONCOLOR, nullptr, 0xF0F0));
}

}  // namespace
