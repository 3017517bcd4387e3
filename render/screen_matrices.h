// The renderer's own threshold matrices: four built-in screening sources (colour and
// monochrome, standard and 600 x 1200 dpi), each four tiles of 8-bit thresholds 1..255 with the
// per-ink repeat counts the drawing hooks use. Every tile is a clustered-dot screen designed here
// from a lattice (angle and period per ink), with a tone response that inks exactly
// round(v x cells / 255) cells of the tile at level v.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vdrender {

// A clustered-dot screen on one tile: the tile in device pixels, how many device rows make one
// device column's length (2 when the vertical resolution is twice the horizontal), and the two
// lattice vectors of the dot centres in square units (x in columns, y in columns' lengths).
struct ScreenDesign {
  uint32_t width;
  uint32_t height;
  uint32_t rowsPerUnit;
  double ux, uy;
  double vx, vy;
};

// One tile of thresholds, row by row, width bytes a row. Empty (0 x 0) for an ink a source
// does not screen.
struct ThresholdTile {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> thresholds;
};

enum class ScreenSource { kColorStandard, kColor600x1200, kMonoStandard, kMono600x1200 };

// A built-in screening source: tiles for cyan, magenta, yellow, black, and eight repeat counts —
// the first four for the tiles as stored, the last four for the tiles turned a quarter (their
// width then being the stored height). Each count makes tile width x count a whole number of
// bytes.
struct ScreenSourceTiles {
  std::array<ThresholdTile, 4> tiles;
  std::array<uint32_t, 8> repeatCounts;
};

// The thresholds of one design: cell rank r of the dot growth order gets the smallest level v
// with round(v x cells / 255) > r, so level v (inks where value >= threshold) covers
// round(v x cells / 255) cells. Empty for a design whose lattice does not repeat on its tile.
std::vector<uint8_t> BuildClusteredDotTile(const ScreenDesign& design);

// The source's tiles, built once on first use.
const ScreenSourceTiles& BuiltInScreenSource(ScreenSource source);

// The designs behind the built-in sources, in ink order (a zero width is an unused ink).
const std::array<ScreenDesign, 4>& ScreenSourceDesigns(ScreenSource source);

}  // namespace vdrender
