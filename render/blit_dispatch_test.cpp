// Pieces of the blit dispatch that need no device: large stretches cut into tiles no bigger
// than "Division", complex clips read in batches, and which code pairs the image and brush paths
// take.
#include "render/blit_dispatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/clip.h"
#include "render/image_render.h"
#include "render/page_planes.h"

namespace vdrender {
namespace {

// Each case is checked three ways: no tile exceeds the division, the tile areas add up to the
// whole destination, and neighbouring tiles meet edge to edge. For example, 4000 x 4000 is
// 16,000,000 pixels, and at 0x80000 (524,288) that needs at least 31 tiles.
TEST(BlitDispatch, LargeStretchesAreCutIntoTilesNoBiggerThanDivision) {
  struct Case {
    const char* name;
    RECTL destination;
    RECTL source;
    // The largest tile area allowed, in destination pixels.
    DWORD division;
  };
  const Case kCases[] = {
      {"4000 x 4000 at 0x80000", {0, 0, 4000, 4000}, {0, 0, 500, 500}, 0x80000},
      {"wide and low", {100, 50, 9100, 350}, {0, 0, 90, 3}, 100000},
      {"tall and narrow", {0, 0, 300, 12000}, {10, 10, 40, 1210}, 250000},
      {"small enough for one tile", {0, 0, 100, 100}, {0, 0, 10, 10}, 0x80000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const LONG w = c.destination.right - c.destination.left, h = c.destination.bottom - c.destination.top;
    const TileGrid grid = StretchTileGrid(w, h, c.division);
    // The total is kept as a 64-bit sum so that large destinations cannot overflow LONG.
    long long covered = 0;
    for (LONG row = 0; row < grid.rows; ++row) {
      for (LONG column = 0; column < grid.columns; ++column) {
        const StretchTile tile = TileOfStretch(c.destination, c.source, grid, column, row);
        const long long area = static_cast<long long>(tile.destination.right - tile.destination.left) *
                               (tile.destination.bottom - tile.destination.top);
        // A tile equal to the division is allowed; only a larger one fails.
        EXPECT_LE(area, static_cast<long long>(c.division));
        covered += area;
        // Neighbours share their edges, in the destination and in the source.
        if (column + 1 < grid.columns) {
          const StretchTile next = TileOfStretch(c.destination, c.source, grid, column + 1, row);
          // Both the destination edge and the source edge must match, so proportional rounding
          // never leaves a seam or an overlap between columns.
          EXPECT_EQ(next.destination.left, tile.destination.right);
          EXPECT_EQ(next.source.left, tile.source.right);
        }
      }
    }
    // A summed area different from w x h means edge rounding dropped or doubled pixels.
    EXPECT_EQ(covered, static_cast<long long>(w) * h);
    // The last tile must reach the destination's right edge and the source's bottom edge exactly,
    // not stop short because of rounding.
    const StretchTile last = TileOfStretch(c.destination, c.source, grid, grid.columns - 1, grid.rows - 1);
    EXPECT_EQ(last.destination.right, c.destination.right);
    EXPECT_EQ(last.source.bottom, c.source.bottom);
  }
}

// Builds 120 stripes, each one pixel high on an even row and 10 + k wide. The expected area is 120
// x 10 + (0 + ... + 119) = 1200 + 7140 = 8340.
TEST(BlitDispatch, AComplexClipIsReadInBatchesToTheEnd) {
  std::vector<RECTL> stripes;
  for (LONG k = 0; k < 120; ++k) stripes.push_back(RECTL{0, 2 * k, 10 + k, 2 * k + 1});
  CLIPOBJ* clip = EngCreateClip();
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(vdplatform::SetClipRegion(clip, stripes.data(), static_cast<ULONG>(stripes.size())));
  // Ensures the region was kept complex, so the test exercises rectangle enumeration rather than a
  // single bounding rectangle.
  ASSERT_EQ(clip->iDComplexity, DC_COMPLEX);
  // The 1000 x 1000 bounds contain every stripe, so no rectangle is trimmed and each one comes
  // back whole.
  const std::vector<RECTL> walked = ClipRectangles(clip, RECTL{0, 0, 1000, 1000});
  ASSERT_EQ(walked.size(), stripes.size());
  long long area = 0;
  for (const RECTL& r : walked) area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  EXPECT_EQ(area, 120 * 10 + 119 * 120 / 2);
  EngDeleteClip(clip);
}

// Checks which code pairs each path accepts, for 24-bit images and for brush fills, with and
// without a mask. 0x840A takes the brush path only through a mask; without one, neither path
// accepts it.
TEST(BlitDispatch, ImagesAndBrushFillsTakeOnlyTheirPairs) {
  struct Case {
    const char* name;
    uint16_t pair;
    bool mask;
    bool image;
    bool brush;
  };
  const Case kCases[] = {
      {"SRCCOPY", 0x0404, false, true, false},
      {"SRCAND", 0x2020, false, true, false},
      {"unsupported ROP4", 0x0000, false, false, false},
      {"code for one half only", 0x0400, true, false, false},
      {"PATCOPY", 0x8484, false, false, true},
      {"BLACKNESS", 0x0808, false, true, true},
      {"brush through a mask", 0x840A, true, false, true},
      {"brush through no mask", 0x840A, false, false, false},
      {"image halves differ with a mask", 0x040A, true, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImageSupported(BMF_24BPP, c.pair, c.mask), c.image);
    EXPECT_EQ(BrushFillSupported(c.pair, c.mask), c.brush);
  }
  // A run-length encoded format is refused even for the plain copy pair.
  EXPECT_FALSE(ImageSupported(BMF_4RLE, 0x0404, false));
}

}  // namespace
}  // namespace vdrender
