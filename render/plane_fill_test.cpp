// Brush fills in the page planes: white clears earlier ink, tiles stay aligned to the page
// across fills, masks choose the pair's halves, temporary planes combine by their code, and
// rectangles hanging off the page are cut to it.
#include "render/plane_fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/direct_test_support.h"
#include "render/ink_codes.h"

namespace vdrender {
namespace {

using testing::FakeColorModule;
using testing::TestPage;

const RBRUSH* SolidBrush(TestPage& page, ULONG color, BYTE c, BYTE m, BYTE y, BYTE k) {
  FakeColorModule::Answer(c, m, y, k);
  BRUSHOBJ solid{color, nullptr, 0};
  return BrushForFill(page.pdev(), &solid, false);
}

TEST(PlaneFill, WhiteClearsEveryPlaneInsideTheRectangleOnly) {
  TestPage page(200, 40, true);
  ASSERT_TRUE(page.ok());
  for (int k = 0; k < PLANE_COUNT; ++k) std::fill(page.plane(k).begin(), page.plane(k).end(), 0xFF);
  const RBRUSH* white = SolidBrush(page, 0xFFFFFF, 0, 0, 0, 0);
  ASSERT_NE(white, nullptr);
  const RECTL r{13, 5, 101, 30};
  FillBrush(page.planes(), r, white, PAIR_PATCOPY, nullptr);
  for (int k = 0; k < PLANE_COUNT; ++k) {
    EXPECT_EQ(page.Count(k, r), 0);
    EXPECT_EQ(page.Count(k, RECTL{12, 5, 13, 30}), 25);    // the column left of it
    EXPECT_EQ(page.Count(k, RECTL{101, 5, 102, 30}), 25);  // and right of it
    EXPECT_EQ(page.Count(k, RECTL{13, 4, 101, 5}), 88);    // the row above
  }
}

TEST(PlaneFill, AdjacentFillsMeetWithoutASeam) {
  TestPage whole(256, 64, true), split(256, 64, true);
  ASSERT_TRUE(whole.ok() && split.ok());
  const RBRUSH* a = SolidBrush(whole, 0x336699, 90, 140, 60, 20);
  const RBRUSH* b = SolidBrush(split, 0x336699, 90, 140, 60, 20);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  FillBrush(whole.planes(), RECTL{3, 2, 203, 61}, a, PAIR_PATCOPY, nullptr);
  FillBrush(split.planes(), RECTL{3, 2, 77, 61}, b, PAIR_PATCOPY, nullptr);
  FillBrush(split.planes(), RECTL{77, 2, 203, 30}, b, PAIR_PATCOPY, nullptr);
  FillBrush(split.planes(), RECTL{77, 30, 203, 61}, b, PAIR_PATCOPY, nullptr);
  for (int k = 0; k < PLANE_COUNT; ++k) {
    EXPECT_EQ(whole.plane(k), split.plane(k)) << "plane " << k;
    EXPECT_GT(whole.Count(k, RECTL{3, 2, 203, 61}), 0) << "plane " << k;
  }
}

TEST(PlaneFill, RectanglesHangingOffThePageAreCutToIt) {
  TestPage page(100, 50, true);
  ASSERT_TRUE(page.ok());
  const LONG w = page.planes().bounds.right, h = page.planes().bounds.bottom;
  const RECTL kOff[] = {{-40, 10, 10, 20},
                        {90, 10, w + 40, 20},
                        {10, -40, 20, 10},
                        {10, 40, 20, h + 40},
                        {-1000, -1000, w + 1000, h + 1000},
                        {w, h, w + 8, h + 8}};
  for (const RECTL& r : kOff) FillBrush(page.planes(), r, nullptr, PAIR_BLACKNESS, nullptr);
  for (const RECTL& r : kOff) FillBrush(page.planes(), r, nullptr, PAIR_DSTINVERT, nullptr);
  // The whole page was inked, then inverted over four pieces and over the whole page.
  EXPECT_EQ(page.Count(PLANE_BLACK, RECTL{0, 0, w, h}), 3 * 10 * 10 + (w - 90) * 10);
}

TEST(PlaneFill, AMaskChoosesBetweenThePairsHalves) {
  TestPage page(64, 16, false);
  ASSERT_TRUE(page.ok());
  page.plane(PLANE_BLACK)[0] = 0x0F;  // ink already on the page: pixels 4..7 of row 0
  std::vector<BYTE> bits(4 * 2, 0);
  bits[0] = 0xC0;  // mask pixels 0 and 1 of its first row
  SURFOBJ mask{};
  mask.sizlBitmap = SIZEL{32, 2};
  mask.pvScan0 = mask.pvBits = bits.data();
  mask.lDelta = 4;
  mask.iBitmapFormat = BMF_1BPP;
  FillMask fm;
  fm.mask = &mask;
  fm.transform = PageTransformOf(page.pdev());
  FillBrush(page.planes(), RECTL{0, 0, 8, 1}, nullptr, 0x080A, &fm);
  EXPECT_EQ(page.plane(PLANE_BLACK)[0], 0xCF);  // ink where set, page elsewhere
  FillBrush(page.planes(), RECTL{0, 0, 8, 1}, nullptr, 0x0C0A, &fm);
  EXPECT_EQ(page.plane(PLANE_BLACK)[0], 0x0F);  // cleared where set
}

TEST(PlaneFill, TemporaryPlanesCombineByTheirCode) {
  TestPage page(64, 8, false);
  ASSERT_TRUE(page.ok());
  page.plane(PLANE_BLACK)[1] = 0xF0;  // pixels 8..11 of row 0
  std::vector<BYTE> temp(4 * 4, 0);
  temp[PLANE_BLACK * 4] = 0x3C;  // temporary pixels 2..5 -> page pixels 7..10 (offset 5)
  TemporaryPlanes from{{temp.data(), temp.data() + 4, temp.data() + 8, temp.data() + 12}, 4};
  CombinePlanes(page.planes(), RECTL{5, 0, 13, 1}, from, PAIR_SRCCOPY, nullptr);
  EXPECT_EQ(page.plane(PLANE_BLACK)[0], 0x01);
  EXPECT_EQ(page.plane(PLANE_BLACK)[1], 0xE0);  // 8..10 copied, 11 cleared, 12.. untouched
  page.plane(PLANE_BLACK)[1] = 0x1F;
  CombinePlanes(page.planes(), RECTL{5, 0, 13, 1}, from, PAIR_SRCAND, nullptr);
  EXPECT_EQ(page.plane(PLANE_BLACK)[1], 0xFF);  // ink added
}

}  // namespace
}  // namespace vdrender
