// The built-in threshold tiles: sizes, tone response per level, clustered dots, and whole-byte
// tile rows for the repeat counts, stored and turned.
#include "render/screen_matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vdrender {
namespace {

struct SourceCase {
  const char* name;
  ScreenSource source;
  uint32_t sizes[4][2];  // width, height per ink; 0 = unused
};
const SourceCase kSources[] = {
    {"colour standard", ScreenSource::kColorStandard, {{52, 52}, {52, 52}, {16, 16}, {40, 40}}},
    {"colour 600x1200", ScreenSource::kColor600x1200, {{34, 68}, {34, 68}, {16, 20}, {16, 24}}},
    {"mono standard", ScreenSource::kMonoStandard, {{0, 0}, {0, 0}, {0, 0}, {16, 16}}},
    {"mono 600x1200", ScreenSource::kMono600x1200, {{0, 0}, {0, 0}, {0, 0}, {32, 32}}},
};

// Cells inked at level v: value v inks where v >= threshold.
size_t Coverage(const ThresholdTile& t, int v) {
  size_t n = 0;
  for (uint8_t th : t.thresholds) n += v >= th;
  return n;
}

// 4-connected groups of inked cells on the torus of the tile.
size_t Clusters(const ThresholdTile& t, int v) {
  const int w = static_cast<int>(t.width), h = static_cast<int>(t.height);
  std::vector<int> seen(t.thresholds.size(), 0);
  size_t groups = 0;
  for (int start = 0; start < w * h; ++start) {
    if (seen[start] || v < t.thresholds[start]) continue;
    ++groups;
    std::vector<int> stack = {start};
    seen[start] = 1;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      const int x = p % w, y = p / w;
      const int next[4] = {y * w + (x + 1) % w, y * w + (x + w - 1) % w, ((y + 1) % h) * w + x,
                           ((y + h - 1) % h) * w + x};
      for (int q : next)
        if (!seen[q] && v >= t.thresholds[q]) seen[q] = 1, stack.push_back(q);
    }
  }
  return groups;
}

TEST(ScreenMatrices, EveryTileHasItsSizeAndThresholdsFromOneTo255) {
  for (const SourceCase& c : kSources) {
    const ScreenSourceTiles& s = BuiltInScreenSource(c.source);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(std::string(c.name) + " ink " + std::to_string(k));
      EXPECT_EQ(s.tiles[k].width, c.sizes[k][0]);
      EXPECT_EQ(s.tiles[k].height, c.sizes[k][1]);
      ASSERT_EQ(s.tiles[k].thresholds.size(), size_t{c.sizes[k][0]} * c.sizes[k][1]);
      for (uint8_t th : s.tiles[k].thresholds) ASSERT_GE(th, 1);
    }
  }
}

// Level v inks round(v x cells / 255) cells: exact, hence monotonic, nothing at 0, all at 255.
TEST(ScreenMatrices, EveryLevelInksItsShareOfTheTile) {
  for (const SourceCase& c : kSources) {
    const ScreenSourceTiles& s = BuiltInScreenSource(c.source);
    for (int k = 0; k < 4; ++k) {
      const ThresholdTile& t = s.tiles[k];
      if (t.width == 0) continue;
      const size_t cells = t.thresholds.size();
      for (int v = 0; v <= 255; ++v) {
        const size_t expected = (2 * cells * v + 255) / 510;
        ASSERT_EQ(Coverage(t, v), expected) << c.name << " ink " << k << " level " << v;
      }
    }
  }
}

// A light tint is one compact dot per lattice cell, not scattered pixels.
TEST(ScreenMatrices, LightTintsInkOneClusterPerDot) {
  for (const SourceCase& c : kSources) {
    const auto& designs = ScreenSourceDesigns(c.source);
    const ScreenSourceTiles& s = BuiltInScreenSource(c.source);
    for (int k = 0; k < 4; ++k) {
      const ScreenDesign& d = designs[k];
      if (d.width == 0) continue;
      const double cellArea = std::fabs(d.ux * d.vy - d.uy * d.vx) * d.rowsPerUnit;
      const size_t dots = static_cast<size_t>(std::lround(d.width * d.height / cellArea));
      for (int v : {40, 64}) {
        // Every dot has at least two pixels at these levels, so each is a cluster of its own.
        EXPECT_EQ(Clusters(s.tiles[k], v), dots) << c.name << " ink " << k << " level " << v;
      }
    }
  }
}

// Tile rows of the drawing hooks are width x repeat bits: whole bytes as stored and turned.
TEST(ScreenMatrices, RepeatCountsMakeWholeByteRowsStoredAndTurned) {
  for (const SourceCase& c : kSources) {
    const ScreenSourceTiles& s = BuiltInScreenSource(c.source);
    for (int k = 0; k < 4; ++k) {
      if (s.tiles[k].width == 0) continue;
      EXPECT_EQ(s.tiles[k].width * s.repeatCounts[k] % 8, 0u) << c.name << " ink " << k << " stored";
      EXPECT_EQ(s.tiles[k].height * s.repeatCounts[4 + k] % 8, 0u) << c.name << " ink " << k << " turned";
    }
  }
}

TEST(ScreenMatrices, LatticeThatDoesNotRepeatOnItsTileBuildsNothing) {
  const ScreenDesign kBad[] = {
      {52, 52, 1, 7, 2, -2, 7},  // 53 cells a dot: 52 is no lattice vector
      {16, 20, 2, 4, 0, 0, 3},   // 10 units high, rows of 3
      {16, 21, 2, 4, 0, 0, 4},   // odd rows at two rows a unit
      {16, 16, 1, 4, 4, 4, 4},   // parallel vectors
  };
  for (const ScreenDesign& d : kBad) EXPECT_TRUE(BuildClusteredDotTile(d).empty());
}

}  // namespace
}  // namespace vdrender
