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

// rop3 keeps only its low byte. A pattern operation whose brush the sampler cannot draw makes the
// painter invalid, and Span then draws nothing. usesDestination_ compares each truth-table bit
// with its neighbour for destination 0 and 1: for 0xF0, ((0xF0 >> 1) ^ 0xF0) & 0x55 = 0x88 & 0x55
// = 0, so the destination is never read, while 0x55 gives 0x55.
BrushPainter::BrushPainter(SURFOBJ* pso, std::vector<RECTL> clips, const BRUSHOBJ* pbo, const POINTL* brushOrigin,
                           ULONG rop3)
    : pso_(pso),
      clips_(std::move(clips)),
      brush_(pbo, brushOrigin),
      rop3_(rop3 & 0xFF),
      valueMask_(PixelValueMask(pso->iBitmapFormat)),
      usesPattern_(Rop3UsesPattern(rop3)),
      valid_(!usesPattern_ || brush_.valid()),
      usesDestination_((((rop3_ >> 1) ^ rop3_) & 0x55) != 0) {
  // When neither the destination nor a position-dependent pattern is involved, every pixel takes
  // the same value, so it is worked out once here.
  if (valid_ && !usesDestination_ && (!usesPattern_ || brush_.solid())) {
    constant_ = true;
    constantValue_ = ApplyRop3(rop3_, usesPattern_ ? brush_.At(0, 0) : 0, 0, 0) & valueMask_;
  }
}

void BrushPainter::Span(LONG y, LONG x0, LONG x1) {
  if (!valid_ || x1 <= x0) return;
  for (const RECTL& clip : clips_) {
    // Each clip rectangle that crosses row y takes its own part of the run; clips do not overlap,
    // so no pixel is written twice.
    if (y < clip.top || y >= clip.bottom) continue;
    // Runs go a piece at a time through a row buffer; the destination is read only when the
    // operation uses it (a solid brush copied over the surface does not).
    constexpr LONG kPiece = 256;
    ULONG row[kPiece];
    const LONG start = std::max(x0, clip.left), end = std::min(x1, clip.right);
    // The constant row is filled once, for at most one piece, and reused by every later piece
    // because nothing overwrites it.
    if (constant_ && end > start) std::fill(row, row + std::min(kPiece, end - start), constantValue_);
    for (LONG from = start, to = end; from < to; from += kPiece) {
      const LONG count = std::min(kPiece, to - from);
      if (!constant_) {
        if (usesDestination_) ReadRow(pso_, from, y, count, row);
        for (LONG i = 0; i < count; ++i) {
          const ULONG pattern = usesPattern_ ? brush_.At(from + i, y) : 0;
          row[i] = ApplyRop3(rop3_, pattern, 0, usesDestination_ ? row[i] : 0) & valueMask_;
        }
      }
      WriteRow(pso_, from, y, count, row);
    }
  }
}

}  // namespace vdplatform::engine

BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  using namespace vdplatform::engine;
  if (vdplatform::SurfaceFromObject(pso) == nullptr || !IsDrawable(pso)) return FALSE;
  try {
    // Paints each clip rectangle row by row, using the rectangles of pco that lie inside the
    // surface and only the low byte of mix.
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
