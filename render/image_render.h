// Images and pattern brushes into the page planes of direct rendering: the source (any format
// of 1 to 32 bits, through its colour translation) is read into a red-first 24-bit buffer turned
// to the raster's orientation, then the colour module matches, stretches and screens it, straight
// into the page planes for a plain copy, otherwise into temporary planes combined with the page
// by the ink-code pair. Black-and-white images drawn with SRCAND print their black with all four
// toners.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ddi_objects.h"
#include "render/brush_realize.h"
#include "render/page_planes.h"
#include "render/pdev.h"
#include "render/plane_fill.h"

namespace vdrender {

// Whether the drawing can be done: a source of 1 to 32 bits and a pair that reads no brush;
// a pair whose halves differ needs a mask.
bool ImageSupported(ULONG sourceFormat, uint16_t pair, bool hasMask);
// A brush fill: each half is a result without source or a brush code.
bool BrushFillSupported(uint16_t pair, bool hasMask);

struct ImageCall {
  SURFOBJ* source;
  XLATEOBJ* xlate;
  RECTL sourceRect;  // in the source, ordered
  RECTL targetRect;  // on the logical page, ordered; another size than the source: stretched
  const FillMask* mask;
  uint16_t pair;
};

// Draws the image through each logical clip rectangle. False when the image cannot be read or
// memory fails; a colour-module call that draws nothing is not a failure.
bool RenderImage(PDEV& pdev, const ImageCall& call, const std::vector<RECTL>& logicalClips);

// A pattern brush made ready once for all clip rectangles of a fill: its pixels as colours
// (red in the low byte), the factor each pixel is enlarged by, and the colour transform.
struct PatternRecord {
  GlobalBuffer colors;  // width x height ULONGs, row by row
  LONG width = 0, height = 0;
  LONG factor = 1;
  HANDLE transform = nullptr;
};
// False when the brush has no pattern or memory fails.
bool PreparePattern(const PDEV& pdev, const RBRUSH& brush, PatternRecord& record);

// Fills logical rectangle `rect` with a prepared pattern laid from `brushOrigin`.
bool FillPattern(PDEV& pdev, const PatternRecord& record, const RECTL& rect, POINTL brushOrigin, uint16_t pair,
                 const FillMask* mask);

}  // namespace vdrender
