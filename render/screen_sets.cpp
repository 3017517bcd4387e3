// The four screen sets of a page: building them from the built-in sources (turned against the
// raster, mapped through the tone curves), their phases and their release.
#include "render/screen_sets.h"

#include <cstring>

#include "platform/kernel/memory.h"

namespace vdrender {
namespace {

// Returns a non-negative remainder: C++ % keeps the dividend's sign, so Mod(-3, 16) is 13 rather
// than -3. The size is cast to int64_t so that a negative v is not converted to unsigned.
uint32_t Mod(int64_t v, uint32_t size) {
  const int64_t r = v % static_cast<int64_t>(size);
  return static_cast<uint32_t>(r < 0 ? r + size : r);
}

// The level a threshold becomes: the first curve index reaching it (256 when none does), or
// the threshold itself without curves; never below 1.
uint32_t CurvedLevel(uint8_t threshold, const uint8_t* curve) {
  // A threshold of 0 counts as 1. With curve values 0, 0, 50, 90 and so on, a threshold of 60
  // becomes level 3, the first index whose value reaches it; a curve whose entry 0 already reaches
  // it would give 0, which is lifted to 1.
  const uint32_t v = threshold == 0 ? 1 : threshold;
  uint32_t k = v;
  if (curve) {
    k = 256;
    for (uint32_t i = 0; i < 256; ++i) {
      if (curve[i] >= v) {
        k = i;
        break;
      }
    }
  }
  return k == 0 ? 1 : k;
}

// Frees each matrix's threshold block and zeroes the set, so a second call finds null pointers and
// frees nothing.
void FreeSet(ScreenSet& set) {
  for (ScreenMatrix& m : set.matrix) {
    if (m.thresholds) GlobalFree(reinterpret_cast<HGLOBAL>(const_cast<uint8_t*>(m.thresholds)));
  }
  std::memset(&set, 0, sizeof set);
}

}  // namespace

// Landscape gives an odd code and a quarter turn; codes 1 and 3 swap the tile's width and height
// in BuildScreenSet.
uint32_t ScreenTurnCode(bool landscape, bool flippedBothWays) {
  if (landscape) return flippedBothWays ? 3 : 1;
  return flippedBothWays ? 2 : 0;
}

bool BuildScreenSet(ScreenSource source, const uint8_t* curves, uint32_t turnCode, RasterSize raster, ScreenSet& out) {
  // Zeroing first lets FreeSet, on failure, release only the matrices already built. Polarity is
  // always 1 here, so each cell holds level - 1.
  std::memset(&out, 0, sizeof out);
  const ScreenSourceTiles& tiles = BuiltInScreenSource(source);
  const bool quarter = turnCode == 1 || turnCode == 3;
  out.polarity = 1;
  for (int ink = 0; ink < 4; ++ink) {
    const ThresholdTile& tile = tiles.tiles[ink];
    if (tile.width == 0 || tile.height == 0) continue;
    const uint32_t W = tile.width, H = tile.height;
    const uint32_t newWidth = quarter ? H : W, newHeight = quarter ? W : H;
    const uint32_t repeat = tiles.repeatCounts[quarter ? 4 + ink : ink];
    // Each row times the repeat count must fill whole bytes. For colour standard cyan, 52 x 2 =
    // 104 bits, which is 13 bytes.
    if (repeat == 0 || newWidth * repeat % 8 != 0) {
      FreeSet(out);
      return false;
    }
    auto* cells = static_cast<uint8_t*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(newWidth) * newHeight));
    if (!cells) {
      FreeSet(out);
      return false;
    }
    const int64_t b = raster.cxRaster, c = raster.cyRaster;
    // Codes 2 and 3 read the tile backwards from offsets set by the raster size modulo the tile.
    // With W = 16 and a raster 4960 wide, 4960 % 16 = 0, so c0 is 15.
    const int64_t c0 = W - 1 - b % W, r0 = H - 1 - c % H;
    for (uint32_t j = 0; j < newHeight; ++j) {
      for (uint32_t k = 0; k < newWidth; ++k) {
        int64_t row = j, col = k;
        switch (turnCode) {
          case 1:
            row = k, col = b % W - j;
            break;
          case 2:
            row = r0 - j, col = c0 - k;
            break;
          case 3:
            row = r0 - k, col = c0 - j;
            break;
          default:
            break;
        }
        const uint8_t threshold = tile.thresholds[static_cast<size_t>(Mod(row, H)) * W + Mod(col, W)];
        const uint32_t level = CurvedLevel(threshold, curves ? curves + 256 * ink : nullptr);
        cells[static_cast<size_t>(j) * newWidth + k] =
            static_cast<uint8_t>(out.polarity == 1 ? level - 1 : (256 - level) % 256);
      }
    }
    ScreenMatrix& m = out.matrix[ink];
    m.width = newWidth;
    m.height = newHeight;
    m.rowBytes = newWidth;
    m.thresholds = cells;
  }
  return true;
}

// Matches the matrix size against the tile as stored and then as turned, so a square tile always
// gets the stored count. A bad ink, an empty matrix or a size that matches neither gives 0.
uint32_t ScreenRepeatCount(ScreenSource source, const ScreenMatrix& matrix, int ink) {
  const ScreenSourceTiles& tiles = BuiltInScreenSource(source);
  if (ink < 0 || ink > 3 || matrix.width == 0) return 0;
  const ThresholdTile& tile = tiles.tiles[ink];
  if (matrix.width == tile.width && matrix.height == tile.height) return tiles.repeatCounts[ink];
  if (matrix.width == tile.height && matrix.height == tile.width) return tiles.repeatCounts[4 + ink];
  return 0;
}

ScreenSource ColorScreenSource(bool mode600x1200) {
  return mode600x1200 ? ScreenSource::kColor600x1200 : ScreenSource::kColorStandard;
}

ScreenSource MonoScreenSource(bool mode600x1200) {
  return mode600x1200 ? ScreenSource::kMono600x1200 : ScreenSource::kMonoStandard;
}

bool BuildScreenSets(ScreenSet (&sets)[SCREEN_SET_COUNT], bool mode600x1200, const uint8_t* curves, uint32_t turnCode,
                     RasterSize raster) {
  // Colour sets get the curves and mono sets get none, and the untransformed sets always use turn
  // code 0. The && chain stops at the first failure, after which every set is freed.
  FreeScreenSets(sets);
  const ScreenSource color = ColorScreenSource(mode600x1200), mono = MonoScreenSource(mode600x1200);
  const bool ok = BuildScreenSet(color, curves, 0, raster, sets[SCREEN_COLOR]) &&
                  BuildScreenSet(color, curves, turnCode, raster, sets[SCREEN_COLOR_TURNED]) &&
                  BuildScreenSet(mono, nullptr, 0, raster, sets[SCREEN_MONO]) &&
                  BuildScreenSet(mono, nullptr, turnCode, raster, sets[SCREEN_MONO_TURNED]);
  if (!ok) FreeScreenSets(sets);
  return ok;
}

bool ScreenSetValid(const ScreenSet& set) {
  // Mono sources fill only the black matrix, so black is the one ink that must exist.
  if (!set.matrix[3].thresholds) return false;
  for (const ScreenMatrix& m : set.matrix) {
    if (m.width != 0 && !m.thresholds) return false;
  }
  return true;
}

void FreeScreenSets(ScreenSet (&sets)[SCREEN_SET_COUNT]) {
  for (ScreenSet& s : sets) FreeSet(s);
}

// Negative positions wrap: an x of -5 on a matrix 16 wide gives an xPhase of 11.
void SetScreenPhase(ScreenSet& set, LONG x, LONG y) {
  for (ScreenMatrix& m : set.matrix) {
    if (m.width == 0 || m.height == 0) continue;
    m.xPhase = Mod(x, m.width);
    m.yPhase = Mod(y, m.height);
  }
}

// The sum is taken in 64 bits so that it cannot overflow, and blackOnly leaves cyan, magenta and
// yellow unchanged.
void AdvanceScreenRows(ScreenSet& set, uint32_t lines, bool blackOnly) {
  for (int ink = blackOnly ? 3 : 0; ink < 4; ++ink) {
    ScreenMatrix& m = set.matrix[ink];
    if (m.height == 0) continue;
    m.yPhase = static_cast<uint32_t>((static_cast<uint64_t>(m.yPhase) + lines) % m.height);
  }
}

}  // namespace vdrender
