// Realized brushes (RBRUSH): the pattern bits, palette and mask GDI hands over, and one
// pre-screened tile per page plane made from the brush's solid colour, so that fills copy tiles
// and never call the colour module. DrvRealizeBrush, DrvDitherColor, the driver's own realization
// of solid colours (its cached brush in the PDEV) and the brush lookup every fill makes.
#pragma once

#include <cstdint>

#include "platform/engine/ddi_objects.h"
#include "render/pdev.h"

namespace vdrender {

// Ink flags of a brush: the inks its tiles put on the page (the dwColorUsed bits).
enum : ULONG { BRUSH_INK_CYAN = 0x02, BRUSH_INK_MAGENTA = 0x04, BRUSH_INK_YELLOW = 0x08, BRUSH_INK_BLACK = 0x10 };

// Colour requests (iHatch) of the driver's own realizations: a colour to screen, and full black
// on all four toners.
enum : ULONG { REALIZE_COLOR = 0x80000000u, REALIZE_FOUR_TONER_BLACK = 0x40000000u };
// The cached brush's remembered colour while it holds four-toner black.
inline constexpr LONG kCachedFourTonerBlack = 0x8FFFFFFF;

struct RBRUSH {
  BRUSHOBJ* pbo;
  SURFOBJ* psoTarget;
  SURFOBJ* psoPattern;
  SURFOBJ* psoMask;  // the copy of the mask's header below, or null
  ULONG iHatch;
  LONG cbPatternRow;  // stored rows, padded to 32 bits
  LONG cxPattern;
  LONG cyPattern;
  ULONG iPatternFormat;  // BMF_ of the source pattern (16, 24 and 32 bits are stored as red-first 24)
  ULONG flPattern;       // the pattern's fjBitmap with bit 0 set
  LONG cbMaskRow;
  ULONG cPalette;
  ULONG offPalette;  // offsets from the block's start
  ULONG offTile[PLANE_COUNT];
  ULONG offMaskBits;
  BYTE abSolid[PLANE_COUNT];  // C, M, Y, K of the brush colour
  ULONG flInks;
  // The block's own bookkeeping.
  ULONG offPatternBits;
  ULONG iStoredFormat;  // BMF_ of the stored pattern rows
  ULONG cbBlock;
  LONG cbTileRow[PLANE_COUNT];  // 0: no tile for that plane
  LONG cyTile[PLANE_COUNT];
  SURFOBJ maskHeader;
};

inline const BYTE* BrushTile(const RBRUSH& rb, int plane) {
  return rb.cbTileRow[plane] ? reinterpret_cast<const BYTE*>(&rb) + rb.offTile[plane] : nullptr;
}
inline const BYTE* BrushPattern(const RBRUSH& rb) {
  return rb.cxPattern ? reinterpret_cast<const BYTE*>(&rb) + rb.offPatternBits : nullptr;
}
inline const ULONG* BrushPalette(const RBRUSH& rb) {
  return rb.cPalette ? reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(&rb) + rb.offPalette) : nullptr;
}

// The common realization. With `pbo` the block comes from BRUSHOBJ_pvAllocRbrush and is stored
// in pvRbrush; without, it is a GlobalAlloc block the caller owns. `pdev` null: no tiles. Null
// on failure.
RBRUSH* RealizeBrush(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                     XLATEOBJ* pxlo, ULONG iHatch);

// C, M, Y, K of a colour request as the brush realization computes them (no tiles).
void BrushSolidValues(const PDEV& pdev, ULONG iHatch, BYTE out[PLANE_COUNT]);

// The brush of a fill: the GDI brush's realization, or for a solid colour the PDEV's cached
// brush (realized anew when the colour changed; four-toner black for black when `fourTonerBlack`,
// which also asks the page for under-colour removal). Null when there is none.
const RBRUSH* BrushForFill(PDEV& pdev, BRUSHOBJ* pbo, bool fourTonerBlack);

// The rows of a tile of `plane` are whole bytes: the repeat count of each screen matrix.
LONG TileRowBytes(const PDEV& pdev, int plane);

}  // namespace vdrender
