// EngBitBlt and EngCopyBits.
#include "platform/engine/bitblt.h"

#include <algorithm>
#include <vector>

#include "platform/engine/brush.h"
#include "platform/engine/clip.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/rop.h"
#include "platform/engine/surface.h"
#include "platform/engine/xlate.h"

namespace {

using namespace vdplatform::engine;

bool Usable(const SURFOBJ* pso) { return vdplatform::SurfaceFromObject(pso) != nullptr && IsDrawable(pso); }

// Narrows `target` to the pixels whose partner pixel (offset by dx, dy) lies inside `other`.
void LimitToSurface(RECTL& target, LONGLONG dx, LONGLONG dy, const SURFOBJ* other) {
  const LONGLONG left = std::max<LONGLONG>(target.left, -dx);
  const LONGLONG top = std::max<LONGLONG>(target.top, -dy);
  const LONGLONG right = std::min<LONGLONG>(target.right, other->sizlBitmap.cx - dx);
  const LONGLONG bottom = std::min<LONGLONG>(target.bottom, other->sizlBitmap.cy - dy);
  if (right <= left || bottom <= top) {
    target = RECTL{0, 0, 0, 0};
  } else {
    target =
        RECTL{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
  }
}

}  // namespace

BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!Usable(psoTrg) || prclTrg == nullptr) return FALSE;
  const ULONG foreground = rop4 & 0xFF, background = (rop4 >> 8) & 0xFF;
  const bool useMask = foreground != background;
  const bool useSource = Rop3UsesSource(foreground) || (useMask && Rop3UsesSource(background));
  const bool usePattern = Rop3UsesPattern(foreground) || (useMask && Rop3UsesPattern(background));
  if (useSource && (!Usable(psoSrc) || pptlSrc == nullptr)) return FALSE;
  if (useMask && (!Usable(psoMask) || psoMask->iBitmapFormat != BMF_1BPP)) return FALSE;
  const BrushSampler brush(pbo, pptlBrush);
  if (usePattern && !brush.valid()) return FALSE;

  const RECTL requested = Ordered(*prclTrg);
  RECTL target = Intersect(requested, SurfaceBounds(psoTrg));
  const POINTL maskOrigin = pptlMask ? *pptlMask : POINTL{0, 0};
  const LONGLONG srcDx = useSource ? static_cast<LONGLONG>(pptlSrc->x) - requested.left : 0;
  const LONGLONG srcDy = useSource ? static_cast<LONGLONG>(pptlSrc->y) - requested.top : 0;
  const LONGLONG maskDx = static_cast<LONGLONG>(maskOrigin.x) - requested.left;
  const LONGLONG maskDy = static_cast<LONGLONG>(maskOrigin.y) - requested.top;
  if (useSource) LimitToSurface(target, srcDx, srcDy, psoSrc);
  if (useMask) LimitToSurface(target, maskDx, maskDy, psoMask);
  if (IsEmpty(target)) return TRUE;

  try {
    const LONG width = target.right - target.left, height = target.bottom - target.top;
    // The source is read whole before anything is written, so overlapping copies on one surface
    // see the original pixels.
    std::vector<ULONG> source;
    if (useSource) {
      source.resize(static_cast<size_t>(width) * height);
      for (LONG y = 0; y < height; ++y) {
        ULONG* row = source.data() + static_cast<size_t>(y) * width;
        ReadRow(psoSrc, static_cast<LONG>(target.left + srcDx), static_cast<LONG>(target.top + y + srcDy), width, row);
        vdplatform::XlateRow(pxlo, row, static_cast<size_t>(width));
      }
    }
    const ULONG valueMask = PixelValueMask(psoTrg->iBitmapFormat);
    // A plain copy writes the source as it is: no destination to read, no rop to apply.
    const bool plainCopy = !useMask && foreground == 0xCC;
    std::vector<ULONG> row(static_cast<size_t>(width));
    for (const RECTL& r : ClipRectangles(pco, target)) {
      const LONG count = r.right - r.left;
      for (LONG y = r.top; y < r.bottom; ++y) {
        const ULONG* s =
            useSource ? source.data() + static_cast<size_t>(y - target.top) * width + (r.left - target.left) : nullptr;
        if (plainCopy) {
          for (LONG i = 0; i < count; ++i) row[i] = s[i] & valueMask;
        } else {
          ReadRow(psoTrg, r.left, y, count, row.data());
          for (LONG i = 0; i < count; ++i) {
            const LONG x = r.left + i;
            ULONG rop3 = foreground;
            if (useMask && !ReadPixel(psoMask, static_cast<LONG>(x + maskDx), static_cast<LONG>(y + maskDy))) {
              rop3 = background;
            }
            const ULONG p = usePattern ? brush.At(x, y) : 0;
            row[i] = ApplyRop3(rop3, p, s ? s[i] : 0, row[i]) & valueMask;
          }
        }
        WriteRow(psoTrg, r.left, y, count, row.data());
      }
    }
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}
