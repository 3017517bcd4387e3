// Regions: banded rectangle arithmetic, region objects and the DC's clip region.
#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>

#include "platform/base/last_error.h"
#include "platform/engine/fill.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/region.h"
#include "platform/gdi/dc.h"

namespace vdplatform::gdi {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Most points a polygon region may have.
constexpr int kMaxPolygonPoints = 1 << 20;

// The x intervals of `rects` that cover the row band [top, bottom) (which lies inside one band
// of each operand, as the sweep cuts at every edge).
std::vector<std::pair<LONG, LONG>> Intervals(const std::vector<RECTL>& rects, LONG top, LONG bottom) {
  // Keeps only rectangles spanning the whole band, since the sweep's cuts put each band inside one
  // band of every operand. Sorting by left edge orders the intervals but does not merge them.
  std::vector<std::pair<LONG, LONG>> out;
  for (const RECTL& r : rects) {
    if (r.top <= top && r.bottom >= bottom) out.emplace_back(r.left, r.right);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Intervals are half-open, so x equal to an interval's right edge counts as outside it.
bool Inside(const std::vector<std::pair<LONG, LONG>>& intervals, LONG x) {
  for (const auto& [left, right] : intervals) {
    if (x >= left && x < right) return true;
  }
  return false;
}

// Applies the combine mode to "inside A" and "inside B" for one cell. Any other mode keeps A
// alone; CombineRects returns early for RGN_COPY.
bool Keep(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    case RGN_DIFF:
      return a && !b;
    default:
      return a;
  }
}

// Looks the handle up as a region object; a null result also sets ERROR_INVALID_HANDLE, so callers
// only return their own failure value.
RegionObject* Region(HRGN handle) {
  RegionObject* region = Find<RegionObject>(handle, OBJ_REGION);
  if (region == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return region;
}

// Any exception from allocation or from registering the object turns into a null handle.
HRGN NewRegion(std::vector<RECTL> rects) {
  try {
    auto region = std::make_unique<RegionObject>();
    region->type = OBJ_REGION;
    region->rects = std::move(rects);
    return static_cast<HRGN>(AddObject(std::move(region)));
  } catch (...) {
    return nullptr;
  }
}

// Ordered makes left <= right and top <= bottom, so a box given with swapped corners yields the
// same region.
std::vector<RECTL> RectRegion(LONG x1, LONG y1, LONG x2, LONG y2) {
  return NormalizeRegion({engine::Ordered(RECTL{x1, y1, x2, y2})});
}

}  // namespace

// Sweeps the grid made by every distinct edge of both lists, so membership is constant inside each
// cell [xs[k], xs[k+1]) x [ys[i], ys[i+1]) and one sample at the cell's left edge decides it.
// Example: a = {0,0,10,10}, b = {5,0,15,10}, XOR: band [0,10), samples x = 0 (A only, keep), 5
// (both, drop), 10 (B only, keep), giving {0,0,5,10} and {10,0,15,10}. Two empty lists give no
// bands and an empty result.
std::vector<RECTL> CombineRects(const std::vector<RECTL>& a, const std::vector<RECTL>& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<LONG> ys, xs;
  for (const auto* list : {&a, &b}) {
    for (const RECTL& r : *list) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
      xs.push_back(r.left);
      xs.push_back(r.right);
    }
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<RECTL> out;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const LONG top = ys[i], bottom = ys[i + 1];
    const auto inA = Intervals(a, top, bottom);
    const auto inB = Intervals(b, top, bottom);
    LONG runStart = 0;
    bool inRun = false;
    // The last edge is never sampled because it starts no cell; a run still open when the loop
    // ends is closed at xs.back().
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      const bool keep = Keep(mode, Inside(inA, xs[k]), Inside(inB, xs[k]));
      if (keep && !inRun) {
        runStart = xs[k];
        inRun = true;
      } else if (!keep && inRun) {
        out.push_back(RECTL{runStart, top, xs[k], bottom});
        inRun = false;
      }
    }
    if (inRun) out.push_back(RECTL{runStart, top, xs.back(), bottom});
  }
  // Cells are emitted per band and per run, so adjacent pieces still need normalizing into the
  // banded form.
  return NormalizeRegion(out);
}

std::vector<RECTL> OffsetRects(const std::vector<RECTL>& rects, LONG dx, LONG dy) {
  std::vector<RECTL> out = rects;
  // Adds the offset to every edge, with no limit check on the LONG values.
  for (RECTL& r : out) r = RECTL{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  return out;
}

RECTL BoundsOf(const std::vector<RECTL>& rects) {
  // An empty list has the all-zero box.
  if (rects.empty()) return RECTL{0, 0, 0, 0};
  RECTL bounds = rects.front();
  for (const RECTL& r : rects) {
    bounds = RECTL{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                   std::max(bounds.bottom, r.bottom)};
  }
  return bounds;
}

int RegionKind(const std::vector<RECTL>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace vdplatform::gdi

using vdplatform::gdi::GdiLock;
using vdplatform::gdi::RegionObject;
using Guard = std::lock_guard<std::recursive_mutex>;

// The lock is taken before the region is registered as a new object.
HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  Guard guard(GdiLock());
  try {
    return vdplatform::gdi::NewRegion(vdplatform::gdi::RectRegion(x1, y1, x2, y2));
  } catch (...) {
    return nullptr;
  }
}

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  // A null rectangle gives a null handle without setting a last error.
  if (lprect == nullptr) return nullptr;
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
  // Zero points pass validation; more than kMaxPolygonPoints points or a fill mode other than
  // ALTERNATE or WINDING is rejected.
  if (pptl == nullptr || cPoint < 0 || cPoint > vdplatform::gdi::kMaxPolygonPoints ||
      (iMode != ALTERNATE && iMode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Guard guard(GdiLock());
  try {
    std::vector<vdplatform::PointD> polygon;
    for (int i = 0; i < cPoint; ++i)
      polygon.push_back(vdplatform::PointD{static_cast<double>(pptl[i].x), static_cast<double>(pptl[i].y)});
    std::vector<RECTL> rects;
    // Each span becomes a one-pixel-tall row [left, right) at span.y, and normalizing merges them
    // into bands.
    for (const auto& span : vdplatform::PolygonSpans({polygon}, iMode == WINDING)) {
      rects.push_back(RECTL{span.left, span.y, span.right, span.y + 1});
    }
    return vdplatform::gdi::NewRegion(vdplatform::NormalizeRegion(rects));
  } catch (...) {
    return nullptr;
  }
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  Guard guard(GdiLock());
  const RECTL box = vdplatform::engine::Ordered(RECTL{x1, y1, x2, y2});
  try {
    std::vector<RECTL> rects;
    // Example, box (0,0)-(4,4): cx = cy = 2, rx = ry = 2. Row 0: dy = -0.75, half = 1.32, left =
    // ceil(0.18) = 1, right = floor(2.82) + 1 = 3, so [1,3). Row 1: half = 1.94, giving [0,4).
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
    // A box with zero width or height gives an empty region.
    if (rx > 0 && ry > 0) {
      for (LONG y = box.top; y < box.bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        if (dy * dy >= 1) continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        // A pixel x is kept when its centre x + 0.5 lies within cx ± half, which is where the 0.5
        // shifts in both bounds come from.
        const LONG left = static_cast<LONG>(std::ceil(cx - half - 0.5));
        const LONG right = static_cast<LONG>(std::floor(cx + half - 0.5)) + 1;
        if (right > left) rects.push_back(RECTL{left, y, right, y + 1});
      }
    }
    return vdplatform::gdi::NewRegion(vdplatform::NormalizeRegion(rects));
  } catch (...) {
    return nullptr;
  }
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  Guard guard(GdiLock());
  RegionObject* destination = vdplatform::gdi::Region(hrgnDst);
  RegionObject* first = vdplatform::gdi::Region(hrgnSrc1);
  // RGN_COPY ignores hrgnSrc2, so it may be null for that mode.
  RegionObject* second = iMode == RGN_COPY ? first : vdplatform::gdi::Region(hrgnSrc2);
  if (destination == nullptr || first == nullptr || second == nullptr || iMode < RGN_AND || iMode > RGN_COPY) {
    return ERROR;
  }
  try {
    // The result is built into a new list before it is assigned, so hrgnDst may also be one of the
    // sources.
    destination->rects = vdplatform::gdi::CombineRects(first->rects, second->rects, iMode);
  } catch (...) {
    return ERROR;
  }
  return vdplatform::gdi::RegionKind(destination->rects);
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  Guard guard(GdiLock());
  RegionObject* region = vdplatform::gdi::Region(hrgn);
  if (region == nullptr) return ERROR;
  region->rects = vdplatform::gdi::OffsetRects(region->rects, x, y);
  return vdplatform::gdi::RegionKind(region->rects);
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  Guard guard(GdiLock());
  RegionObject* region = vdplatform::gdi::Region(hrgn);
  if (region == nullptr) return FALSE;
  for (const RECTL& r : region->rects) {
    // Rectangles are half-open: a point on a right or bottom edge is outside.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return TRUE;
  }
  return FALSE;
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect) {
  Guard guard(GdiLock());
  RegionObject* region = vdplatform::gdi::Region(hrgn);
  if (region == nullptr || lprect == nullptr) return FALSE;
  // The rectangle is ordered first, so swapped corners still test the same box.
  const RECTL box = vdplatform::engine::Ordered(RECTL{lprect->left, lprect->top, lprect->right, lprect->bottom});
  for (const RECTL& r : region->rects) {
    if (!vdplatform::engine::IsEmpty(vdplatform::engine::Intersect(r, box))) return TRUE;
  }
  return FALSE;
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  Guard guard(GdiLock());
  RegionObject* region = vdplatform::gdi::Region(hrgn);
  if (region == nullptr || lprc == nullptr) return ERROR;
  // An empty region reports the box (0,0,0,0) and NULLREGION.
  const RECTL b = vdplatform::gdi::BoundsOf(region->rects);
  *lprc = RECT{b.left, b.top, b.right, b.bottom};
  return vdplatform::gdi::RegionKind(region->rects);
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  Guard guard(GdiLock());
  RegionObject* region = vdplatform::gdi::Region(hrgn);
  if (region == nullptr) return FALSE;
  region->rects = vdplatform::gdi::RectRegion(left, top, right, bottom);
  return TRUE;
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  Guard guard(GdiLock());
  RegionObject* a = vdplatform::gdi::Region(hrgn1);
  RegionObject* b = vdplatform::gdi::Region(hrgn2);
  if (a == nullptr || b == nullptr) return ERROR;
  // Two regions are equal exactly when their symmetric difference is empty.
  return vdplatform::gdi::CombineRects(a->rects, b->rects, RGN_XOR).empty() ? TRUE : FALSE;
}

namespace {

// The DC's clip as rectangles, the surface's bounds standing in for "no clip region".
std::vector<RECTL> CurrentClip(vdplatform::DeviceContext& dc) {
  // Without a clip region the whole surface is the clip; a target with no surface gives a 0x0
  // rectangle.
  if (dc.state.clip) return *dc.state.clip;
  SURFOBJ* so = dc.target->Surface();
  return {RECTL{0, 0, so ? so->sizlBitmap.cx : 0, so ? so->sizlBitmap.cy : 0}};
}

// The GDI lock is recursive, so callers that already hold it may call this.
int ChangeClip(HDC hdc, const std::vector<RECTL>* operand, int mode, bool logical) {
  Guard guard(GdiLock());
  vdplatform::DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  try {
    // A null operand is accepted only with RGN_COPY and removes the clip, which is reported as
    // SIMPLEREGION.
    if (operand == nullptr) {
      if (mode != RGN_COPY) return ERROR;
      dc->state.clip.reset();
      return SIMPLEREGION;
    }
    std::vector<RECTL> rects = *operand;
    // Logical rectangles are moved only by the device position of the logical origin, so any
    // scaling in the DC's mapping is not applied.
    if (logical) {
      const std::optional<POINT> shift = vdplatform::ToDevice(dc->state, POINT{0, 0});
      if (!shift) return ERROR;
      rects = vdplatform::gdi::OffsetRects(rects, shift->x, shift->y);
    }
    // Modes other than RGN_COPY combine with CurrentClip, so with no clip region they act on the
    // surface bounds.
    dc->state.clip = mode == RGN_COPY ? rects : vdplatform::gdi::CombineRects(CurrentClip(*dc), rects, mode);
    return vdplatform::gdi::RegionKind(*dc->state.clip);
  } catch (...) {
    return ERROR;
  }
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  Guard guard(GdiLock());
  if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (hrgn == nullptr) return ChangeClip(hdc, nullptr, mode, false);
  RegionObject* region = vdplatform::gdi::Region(hrgn);
  if (region == nullptr) return ERROR;
  // The region's rectangles are copied into the DC, so later changes to hrgn leave the clip
  // unchanged; they are taken as device coordinates.
  return ChangeClip(hdc, &region->rects, mode, false);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  // The rectangle is in logical coordinates, unlike the region given to SelectClipRgn.
  const std::vector<RECTL> rect = vdplatform::gdi::RectRegion(left, top, right, bottom);
  return ChangeClip(hdc, &rect, RGN_AND, true);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  const std::vector<RECTL> rect = vdplatform::gdi::RectRegion(left, top, right, bottom);
  return ChangeClip(hdc, &rect, RGN_DIFF, true);
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  Guard guard(GdiLock());
  vdplatform::DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  if (dc == nullptr || lprect == nullptr) return ERROR;
  const std::vector<RECTL> clip = CurrentClip(*dc);
  const RECTL b = vdplatform::gdi::BoundsOf(clip);
  const std::optional<POINT> shift = vdplatform::ToDevice(dc->state, POINT{0, 0});
  if (!shift) return ERROR;
  *lprect = RECT{b.left - shift->x, b.top - shift->y, b.right - shift->x, b.bottom - shift->y};
  return vdplatform::gdi::RegionKind(clip);
}

int GetClipRgn(HDC hdc, HRGN hrgn) {
  Guard guard(GdiLock());
  vdplatform::DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  RegionObject* region = vdplatform::gdi::Region(hrgn);
  if (dc == nullptr || region == nullptr) return -1;
  // With no clip region hrgn is left unchanged.
  if (!dc->state.clip) return 0;
  region->rects = *dc->state.clip;
  return 1;
}
