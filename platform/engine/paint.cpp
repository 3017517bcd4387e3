// Brush painting over clipped runs, and EngPaint.
#include "platform/engine/paint.h"

#include <algorithm>
#include <utility>

#include "platform/engine/clip.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/rop.h"
#include "platform/engine/surface.h"

namespace vdplatform::engine {

BrushPainter::BrushPainter(SURFOBJ* pso, std::vector<RECTL> clips, const BRUSHOBJ* pbo, const POINTL* brushOrigin,
                           ULONG rop3)
    : pso_(pso),
      clips_(std::move(clips)),
      brush_(pbo, brushOrigin),
      rop3_(rop3 & 0xFF),
      valueMask_(PixelValueMask(pso->iBitmapFormat)),
      usesPattern_(Rop3UsesPattern(rop3)),
      valid_(!usesPattern_ || brush_.valid()) {}

void BrushPainter::Span(LONG y, LONG x0, LONG x1) {
  if (!valid_ || x1 <= x0) return;
  for (const RECTL& clip : clips_) {
    if (y < clip.top || y >= clip.bottom) continue;
    const LONG from = std::max(x0, clip.left), to = std::min(x1, clip.right);
    for (LONG x = from; x < to; ++x) {
      const ULONG pattern = usesPattern_ ? brush_.At(x, y) : 0;
      WritePixel(pso_, x, y, ApplyRop3(rop3_, pattern, 0, ReadPixel(pso_, x, y)) & valueMask_);
    }
  }
}

}  // namespace vdplatform::engine

BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  using namespace vdplatform::engine;
  if (vdplatform::SurfaceFromObject(pso) == nullptr || !IsDrawable(pso)) return FALSE;
  try {
    BrushPainter painter(pso, ClipRectangles(pco, SurfaceBounds(pso)), pbo, pptlBrushOrg, Rop3FromMix(mix & 0xFF));
    if (!painter.valid()) return FALSE;
    const std::vector<RECTL> clips = painter.clips();
    for (const RECTL& r : clips) {
      for (LONG y = r.top; y < r.bottom; ++y) painter.Span(y, r.left, r.right);
    }
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}
