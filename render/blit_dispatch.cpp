// DrvBitBlt, DrvCopyBits, DrvStretchBlt, DrvStretchBltROP and DrvPaint: routing, the banding
// path's clip check and stretch tiles, and the direct path into the page planes.
#include "render/blit_dispatch.h"

#include <algorithm>

#include "platform/engine/bitblt.h"
#include "platform/engine/paint.h"
#include "platform/engine/stretch.h"
#include "platform/engine/xlate.h"
#include "render/band_drawing.h"
#include "render/brush_realize.h"
#include "render/hooks.h"
#include "render/image_render.h"
#include "render/imposition.h"
#include "render/ink_codes.h"
#include "render/page_planes.h"
#include "render/plane_fill.h"
#include "render/surface_pixels.h"

namespace vdrender {
namespace {

// The stretch mode COLORONCOLOR, used for every tile of the banding stretch and for the direct
// path's engine fallback, in place of the caller's iMode.
constexpr ULONG kColorOnColor = 3;
// SRCCOPY in both halves of the ROP4.
constexpr ROP4 kSrcCopy4 = 0xCCCC;
// 0xB8 paints the brush where the source is 0 and keeps the destination where it is 1; 0xE2 paints
// it where the source is 1. The direct path draws both as a brush fill through a mask.
constexpr ROP4 kBrushWhereBlack = 0xB8B8;
constexpr ROP4 kBrushWhereSet = 0xE2E2;
// The low byte 0xF0, the brush, applies where the mask is set; the high byte 0xAA keeps the
// destination elsewhere.
constexpr ROP4 kBrushThroughMask = 0xAAF0;

RECTL SurfaceRect(const SURFOBJ* pso) { return RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy}; }

// A 1-bit picture of the target's size built from the source: 1 where its pixel is black.
struct BlackMask {
  // The surface in `so` points into `bits`, so it serves only while this struct lives.
  GlobalBuffer bits;
  SURFOBJ so{};
};

bool BuildBlackMask(SURFOBJ* source, XLATEOBJ* xlate, POINTL sourceAt, LONG width, LONG height, BlackMask& out) {
  // Rows are padded to 32 bits, as for a 1bpp bitmap: 40 pixels give (40 + 31) / 32 * 4 = 8 bytes.
  const LONG rowBytes = (width + 31) / 32 * 4;
  out.bits = GlobalBuffer(static_cast<size_t>(rowBytes) * height);
  if (!out.bits) return false;
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = out.bits.get() + static_cast<size_t>(y) * rowBytes;
    for (LONG x = 0; x < width; ++x) {
      const LONG sx = sourceAt.x + x, sy = sourceAt.y + y;
      // Source pixels outside the readable area set no bit, so the brush is not drawn there.
      if (!PixelReadable(source, sx, sy)) continue;
      // The translated colour's low 24 bits are zero only for black; pixel x sets bit 7 - x % 8 of
      // byte x / 8.
      if ((XLATEOBJ_iXlate(xlate, ReadSourcePixel(source, sx, sy)) & 0xFFFFFF) == 0) {
        row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
  }
  // A top-down bitmap, so pvScan0 is the first row and lDelta is positive.
  out.so.sizlBitmap = SIZEL{width, height};
  out.so.pvBits = out.so.pvScan0 = out.bits.get();
  out.so.lDelta = rowBytes;
  out.so.cjBits = static_cast<ULONG>(rowBytes * height);
  out.so.iBitmapFormat = BMF_1BPP;
  out.so.fjBitmap = BMF_TOPDOWN;
  return true;
}

// The brush fill of the direct path through every clip rectangle of the target.
BOOL DirectBrushFill(PDEV& pdev, CLIPOBJ* pco, const RECTL& target, const FillMask* mask, BRUSHOBJ* pbo,
                     POINTL* pptlBrush, uint16_t pair) {
  // Pairs the direct brush fill cannot draw, with or without a mask, fail here before anything is
  // drawn.
  if (!BrushFillSupported(pair, mask != nullptr)) return FALSE;
  const RBRUSH* brush = nullptr;
  if (pbo != nullptr) {
    brush = BrushForFill(pdev, pbo, pair == PAIR_MERGE || pair == PAIR_PATCOPY);
    if (brush == nullptr) return FALSE;
  } else if (pair != PAIR_BLACKNESS && pair != PAIR_DSTINVERT) {
    return FALSE;
  }
  // The inks the fill lays down are recorded in dwColorUsed; for blackness this happens even
  // without a brush.
  if (brush != nullptr) pdev.dwColorUsed |= brush->flInks;
  if (pair == PAIR_BLACKNESS) pdev.dwColorUsed |= IsColorJob(pdev) ? 0x1E : 0x10;
  const PagePlanes page = PagePlanesOf(pdev);
  const POINTL origin = pptlBrush != nullptr ? *pptlBrush : POINTL{0, 0};
  // A pattern is read from the brush once for all clip rectangles; without its record (no
  // memory) the fill draws nothing and is no failure.
  const bool patterned = brush != nullptr && brush->cxPattern != 0;
  PatternRecord pattern;
  if (patterned && !PreparePattern(pdev, *brush, pattern)) return TRUE;
  // Each clip rectangle is cut to the target, and pieces that end empty are skipped.
  for (const RECTL& clip : ClipRectangles(pco, target)) {
    const RECTL piece = IntersectRect(clip, target);
    if (RectEmpty(piece)) continue;
    if (patterned) {
      // A failing pattern piece ends the call with FALSE; pieces before it stay drawn.
      if (!FillPattern(pdev, pattern, piece, origin, pair, mask)) return FALSE;
      continue;
    }
    // Solid and blackness fills map the piece to plane coordinates and order its edges before
    // filling.
    FillBrush(page, OrderedRect(MapRectNoClamp(pdev, piece)), brush, pair, mask);
  }
  return TRUE;
}

}  // namespace

// `*out` is set before any check, so callers get the device, which is null when the call is
// refused. kEngine means there is no device surface or the target is another surface.
DrawRoute RouteOf(SURFOBJ* pso, PDEV** out) {
  PDEV* pdev = PdevFromSurface(pso);
  if (out != nullptr) *out = pdev;
  if (pdev == nullptr) return DrawRoute::kRefuse;
  if (pdev->hsurf == nullptr || pso->hsurf != pdev->hsurf) return DrawRoute::kEngine;
  return IsBandingMode(*pdev) ? DrawRoute::kBanding : DrawRoute::kDirect;
}

bool MergeState(const PDEV& pdev) { return (pdev.dwState & PDEV_STATE_IMAGE_OPTION) != 0; }

BOOL DirectBitBlt(PDEV& pdev, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL& target,
                  POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  // Without the black plane the direct path cannot draw, so it fails.
  if (pdev.pPagePlane[PLANE_BLACK] == nullptr) return FALSE;
  // Edges are ordered first so that a mirrored target gives a positive width and height; an empty
  // target counts as done with nothing drawn.
  const RECTL trg = OrderedRect(target);
  if (RectEmpty(trg)) return TRUE;
  const LONG width = trg.right - trg.left, height = trg.bottom - trg.top;
  FillMask mask;
  // The mask is read in logical coordinates from the target's top-left corner, through the page
  // transform.
  mask.transform = PageTransformOf(pdev);
  mask.logicalOrigin = POINTL{trg.left, trg.top};

  if ((rop4 & 0xFFFF) == kBrushWhereBlack || ((rop4 & 0xFFFF) == kBrushWhereSet)) {
    if (psoSrc == nullptr) return FALSE;
    const POINTL at = pptlSrc != nullptr ? *pptlSrc : POINTL{0, 0};
    BlackMask black;
    // With 0xE2 the source itself is the mask and must be 1bpp; with 0xB8 a mask of its black
    // pixels is built at the target's size.
    if ((rop4 & 0xFFFF) == kBrushWhereSet) {
      if (psoSrc->iBitmapFormat != BMF_1BPP) return FALSE;
      mask.mask = psoSrc;
      mask.maskOrigin = at;
    } else {
      if (!BuildBlackMask(psoSrc, pxlo, at, width, height, black)) return FALSE;
      mask.mask = &black.so;
    }
    // In the merge state the brush adds its ink through the mask; otherwise the mask chooses
    // between brush and destination.
    return DirectBrushFill(pdev, pco, trg, &mask, pbo, pptlBrush,
                           MergeState(pdev) ? PAIR_INK_ADDED_THROUGH_MASK : InkCodePair(kBrushThroughMask));
  }

  const FillMask* maskUsed = nullptr;
  if (psoMask != nullptr) {
    mask.mask = psoMask;
    mask.maskOrigin = pptlMask != nullptr ? *pptlMask : POINTL{0, 0};
    maskUsed = &mask;
  }
  // The merge state adds ink; through a mask only where the mask is set, so that text and masked
  // fills do not ink their whole rectangle.
  const uint16_t pair = MergeState(pdev) ? (maskUsed ? PAIR_INK_ADDED_THROUGH_MASK : PAIR_MERGE) : InkCodePair(rop4);
  // In the merge state a copy adds its source's ink to the page.
  const uint8_t high = static_cast<uint8_t>(pair >> 8);
  // The source is drawn as an image when the code uses it and no brush, or in the merge state;
  // outside the merge state, a code that mixes source and brush goes to the brush fill below.
  const bool readsSource = CodeUsesSource(high) && (!CodeUsesBrush(high) || MergeState(pdev));
  if (psoSrc != nullptr && readsSource) {
    const bool merged = pair == PAIR_MERGE || pair == PAIR_INK_ADDED_THROUGH_MASK;
    // Merged pairs need only a known bit depth; other pairs need a format and pair that the image
    // renderer supports.
    if (!merged && !ImageSupported(psoSrc->iBitmapFormat, pair, maskUsed != nullptr)) return FALSE;
    if (merged && BitsPerPixel(psoSrc->iBitmapFormat) == 0) return FALSE;
    const POINTL at = pptlSrc != nullptr ? *pptlSrc : POINTL{0, 0};
    // A trivial translation is dropped; the source rectangle takes the target's size, since a
    // block transfer does not stretch.
    const ImageCall call{psoSrc,
                         (pxlo != nullptr && (pxlo->flXlate & XO_TRIVIAL)) ? nullptr : pxlo,
                         RECTL{at.x, at.y, at.x + width, at.y + height},
                         trg,
                         maskUsed,
                         pair};
    return RenderImage(pdev, call, ClipRectangles(pco, trg)) ? TRUE : FALSE;
  }
  // With no source, or a code that does not read it, the call becomes a brush fill.
  return DirectBrushFill(pdev, pco, trg, maskUsed, pbo, pptlBrush, pair);
}

// Picks columns and rows so that no tile holds more than `division` pixels; 0, or a target within
// the limit, keeps a single tile. Signs are dropped, so a mirrored target splits the same way.
TileGrid StretchTileGrid(LONG width, LONG height, DWORD division) {
  const LONGLONG w = std::abs(static_cast<LONGLONG>(width)), h = std::abs(static_cast<LONGLONG>(height));
  TileGrid grid{1, 1};
  if (division == 0 || w * h <= division) return grid;
  // The largest tile, edges rounded up, decides: with plain quotients a tile could pass the limit.
  auto largest = [&] { return ((w + grid.columns - 1) / grid.columns) * ((h + grid.rows - 1) / grid.rows); };
  while (largest() > static_cast<LONGLONG>(division)) {
    // The side whose tiles are longer is split next. For 100 x 100 and a limit of 2,500, rows
    // become 2 (largest tile 5,000), then columns become 2 (2,500), and the loop ends.
    if (h / grid.rows < w / grid.columns) {
      ++grid.columns;
    } else {
      ++grid.rows;
    }
    // Once every tile is one pixel on each side, no split helps, so the loop stops even above the
    // limit.
    if (grid.columns >= w && grid.rows >= h) break;
  }
  return grid;
}

StretchTile TileOfStretch(const RECTL& destination, const RECTL& source, TileGrid grid, LONG column, LONG row) {
  // Returns edge `index` of `count` parts, rounded to nearest inside and exact at both ends: 0 to
  // 10 in 3 parts gives edges 0, 3, 7, 10. Neighbouring tiles share an edge, so together they
  // cover the rectangle with no gap or overlap.
  auto split = [](LONG from, LONG to, LONG index, LONG count) {
    return static_cast<LONG>(from + (static_cast<LONGLONG>(to - from) * index + (index ? count / 2 : 0)) / count);
  };
  StretchTile tile;
  tile.destination = RECTL{split(destination.left, destination.right, column, grid.columns),
                           split(destination.top, destination.bottom, row, grid.rows),
                           split(destination.left, destination.right, column + 1, grid.columns),
                           split(destination.top, destination.bottom, row + 1, grid.rows)};
  // Source and destination are split by the same column and row, so each source tile is stretched
  // onto its own destination tile.
  tile.source = RECTL{
      split(source.left, source.right, column, grid.columns), split(source.top, source.bottom, row, grid.rows),
      split(source.left, source.right, column + 1, grid.columns), split(source.top, source.bottom, row + 1, grid.rows)};
  return tile;
}

namespace {

// The engine's block transfer on the band bitmap inside the window, cut into pieces of at most
// "Division" target pixels, the brush fixed to the page.
BOOL BandingBitBlt(PDEV& pdev, SURFOBJ* band, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (prclTrg == nullptr) return FALSE;
  // A target that misses the band or its window draws nothing and counts as done.
  const BandWindowClip window(pdev, band, pco, prclTrg);
  if (!window.draws()) return TRUE;
  POINTL brushOrigin = BandBrushOrigin(pdev, pptlBrush);
  const RECTL target = *prclTrg;
  // Source and destination are both the target here, so the tiles only cut the transfer into
  // pieces and nothing is stretched.
  const TileGrid grid = StretchTileGrid(target.right - target.left, target.bottom - target.top, pdev.dwDivision);
  for (LONG row = 0; row < grid.rows; ++row) {
    for (LONG column = 0; column < grid.columns; ++column) {
      const StretchTile tile = TileOfStretch(target, target, grid, column, row);
      RECTL piece = tile.destination;
      if (piece.left == piece.right || piece.top == piece.bottom) continue;
      // The source and mask move with the piece's corner (the target may be given mirrored).
      const LONG dx = piece.left - target.left, dy = piece.top - target.top;
      POINTL sourceAt{}, maskAt{};
      if (pptlSrc != nullptr) sourceAt = POINTL{pptlSrc->x + dx, pptlSrc->y + dy};
      if (pptlMask != nullptr) maskAt = POINTL{pptlMask->x + dx, pptlMask->y + dy};
      // Each piece is clipped by the window; the first failing piece ends the call, and pieces
      // before it stay drawn.
      if (!EngBitBlt(band, psoSrc, psoMask, window.clip(), pxlo, &piece, pptlSrc ? &sourceAt : nullptr,
                     pptlMask ? &maskAt : nullptr, pbo, &brushOrigin, rop4)) {
        return FALSE;
      }
    }
  }
  return TRUE;
}

}  // namespace

BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  PDEV* pdev = nullptr;
  switch (RouteOf(psoTrg, &pdev)) {
    case DrawRoute::kRefuse:
      return FALSE;
    case DrawRoute::kEngine:
      return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    case DrawRoute::kBanding:
      // In the merge state every banding blit is drawn as 0xA0A0, the brush ANDed with the
      // destination, whatever `rop4` asked.
      return BandingBitBlt(*pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                           MergeState(*pdev) ? 0xA0A0 : rop4);
    case DrawRoute::kDirect:
      // The direct path needs a target rectangle.
      if (prclTrg == nullptr) return FALSE;
      return DirectBitBlt(*pdev, psoSrc, psoMask, pco, pxlo, *prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  }
  return FALSE;
}

BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  PDEV* pdev = nullptr;
  DrawRoute route = RouteOf(psoDest, &pdev);
  // The target is not the device's surface. When the source is the device's direct page, the
  // target is painted white, even if the target has no device.
  if (route == DrawRoute::kRefuse || route == DrawRoute::kEngine) {
    PDEV* sourcePdev = nullptr;
    if (RouteOf(psoSrc, &sourcePdev) == DrawRoute::kDirect) {
      // GDI reads the page back: the planes cannot be read as colours, so the destination
      // rectangle (inside the clip) reads white. The rest of the target bitmap is not touched.
      if (prclDest == nullptr) return FALSE;
      return EngBitBlt(psoDest, nullptr, nullptr, pco, nullptr, prclDest, nullptr, nullptr, nullptr, nullptr, 0xFFFF);
    }
    // A missing device fails only after that check.
    if (route == DrawRoute::kRefuse) return FALSE;
    return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  }
  if (route == DrawRoute::kBanding) {
    // A miss of the band or the window draws nothing, and that is no failure.
    const BandWindowClip window(*pdev, psoDest, pco, prclDest);
    if (!window.draws()) return TRUE;
    // The engine copies into the band within the window clip. Only a successful copy of a 1bpp
    // source with no colour translation then passes its copied pixels to ForceCopiedOneBitPixels.
    const BOOL copied = EngCopyBits(psoDest, psoSrc, window.clip(), pxlo, prclDest, pptlSrc);
    const bool untranslated = pxlo == nullptr || (pxlo->flXlate & XO_TRIVIAL) != 0;
    if (copied && prclDest != nullptr && psoSrc != nullptr && psoSrc->iBitmapFormat == BMF_1BPP && untranslated) {
      ForceCopiedOneBitPixels(psoDest, window.clip(), *prclDest);
    }
    return copied;
  }
  if (prclDest == nullptr) return FALSE;
  // A direct copy is a SRCCOPY block transfer with no mask and no brush.
  return DirectBitBlt(*pdev, psoSrc, nullptr, pco, pxlo, *prclDest, pptlSrc, nullptr, nullptr, nullptr, kSrcCopy4);
}

namespace {

// The engine's stretch on the band bitmap, cut into tiles of at most "Division" pixels.
BOOL BandingStretch(PDEV& pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                    COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                    BRUSHOBJ* pbo, ROP4 rop4, bool withRop) {
  // Both rectangles are required. iMode is not used here: each tile is stretched with
  // COLORONCOLOR.
  if (prclDest == nullptr || prclSrc == nullptr) return FALSE;
  const BandWindowClip window(pdev, psoDest, pco, prclDest);
  if (!window.draws()) return TRUE;
  pco = window.clip();
  const TileGrid grid =
      StretchTileGrid(prclDest->right - prclDest->left, prclDest->bottom - prclDest->top, pdev.dwDivision);
  BOOL result = TRUE;
  for (LONG row = 0; row < grid.rows; ++row) {
    for (LONG column = 0; column < grid.columns; ++column) {
      StretchTile tile = TileOfStretch(*prclDest, *prclSrc, grid, column, row);
      if (tile.destination.left == tile.destination.right || tile.destination.top == tile.destination.bottom) continue;
      POINTL maskAt{};
      POINTL* maskPoint = nullptr;
      if (pptlMask != nullptr) {
        // The mask moves with the source tile's corner, because it is aligned to the source.
        maskAt =
            POINTL{pptlMask->x + (tile.source.left - prclSrc->left), pptlMask->y + (tile.source.top - prclSrc->top)};
        maskPoint = &maskAt;
      }
      const BOOL ok = withRop ? EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, &tile.destination,
                                                 &tile.source, maskPoint, kColorOnColor, pbo, rop4)
                              : EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, &tile.destination,
                                              &tile.source, maskPoint, kColorOnColor);
      // A failure makes the result FALSE, but later rows are still drawn.
      if (!ok) {
        result = FALSE;
        break;  // a failed tile ends its row
      }
    }
  }
  return result;
}

// The driver's own stretch into the planes; false when it cannot take the call.
bool DirectStretch(PDEV& pdev, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                   RECTL* prclSrc, ROP4 rop4, BOOL* result) {
  const uint16_t pair = InkCodePair(rop4);
  // Returning false hands the call back to the caller for the engine. This happens with no source,
  // a mask, a missing rectangle, the merge state, no black plane, or a format the image renderer
  // does not take.
  if (psoSrc == nullptr || psoMask != nullptr || prclDest == nullptr || prclSrc == nullptr || MergeState(pdev) ||
      pdev.pPagePlane[PLANE_BLACK] == nullptr || !ImageSupported(psoSrc->iBitmapFormat, pair, false)) {
    return false;
  }
  // Both rectangles are ordered, and the clip is read within the ordered target.
  const RECTL target = OrderedRect(*prclDest);
  const ImageCall call{psoSrc,
                       (pxlo != nullptr && (pxlo->flXlate & XO_TRIVIAL)) ? nullptr : pxlo,
                       OrderedRect(*prclSrc),
                       target,
                       nullptr,
                       pair};
  *result = RenderImage(pdev, call, ClipRectangles(pco, target)) ? TRUE : FALSE;
  return true;
}

}  // namespace

BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  PDEV* pdev = nullptr;
  switch (RouteOf(psoDest, &pdev)) {
    case DrawRoute::kRefuse:
      return FALSE;
    case DrawRoute::kEngine:
      return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
    case DrawRoute::kBanding:
      return BandingStretch(*pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                            nullptr, kSrcCopy4, false);
    case DrawRoute::kDirect: {
      BOOL result = FALSE;
      // A declined call is stretched by the engine on the same surface with COLORONCOLOR.
      if (DirectStretch(*pdev, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, kSrcCopy4, &result)) return result;
      return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                           kColorOnColor);
    }
  }
  return FALSE;
}

BOOL DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4) {
  PDEV* pdev = nullptr;
  switch (RouteOf(psoDest, &pdev)) {
    case DrawRoute::kRefuse:
      return FALSE;
    case DrawRoute::kEngine:
      // A foreign target in direct rendering is not drawn.
      if (!IsBandingMode(*pdev)) return TRUE;
      return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                              pbo, rop4);
    case DrawRoute::kBanding:
      return BandingStretch(*pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                            pbo, rop4, true);
    case DrawRoute::kDirect: {
      BOOL result = FALSE;
      if (DirectStretch(*pdev, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, rop4, &result)) return result;
      return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                              kColorOnColor, pbo, rop4);
    }
  }
  return FALSE;
}

BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  PDEV* pdev = nullptr;
  switch (RouteOf(pso, &pdev)) {
    case DrawRoute::kRefuse:
      return FALSE;
    case DrawRoute::kEngine:
      return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
    case DrawRoute::kBanding: {
      // There is no target rectangle, so the window clip alone decides what is painted.
      const BandWindowClip window(*pdev, pso, pco, nullptr);
      if (!window.draws()) return TRUE;
      POINTL origin = BandBrushOrigin(*pdev, pptlBrushOrg);
      return EngPaint(pso, window.clip(), pbo, &origin, mix);
    }
    case DrawRoute::kDirect: {
      RECTL target = SurfaceRect(pso);
      // A non-trivial clip with non-empty bounds narrows the target to those bounds; otherwise the
      // whole surface is painted through the clip.
      if (pco != nullptr && pco->iDComplexity != DC_TRIVIAL && !RectEmpty(OrderedRect(pco->rclBounds))) {
        target = OrderedRect(pco->rclBounds);
      }
      // The mix becomes a ROP4, and the paint runs as a brush fill with no source or mask.
      return DirectBitBlt(*pdev, nullptr, nullptr, pco, nullptr, target, nullptr, nullptr, pbo, pptlBrushOrg,
                          Rop4OfMix(mix));
    }
  }
  return FALSE;
}

}  // namespace vdrender
