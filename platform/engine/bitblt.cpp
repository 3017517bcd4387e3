// EngBitBlt and EngCopyBits.
#include "platform/engine/bitblt.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <utility>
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

// The SURFOBJ must map back to a surface the engine knows and be drawable, so a copied SURFOBJ
// fails here.
bool Usable(const SURFOBJ* pso) { return vdplatform::SurfaceFromObject(pso) != nullptr && IsDrawable(pso); }

// Narrows `target` to the pixels whose partner pixel (offset by dx, dy) lies inside `other`.
void LimitToSurface(RECTL& target, LONGLONG dx, LONGLONG dy, const SURFOBJ* other) {
  // Example: target {0,0,4,4}, dx -1, dy 1 and a 2x2 surface give left max(0,1)=1, top
  // max(0,-1)=0, right min(4,3)=3 and bottom min(4,1)=1. Only {1,0,3,1} has partner pixels.
  // LONGLONG keeps -dx and the sums from overflowing LONG.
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

// The two surfaces' bits lie in overlapping memory (one surface, or two views of the same bits).
bool SharesBits(const SURFOBJ* a, const SURFOBJ* b) {
  const auto span = [](const SURFOBJ* so) {
    const auto first = reinterpret_cast<uintptr_t>(so->pvScan0);
    // Offset of the last row from pvScan0; it is negative when lDelta is negative and rows run
    // backwards in memory.
    const LONGLONG last = static_cast<LONGLONG>(so->sizlBitmap.cy - 1) * so->lDelta;
    const uintptr_t low = last < 0 ? first - static_cast<uintptr_t>(-last) : first;
    // The end covers the last row by adding one whole |lDelta|; for example, cy 3 and lDelta -8
    // span P-16 to P+8.
    const uintptr_t high = (last < 0 ? first : first + static_cast<uintptr_t>(last)) +
                           static_cast<uintptr_t>(so->lDelta < 0 ? -static_cast<LONGLONG>(so->lDelta) : so->lDelta);
    return std::pair{low, high};
  };
  const auto [lowA, highA] = span(a);
  const auto [lowB, highB] = span(b);
  // The half-open ranges overlap when each starts before the other ends.
  return lowA < highB && lowB < highA;
}

}  // namespace

BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!Usable(psoTrg) || prclTrg == nullptr) return FALSE;
  // The low byte is the foreground ROP3, used where the mask bit is set, and the next byte is the
  // background ROP3. When the two are equal no mask is needed and any mask passed is ignored.
  const ULONG foreground = rop4 & 0xFF, background = (rop4 >> 8) & 0xFF;
  const bool useMask = foreground != background;
  // Whether a ROP3 reads the source or the pattern decides which operands must be present; 0xFFFF
  // needs neither.
  const bool useSource = Rop3UsesSource(foreground) || (useMask && Rop3UsesSource(background));
  const bool usePattern = Rop3UsesPattern(foreground) || (useMask && Rop3UsesPattern(background));
  if (useSource && (!Usable(psoSrc) || pptlSrc == nullptr)) return FALSE;
  if (useMask && (!Usable(psoMask) || psoMask->iBitmapFormat != BMF_1BPP)) return FALSE;
  const BrushSampler brush(pbo, pptlBrush);
  if (usePattern && !brush.valid()) return FALSE;

  // Offsets come from the requested rectangle before clipping, so cutting the target to the
  // surface does not shift which source or mask pixel lands where.
  const RECTL requested = Ordered(*prclTrg);
  RECTL target = Intersect(requested, SurfaceBounds(psoTrg));
  const POINTL maskOrigin = pptlMask ? *pptlMask : POINTL{0, 0};
  const LONGLONG srcDx = useSource ? static_cast<LONGLONG>(pptlSrc->x) - requested.left : 0;
  const LONGLONG srcDy = useSource ? static_cast<LONGLONG>(pptlSrc->y) - requested.top : 0;
  const LONGLONG maskDx = static_cast<LONGLONG>(maskOrigin.x) - requested.left;
  const LONGLONG maskDy = static_cast<LONGLONG>(maskOrigin.y) - requested.top;
  if (useSource) LimitToSurface(target, srcDx, srcDy, psoSrc);
  if (useMask) LimitToSurface(target, maskDx, maskDy, psoMask);
  // Nothing left to draw counts as success.
  if (IsEmpty(target)) return TRUE;

  try {
    const LONG width = target.right - target.left, height = target.bottom - target.top;
    // A copy within one surface reads its source whole before anything is written, so
    // overlapping parts see the original pixels; from another surface rows are read as needed.
    const bool sameSurface = useSource && SharesBits(psoSrc, psoTrg);
    std::vector<ULONG> whole;
    if (sameSurface) {
      // Every translated source pixel under the target, row-major, width pixels per row.
      whole.resize(static_cast<size_t>(width) * height);
      for (LONG y = 0; y < height; ++y) {
        ULONG* row = whole.data() + static_cast<size_t>(y) * width;
        ReadRow(psoSrc, static_cast<LONG>(target.left + srcDx), static_cast<LONG>(target.top + y + srcDy), width, row);
        vdplatform::XlateRow(pxlo, row, static_cast<size_t>(width));
      }
    }
    std::vector<ULONG> sourceRow(useSource && !sameSurface ? static_cast<size_t>(width) : 0);
    // The translated source pixels under target pixels (x, y) ... (x + count - 1, y).
    const auto source = [&](LONG x, LONG y, LONG count) -> const ULONG* {
      if (sameSurface) return whole.data() + static_cast<size_t>(y - target.top) * width + (x - target.left);
      ReadRow(psoSrc, static_cast<LONG>(x + srcDx), static_cast<LONG>(y + srcDy), count, sourceRow.data());
      vdplatform::XlateRow(pxlo, sourceRow.data(), static_cast<size_t>(count));
      return sourceRow.data();
    };
    // Results are masked to the target's pixel width, so wider values are cut; for example,
    // 0xFFFFFF becomes 0xF at 4 bpp.
    const ULONG valueMask = PixelValueMask(psoTrg->iBitmapFormat);
    // A plain copy writes the source as it is: no destination to read, no rop to apply.
    const bool plainCopy = !useMask && foreground == 0xCC;
    // A plain copy between whole-byte pixels of one format, untranslated, moves the bytes as they are.
    const int bits = BitsPerPixel(psoTrg->iBitmapFormat);
    // Shared bits are excluded because a direct row-by-row byte copy could overwrite source rows
    // before they are read.
    const bool byteCopy = plainCopy && !sameSurface && psoSrc->iBitmapFormat == psoTrg->iBitmapFormat &&
                          bits % 8 == 0 && (pxlo == nullptr || (pxlo->flXlate & XO_TRIVIAL) != 0);
    std::vector<ULONG> row(static_cast<size_t>(width));
    for (const RECTL& r : ClipRectangles(pco, target)) {
      const LONG count = r.right - r.left;
      for (LONG y = r.top; y < r.bottom; ++y) {
        if (byteCopy) {
          const size_t pixelBytes = static_cast<size_t>(bits / 8);
          // This path bypasses ReadRow, XlateRow and WriteRow and addresses rows through lDelta,
          // with a 64-bit product for the row offset.
          std::memcpy(static_cast<BYTE*>(psoTrg->pvScan0) + static_cast<LONGLONG>(y) * psoTrg->lDelta +
                          static_cast<size_t>(r.left) * pixelBytes,
                      static_cast<const BYTE*>(psoSrc->pvScan0) + (y + srcDy) * psoSrc->lDelta +
                          static_cast<size_t>(r.left + srcDx) * pixelBytes,
                      static_cast<size_t>(count) * pixelBytes);
          continue;
        }
        const ULONG* s = useSource ? source(r.left, y, count) : nullptr;
        if (plainCopy) {
          for (LONG i = 0; i < count; ++i) row[i] = s[i] & valueMask;
        } else {
          ReadRow(psoTrg, r.left, y, count, row.data());
          for (LONG i = 0; i < count; ++i) {
            const LONG x = r.left + i;
            ULONG rop3 = foreground;
            // A clear mask bit switches this pixel to the background ROP3.
            if (useMask && !ReadPixel(psoMask, static_cast<LONG>(x + maskDx), static_cast<LONG>(y + maskDy))) {
              rop3 = background;
            }
            const ULONG p = usePattern ? brush.At(x, y) : 0;
            // s is null only when no source is read, and 0 is passed in its place.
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
  // 0xCCCC is a source copy in both halves, so no mask or brush is needed and the plain-copy paths
  // apply.
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}
