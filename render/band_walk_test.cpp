// The band walk: every raster line is produced exactly once, in order, for every orientation and
// flip and for pages that are not a multiple of the band; and the walk's first origins.
#include "render/band_walk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vdrender {
namespace {

// A logical page whose pixel (x, y) holds x in bytes 0-1 and y in byte 2 (y below 256).
struct Page {
  LONG cx, cy;
  uint32_t Pixel(LONG x, LONG y) const { return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16; }
};

// The raster a page should turn into: line r, column c, as logical coordinates.
uint32_t Expected(const Page& p, BandTurn turn, LONG r, LONG c) {
  switch (turn) {
    case BandTurn::kCounterClockwise:
      return p.Pixel(p.cx - 1 - r, c);
    case BandTurn::kClockwise:
      return p.Pixel(r, p.cy - 1 - c);
    case BandTurn::kHalf:
      return p.Pixel(p.cx - 1 - c, p.cy - 1 - r);
    default:
      return p.Pixel(c, r);
  }
}

TEST(BandWalk, EveryRasterLineComesOnceAndInOrder) {
  struct Case {
    const char* name;
    LONG cx, cy, cxBand, cyBand;
    bool landscape, flipped;
  };
  const Case kCases[] = {
      {"portrait, bands fit", 40, 96, 64, 32, false, false},
      {"portrait, last band short", 40, 104, 64, 32, false, false},
      {"portrait flipped, last band short", 40, 104, 64, 32, false, true},
      {"landscape, last band short", 104, 40, 32, 64, true, false},
      {"landscape flipped, last band short", 104, 40, 32, 64, true, true},
      {"landscape, one band", 24, 40, 32, 64, true, false},
      {"portrait flipped, bands fit", 40, 96, 64, 32, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Page page = {c.cx, c.cy};
    BandWalk walk = StartBandWalk(c.cx, c.cy, c.cxBand, c.cyBand, c.landscape, c.flipped);
    std::vector<std::vector<uint32_t>> raster;
    for (int guard = 0; guard < 100; ++guard) {
      // GDI draws the band: page pixels under it, white (all ones) outside the page.
      std::vector<BYTE> band(static_cast<size_t>(c.cxBand) * c.cyBand * 3, 0xFF);
      for (LONG y = 0; y < c.cyBand; ++y)
        for (LONG x = 0; x < c.cxBand; ++x) {
          const LONG px = walk.origin.x + x, py = walk.origin.y + y;
          if (px >= c.cx || py >= c.cy) continue;
          const uint32_t v = page.Pixel(px, py);
          std::memcpy(&band[(static_cast<size_t>(y) * c.cxBand + x) * 3], &v, 3);
        }
      const RECTL part = BandPartToEmit(walk, c.cxBand, c.cyBand);
      std::vector<BYTE> turned(TurnedBandBytes(part, walk.turn));
      LONG width = 0, rows = 0;
      TurnBand(band.data(), c.cxBand * 3, part, walk.turn, turned.data(), &width, &rows);
      const LONG rowBytes = (width * 3 + 3) / 4 * 4;
      for (LONG r = 0; r < rows; ++r) {
        std::vector<uint32_t> line(static_cast<size_t>(width));
        for (LONG x = 0; x < width; ++x) {
          uint32_t v = 0;
          std::memcpy(&v, &turned[static_cast<size_t>(r) * rowBytes + 3 * x], 3);
          line[static_cast<size_t>(x)] = v;
        }
        raster.push_back(line);
      }
      if (!NextBand(walk, c.cxBand, c.cyBand)) break;
    }
    EXPECT_EQ(walk.origin.x, -1);
    const LONG lines = c.landscape ? c.cx : c.cy, columns = c.landscape ? c.cy : c.cx;
    ASSERT_EQ(static_cast<LONG>(raster.size()), lines);
    for (LONG r = 0; r < lines; ++r)
      for (LONG col = 0; col < columns; ++col)
        ASSERT_EQ(raster[static_cast<size_t>(r)][static_cast<size_t>(col)], Expected(page, walk.turn, r, col))
            << "line " << r << " column " << col;
  }
}

TEST(BandWalk, FirstOriginAndStep) {
  struct Case {
    const char* name;
    bool landscape, flipped;
    POINTL origin;
    LONG step;
  };
  // A4 at 600 dpi in bands of 4,768 x 512 (portrait) or 512 x 6,816 (landscape).
  const Case kCases[] = {
      {"portrait from the top", false, false, {0, 0}, 64},
      {"portrait flipped from the bottom", false, true, {0, 6816 - 512}, 64},
      {"landscape from the right", true, false, {6816 - 512, 0}, 64},
      {"landscape flipped from the left", true, true, {0, 0}, 64},
  };
  for (const Case& c : kCases) {
    const LONG cx = c.landscape ? 6816 : 4760, cy = c.landscape ? 4760 : 6816;
    const LONG cxBand = c.landscape ? 512 : 4768, cyBand = c.landscape ? 4768 : 512;
    const BandWalk w = StartBandWalk(cx, cy, cxBand, cyBand, c.landscape, c.flipped);
    EXPECT_EQ(w.origin.x, c.origin.x) << c.name;
    EXPECT_EQ(w.origin.y, c.origin.y) << c.name;
    EXPECT_EQ(w.step, c.step) << c.name;
  }
}

}  // namespace
}  // namespace vdrender
