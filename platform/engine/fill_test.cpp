// Filling: which pixels a polygon covers (centre sampling), the alternate and winding rules,
// and EngFillPath with a brush, mix and clip.
#include "platform/engine/fill.h"

#include <gtest/gtest.h>

#include "platform/engine/clip.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/path.h"

namespace {

using vdplatform::PointD;
using vdtesting::Grid;
using vdtesting::TestBitmap;

// The covered pixels of an 8 x 8 area as rows of '#' and '.'.
std::vector<std::string> Picture(const std::vector<vdplatform::PixelSpan>& spans, int size = 8) {
  std::vector<std::string> rows(size, std::string(size, '.'));
  for (const auto& s : spans) {
    for (LONG x = s.left; x < s.right; ++x) {
      if (s.y >= 0 && s.y < size && x >= 0 && x < size) rows[s.y][x] = '#';
    }
  }
  return rows;
}

std::vector<PointD> Square(double left, double top, double right, double bottom, bool clockwise = true) {
  std::vector<PointD> p = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  if (!clockwise) std::swap(p[1], p[3]);
  return p;
}

TEST(EngineFill, PixelsWhoseCentreIsInsideAreCovered) {
  EXPECT_EQ(Picture(vdplatform::PolygonSpans({Square(1, 1, 4, 3)}, false)),
            (std::vector<std::string>{"........", ".###....", ".###....", "........", "........", "........",
                                      "........", "........"}));
  // Edges through pixel centres: the left and top ones count, the right and bottom ones do not.
  EXPECT_EQ(Picture(vdplatform::PolygonSpans({Square(0.5, 0.5, 2.5, 2.5)}, false)),
            (std::vector<std::string>{"##......", "##......", "........", "........", "........", "........",
                                      "........", "........"}));
  // A triangle: row y covers centres left of the hypotenuse x = y.
  EXPECT_EQ(Picture(vdplatform::PolygonSpans({{{0, 0}, {4, 4}, {0, 4}}}, false)),
            (std::vector<std::string>{"........", "#.......", "##......", "###.....", "........", "........",
                                      "........", "........"}));
}

TEST(EngineFill, AlternateAndWindingRules) {
  struct Case {
    const char* name;
    std::vector<std::vector<PointD>> polygons;
    bool winding;
    const char* row3;  // the row through the inner square
  };
  const Case cases[] = {
      {"nested, same direction, alternate: hole", {Square(0, 0, 8, 8), Square(2, 2, 6, 6)}, false, "##....##"},
      {"nested, same direction, winding: filled", {Square(0, 0, 8, 8), Square(2, 2, 6, 6)}, true, "########"},
      {"nested, opposite direction, winding: hole", {Square(0, 0, 8, 8), Square(2, 2, 6, 6, false)}, true, "##....##"},
      {"overlapping, alternate: overlap empty", {Square(0, 0, 5, 8), Square(3, 0, 8, 8)}, false, "###..###"},
      {"overlapping, winding: union", {Square(0, 0, 5, 8), Square(3, 0, 8, 8)}, true, "########"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Picture(vdplatform::PolygonSpans(c.polygons, c.winding))[3], c.row3);
  }
  // A pentagram: its centre is wound twice.
  const std::vector<PointD> star = {{4, 0}, {6.4, 7.6}, {0, 2.9}, {8, 2.9}, {1.6, 7.6}};
  EXPECT_EQ(Picture(vdplatform::PolygonSpans({star}, false))[4][4], '.');
  EXPECT_EQ(Picture(vdplatform::PolygonSpans({star}, true))[4][4], '#');
}

TEST(EngineFill, FillPathPaintsWithBrushMixAndClip) {
  TestBitmap target(BMF_1BPP, 6, 4);
  target.Fill(1);
  PATHOBJ* path = EngCreatePath();
  vdplatform::PathMoveTo(path, POINTFIX{16, 0});
  vdplatform::PathLineTo(path, POINTFIX{5 * 16, 0});
  vdplatform::PathLineTo(path, POINTFIX{5 * 16, 4 * 16});
  vdplatform::PathLineTo(path, POINTFIX{16, 4 * 16});  // left open: filling closes it
  vdtesting::TestBrush black(0, target.so());
  CLIPOBJ* clip = EngCreateClip();
  const RECTL rects[] = {{0, 1, 6, 3}};
  vdplatform::SetClipRegion(clip, rects, 1);
  ASSERT_TRUE(
      EngFillPath(target.so(), path, clip, black.get(), nullptr, (R2_COPYPEN << 8) | R2_COPYPEN, FP_ALTERNATEMODE));
  EXPECT_EQ(target.Pixels(), (Grid{{1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1}}));
  ASSERT_TRUE(EngFillPath(target.so(), path, nullptr, nullptr, nullptr, R2_NOT, FP_WINDINGMODE));
  EXPECT_EQ(target.Pixels(), (Grid{{1, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 1}}));
  EXPECT_FALSE(EngFillPath(target.so(), path, nullptr, nullptr, nullptr, R2_COPYPEN, FP_WINDINGMODE));
  EngDeleteClip(clip);
  EngDeletePath(path);
}

}  // namespace
