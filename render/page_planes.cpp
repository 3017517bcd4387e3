// The page planes, the page transform and the clip walk of the drawing hooks.
#include "render/page_planes.h"

#include <algorithm>

#include "platform/engine/clip.h"
#include "platform/kernel/memory.h"
#include "render/imposition.h"

namespace vdrender {

// The black plane is taken for every job and the other planes only for colour jobs. The width is
// capped at the pixels one raster line holds, so a loop never runs past a row: cxRaster 4964 with
// cbRasterLine 620 gives 4960. Negative sizes are clamped to 0.
PagePlanes PagePlanesOf(const PDEV& pdev) {
  PagePlanes planes{};
  const bool color = IsColorJob(pdev);
  for (int k = 0; k < PLANE_COUNT; ++k) planes.plane[k] = (color || k == PLANE_BLACK) ? pdev.pPagePlane[k] : nullptr;
  planes.rowBytes = pdev.cbRasterLine;
  const LONG width = std::min<LONG>(pdev.cxRaster, pdev.cbRasterLine * 8);
  planes.bounds = RECTL{0, 0, std::max<LONG>(width, 0), std::max<LONG>(PlaneLines(pdev), 0)};
  // With no black plane the bounds become empty, so every loop the drawing hooks cut to them draws
  // nothing.
  if (planes.plane[PLANE_BLACK] == nullptr) planes.bounds = RECTL{0, 0, 0, 0};
  return planes;
}

RECTL OrderedRect(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

RECTL IntersectRect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // A disjoint pair gives the all-zero rectangle, not an inverted one: (0,0,10,10) and
  // (20,20,30,30) would otherwise give (20,20,10,10).
  if (RectEmpty(r)) r = RECTL{0, 0, 0, 0};
  return r;
}

// The transform is read off MapRectNoClamp, so the drawing hooks follow the one mapping rule.
PageTransform PageTransformOf(const PDEV& pdev) {
  // Maps a one-pixel logical rectangle and keeps its top-left raster corner.
  auto corner = [&](LONG x, LONG y) {
    const RECTL r = MapRectNoClamp(pdev, RECTL{x, y, x + 1, y + 1});
    return POINTL{r.left, r.top};
  };
  PageTransform t{};
  t.rowsPerPixel = Is600x1200(pdev) ? 2 : 1;
  t.origin = corner(0, 0);
  // The axes are the raster steps from the origin to its right and lower neighbours: an upright
  // 600 x 1200 page with origin (0,0) maps (1,0) to (1,0) and (0,1) to (0,2), so axisX is (1,0)
  // and axisY is (0,2).
  const POINTL x1 = corner(1, 0), y1 = corner(0, 1);
  t.axisX = POINTL{x1.x - t.origin.x, x1.y - t.origin.y};
  t.axisY = POINTL{y1.x - t.origin.x, y1.y - t.origin.y};
  return t;
}

POINTL PageTransform::Forward(LONG x, LONG y) const {
  return POINTL{origin.x + x * axisX.x + y * axisY.x, origin.y + x * axisX.y + y * axisY.y};
}

POINTL PageTransform::Backward(LONG X, LONG Y) const {
  // Raster rows of one logical row share its pixel; the origin is that row's first raster row.
  LONG dx = X - origin.x;
  LONG dy = Y - origin.y;
  // Halves dy rounding down rather than toward zero, so raster rows -1 and -2 both give logical
  // row -1, and 0 and 1 give row 0.
  if (rowsPerPixel == 2) dy = dy >= 0 ? dy / 2 : -((-dy + 1) / 2);
  // The y components are divided by rowsPerPixel so that every axis component is 0 or ±1 again.
  const LONG ax = axisX.x, ay = axisX.y / rowsPerPixel, bx = axisY.x, by = axisY.y / rowsPerPixel;
  // The axes are unit steps on different raster axes: the inverse is the transpose.
  return POINTL{dx * ax + dy * ay, dx * bx + dy * by};
}

std::vector<RECTL> ClipRectangles(CLIPOBJ* pco, const RECTL& whole) {
  std::vector<RECTL> out;
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
    if (!RectEmpty(whole)) out.push_back(whole);
    return out;
  }
  const RECTL bounds = OrderedRect(pco->rclBounds);
  if (pco->iDComplexity == DC_RECT) {
    if (!RectEmpty(bounds)) out.push_back(bounds);
    return out;
  }
  constexpr ULONG kBatch = 50;
  // A count followed by a rectangle array; its size, passed to CLIPOBJ_bEnum, limits each fetch to
  // kBatch rectangles.
  struct {
    ULONG c;
    RECTL arcl[kBatch];
  } batch;
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, kBatch);
  BOOL more = TRUE;
  while (more) {
    // Reset so that a fetch that writes no count adds no rectangles.
    batch.c = 0;
    // The batch is read even on the call that returns FALSE, since that call still delivers the
    // last rectangles.
    more = CLIPOBJ_bEnum(pco, sizeof(batch), reinterpret_cast<ULONG*>(&batch));
    for (ULONG i = 0; i < std::min<ULONG>(batch.c, kBatch); ++i) {
      const RECTL r = IntersectRect(OrderedRect(batch.arcl[i]), bounds);
      if (!RectEmpty(r)) out.push_back(r);
    }
  }
  return out;
}

GlobalBuffer::GlobalBuffer(size_t bytes) {
  // A size of 0 or a failed allocation leaves data_ null, which operator bool reports. GPTR memory
  // is fixed and zero-filled.
  if (bytes > 0) data_ = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
}

GlobalBuffer& GlobalBuffer::operator=(GlobalBuffer&& other) noexcept {
  if (this != &other) {
    // The block already held is freed before the other's is taken; self-assignment changes
    // nothing.
    if (data_ != nullptr) GlobalFree(data_);
    data_ = other.data_;
    other.data_ = nullptr;
  }
  return *this;
}

GlobalBuffer::~GlobalBuffer() {
  if (data_ != nullptr) GlobalFree(data_);
}

}  // namespace vdrender
