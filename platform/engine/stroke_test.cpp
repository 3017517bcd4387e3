// Stroking: cosmetic line pixels and their last-pixel rule, closed figures, alternate and styled
// lines with the device's style steps, wide lines with their ends and joins, dashed wide lines.
#include "platform/engine/stroke.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/clip.h"
#include "platform/engine/device.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/path.h"

namespace {

using vdtesting::TestBitmap;
using vdtesting::TestBrush;

// Builds a figure from integer pixel points: each coordinate is multiplied by 16 because POINTFIX
// is 28.4 fixed point, so (4,0) becomes (64,0). The path is deleted when the Path leaves scope.
struct Path {
  Path(const std::vector<POINTL>& points, bool closed) : ppo(EngCreatePath()) {
    for (size_t i = 0; i < points.size(); ++i) {
      const POINTFIX p{points[i].x * 16, points[i].y * 16};
      // The first point starts the figure and each later point adds a line segment from the
      // previous one.
      i == 0 ? vdplatform::PathMoveTo(ppo, p) : vdplatform::PathLineTo(ppo, p);
    }
    // Closing adds the segment back to the first point, which is why a closed figure also draws
    // its last vertex.
    if (closed) vdplatform::PathCloseFigure(ppo);
  }
  ~Path() { EngDeletePath(ppo); }
  PATHOBJ* ppo;
};

// Set pixels of a 1-bpp bitmap as rows of '#' and '.'.
std::vector<std::string> Picture(const TestBitmap& bitmap) {
  std::vector<std::string> rows;
  for (const auto& row : bitmap.Pixels()) {
    std::string text;
    // Any non-zero pixel value prints as '#', so this picture only shows whether a pixel was
    // touched.
    for (ULONG v : row) text += v ? '#' : '.';
    rows.push_back(text);
  }
  return rows;
}

// The foreground ROP2 goes in the low byte of a MIX and the background ROP2 in the next byte. Both
// are copy-pen, so every drawn pixel takes the brush colour whatever the style.
constexpr MIX kCopyPen = (R2_COPYPEN << 8) | R2_COPYPEN;

TEST(EngineStroke, CosmeticLinesStopBeforeTheirLastPixel) {
  struct Case {
    const char* name;
    std::vector<POINTL> points;
    bool closed;
    std::vector<std::string> expected;
  };
  // Each bitmap is 6x4. In "horizontal", (0,0)-(4,0) sets x 0..3 and leaves out (4,0). In
  // "shallow", x=1 gives y=0.5 and lands on row 1, and x=3 gives y=1.5 and lands on row 2. In
  // "closed triangle", the closing segment from (0,3) back to (0,0) draws (0,3); the start pixel
  // it stops before is already set.
  const Case cases[] = {
      {"horizontal", {{0, 0}, {4, 0}}, false, {"####..", "......", "......", "......"}},
      {"diagonal", {{0, 0}, {3, 3}}, false, {"#.....", ".#....", "..#...", "......"}},
      {"shallow: halves round down the line", {{0, 0}, {4, 2}}, false, {"#.....", ".##...", "...#..", "......"}},
      {"backwards", {{4, 1}, {0, 1}}, false, {"......", ".####.", "......", "......"}},
      {"polyline", {{0, 0}, {2, 0}, {2, 2}}, false, {"###...", "..#...", "......", "......"}},
      {"closed triangle returns to its start",
       {{0, 0}, {3, 0}, {0, 3}},
       true,
       {"####..", "#.#...", "##....", "#....."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBitmap target(BMF_1BPP, 6, 4);
    TestBrush ink(1, target.so());
    Path path(c.points, c.closed);
    // No clip, no transform, no brush origin and null line attributes are passed, so every case
    // here is a solid cosmetic line.
    ASSERT_TRUE(EngStrokePath(target.so(), path.ppo, nullptr, nullptr, ink.get(), nullptr, nullptr, kCopyPen));
    EXPECT_EQ(Picture(target), c.expected);
  }
}

TEST(EngineStroke, StylesFollowTheStyleArrayAndStep) {
  FLOAT_LONG twoOne[] = {{.l = 2}, {.l = 1}};
  FLOAT_LONG oneOne[] = {{.l = 1}, {.l = 1}};
  struct Case {
    const char* name;
    FLONG flags;
    FLOAT_LONG* style;
    ULONG count;
    // With xStyleStep 1 and denStyleStep 2, each pixel advances the style by 1/2 unit. A 1-unit
    // dash then spans two pixels, as in "##..##..".
    LONG den;  // device style step denominator (x step 1), 0: no device
    const char* expected;
  };
  // The line (0,0)-(11,0) draws x 0..10, so column 11 is always '.' whatever the style. Where
  // there is no device, each pixel advances the style by one unit. With an empty style array
  // (count 0), the line is drawn solid even though LA_STYLED is set.
  const Case cases[] = {
      {"alternate", LA_ALTERNATE, nullptr, 0, 0, "#.#.#.#.#.#."},
      {"dash 2, gap 1", LA_STYLED, twoOne, 2, 0, "##.##.##.##."},
      {"starting with the gap", LA_STYLED | LA_STARTGAP, twoOne, 2, 0, "..#..#..#..."},
      {"half a unit per pixel", LA_STYLED, oneOne, 2, 2, "##..##..##.."},
      {"empty style draws solid", LA_STYLED, twoOne, 0, 0, "###########."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBitmap target(BMF_1BPP, 12, 1);
    HDEV hdev = nullptr;
    // Only the step case builds a device. Its style step is read through the surface's association
    // with that device.
    if (c.den) {
      hdev = vdplatform::CreateEngineDevice(nullptr);
      auto& info = vdplatform::DeviceFromHandle(hdev)->gdiInfo;
      info.xStyleStep = info.yStyleStep = 1;
      info.denStyleStep = c.den;
      ASSERT_TRUE(EngAssociateSurface(target.handle(), hdev, 0));
    }
    TestBrush ink(1, target.so());
    Path path({{0, 0}, {11, 0}}, false);
    LINEATTRS attrs{};
    attrs.fl = c.flags;
    // Width 1 in the LONG member, without LA_GEOMETRIC, keeps these lines cosmetic.
    attrs.elWidth.l = 1;
    attrs.cstyle = c.count;
    attrs.pstyle = c.style;
    ASSERT_TRUE(EngStrokePath(target.so(), path.ppo, nullptr, nullptr, ink.get(), nullptr, &attrs, kCopyPen));
    EXPECT_EQ(Picture(target)[0], c.expected);
    vdplatform::DeleteEngineDevice(hdev);
  }
}

TEST(EngineStroke, StyleCarriesAcrossSegmentsOfAFigure) {
  TestBitmap target(BMF_1BPP, 8, 3);
  TestBrush ink(1, target.so());
  FLOAT_LONG style[] = {{.l = 3}, {.l = 2}};
  LINEATTRS attrs{};
  attrs.fl = LA_STYLED;
  attrs.cstyle = 2;
  attrs.pstyle = style;
  // The figure ends at (4,3), which the last-pixel rule leaves out. The second dash therefore
  // covers only (4,1) and (4,2).
  Path path({{0, 0}, {4, 0}, {4, 3}}, false);
  ASSERT_TRUE(EngStrokePath(target.so(), path.ppo, nullptr, nullptr, ink.get(), nullptr, &attrs, kCopyPen));
  // Pixels 0..2 dash, 3..4 gap (the corner pixel (4,0) is the fifth), then dash again.
  EXPECT_EQ(Picture(target), (std::vector<std::string>{"###.....", "....#...", "....#..."}));
}

TEST(EngineStroke, WideLinesHaveTheirEnds) {
  struct Case {
    const char* name;
    ULONG endCap;
    std::vector<std::string> expected;
  };
  // A line from (4,5) to (10,5), 4 pixels wide: rows 3 to 6.
  const Case cases[] = {
      {"butt", ENDCAP_BUTT, {"....######....", "....######....", "....######....", "....######...."}},
      {"square", ENDCAP_SQUARE, {"..##########..", "..##########..", "..##########..", "..##########.."}},
      {"round", ENDCAP_ROUND, {"...########...", "..##########..", "..##########..", "...########..."}},
  };
  // A 4-pixel-wide line centred on y=5 covers rows 3..6. A butt end covers x 4..9. A square end
  // reaches 2 pixels, half the width, beyond each endpoint: x 2..11. A round end is narrower on
  // the outer rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBitmap target(BMF_1BPP, 14, 10);
    TestBrush ink(1, target.so());
    Path path({{4, 5}, {10, 5}}, false);
    LINEATTRS attrs{};
    attrs.fl = LA_GEOMETRIC;
    attrs.elWidth.e = 4;
    attrs.iEndCap = c.endCap;
    attrs.iJoin = JOIN_ROUND;
    ASSERT_TRUE(EngStrokePath(target.so(), path.ppo, nullptr, nullptr, ink.get(), nullptr, &attrs, kCopyPen));
    const auto picture = Picture(target);
    // Compares rows 3..6 only. The checks on rows 2 and 7 below confirm the width does not spill
    // over.
    EXPECT_EQ(std::vector<std::string>(picture.begin() + 3, picture.begin() + 7), c.expected);
    EXPECT_EQ(picture[2], std::string(14, '.'));
    EXPECT_EQ(picture[7], std::string(14, '.'));
  }
}

// Both segments are 4 pixels wide. The first covers y 8..11 and the second x 8..11, so a mitre
// fills the square up to (12,12), which includes pixel (11,11).
TEST(EngineStroke, WideJoinsFillTheOuterCorner) {
  struct Case {
    const char* name;
    ULONG join;
    FLOATL miterLimit;
    bool cornerPixel;  // (11, 11): only a mitre reaches it
  };
  // A 90-degree join has a mitre length of about 1.41 times the width. That exceeds a limit of
  // 1.2, so the join falls back to a bevel. The bevel's diagonal from (10,12) to (12,10), like a
  // round join of radius 2, leaves the centre of pixel (11,11) outside.
  const Case cases[] = {
      {"mitre", JOIN_MITER, 10, true},
      {"mitre over its limit becomes a bevel", JOIN_MITER, 1.2f, false},
      {"bevel", JOIN_BEVEL, 10, false},
      {"round", JOIN_ROUND, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBitmap target(BMF_1BPP, 14, 14);
    TestBrush ink(1, target.so());
    Path path({{2, 10}, {10, 10}, {10, 2}}, false);  // right, then up: the outer corner is lower right
    LINEATTRS attrs{};
    attrs.fl = LA_GEOMETRIC;
    attrs.elWidth.e = 4;
    attrs.iEndCap = ENDCAP_BUTT;
    attrs.iJoin = c.join;
    attrs.eMiterLimit = c.miterLimit;
    ASSERT_TRUE(EngStrokePath(target.so(), path.ppo, nullptr, nullptr, ink.get(), nullptr, &attrs, kCopyPen));
    // Pixels are indexed [y][x], so pixels[11][9] is x=9, y=11.
    const auto pixels = target.Pixels();
    EXPECT_EQ(pixels[10][10], 1u);  // every join covers the corner next to the vertex
    EXPECT_EQ(pixels[11][11], c.cornerPixel ? 1u : 0u);
    EXPECT_EQ(pixels[12][12], 0u);
    EXPECT_EQ(pixels[11][9], 1u);  // the first segment's body
    EXPECT_EQ(pixels[9][11], 1u);  // the second segment's body
  }
}

TEST(EngineStroke, DashedWideLineAndClip) {
  TestBitmap target(BMF_1BPP, 12, 8);
  TestBrush ink(1, target.so());
  // Geometric styles use the FLOAT member. The 3-on, 2-off pattern gives "###..###..##", and the
  // third dash is cut by the line's end at x=12.
  FLOAT_LONG style[] = {{.e = 3}, {.e = 2}};
  LINEATTRS attrs{};
  attrs.fl = LA_GEOMETRIC | LA_STYLED;
  attrs.elWidth.e = 2;
  attrs.iEndCap = ENDCAP_BUTT;
  attrs.cstyle = 2;
  attrs.pstyle = style;
  Path path({{0, 5}, {12, 5}}, false);
  CLIPOBJ* clip = EngCreateClip();
  // The stroke is 2 pixels wide around y=5 and covers rows 4 and 5. The clip admits rows 5..7, so
  // only row 5 survives; row 6 is inside the clip but outside the stroke.
  const RECTL visible[] = {{0, 5, 12, 8}};
  vdplatform::SetClipRegion(clip, visible, 1);
  ASSERT_TRUE(EngStrokePath(target.so(), path.ppo, clip, nullptr, ink.get(), nullptr, &attrs, kCopyPen));
  const auto picture = Picture(target);
  EXPECT_EQ(picture[4], "............");  // clipped away
  EXPECT_EQ(picture[5], "###..###..##");
  EXPECT_EQ(picture[6], "............");
  EngDeleteClip(clip);
}

TEST(EngineStroke, StrokeAndFillDoesBoth) {
  TestBitmap target(BMF_8BPP, 6, 6);
  TestBrush edge(1, target.so()), inside(2, target.so());
  // The square's corners are (1,1) and (5,5). Because the figure is closed, the stroke (colour 1)
  // reaches (5,5), while the interior point (3,3) gets the fill brush (colour 2).
  Path path({{1, 1}, {5, 1}, {5, 5}, {1, 5}}, true);
  ASSERT_TRUE(EngStrokeAndFillPath(target.so(), path.ppo, nullptr, nullptr, edge.get(), nullptr, inside.get(), nullptr,
                                   kCopyPen, FP_ALTERNATEMODE));
  const auto pixels = target.Pixels();
  EXPECT_EQ(pixels[1][1], 1u);
  EXPECT_EQ(pixels[3][3], 2u);
  EXPECT_EQ(pixels[5][5], 1u);
  EXPECT_EQ(pixels[0][0], 0u);
  // With a null brush and null line attributes, the call reports failure.
  EXPECT_FALSE(EngStrokePath(target.so(), path.ppo, nullptr, nullptr, nullptr, nullptr, nullptr, kCopyPen));
}

}  // namespace
