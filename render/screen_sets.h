// The four screen sets a page is screened with — [0] colour, [1] colour turned for the page's
// rotation, [2] monochrome, [3] monochrome turned (the PDEV's SCREEN_* slots) — built from the
// built-in sources with an optional set of tone curves, their per-ink repeat counts, the screen
// phases, and their release. The threshold arrays are global blocks owned by the PDEV.
#pragma once

#include <cstdint>

#include "color/include/color_module.h"
#include "render/pdev.h"
#include "render/screen_matrices.h"

namespace vdrender {

// How a turned set is laid over the page: 0 as stored, 1 a quarter (landscape), 2 a half
// (portrait flipped both ways), 3 three quarters (landscape flipped both ways).
uint32_t ScreenTurnCode(bool landscape, bool flippedBothWays);

// Page raster size the turned matrices are aligned to.
struct RasterSize {
  uint32_t cxRaster;
  uint32_t cyRaster;
};

// One set from a source: thresholds turned by `turnCode` against the raster, mapped through the
// four 256-entry `curves` (cyan, magenta, yellow, black; null = none), stored for polarity 1.
// False when a block cannot be allocated or a turned tile row times its repeat count is not a
// whole number of bytes; `out` then holds nothing.
[[nodiscard]] bool BuildScreenSet(ScreenSource source, const uint8_t* curves, uint32_t turnCode, RasterSize raster,
                                  ScreenSet& out);

// The horizontal repeat count of a matrix built from `source` for ink `ink`: the source's count
// for the tile as stored or as turned a quarter, whichever the matrix is (0 for an empty ink).
uint32_t ScreenRepeatCount(ScreenSource source, const ScreenMatrix& matrix, int ink);

// The sources of the colour and monochrome sets.
ScreenSource ColorScreenSource(bool mode600x1200);
ScreenSource MonoScreenSource(bool mode600x1200);

// All four sets: [0] and [1] from the colour source with `curves`, [2] and [3] from the
// monochrome source without. Sets already built are freed first. On failure none is left.
[[nodiscard]] bool BuildScreenSets(ScreenSet (&sets)[SCREEN_SET_COUNT], bool mode600x1200, const uint8_t* curves,
                                   uint32_t turnCode, RasterSize raster);

// A set is valid when its black matrix and every other matrix it has hold thresholds.
bool ScreenSetValid(const ScreenSet& set);

// Frees the thresholds of all four sets and empties them.
void FreeScreenSets(ScreenSet (&sets)[SCREEN_SET_COUNT]);

// Each matrix with a size gets x phase = x mod width and y phase = y mod height, a negative
// coordinate counted back from the matrix's end.
void SetScreenPhase(ScreenSet& set, LONG x, LONG y);

// Moves every matrix's y phase on by `lines` (modulo its height); only the black one when
// `blackOnly`.
void AdvanceScreenRows(ScreenSet& set, uint32_t lines, bool blackOnly);

}  // namespace vdrender
