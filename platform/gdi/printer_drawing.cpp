// Hook-or-fallback routing of drawing calls on printer surfaces.
#include "platform/gdi/printer_drawing.h"

#include <vector>

#include "platform/engine/bitblt.h"
#include "platform/engine/clip.h"
#include "platform/engine/device.h"
#include "platform/engine/fill.h"
#include "platform/engine/paint.h"
#include "platform/engine/path.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/region.h"
#include "platform/engine/rop.h"
#include "platform/engine/stretch.h"
#include "platform/engine/stroke.h"
#include "platform/engine/surface.h"
#include "platform/engine/text.h"

namespace vdplatform::gdi {
namespace {

// The library's hook for a call the surface hooked with `flag`, else nullptr.
template <typename Hook>
Hook Hooked(const SURFOBJ* pso, FLONG flag, ULONG index) {
  // Returns the hook only when the engine knows the surface, its hook flags include `flag`, and
  // the library's table has an entry at `index`. For example, a surface hooked for HOOK_BITBLT but
  // not HOOK_COPYBITS gets nullptr for DrvCopyBits.
  const EngineSurface* surface = SurfaceFromObject(pso);
  if (surface == nullptr || (surface->hooks & flag) == 0) return nullptr;
  return DriverHook<Hook>(pso->hdev, index);
}

// Only checks whether the hook exists and never returns it. Any flag other than HOOK_BITBLT is
// checked against the DrvPaint entry.
bool SurfaceHooks(const SURFOBJ* pso, FLONG flag) {
  const EngineSurface* surface = SurfaceFromObject(pso);
  return surface != nullptr && (surface->hooks & flag) != 0 &&
         DriverFunction(pso->hdev, flag == HOOK_BITBLT ? INDEX_DrvBitBlt : INDEX_DrvPaint) != nullptr;
}

// The ROP4 of a brush operation with mix `mix` (foreground and background alike).
ROP4 RopOfMix(MIX mix) {
  // The mix's low byte is turned into a ROP3, which is copied into both bytes of the ROP4. If
  // Rop3FromMix gives 0xF0, the ROP4 is 0xF0F0.
  const ULONG rop3 = engine::Rop3FromMix(mix & 0xFF);
  return (rop3 << 8) | rop3;
}

// The path's pixel spans within the clip as one clip region; paints it with the brush.
BOOL PaintPathSpans(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                    FLONG flOptions) {
  // A path whose figures the engine cannot give fails the fill.
  const auto* figures = engine::PathFigures(ppo);
  if (figures == nullptr) return FALSE;
  // Building the vectors can throw; any exception becomes FALSE instead of leaving the DDI call.
  try {
    std::vector<std::vector<PointD>> polygons;
    for (const auto& figure : *figures) {
      std::vector<PointD> polygon;
      // POINTFIX is 28.4 fixed point, so dividing by 16 gives pixels: 40 becomes 2.5.
      for (const POINTFIX& p : figure.points) polygon.push_back(PointD{p.x / 16.0, p.y / 16.0});
      polygons.push_back(std::move(polygon));
    }
    std::vector<RECTL> pieces;
    // Spans cover rows 0 to the bitmap height. Winding or alternate fill follows FP_WINDINGMODE.
    for (const PixelSpan& span : PolygonSpans(polygons, (flOptions & FP_WINDINGMODE) != 0, 0, pso->sizlBitmap.cy)) {
      // Each span becomes a one-pixel-high rectangle: left 10, right 20 on row 5 gives
      // {10,5,20,6}. It is cut to the surface bounds, then into the clip's rectangles.
      const RECTL row{span.left, span.y, span.right, span.y + 1};
      for (const RECTL& piece : engine::ClipRectangles(pco, engine::Intersect(row, engine::SurfaceBounds(pso)))) {
        pieces.push_back(piece);
      }
    }
    // The many row pieces are merged into one region. An empty result means no pixel of the path
    // is visible, which counts as success.
    const std::vector<RECTL> region = NormalizeRegion(pieces);
    if (region.empty()) return TRUE;  // nothing of the path is visible
    // The temporary clip is owned here and deleted whether or not the paint succeeds.
    CLIPOBJ* spans = EngCreateClip();
    if (spans == nullptr) return FALSE;
    BOOL ok = SetClipRegion(spans, region.data(), static_cast<ULONG>(region.size()));
    // The paint goes through RoutePaint, so the surface's DrvPaint or DrvBitBlt hook can still
    // take the spans.
    if (ok) ok = RoutePaint(pso, spans, pbo, pptlBrushOrg, mix);
    EngDeleteClip(spans);
    return ok;
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

BOOL RouteBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                 POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (auto hook = Hooked<PFN_DrvBitBlt>(psoTrg, HOOK_BITBLT, INDEX_DrvBitBlt)) {
    return hook(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  }
  return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

BOOL RouteCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  // Tries in order: the DrvCopyBits hook, then DrvBitBlt with ROP 0xCCCC (source copy in both
  // halves), then EngCopyBits.
  if (auto hook = Hooked<PFN_DrvCopyBits>(psoDest, HOOK_COPYBITS, INDEX_DrvCopyBits)) {
    return hook(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  }
  if (SurfaceHooks(psoDest, HOOK_BITBLT)) {
    // A source copy uses neither mask nor brush, so those are passed as null.
    return RouteBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
  }
  return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
}

BOOL RouteStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                     COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                     ULONG iMode) {
  if (auto hook = Hooked<PFN_DrvStretchBlt>(psoDest, HOOK_STRETCHBLT, INDEX_DrvStretchBlt)) {
    return hook(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
  }
  return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
}

BOOL RouteStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                        COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                        ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4) {
  if (auto hook = Hooked<PFN_DrvStretchBltROP>(psoDest, HOOK_STRETCHBLTROP, INDEX_DrvStretchBltROP)) {
    return hook(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, pbo, rop4);
  }
  // 0xCCCC is a plain source copy, so it is routed as StretchBlt and can reach a DrvStretchBlt
  // hook; the brush is not needed.
  if (rop4 == 0xCCCC) {
    return RouteStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
  }
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, pbo,
                          rop4);
}

BOOL RouteTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                  BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (auto hook = Hooked<PFN_DrvTextOut>(pso, HOOK_TEXTOUT, INDEX_DrvTextOut)) {
    return hook(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  }
  return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

BOOL RouteStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                     LINEATTRS* plineattrs, MIX mix) {
  if (auto hook = Hooked<PFN_DrvStrokePath>(pso, HOOK_STROKEPATH, INDEX_DrvStrokePath)) {
    return hook(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  }
  return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL RouteFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                   FLONG flOptions) {
  // A refused path is not retried through the same hook; it falls back to painting the spans.
  if (auto hook = Hooked<PFN_DrvFillPath>(pso, HOOK_FILLPATH, INDEX_DrvFillPath)) {
    if (hook(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions)) return TRUE;
    // The library refused the path: it gets the fill as a paint of the path's spans.
    return PaintPathSpans(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  }
  // The engine fills surfaces it can draw on itself; any other surface gets the span paint, whose
  // RoutePaint can reach the library's hooks.
  if (engine::IsDrawable(pso)) return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  return PaintPathSpans(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL RouteStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                            LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                            FLONG flOptions) {
  // With no hook, or a refused call, the fill and then the stroke are routed separately. The
  // stroke also uses mixFill as its mix.
  if (auto hook = Hooked<PFN_DrvStrokeAndFillPath>(pso, HOOK_STROKEANDFILLPATH, INDEX_DrvStrokeAndFillPath)) {
    if (hook(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions)) return TRUE;
  }
  // The fill first, then the outline over it.
  if (!RouteFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions)) return FALSE;
  return RouteStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}

BOOL RoutePaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  // Tries in order: the DrvPaint hook, then a brush DrvBitBlt, then EngPaint.
  if (auto hook = Hooked<PFN_DrvPaint>(pso, HOOK_PAINT, INDEX_DrvPaint)) {
    return hook(pso, pco, pbo, pptlBrushOrg, mix);
  }
  if (SurfaceHooks(pso, HOOK_BITBLT)) {
    // The blit target is the clip bounds cut to the surface, or the whole surface for a trivial or
    // missing clip. With a 100×200 surface and clip bounds {-10,0,50,50}, the target is
    // {0,0,50,50}.
    RECTL area = pco != nullptr && pco->iDComplexity != DC_TRIVIAL
                     ? engine::Intersect(pco->rclBounds, engine::SurfaceBounds(pso))
                     : engine::SurfaceBounds(pso);
    if (engine::IsEmpty(area)) return TRUE;
    // There is no source or mask. The clip object is still passed, so the blit is limited to the
    // clip region, not only to its bounding rectangle.
    return RouteBitBlt(pso, nullptr, nullptr, pco, nullptr, &area, nullptr, nullptr, pbo, pptlBrushOrg, RopOfMix(mix));
  }
  return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
}

}  // namespace vdplatform::gdi
