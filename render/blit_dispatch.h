// Who draws a drawing call: the engine (another surface than the PDEV's own), the engine on the
// band bitmap of GDI banding (with the clip checked against the band and large stretches cut by
// "Division"), or the driver's own drawing into the page planes of direct rendering. The direct
// block transfer is shared with the text and path hooks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ddi_objects.h"
#include "render/pdev.h"

namespace vdrender {

enum class DrawRoute {
  kRefuse,   // no valid PDEV
  kEngine,   // not the PDEV's own surface
  kBanding,  // the band bitmap of GDI banding
  kDirect,   // the device surface of direct rendering
};
// The route of a call on `pso`; `pdev` receives the PDEV (null for kRefuse). The PDEV's own
// surface is the band bitmap in GDI banding and the device surface in direct rendering.
DrawRoute RouteOf(SURFOBJ* pso, PDEV** pdev);

// True while escape 10000 holds the merge state: fills and copies add ink (pair 0xA0A0).
bool MergeState(const PDEV& pdev);

// The direct block transfer of DrvBitBlt on the device surface.
BOOL DirectBitBlt(PDEV& pdev, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL& target,
                  POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);

// A destination of w x h pixels cut into columns and rows so that no tile covers more than
// `division` pixels (division 0: one tile).
struct TileGrid {
  LONG columns;
  LONG rows;
};
TileGrid StretchTileGrid(LONG width, LONG height, DWORD division);
// Tile (column, row) of a destination and the proportional part of the source, each edge
// rounded to the nearest pixel.
struct StretchTile {
  RECTL destination;
  RECTL source;
};
StretchTile TileOfStretch(const RECTL& destination, const RECTL& source, TileGrid grid, LONG column, LONG row);

}  // namespace vdrender
