// Lines drawn into the page planes: exact bits of a horizontal segment, the major axis of
// steep and near-steep lines, bold copies, dashes carried from one segment to the next, the
// minor coordinate far down a large 600 x 1200 page, and the mix's ink code.
#include "render/line_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/direct_test_support.h"
#include "render/ink_codes.h"

namespace vdrender {
namespace {

using testing::TestPage;

// The inked pixels of the black plane, as (x, y) pairs in row order.
std::vector<std::pair<LONG, LONG>> Inked(const TestPage& page, const RECTL& r) {
  std::vector<std::pair<LONG, LONG>> out;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) {
      if (page.Ink(PLANE_BLACK, x, y)) out.emplace_back(x, y);
    }
  }
  return out;
}

// A pen that inks every pixel it touches (BLACKNESS reads no brush).
LinePen InkPen(bool bold = false, bool rows1200 = false) {
  LinePen pen;
  pen.code = CODE_INK;
  pen.bold = bold;
  pen.rows1200 = rows1200;
  return pen;
}

TEST(LineDrawing, AHorizontalSegmentSetsItsExactBits) {
  TestPage page(64, 32, false);
  DashState dash;
  DrawLine(page.planes(), POINTL{10, 10}, POINTL{20, 10}, page.planes().bounds, InkPen(), LineStyle{}, dash);
  std::vector<std::pair<LONG, LONG>> expected;
  for (LONG x = 10; x <= 20; ++x) expected.emplace_back(x, 10);
  EXPECT_EQ(Inked(page, page.planes().bounds), expected);
}

TEST(LineDrawing, SteepLinesStepOnePixelPerRow) {
  struct Case {
    const char* name;
    POINTL from, to;
    size_t pixels;
  };
  const Case kCases[] = {
      {"45 degrees: y-major, one pixel a row", {5, 5}, {25, 25}, 21},
      {"|dy| = |dx| - 1: x-major, one pixel a column", {5, 5}, {26, 25}, 22},
      {"drawn backwards the same", {26, 25}, {5, 5}, 22},
      {"vertical", {7, 2}, {7, 30}, 29},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestPage page(64, 32, false);
    DashState dash;
    DrawLine(page.planes(), c.from, c.to, page.planes().bounds, InkPen(), LineStyle{}, dash);
    const auto pixels = Inked(page, page.planes().bounds);
    EXPECT_EQ(pixels.size(), c.pixels);
    EXPECT_TRUE(page.Ink(PLANE_BLACK, c.from.x, c.from.y));
    EXPECT_TRUE(page.Ink(PLANE_BLACK, c.to.x, c.to.y));
  }
}

TEST(LineDrawing, BoldLinesGetACopyAcrossTheirMajorAxis) {
  struct Case {
    const char* name;
    POINTL from, to;
    POINTL copyOf;  // where the copy of the first pixel lands
  };
  const Case kCases[] = {
      {"horizontal: one row up", {4, 5}, {20, 5}, {4, 4}},
      {"horizontal on row 0: on row 1", {4, 0}, {20, 0}, {4, 1}},
      {"vertical: one column left", {6, 3}, {6, 20}, {5, 3}},
      {"vertical on column 0: on column 1", {0, 3}, {0, 20}, {1, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestPage page(64, 32, false);
    DashState dash;
    DrawLine(page.planes(), c.from, c.to, page.planes().bounds, InkPen(true), LineStyle{}, dash);
    EXPECT_TRUE(page.Ink(PLANE_BLACK, c.copyOf.x, c.copyOf.y));
    const LONG length = std::abs(c.to.x - c.from.x) + std::abs(c.to.y - c.from.y) + 1;
    EXPECT_EQ(Inked(page, page.planes().bounds).size(), static_cast<size_t>(2 * length));
  }
  // A wide pen lays copies side by side, centred on the line.
  {
    TestPage page(64, 32, false);
    LinePen wide = InkPen();
    wide.width = 5;
    DashState dash;
    DrawLine(page.planes(), POINTL{4, 10}, POINTL{20, 10}, page.planes().bounds, wide, LineStyle{}, dash);
    EXPECT_EQ(Inked(page, page.planes().bounds).size(), 5u * 17u);
    EXPECT_TRUE(page.Ink(PLANE_BLACK, 4, 8));
    EXPECT_TRUE(page.Ink(PLANE_BLACK, 4, 12));
  }
  // In 600 x 1200 mode every line covers the neighbouring raster row.
  TestPage page(64, 32, false, true);
  DashState dash;
  DrawLine(page.planes(), POINTL{4, 6}, POINTL{20, 6}, page.planes().bounds, InkPen(false, true), LineStyle{}, dash);
  EXPECT_EQ(Inked(page, page.planes().bounds).size(), 2u * 17u);
  EXPECT_TRUE(page.Ink(PLANE_BLACK, 4, 7));
}

TEST(LineDrawing, DashesCarryOverBetweenSegments) {
  const LONG entries[] = {3, 2};  // three units of dash, two of gap
  LineStyle style;
  style.entries = entries;
  style.count = 2;
  style.resolution = 100;  // four pixels a unit along a horizontal line
  TestPage whole(256, 8, false), split(256, 8, false);
  DashState one, two;
  DrawLine(whole.planes(), POINTL{0, 2}, POINTL{199, 2}, whole.planes().bounds, InkPen(), style, one);
  DrawLine(split.planes(), POINTL{0, 2}, POINTL{98, 2}, split.planes().bounds, InkPen(), style, two);
  DrawLine(split.planes(), POINTL{99, 2}, POINTL{199, 2}, split.planes().bounds, InkPen(), style, two);
  EXPECT_EQ(whole.plane(PLANE_BLACK), split.plane(PLANE_BLACK));
  // Twelve pixels of dash, then eight of gap.
  EXPECT_TRUE(whole.Ink(PLANE_BLACK, 0, 2));
  EXPECT_TRUE(whole.Ink(PLANE_BLACK, 11, 2));
  EXPECT_FALSE(whole.Ink(PLANE_BLACK, 12, 2));
  EXPECT_FALSE(whole.Ink(PLANE_BLACK, 19, 2));
  EXPECT_TRUE(whole.Ink(PLANE_BLACK, 20, 2));
  const long inked = whole.Count(PLANE_BLACK, whole.planes().bounds);
  EXPECT_EQ(inked, 200 / 20 * 12);
}

TEST(LineDrawing, MinorCoordinatesHoldFarDownALarge600x1200Page) {
  // A3 at 600 x 1200: about 7016 x 19842 raster pixels.
  struct Case {
    LONG a0, b0, a1, b1;
  };
  const Case kCases[] = {{0, 7000, 19841, 3}, {19000, 7015, 19841, 0}, {100, -50, 19800, 7015}, {0, 0, 19841, 7015}};
  for (const Case& c : kCases) {
    for (LONG m : {c.a0, (c.a0 + c.a1) / 2, c.a1 - 1, c.a1}) {
      const double exact = c.b0 + double(m - c.a0) * (c.b1 - c.b0) / double(c.a1 - c.a0);
      EXPECT_EQ(MinorAt(c.a0, c.b0, c.a1, c.b1, m), static_cast<LONG>(std::floor(exact + 0.5)))
          << c.a0 << "," << c.b0 << " .. " << c.a1 << "," << c.b1 << " at " << m;
    }
  }
  // Drawn near the bottom of such a page, inside the planes only.
  TestPage page(7016, 9921, false, true);
  DashState dash;
  DrawLine(page.planes(), POINTL{0, 19838}, POINTL{7015, 19900}, page.planes().bounds, InkPen(true, true), LineStyle{},
           dash);
  EXPECT_TRUE(page.Ink(PLANE_BLACK, 0, 19838));
}

TEST(LineDrawing, TheMixsCodeDecidesWhatHappensToThePage) {
  TestPage page(64, 8, false);
  std::fill(page.plane(PLANE_BLACK).begin(), page.plane(PLANE_BLACK).end(), 0xFF);
  LinePen white;
  white.code = InkCodeOfRop3(Rop3OfMix(16));  // R2_WHITE
  DashState dash;
  DrawLine(page.planes(), POINTL{8, 3}, POINTL{15, 3}, page.planes().bounds, white, LineStyle{}, dash);
  EXPECT_EQ(page.plane(PLANE_BLACK)[3 * page.pdev().cbRasterLine + 1], 0x00);
  LinePen keep;
  keep.code = InkCodeOfRop3(Rop3OfMix(11));  // R2_NOP
  DrawLine(page.planes(), POINTL{16, 3}, POINTL{23, 3}, page.planes().bounds, keep, LineStyle{}, dash);
  EXPECT_EQ(page.plane(PLANE_BLACK)[3 * page.pdev().cbRasterLine + 2], 0xFF);
}

}  // namespace
}  // namespace vdrender
