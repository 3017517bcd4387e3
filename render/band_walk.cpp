// The band walk of GDI-banding mode and the turn of band pixels into raster order.
#include "render/band_walk.h"

#include <algorithm>
#include <cstring>

namespace vdrender {
namespace {

// Whether the walk runs against the page axis (upwards or right to left).
bool Backward(BandTurn turn) { return turn == BandTurn::kCounterClockwise || turn == BandTurn::kHalf; }
// The quarter turns swap the axes: the walk then runs along x, and the part's columns become
// raster lines.
bool Quarter(BandTurn turn) { return turn == BandTurn::kCounterClockwise || turn == BandTurn::kClockwise; }

LONG TurnedWidth(const RECTL& p, BandTurn turn) { return Quarter(turn) ? p.bottom - p.top : p.right - p.left; }
LONG TurnedRows(const RECTL& p, BandTurn turn) { return Quarter(turn) ? p.right - p.left : p.bottom - p.top; }
LONG PaddedRowBytes(LONG width) { return (width * 3 + 3) / 4 * 4; }

}  // namespace

// Portrait gives kNone, landscape kCounterClockwise, portrait flipped kHalf and landscape flipped
// kClockwise.
BandTurn BandTurnFor(bool landscape, bool flippedBothWays) {
  if (flippedBothWays) return landscape ? BandTurn::kClockwise : BandTurn::kHalf;
  return landscape ? BandTurn::kCounterClockwise : BandTurn::kNone;
}

BandWalk StartBandWalk(LONG cxLogical, LONG cyLogical, LONG cxBand, LONG cyBand, bool landscape, bool flippedBothWays) {
  BandWalk w = {};
  w.turn = BandTurnFor(landscape, flippedBothWays);
  w.cxLogical = cxLogical;
  w.cyLogical = cyLogical;
  const LONG page = landscape ? cxLogical : cyLogical;
  w.bandExtent = landscape ? cxBand : cyBand;
  // Counted in units of 8 pixels: a portrait page of 6,816 lines in bands of 512 gives extent 852
  // and a first step of 64.
  w.extent = page / 8;
  w.step = std::min(w.bandExtent / 8, w.extent);
  w.origin = {0, 0};
  // A backward walk starts with the band at the far page edge, e.g. y = 6,816 - 512 for portrait
  // flipped; a band as long as the page stays at 0.
  if (Backward(w.turn) && w.bandExtent < page) {
    if (landscape)
      w.origin.x = cxLogical - cxBand;
    else
      w.origin.y = cyLogical - cyBand;
  }
  return w;
}

bool NextBand(BandWalk& w, LONG cxBand, LONG cyBand) {
  // The lines just emitted count as done before the origin moves a whole band along or against the
  // axis.
  w.progress += w.step;
  const bool landscape = Quarter(w.turn);
  const LONG delta = (landscape ? cxBand : cyBand) * (Backward(w.turn) ? -1 : 1);
  (landscape ? w.origin.x : w.origin.y) += delta;
  // A backward walk is clamped at the page start, so its last band overlaps lines already sent:
  // for 104 lines in bands of 32, flipped, the origins run 72, 40, 8, 0.
  w.origin.x = std::max<LONG>(w.origin.x, 0);
  w.origin.y = std::max<LONG>(w.origin.y, 0);
  w.step = w.bandExtent / 8;
  if (w.progress >= w.extent) {
    w.origin = {-1, -1};
    w.step = 0;
    return false;
  }
  // The last step is cut to what remains; in that walk the steps run 4, 4, 4, then 1, ending at 13
  // units.
  if (w.progress + w.step > w.extent) w.step = w.extent - w.progress;
  return true;
}

RECTL BandPartToEmit(const BandWalk& w, LONG cxBand, LONG cyBand) {
  // Only `step` units are new, taken from the band's start; the other axis is cut to the logical
  // page.
  const LONG lines = w.step * 8;
  // A band clamped at the page start holds already emitted pixels beyond `lines`; so does a
  // forward band cut at the page end. Either way the new part is the band's first `lines`.
  if (Quarter(w.turn)) return {0, 0, std::min(lines, cxBand), std::min(cyBand, w.cyLogical)};
  return {0, 0, std::min(cxBand, w.cxLogical), std::min(lines, cyBand)};
}

size_t TurnedBandBytes(const RECTL& part, BandTurn turn) {
  return static_cast<size_t>(PaddedRowBytes(TurnedWidth(part, turn))) * TurnedRows(part, turn);
}

void TurnBand(const BYTE* band, LONG bandRowBytes, const RECTL& p, BandTurn turn, BYTE* out, LONG* width, LONG* rows) {
  const LONG w = TurnedWidth(p, turn), h = TurnedRows(p, turn), outRowBytes = PaddedRowBytes(w);
  for (LONG i = 0; i < h; ++i) {
    BYTE* row = out + static_cast<size_t>(i) * outRowBytes;
    for (LONG j = 0; j < w; ++j) {
      LONG x = 0, y = 0;
      // kCounterClockwise fills result row i from band column p.right - 1 - i, top down;
      // kClockwise fills it from column p.left + i, bottom up. The pad bytes of result rows are
      // not written.
      switch (turn) {
        case BandTurn::kClockwise:
          x = p.left + i, y = p.bottom - 1 - j;
          break;
        case BandTurn::kHalf:
          x = p.right - 1 - j, y = p.bottom - 1 - i;
          break;
        case BandTurn::kCounterClockwise:
          x = p.right - 1 - i, y = p.top + j;
          break;
        default:
          x = p.left + j, y = p.top + i;
          break;
      }
      std::memcpy(row + 3 * j, band + static_cast<size_t>(y) * bandRowBytes + 3 * x, 3);
    }
  }
  *width = w;
  *rows = h;
}

}  // namespace vdrender
