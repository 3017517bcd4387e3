// Brush painting: a raster operation of a brush and the destination over runs of pixels inside
// a clip, shared by every engine routine that fills with a brush (EngPaint, path fills and
// strokes, glyphs, opaque rectangles).
#pragma once

#include <vector>

#include "platform/engine/brush.h"

namespace vdplatform::engine {

class BrushPainter {
 public:
  // `clips` are non-overlapping rectangles inside the surface.
  BrushPainter(SURFOBJ* pso, std::vector<RECTL> clips, const BRUSHOBJ* pbo, const POINTL* brushOrigin, ULONG rop3);
  // FALSE when the operation needs a brush the engine cannot draw.
  bool valid() const { return valid_; }
  // Pixels x0 <= x < x1 of row y.
  void Span(LONG y, LONG x0, LONG x1);
  void Pixel(LONG x, LONG y) { Span(y, x, x + 1); }
  const std::vector<RECTL>& clips() const { return clips_; }

 private:
  SURFOBJ* pso_;
  std::vector<RECTL> clips_;
  BrushSampler brush_;
  ULONG rop3_;
  ULONG valueMask_;
  bool usesPattern_;
  bool valid_;
  bool usesDestination_;
  // The value every pixel takes when it depends neither on the destination nor on the position.
  bool constant_ = false;
  ULONG constantValue_ = 0;
};

}  // namespace vdplatform::engine

VD_WINAPI BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
