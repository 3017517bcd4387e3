// Conversion of a band's lines, already in raster order, into the page's plane blocks through the
// colour module: chunks that fill the current 256-line blocks, screened at the page's gutter with
// the screens kept aligned to the page, the overlay added to the same lines, and the blocks handed
// on whenever they are full.
#pragma once

#include "platform/base/types.h"
#include "render/overlay.h"
#include "render/pdev.h"

namespace vdrender {

// Sends the four (or black) current blocks once they hold 256 lines; the page output provides it.
using FullBlockSender = bool (*)(PDEV& pdev);

struct BandLines {
  const BYTE* bits;  // 24-bit R, G, B rows, top row first
  LONG width;        // pixels a row
  LONG rowBytes;
  LONG lines;  // raster lines to produce (rows x 2 in 600 x 1200 mode)
};

struct OverlayOnPage {
  const Overlay* overlay;  // null: none
  OverlayPlacement placement;
};

// Converts the band into the blocks from their current fill on; `pageLine` is the raster line of
// the first line produced and is advanced. False when transform A is missing (the page must not
// print blank), a scratch block cannot be had, the colour module refuses, or sending fails.
[[nodiscard]] bool ConvertBandIntoBlocks(PDEV& pdev, const BandLines& band, const OverlayOnPage& overlay,
                                         LONG& pageLine, FullBlockSender send);

}  // namespace vdrender
