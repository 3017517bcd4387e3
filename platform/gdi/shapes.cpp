// Lines and shapes, turned into device figures and handed to the fill and stroke code.
#include "platform/gdi/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/gdi/draw.h"

namespace vdplatform::gdi {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Most points one call takes.
constexpr int kMaxPoints = 1 << 20;

// Every public entry point in this file starts here. A handle with no DC behind it sets
// ERROR_INVALID_HANDLE, so the FALSE or 0 that the caller returns carries that last error.
DeviceContext* Dc(HDC hdc) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (dc == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// The device figure of logical points in 28.4 fixed point; nullopt (and the last error set)
// when a point lies outside the device range.
std::optional<Figure> ToDevice(const DcState& state, const POINT* points, size_t count) {
  // Each logical point goes through the DC's mapping and is then scaled by 16 into 28.4 fixed
  // point. For example, device (3, 7) becomes POINTFIX{48, 112}. The first point that cannot be
  // mapped ends the call, so the caller never gets a partial figure.
  Figure out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const std::optional<POINT> p = vdplatform::ToDevice(state, points[i]);
    if (!p) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return std::nullopt;
    }
    out.push_back(POINTFIX{p->x * 16, p->y * 16});
  }
  return out;
}

// The ordered device box of two logical corners; nullopt (and the last error set) when a
// corner lies outside the device range.
std::optional<RECTL> DeviceBox(const DcState& state, LONG left, LONG top, LONG right, LONG bottom) {
  // The corners are ordered in logical space before mapping. For example, logical (5, 1) and (2,
  // 3) are mapped as (2, 1) and (5, 3).
  const std::optional<POINT> a = vdplatform::ToDevice(state, POINT{std::min(left, right), std::min(top, bottom)});
  const std::optional<POINT> b = vdplatform::ToDevice(state, POINT{std::max(left, right), std::max(top, bottom)});
  if (!a || !b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  return RECTL{a->x, a->y, b->x, b->y};
}

// The ellipse through the centres of the outermost pixels of the box (device, exclusive
// edges), as a polygon for filling (pixel edges: a pixel is inside when its centre is).
Figure EllipseFill(const RECTL& box) {
  // The centre and radii place the vertices on pixel centres. For a box 0..10 wide, cx is 5 and rx
  // is 4.5, so x runs from 0.5 to 9.5, the centres of pixels 0 and 9.
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  const double rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
  // There are about pi times the larger radius vertices, kept between 8 and 4096. With rx = 4.5
  // that is 14 vertices, and a radius of 10000 still gets only 4096.
  const int steps = std::clamp(static_cast<int>(std::numbers::pi * std::max(rx, ry)), 8, 4096);
  Figure out;
  for (int i = 0; i < steps; ++i) {
    const double angle = 2 * std::numbers::pi * i / steps;
    // Each vertex is rounded to the nearest sixteenth of a pixel.
    out.push_back(POINTFIX{static_cast<FIX>(std::lround((cx + rx * std::cos(angle)) * 16)),
                           static_cast<FIX>(std::lround((cy + ry * std::sin(angle)) * 16))});
  }
  return out;
}

// The same ellipse's outline as a chain of neighbouring pixels: one quarter traced and
// mirrored, so the outline is symmetric across both axes.
Figure EllipseOutline(const RECTL& box) {
  // These are pixel-index coordinates, where pixel x is simply x. For a box 0..10, pixels 0..9
  // have their centre at 4.5, so sumX is 9 and sumX - x mirrors pixel 0 onto 9.
  const LONG sumX = box.left + box.right - 1, sumY = box.top + box.bottom - 1;  // twice the centre
  const double rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
  const double cx = sumX / 2.0, cy = sumY / 2.0;
  // The quarter from the right end (angle 0) up to the top (angle 90 degrees), pixels that
  // touch at least at a corner.
  std::vector<POINT> quarter;
  // There are about four samples per pixel of radius, from 4 to 65536. A 10x6 box has rx 4.5 and
  // ry 2.5, which gives 28 steps over the quarter.
  const int steps = std::clamp(static_cast<int>(4 * (rx + ry)), 4, 1 << 16);
  for (int i = 0; i <= steps; ++i) {
    const double angle = std::numbers::pi / 2 * i / steps;
    // floor(v + 0.5) rounds x ties to the right and ceil(v - 0.5) rounds y ties upward, so both
    // move away from the centre. For a 10x6 box, angle 0 gives x 9 and angle 90 gives y 0.
    POINT p{static_cast<LONG>(std::floor(cx + rx * std::cos(angle) + 0.5)),
            static_cast<LONG>(std::ceil(cy - ry * std::sin(angle) - 0.5))};
    // Keep to the half of the box the quarter lies in, so mirroring adds no crossings.
    p.x = std::max(p.x, (sumX + 1) / 2);
    // With sumX 9 the quarter keeps x >= 5, and with sumY 5 it keeps y <= 2. Their mirrors then
    // land on x <= 4 and y >= 3, so the halves do not overlap. When the width is odd, the middle
    // column is shared instead.
    p.y = std::min(p.y, sumY / 2);
    // Neighbouring samples that round to the same pixel are kept once.
    if (quarter.empty() || quarter.back().x != p.x || quarter.back().y != p.y) quarter.push_back(p);
  }
  std::vector<POINT> ring;
  // The ring runs from the right end to the top, then through the mirrored quarters to the left
  // end, to the bottom, and back to the right. Each join repeats a point, which the pass below
  // drops.
  for (const POINT& p : quarter) ring.push_back(p);
  for (auto it = quarter.rbegin(); it != quarter.rend(); ++it) ring.push_back(POINT{sumX - it->x, it->y});
  for (const POINT& p : quarter) ring.push_back(POINT{sumX - p.x, sumY - p.y});
  for (auto it = quarter.rbegin(); it != quarter.rend(); ++it) ring.push_back(POINT{it->x, sumY - it->y});
  std::vector<POINT> unique;
  for (const POINT& p : ring) {
    if (unique.empty() || unique.back().x != p.x || unique.back().y != p.y) unique.push_back(p);
  }
  // The last point repeats the first (the right end). It is removed so the closed chain has no
  // zero-length closing step.
  if (unique.size() > 1 && unique.front().x == unique.back().x && unique.front().y == unique.back().y)
    unique.pop_back();
  return FigureOf(unique);
}

// Rectangle and Ellipse share this path. Both fill first and outline second, so the pen is drawn
// over the edge of the brush.
BOOL Shape(HDC hdc, int left, int top, int right, int bottom, bool ellipse) {
  Guard guard(GdiLock());
  DeviceContext* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  const std::optional<RECTL> deviceBox = DeviceBox(dc->state, left, top, right, bottom);
  if (!deviceBox) return FALSE;
  const RECTL& box = *deviceBox;
  // A device box under 2 pixels in either direction draws nothing but still succeeds. For example,
  // Rectangle(0, 0, 1, 5) returns TRUE.
  if (box.right - box.left < 2 || box.bottom - box.top < 2) return TRUE;
  try {
    // While a path is being recorded, only the closed figure is added. The ellipse goes in as its
    // fill polygon, and the rectangle as its four corners at right - 1 and bottom - 1.
    if (Recording(*dc)) {
      RecordFigure(*dc,
                   ellipse ? EllipseFill(box)
                           : FigureOf({{box.left, box.top},
                                       {box.right - 1, box.top},
                                       {box.right - 1, box.bottom - 1},
                                       {box.left, box.bottom - 1}}),
                   true);
      return TRUE;
    }
    if (ellipse) {
      // The fill is the polygon with pixel edges, drawn with the alternate rule (PolyPolygon
      // passes true only for WINDING). The outline is the separate pixel chain.
      if (!FillPolygons(*dc, {EllipseFill(box)}, false)) return FALSE;
      return StrokeFigures(*dc, {EllipseOutline(box)}, true);
    }
    // The inside stops one pixel short of the right and bottom edges; the pen's outline runs
    // through the outermost pixels.
    const Figure inside = FigureOf(
        {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}});
    if (!FillPolygons(*dc, {inside}, false)) return FALSE;
    return StrokeFigures(*dc, {inside}, true);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace
}  // namespace vdplatform::gdi

using vdplatform::DeviceContext;
using vdplatform::gdi::GdiLock;
using Guard = std::lock_guard<std::recursive_mutex>;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  if (dc == nullptr) return FALSE;
  // The old position is read before the new one overwrites it.
  if (lppt != nullptr) *lppt = dc->state.position;
  dc->state.position = POINT{x, y};
  if (vdplatform::gdi::Recording(*dc)) {
    try {
      // When the new point cannot be mapped, the call fails, but the position has already moved.
      const auto figure = vdplatform::gdi::ToDevice(dc->state, &dc->state.position, 1);
      if (!figure) return FALSE;
      vdplatform::gdi::RecordFigure(*dc, *figure, false);
    } catch (...) {
      return FALSE;
    }
  }
  return TRUE;
}

// A null output pointer fails without setting the last error, because Dc sets it only for a bad
// handle.
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  if (dc == nullptr || lppt == nullptr) return FALSE;
  *lppt = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  if (dc == nullptr) return FALSE;
  // The line is a two-point figure starting at the current logical position.
  const POINT points[2] = {dc->state.position, POINT{x, y}};
  try {
    const auto figure = vdplatform::gdi::ToDevice(dc->state, points, 2);
    if (!figure) return FALSE;
    if (vdplatform::gdi::Recording(*dc)) {
      // This passes the same extra true argument as PolylineTo; both figures start at the current
      // position.
      vdplatform::gdi::RecordFigure(*dc, *figure, false, true);
      dc->state.position = POINT{x, y};
      return TRUE;
    }
    const BOOL done = vdplatform::gdi::StrokeFigures(*dc, {*figure}, false);
    // The position advances even when stroking fails, but not when mapping fails or an exception
    // is thrown.
    dc->state.position = POINT{x, y};
    return done;
  } catch (...) {
    return FALSE;
  }
}

// Polyline takes 2 to kMaxPoints points and neither reads nor changes the current position. A
// single point returns FALSE.
BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  if (dc == nullptr || apt == nullptr || cpt < 2 || cpt > vdplatform::gdi::kMaxPoints) return FALSE;
  try {
    const auto figure = vdplatform::gdi::ToDevice(dc->state, apt, static_cast<size_t>(cpt));
    if (!figure) return FALSE;
    if (vdplatform::gdi::Recording(*dc)) {
      vdplatform::gdi::RecordFigure(*dc, *figure, false);
      return TRUE;
    }
    return vdplatform::gdi::StrokeFigures(*dc, {*figure}, false);
  } catch (...) {
    return FALSE;
  }
}

BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt) {
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  if (dc == nullptr || apt == nullptr || cpt == 0 || cpt > static_cast<DWORD>(vdplatform::gdi::kMaxPoints))
    return FALSE;
  try {
    // The current position is put in front of the points, so one point draws one segment, as
    // LineTo does. At the kMaxPoints limit, the figure has kMaxPoints + 1 points.
    std::vector<POINT> logical{dc->state.position};
    logical.insert(logical.end(), apt, apt + cpt);
    const auto figure = vdplatform::gdi::ToDevice(dc->state, logical.data(), logical.size());
    if (!figure) return FALSE;
    if (vdplatform::gdi::Recording(*dc)) {
      vdplatform::gdi::RecordFigure(*dc, *figure, false, true);
      // The last given point becomes the current position in both branches.
      dc->state.position = apt[cpt - 1];
      return TRUE;
    }
    const BOOL done = vdplatform::gdi::StrokeFigures(*dc, {*figure}, false);
    dc->state.position = apt[cpt - 1];
    return done;
  } catch (...) {
    return FALSE;
  }
}

// Polygon checks nothing itself: a count under 2 fails inside PolyPolygon.
BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  const INT count = cpt;
  return PolyPolygon(hdc, apt, &count, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  if (dc == nullptr || apt == nullptr || asz == nullptr || csz <= 0 || csz > vdplatform::gdi::kMaxPoints) return FALSE;
  try {
    std::vector<vdplatform::gdi::Figure> polygons;
    // apt holds all the polygons back to back. Each count must be at least 2, and the running
    // total must stay within kMaxPoints before anything is read. With counts {3, 4}, the second
    // polygon starts at apt + 7 - 4 = apt + 3.
    LONGLONG total = 0;
    for (int i = 0; i < csz; ++i) {
      if (asz[i] < 2 || (total += asz[i]) > vdplatform::gdi::kMaxPoints) return FALSE;
      auto polygon = vdplatform::gdi::ToDevice(dc->state, apt + (total - asz[i]), static_cast<size_t>(asz[i]));
      if (!polygon) return FALSE;
      // Nothing is drawn until every polygon has been converted, so one bad count fails the whole
      // call with no output.
      polygons.push_back(std::move(*polygon));
    }
    if (vdplatform::gdi::Recording(*dc)) {
      // While recording, each polygon becomes a closed figure, and the DC's fill mode is not
      // applied here.
      for (const auto& polygon : polygons) vdplatform::gdi::RecordFigure(*dc, polygon, true);
      return TRUE;
    }
    // WINDING selects the winding rule, and any other mode selects alternate. The outlines are
    // then stroked closed.
    if (!vdplatform::gdi::FillPolygons(*dc, polygons, dc->state.polyFillMode == WINDING)) return FALSE;
    return vdplatform::gdi::StrokeFigures(*dc, polygons, true);
  } catch (...) {
    return FALSE;
  }
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return vdplatform::gdi::Shape(hdc, left, top, right, bottom, false);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return vdplatform::gdi::Shape(hdc, left, top, right, bottom, true);
}

// Returns 1 or 0 rather than TRUE or FALSE. An empty or inverted logical rectangle is rejected
// before mapping and returns 1 with nothing drawn.
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hDC);
  if (dc == nullptr || lprc == nullptr) return 0;
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
  const std::optional<RECTL> box =
      vdplatform::gdi::DeviceBox(dc->state, lprc->left, lprc->top, lprc->right, lprc->bottom);
  if (!box) return 0;
  const POINT a{box->left, box->top}, b{box->right, box->bottom};
  const MIX mix = vdplatform::gdi::MixOf(R2_COPYPEN);
  // The four sides are each 1 pixel wide and are filled with the brush using a copy mix, whatever
  // the DC's ROP2 is. For {0, 0, 4, 3} they are {0,0,4,1}, {0,2,4,3}, {0,0,1,3} and {3,0,4,3},
  // overlapping at the corners.
  const RECTL sides[4] = {
      {a.x, a.y, b.x, a.y + 1}, {a.x, b.y - 1, b.x, b.y}, {a.x, a.y, a.x + 1, b.y}, {b.x - 1, a.y, b.x, b.y}};
  for (const RECTL& side : sides) {
    // The first failing side ends the call, and any sides already filled stay drawn.
    if (!vdplatform::gdi::FillRectangle(*dc, side, hbr, mix)) return 0;
  }
  return 1;
}
