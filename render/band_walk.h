// The walk over a page's bands in GDI-banding mode: where each band lies on the logical page, in
// which order the bands come (down, up, right to left or left to right, so that the raster is
// produced from its first line on), how many lines each band adds, and the turn of a band's
// pixels into raster order. A band that reaches past the page end is clamped at the edge; only
// its part not yet emitted is turned and sent.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace vdrender {

// How band pixels become raster lines: as they are, a quarter counter-clockwise (landscape), a
// quarter clockwise (landscape flipped both ways) or a half (portrait flipped both ways).
enum class BandTurn { kNone, kCounterClockwise, kClockwise, kHalf };
BandTurn BandTurnFor(bool landscape, bool flippedBothWays);

struct BandWalk {
  POINTL origin;    // band origin on the logical page; (-1, -1) once the page is complete
  LONG step;        // lines the current band adds, in units of 8 pixels
  LONG progress;    // done along the walk, in units of 8 pixels
  LONG extent;      // page extent along the walk, in units of 8 pixels
  LONG bandExtent;  // band extent along the walk, pixels
  LONG cxLogical;   // the logical page
  LONG cyLogical;
  BandTurn turn;
};

// The first band of a page of cxLogical x cyLogical in bands of cxBand x cyBand.
BandWalk StartBandWalk(LONG cxLogical, LONG cyLogical, LONG cxBand, LONG cyBand, bool landscape, bool flippedBothWays);

// Moves on to the next band; false when the page is complete (origin then (-1, -1)).
bool NextBand(BandWalk& walk, LONG cxBand, LONG cyBand);

// The part of the current band not yet emitted and on the page, in band pixels (right and
// bottom exclusive): the band's padding beyond the page never reaches the raster, also where a
// turn reads the band from its far edge.
RECTL BandPartToEmit(const BandWalk& walk, LONG cxBand, LONG cyBand);

// Copies `part` of a 24-bit band (3 bytes a pixel, `bandRowBytes` a row) turned into raster
// order: rows of the result are raster lines. Result rows are padded to 4 bytes; returns the
// result's width in pixels and rows through the out parameters. `out` must hold
// TurnedBandBytes(part, turn) bytes.
size_t TurnedBandBytes(const RECTL& part, BandTurn turn);
void TurnBand(const BYTE* band, LONG bandRowBytes, const RECTL& part, BandTurn turn, BYTE* out, LONG* width,
              LONG* rows);

}  // namespace vdrender
