// What the drawing hooks do on the band bitmap of GDI banding before and after handing a call to
// the engine: the window clip (the call's clip limited to the part of the logical page that lands
// in its frame once reduced by `wZoom`, restored afterwards), the brush origin that keeps a
// pattern fixed to the page across bands, and the black-or-white pixels of a copied 1-bit source.
#pragma once

#include "platform/engine/ddi_objects.h"
#include "render/pdev.h"

namespace vdrender {

// The window clip of one call on the band. `target` is used when the call has no clip (or a
// trivial one); the clip's bounds, or a temporary rectangle clip, hold the limited area while
// the object lives.
class BandWindowClip {
 public:
  BandWindowClip(const PDEV& pdev, SURFOBJ* band, CLIPOBJ* pco, const RECTL* target);
  ~BandWindowClip();
  BandWindowClip(const BandWindowClip&) = delete;
  BandWindowClip& operator=(const BandWindowClip&) = delete;

  // False when nothing of the call lands on the band inside the window: draw nothing.
  bool draws() const { return draws_; }
  // The clip to hand to the engine.
  CLIPOBJ* clip() const { return clip_; }

 private:
  bool draws_ = false;
  CLIPOBJ* clip_ = nullptr;
  CLIPOBJ* given_ = nullptr;
  CLIPOBJ* temporary_ = nullptr;
  RECTL savedBounds_{};
};

// The brush origin for a call on the band: GDI's when it gives one (already moved to the band),
// else the page's origin seen from the band, so that a pattern lines up across band edges.
POINTL BandBrushOrigin(const PDEV& pdev, const POINTL* given);

// After a 1-bit source was copied without colour translation onto the 24-bit band, every copied
// pixel holds the source's index: index 1 becomes pure black and index 0 pure white. Only the
// pixels of `target` inside the clip's rectangles are touched.
void ForceCopiedOneBitPixels(SURFOBJ* band, CLIPOBJ* pco, const RECTL& target);

}  // namespace vdrender
