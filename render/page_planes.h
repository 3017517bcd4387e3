// Where the drawing hooks of direct rendering draw: the PDEV's whole-page planes with their
// bounds, the page transform that takes a logical-page pixel to its raster pixel (and back),
// rectangle helpers, and the clip rectangles of a CLIPOBJ walked in batches. Every loop of the
// drawing hooks runs over a rectangle already cut to the planes' bounds.
#pragma once

#include <vector>

#include "platform/engine/ddi_objects.h"
#include "render/pdev.h"

namespace vdrender {

struct PagePlanes {
  BYTE* plane[PLANE_COUNT];  // null where the job has no such plane (monochrome: black only)
  LONG rowBytes;
  RECTL bounds;  // (0, 0, pixels a row, plane lines)
};
PagePlanes PagePlanesOf(const PDEV& pdev);

// Rectangles: right and bottom exclusive.
RECTL OrderedRect(const RECTL& r);  // sides swapped where right < left or bottom < top
RECTL IntersectRect(const RECTL& a, const RECTL& b);
inline bool RectEmpty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }

// The logical page to raster mapping of the PDEV, as MapRect defines it, for single pixels: a
// pixel moves along `axisX` when its logical x grows and along `axisY` when its y grows (each a
// unit step on one raster axis; the vertical steps are 2 in 600 x 1200 mode).
struct PageTransform {
  POINTL origin;  // raster pixel of logical pixel (0, 0)
  POINTL axisX;
  POINTL axisY;
  LONG rowsPerPixel;  // 2 in 600 x 1200 mode

  // True when the page is drawn as the application sees it (no turn, no flip).
  bool Upright() const { return axisX.x == 1 && axisY.x == 0 && axisX.y == 0; }
  bool Swapped() const { return axisX.x == 0; }
  POINTL Forward(LONG x, LONG y) const;
  // The logical pixel shown at raster pixel (X, Y).
  POINTL Backward(LONG X, LONG Y) const;
};
PageTransform PageTransformOf(const PDEV& pdev);

// The clip rectangles of a call: the bounds for DC_TRIVIAL or no clip (`whole` then), the bounds
// for DC_RECT, otherwise every rectangle of the region fetched 50 at a time, each cut to the
// bounds. Empty rectangles are left out.
std::vector<RECTL> ClipRectangles(CLIPOBJ* pco, const RECTL& whole);

// Scratch memory from the global heap, freed when it goes out of scope.
class GlobalBuffer {
 public:
  GlobalBuffer() = default;
  explicit GlobalBuffer(size_t bytes);
  ~GlobalBuffer();
  GlobalBuffer(const GlobalBuffer&) = delete;
  GlobalBuffer& operator=(const GlobalBuffer&) = delete;
  GlobalBuffer& operator=(GlobalBuffer&& other) noexcept;
  BYTE* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  BYTE* data_ = nullptr;
};

}  // namespace vdrender
