// EngStretchBlt and EngStretchBltROP.
#include "platform/engine/stretch.h"

#include <vector>

#include "platform/engine/brush.h"
#include "platform/engine/clip.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/rop.h"
#include "platform/engine/surface.h"
#include "platform/engine/xlate.h"

namespace vdplatform::engine {

// Destination pixel k has its centre at k + 1/2. Scaled to the source and truncated, that is (2k +
// 1) * S / (2D), computed in 64 bits so the product cannot overflow. For D 4 and S 2, k 0..3 gives
// 0, 0, 1, 1. For D 2 and S 4, it gives 1, 3. Mirroring first turns k into D - 1 - k.
LONG StretchSourceIndex(LONG k, LONG destinationLength, LONG sourceLength, bool mirrored) {
  if (mirrored) k = destinationLength - 1 - k;
  return static_cast<LONG>((2 * static_cast<LONGLONG>(k) + 1) * sourceLength /
                           (2 * static_cast<LONGLONG>(destinationLength)));
}

}  // namespace vdplatform::engine

namespace {

using namespace vdplatform::engine;

// A surface is accepted only if the engine knows it and can read and write its format.
bool Usable(const SURFOBJ* pso) { return vdplatform::SurfaceFromObject(pso) != nullptr && IsDrawable(pso); }

// One axis of a stretch: the destination span in order, the source span in order, and whether
// the two run in opposite directions.
struct Axis {
  LONG destinationStart, destinationLength, sourceStart, sourceLength;
  bool mirrored;
};

// Each rectangle given in reverse flips mirrored once, so reversing both cancels out. For example,
// destination 4..0 and source 0..2 give start 0 and length 4, start 0 and length 2, mirrored.
Axis MakeAxis(LONG d0, LONG d1, LONG s0, LONG s1) {
  bool mirrored = false;
  if (d1 < d0) {
    std::swap(d0, d1);
    mirrored = !mirrored;
  }
  if (s1 < s0) {
    std::swap(s0, s1);
    mirrored = !mirrored;
  }
  return Axis{d0, d1 - d0, s0, s1 - s0, mirrored};
}

}  // namespace

BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* /*pca*/, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG /*iMode*/, BRUSHOBJ* pbo, ROP4 rop4) {
  if (!Usable(psoDest) || prclDest == nullptr) return FALSE;
  // The low byte applies where the mask bit is set, the high byte where it is clear.
  const ULONG foreground = rop4 & 0xFF, background = (rop4 >> 8) & 0xFF;
  // When the two ROP3s are equal the mask cannot change any result, so it is neither read nor
  // required.
  const bool useMask = foreground != background;
  const bool useSource = Rop3UsesSource(foreground) || (useMask && Rop3UsesSource(background));
  const bool usePattern = Rop3UsesPattern(foreground) || (useMask && Rop3UsesPattern(background));
  // A source surface and rectangle are required only when some ROP3 in use reads the source. A
  // pattern-only ROP4 therefore needs neither.
  if (useSource && (!Usable(psoSrc) || prclSrc == nullptr)) return FALSE;
  // The mask must be 1 bpp and is indexed by source offsets, so it also needs a source rectangle.
  if (useMask && (!Usable(psoMask) || psoMask->iBitmapFormat != BMF_1BPP || prclSrc == nullptr)) return FALSE;
  const BrushSampler brush(pbo, pptlHTOrg);  // the brush is aligned to the halftone origin
  if (usePattern && !brush.valid()) return FALSE;

  // prclSrc is null only when neither source nor mask is used. The destination rectangle then
  // gives the source axes, which maps one to one.
  const RECTL source = prclSrc ? *prclSrc : *prclDest;
  const Axis ax = MakeAxis(prclDest->left, prclDest->right, source.left, source.right);
  const Axis ay = MakeAxis(prclDest->top, prclDest->bottom, source.top, source.bottom);
  // An empty destination draws nothing and still succeeds.
  if (ax.destinationLength == 0 || ay.destinationLength == 0) return TRUE;
  // With an empty source there is no pixel to map to, so nothing is drawn.
  if ((useSource || useMask) && (ax.sourceLength == 0 || ay.sourceLength == 0)) return TRUE;
  const POINTL maskOrigin = pptlMask ? *pptlMask : POINTL{0, 0};

  try {
    // Only the part of the destination inside the surface is visited, further cut by the clip.
    const RECTL area =
        Intersect(RECTL{ax.destinationStart, ay.destinationStart, ax.destinationStart + ax.destinationLength,
                        ay.destinationStart + ay.destinationLength},
                  SurfaceBounds(psoDest));
    // Source offsets of every destination column and row, so each is computed once.
    std::vector<LONG> columns(ax.destinationLength), rows(ay.destinationLength);
    // Tables are indexed by x - destinationStart and y - destinationStart. The area lies inside
    // the destination rectangle, so every index is in range.
    for (LONG k = 0; k < ax.destinationLength; ++k)
      columns[k] = StretchSourceIndex(k, ax.destinationLength, ax.sourceLength, ax.mirrored);
    for (LONG k = 0; k < ay.destinationLength; ++k)
      rows[k] = StretchSourceIndex(k, ay.destinationLength, ay.sourceLength, ay.mirrored);
    // ROP results such as ~destination set bits above the format's width, which are cut here
    // before writing.
    const ULONG valueMask = PixelValueMask(psoDest->iBitmapFormat);
    for (const RECTL& r : ClipRectangles(pco, area)) {
      for (LONG y = r.top; y < r.bottom; ++y) {
        const LONG row = rows[y - ay.destinationStart];
        for (LONG x = r.left; x < r.right; ++x) {
          const LONG column = columns[x - ax.destinationStart];
          ULONG rop3 = foreground;
          if (useMask) {
            // The mask point is the mask origin plus the same source offset the source pixel uses.
            // A mask pixel off the mask surface leaves the destination pixel alone.
            const LONGLONG mx = static_cast<LONGLONG>(maskOrigin.x) + column,
                           my = static_cast<LONGLONG>(maskOrigin.y) + row;
            if (mx < 0 || my < 0 || mx >= psoMask->sizlBitmap.cx || my >= psoMask->sizlBitmap.cy) continue;
            // A clear mask bit switches this pixel to the background ROP3.
            if (!ReadPixel(psoMask, static_cast<LONG>(mx), static_cast<LONG>(my))) rop3 = background;
          }
          ULONG s = 0;
          if (useSource) {
            const LONGLONG sx = static_cast<LONGLONG>(ax.sourceStart) + column,
                           sy = static_cast<LONGLONG>(ay.sourceStart) + row;
            // A source pixel off its surface leaves the destination pixel unchanged.
            if (sx < 0 || sy < 0 || sx >= psoSrc->sizlBitmap.cx || sy >= psoSrc->sizlBitmap.cy) continue;
            s = XLATEOBJ_iXlate(pxlo, ReadPixel(psoSrc, static_cast<LONG>(sx), static_cast<LONG>(sy)));
          }
          // The brush is sampled at destination coordinates.
          const ULONG p = usePattern ? brush.At(x, y) : 0;
          WritePixel(psoDest, x, y, ApplyRop3(rop3, p, s, ReadPixel(psoDest, x, y)) & valueMask);
        }
      }
    }
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  // With a mask, the mask selects the source where set and leaves the destination elsewhere.
  const ROP4 rop4 = psoMask != nullptr ? 0xAACC : 0xCCCC;
  // Foreground 0xCC copies the source and background 0xAA keeps the destination. Neither reads the
  // pattern, so no brush is needed.
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                          nullptr, rop4);
}
