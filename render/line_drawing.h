// Lines of direct rendering: DrvStrokePath walks a path's figures and draws one-pixel lines
// (bold, and doubled rows in 600 x 1200 mode) straight into the page planes with the brush's
// tiles, combined with the page by the mix's ink code, dashes carried from segment to segment.
// Path fills are refused in direct rendering, so GDI breaks them into paints.
#pragma once

#include <cstdint>

#include "render/brush_realize.h"
#include "render/page_planes.h"

namespace vdrender {

// The dash state of a styled line, kept between the segments of a stroke.
struct DashState {
  ULONG entry = 0;       // index into the style array
  LONG unitsLeft = 0;    // units left in that entry
  LONG unitPercent = 0;  // position inside the current unit, 0..99 of a step
};

struct LineStyle {
  const LONG* entries = nullptr;  // null: solid
  ULONG count = 0;
  bool startGap = false;
  LONG resolution = 600;  // dpi: style units are 1/25 inch
};

struct LinePen {
  const RBRUSH* brush = nullptr;
  uint8_t code = 0x84;  // ink code of the mix, brush tile bit as source
  bool bold = false;
  bool rows1200 = false;  // 600 x 1200 mode: a copy on the neighbouring raster row
  LONG width = 1;         // a wide pen: copies side by side across the major axis (no caps or joins)
};

// One segment in raster pixels, both ends drawn, cut to raster rectangle `clip` (inside the
// planes). The minor coordinate is computed in 64 bits.
void DrawLine(const PagePlanes& planes, POINTL from, POINTL to, const RECTL& clip, const LinePen& pen,
              const LineStyle& style, DashState& dash);

// The minor coordinate at major position m of the line (a0, b0) .. (a1, b1), rounded to nearest.
LONG MinorAt(LONG a0, LONG b0, LONG a1, LONG b1, LONG m);

}  // namespace vdrender
