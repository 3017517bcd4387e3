// Regions: set operations, polygon regions by fill rule, point and rectangle tests.
#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "testing/driver_fixture.h"

namespace {

class GdiRegion : public vdtesting::PlatformTest {};

// The pixels of a region inside a 12x12 area, as text rows.
std::vector<std::string> Pixels(HRGN region) {
  std::vector<std::string> rows;
  for (int y = 0; y < 12; ++y) {
    std::string row;
    for (int x = 0; x < 12; ++x) row.push_back(PtInRegion(region, x, y) ? '#' : '.');
    rows.push_back(row);
  }
  return rows;
}

int Area(HRGN region) {
  int count = 0;
  for (const auto& row : Pixels(region)) count += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  return count;
}

TEST_F(GdiRegion, CombineOperations) {
  // Two 4x4 squares overlapping in a 2x2 corner.
  struct Case {
    int mode;
    int kind;
    int area;
    POINT inside, outside;
  };
  const Case kCases[] = {
      {RGN_AND, SIMPLEREGION, 4, {3, 3}, {1, 1}},   {RGN_OR, COMPLEXREGION, 28, {5, 5}, {5, 1}},
      {RGN_XOR, COMPLEXREGION, 24, {1, 1}, {3, 3}}, {RGN_DIFF, COMPLEXREGION, 12, {1, 1}, {3, 3}},
      {RGN_COPY, SIMPLEREGION, 16, {1, 1}, {5, 5}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
    EXPECT_EQ(Area(out), c.area);
    EXPECT_TRUE(PtInRegion(out, c.inside.x, c.inside.y));
    EXPECT_FALSE(PtInRegion(out, c.outside.x, c.outside.y));
    for (HRGN r : {a, b, out}) DeleteObject(r);
  }
}

TEST_F(GdiRegion, CombiningIntoAnOperandAndEmptyResults) {
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(6, 6, 8, 8);
  EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), NULLREGION);
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(a, &box), NULLREGION);
  EXPECT_EQ(box.right - box.left, 0);
  EXPECT_EQ(CombineRgn(a, b, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(a, b));
  EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_OR), ERROR);  // a missing operand
  EXPECT_EQ(CombineRgn(a, a, b, 9), ERROR);
  DeleteObject(b);
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), ERROR);  // a stale operand
  DeleteObject(a);
  EXPECT_FALSE(PtInRegion(a, 7, 7));
}

TEST_F(GdiRegion, PolygonRegionsFollowTheFillRule) {
  // A square wound twice: two loops around the same centre, the inner one the same way.
  const POINT twice[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
  HRGN alternate = CreatePolygonRgn(twice, 10, ALTERNATE);
  HRGN winding = CreatePolygonRgn(twice, 10, WINDING);
  EXPECT_TRUE(PtInRegion(alternate, 1, 5));
  EXPECT_FALSE(PtInRegion(alternate, 5, 5));
  EXPECT_TRUE(PtInRegion(winding, 5, 5));
  EXPECT_EQ(Area(winding), 100);
  // Pixels whose centres lie inside: the right and bottom edges are outside.
  EXPECT_FALSE(PtInRegion(winding, 10, 5));
  EXPECT_FALSE(PtInRegion(winding, 5, 10));
  EXPECT_EQ(CreatePolygonRgn(twice, 10, 3), nullptr);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 3, WINDING), nullptr);
  DeleteObject(alternate);
  DeleteObject(winding);
}

TEST_F(GdiRegion, OffsetBoxAndRectangleTests) {
  HRGN region = CreateRectRgn(5, 1, 2, 3);  // corners in any order
  RECT box{};
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(OffsetRgn(region, 1, 2), SIMPLEREGION);
  GetRgnBox(region, &box);
  EXPECT_EQ(box.top, 3);
  const RECT touching{6, 3, 8, 5};
  const RECT overlapping{5, 4, 8, 5};
  EXPECT_FALSE(RectInRegion(region, &touching));
  EXPECT_TRUE(RectInRegion(region, &overlapping));
  EXPECT_TRUE(SetRectRgn(region, 0, 0, 2, 2));
  EXPECT_EQ(Area(region), 4);
  HRGN ellipse = CreateEllipticRgn(0, 0, 10, 6);
  EXPECT_TRUE(PtInRegion(ellipse, 5, 3));
  EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
  EXPECT_FALSE(PtInRegion(ellipse, 9, 5));
  DeleteObject(region);
  DeleteObject(ellipse);
}

}  // namespace
