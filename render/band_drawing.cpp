// The band bitmap's window clip, brush origin and copied 1-bit pixels (see band_drawing.h).
#include "render/band_drawing.h"

#include "platform/engine/clip.h"
#include "render/imposition.h"
#include "render/page_planes.h"

namespace vdrender {
namespace {

RECTL BandArea(const SURFOBJ* band) { return RECTL{0, 0, band->sizlBitmap.cx, band->sizlBitmap.cy}; }

RECTL Moved(const RECTL& r, LONG dx, LONG dy) { return RECTL{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// Takes the bounds from the call's clip, or from the target or the whole band when the clip is
// trivial, limits them to the band and the zoomed frame, then leaves the clip alone, narrows the
// given clip's bounds until destruction, or makes a temporary rectangle clip.
BandWindowClip::BandWindowClip(const PDEV& pdev, SURFOBJ* band, CLIPOBJ* pco, const RECTL* target) : clip_(pco) {
  const bool trivial = pco == nullptr || pco->iDComplexity == DC_TRIVIAL;
  RECTL bounds = trivial ? (target != nullptr ? OrderedRect(*target) : BandArea(band)) : OrderedRect(pco->rclBounds);
  bounds = IntersectRect(bounds, BandArea(band));
  // draws_ stays false, so the caller draws nothing.
  if (RectEmpty(bounds)) return;
  // The band's pixels seen on the logical page, limited to the zoomed frame, and back.
  const POINTL origin = pdev.bandWalk.origin;
  RECTL logical = Moved(bounds, origin.x, origin.y);
  if (!ClipToZoomedFrame(pdev, &logical)) return;
  const RECTL limited = Moved(logical, -origin.x, -origin.y);
  draws_ = true;
  if (!trivial) {
    // The bounds already lie inside the frame, so the given clip is handed on unchanged.
    if (limited.left == pco->rclBounds.left && limited.top == pco->rclBounds.top &&
        limited.right == pco->rclBounds.right && limited.bottom == pco->rclBounds.bottom) {
      return;
    }
    given_ = pco;
    // The destructor restores these, so GDI's clip is changed only while this object lives.
    savedBounds_ = pco->rclBounds;
    pco->rclBounds = limited;
    return;
  }
  if (target != nullptr && limited.left == OrderedRect(*target).left && limited.top == OrderedRect(*target).top &&
      limited.right == OrderedRect(*target).right && limited.bottom == OrderedRect(*target).bottom) {
    return;  // the target lies wholly inside: no clip needed
  }
  temporary_ = EngCreateClip();
  // Without a clip the call could draw beyond the frame, so nothing is drawn.
  if (temporary_ == nullptr) {
    draws_ = false;
    return;
  }
  temporary_->iDComplexity = DC_RECT;
  temporary_->rclBounds = limited;
  clip_ = temporary_;
}

BandWindowClip::~BandWindowClip() {
  if (given_ != nullptr) given_->rclBounds = savedBounds_;
  if (temporary_ != nullptr) EngDeleteClip(temporary_);
}

POINTL BandBrushOrigin(const PDEV& pdev, const POINTL* given) {
  if (given != nullptr) return *given;
  // With the band at page origin (0, 13), this gives (0, -13), so band row 0 takes pattern row 13
  // of the page.
  return POINTL{-pdev.bandWalk.origin.x, -pdev.bandWalk.origin.y};
}

void ForceCopiedOneBitPixels(SURFOBJ* band, CLIPOBJ* pco, const RECTL& target) {
  if (band == nullptr || band->iBitmapFormat != BMF_24BPP || band->pvScan0 == nullptr) return;
  const RECTL area = IntersectRect(OrderedRect(target), BandArea(band));
  if (RectEmpty(area)) return;
  for (const RECTL& piece : ClipRectangles(pco, area)) {
    const RECTL r = IntersectRect(piece, area);
    for (LONG y = r.top; y < r.bottom; ++y) {
      BYTE* row = static_cast<BYTE*>(band->pvScan0) + static_cast<LONGLONG>(y) * band->lDelta;
      for (LONG x = r.left; x < r.right; ++x) {
        BYTE* pixel = row + static_cast<size_t>(x) * 3;
        // Only bit 0 of the first byte is read: a copied index 1 gives 0x00 (black) and index 0
        // gives 0xFF (white), written to all three bytes.
        const BYTE value = (pixel[0] & 1) != 0 ? 0x00 : 0xFF;
        pixel[0] = pixel[1] = pixel[2] = value;
      }
    }
  }
}

}  // namespace vdrender
