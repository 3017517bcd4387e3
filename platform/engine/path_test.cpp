// Path objects: records in the point limit with their PD_ flags, figures after closing,
// curve flattening, bounds and the path's flags.
#include "platform/engine/path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Whole pixels to 28.4 fixed point, times 16: Fix(3, 0) is {48, 0}.
POINTFIX Fix(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

// One enumerated record, its flags, the pixel x of its points and the BOOL that PATHOBJ_bEnum
// returned; the defaulted == lets a whole enumeration be compared in one expectation.
struct Record {
  FLONG flags;
  std::vector<LONG> xs;  // pixel x of each point
  BOOL more;
  bool operator==(const Record&) const = default;
};

// Restarts the enumeration and keeps the final record, the one returned with FALSE; the guard
// stops after 100 records so an enumeration that never reports its end cannot hang the test.
std::vector<Record> Records(PATHOBJ* ppo) {
  std::vector<Record> out;
  PATHOBJ_vEnumStart(ppo);
  for (int guard = 0; guard < 100; ++guard) {
    PATHDATA data;
    const BOOL more = PATHOBJ_bEnum(ppo, &data);
    Record record{data.flags, {}, more};
    // Dividing by 16 is exact here, because every point the tests add lies on a whole pixel.
    for (ULONG i = 0; i < data.count; ++i) record.xs.push_back(data.pptfx[i].x / 16);
    out.push_back(record);
    if (!more) break;
  }
  return out;
}

// With a limit of 2, the five-point figure comes out as 2, 2 and 1 points. Only its first record
// begins it and only its last ends and closes it. The two-point figure fits in a single record, so
// that record carries both the begin and the end flags.
TEST(EnginePath, RecordsHoldAtMostTheLimitAndMarkFigureEdges) {
  PATHOBJ* path = EngCreatePath();
  vdplatform::SetPathRecordLimit(path, 2);
  // MoveTo for x 0 and LineTo for the rest, giving one figure through 0..4.
  for (LONG x : {0, 1, 2, 3, 4}) (x == 0 ? vdplatform::PathMoveTo : vdplatform::PathLineTo)(path, Fix(x, 0));
  vdplatform::PathCloseFigure(path);
  vdplatform::PathMoveTo(path, Fix(7, 0));
  vdplatform::PathLineTo(path, Fix(8, 1));
  const FLONG begin = PD_BEGINSUBPATH | PD_RESETSTYLE;
  const std::vector<Record> expected = {
      {begin, {0, 1}, TRUE},
      {0, {2, 3}, TRUE},
      {PD_ENDSUBPATH | PD_CLOSEFIGURE, {4}, TRUE},
      {begin | PD_ENDSUBPATH, {7, 8}, FALSE},
  };
  EXPECT_EQ(Records(path), expected);
  EXPECT_EQ(Records(path), expected);  // a new enumeration starts over
  EXPECT_EQ(path->cCurves, 5u + 1u);   // four lines and the closing one, then one more
  EXPECT_EQ(path->fl & PO_ALL_INTEGERS, static_cast<FLONG>(PO_ALL_INTEGERS));
  // 8 * 16 + 3 = 131 has a fraction of 3/16, so from then on the path no longer holds only
  // whole-pixel points.
  vdplatform::PathLineTo(path, POINTFIX{8 * 16 + 3, 16});
  EXPECT_EQ(path->fl & PO_ALL_INTEGERS, 0u);
  EngDeletePath(path);
}

// The line after the close opens a second figure. It starts at the closed figure's first point (1,
// 1), whose x in fixed point is 16.
TEST(EnginePath, LineAfterCloseStartsAtTheClosedFiguresStart) {
  PATHOBJ* path = EngCreatePath();
  vdplatform::PathMoveTo(path, Fix(1, 1));
  vdplatform::PathLineTo(path, Fix(5, 1));
  vdplatform::PathCloseFigure(path);
  vdplatform::PathLineTo(path, Fix(9, 9));
  const auto* figures = vdplatform::engine::PathFigures(path);
  ASSERT_EQ(figures->size(), 2u);
  EXPECT_EQ((*figures)[1].points.front().x, 16);
  EXPECT_FALSE((*figures)[1].closed);
  EngDeletePath(path);
}

TEST(EnginePath, CurvesBecomeLinesEndingAtTheEndPoint) {
  PATHOBJ* path = EngCreatePath();
  vdplatform::PathMoveTo(path, Fix(0, 0));
  // The middle of this curve is at t = 1/2, with y = (0 + 3 * 40 + 3 * 40 + 0) / 8 = 30. Its ends
  // are at y 0.
  ASSERT_TRUE(vdplatform::PathBezierTo(path, Fix(0, 40), Fix(40, 40), Fix(40, 0)));
  const auto& points = (*vdplatform::engine::PathFigures(path))[0].points;
  // Checked first, so that the middle index below falls inside the flattened run.
  ASSERT_GT(points.size(), 10u);
  EXPECT_EQ(points.back().x, 40 * 16);
  EXPECT_EQ(points.back().y, 0);
  // Midway the curve is at three quarters of the control height.
  const POINTFIX& middle = points[(points.size() - 1) / 2];
  // The point at the middle index need not be exactly t = 1/2, hence the tolerance.
  EXPECT_NEAR(middle.y / 16.0, 30.0, 3.0);
  RECTFX bounds;
  PATHOBJ_vGetBounds(path, &bounds);
  EXPECT_EQ(bounds.xLeft, 0);
  EXPECT_EQ(bounds.xRight, 40 * 16);
  // The flattened points never rise above the curve's top at 30. One of them lies near that top,
  // so the bound ends above 28.
  EXPECT_GT(bounds.yBottom, 28 * 16);
  EXPECT_LE(bounds.yBottom, 30 * 16);
  EngDeletePath(path);
}

// A PATHOBJ that EngCreatePath did not make, and a made one with no figures, both enumerate as
// FALSE. The count is set to 0, overwriting the 7 that was there before.
TEST(EnginePath, ForeignPathsAreRefused) {
  PATHOBJ fake{0, 0};
  PATHDATA data{7, 7, nullptr};
  EXPECT_FALSE(PATHOBJ_bEnum(&fake, &data));
  EXPECT_EQ(data.count, 0u);
  EXPECT_FALSE(vdplatform::PathLineTo(&fake, Fix(1, 1)));
  EXPECT_EQ(vdplatform::engine::PathFigures(&fake), nullptr);
  PATHOBJ* empty = EngCreatePath();
  EXPECT_FALSE(PATHOBJ_bEnum(empty, &data));
  EXPECT_EQ(data.count, 0u);
  EngDeletePath(empty);
}

}  // namespace
