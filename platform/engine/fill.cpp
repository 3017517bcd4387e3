// Polygon scan conversion and EngFillPath.
#include "platform/engine/fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/clip.h"
#include "platform/engine/paint.h"
#include "platform/engine/path.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rop.h"
#include "platform/engine/surface.h"

namespace vdplatform {
namespace {

// One non-horizontal polygon side, stored with y0 < y1. direction keeps the original order, so the
// winding rule can add +1 or -1 where the side crosses a row.
struct Edge {
  double x0, y0, x1, y1;  // y0 < y1
  int direction;          // +1 downwards in the polygon's order, -1 upwards
};

struct Crossing {
  double x;
  int direction;
};

// Rows a fill may cover, so that absurd coordinates cannot make the loop run for ever.
constexpr double kCoordinateLimit = 1 << 24;

}  // namespace

std::vector<PixelSpan> PolygonSpans(const std::vector<std::vector<PointD>>& polygons, bool winding, LONG firstRow,
                                    LONG endRow) {
  std::vector<Edge> edges;
  double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
  for (const auto& polygon : polygons) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      // The modulo pairs the last point with the first, which closes every polygon. A one-point
      // polygon gives a zero-height edge, which is dropped.
      PointD a = polygon[i], b = polygon[(i + 1) % polygon.size()];
      if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
      // Horizontal sides never cross a row centre, and keeping them would divide by zero in the
      // crossing formula below.
      if (a.y == b.y) continue;
      int direction = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        direction = -1;
      }
      edges.push_back(Edge{a.x, a.y, b.x, b.y, direction});
      top = std::min(top, a.y);
      bottom = std::max(bottom, b.y);
    }
  }
  std::vector<PixelSpan> spans;
  if (edges.empty()) return spans;
  top = std::max(top, -kCoordinateLimit);
  bottom = std::min(bottom, kCoordinateLimit);
  // Rows whose centre y + 0.5 lies in [top, bottom).
  firstRow = std::max(firstRow, static_cast<LONG>(std::ceil(top - 0.5)));
  // Example: top 1 and bottom 3 give firstRow ceil(0.5) = 1 and lastRow ceil(2.5) = 3. That covers
  // rows 1 and 2, whose centres 1.5 and 2.5 lie in [1, 3).
  const LONG lastRow = std::min(endRow, static_cast<LONG>(std::ceil(bottom - 0.5)));  // exclusive
  std::vector<Crossing> crossings;
  for (LONG row = firstRow; row < lastRow; ++row) {
    const double centre = row + 0.5;
    crossings.clear();
    for (const Edge& e : edges) {
      // Half-open in y: where one side ends and the next begins, only the side starting there
      // counts, so the row crosses that vertex once, not twice.
      if (centre < e.y0 || centre >= e.y1) continue;
      crossings.push_back(Crossing{e.x0 + (centre - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int count = 0;
    // Each gap between neighbouring crossings is classified after adding the crossing at its left;
    // the last crossing only closes a gap, so the loop stops one short. Example, alternate rule:
    // crossings at 1 and 4 give count 1 between them, which is inside, so the span covers pixels
    // ceil(0.5) = 1 up to ceil(3.5) = 4, that is 1, 2 and 3.
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      count += winding ? crossings[i].direction : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      // Pixels whose centre x + 0.5 lies in [left crossing, right crossing).
      const double from = std::clamp(std::ceil(crossings[i].x - 0.5), -kCoordinateLimit, kCoordinateLimit);
      const double to = std::clamp(std::ceil(crossings[i + 1].x - 0.5), -kCoordinateLimit, kCoordinateLimit);
      if (to > from) {
        // Winding fills can yield touching gaps in one row. Two overlapping squares give crossings
        // 0, 3, 5 and 8, all inside, and extending the previous span merges them into one run from
        // 0 to 8.
        if (!spans.empty() && spans.back().y == row && spans.back().right == static_cast<LONG>(from)) {
          spans.back().right = static_cast<LONG>(to);
        } else {
          spans.push_back(PixelSpan{row, static_cast<LONG>(from), static_cast<LONG>(to)});
        }
      }
    }
  }
  return spans;
}

}  // namespace vdplatform

BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  using namespace vdplatform::engine;
  const auto* figures = PathFigures(ppo);
  if (vdplatform::SurfaceFromObject(pso) == nullptr || !IsDrawable(pso) || figures == nullptr) return FALSE;
  try {
    // Only the low byte of mix is used, turned into a ROP3. The clip is reduced to rectangles
    // within the surface bounds before painting.
    BrushPainter painter(pso, ClipRectangles(pco, SurfaceBounds(pso)), pbo, pptlBrushOrg, Rop3FromMix(mix & 0xFF));
    // Fails when the painter cannot be set up. In the tests, a copy mix with no brush returns
    // FALSE, while R2_NOT with no brush succeeds.
    if (!painter.valid()) return FALSE;
    std::vector<std::vector<vdplatform::PointD>> polygons;
    for (const auto& figure : *figures) {
      std::vector<vdplatform::PointD> polygon;
      // FIX is 28.4 fixed point, so dividing by 16 gives pixels: 5 * 16 becomes 5.0.
      for (const POINTFIX& p : figure.points) polygon.push_back(vdplatform::PointD{p.x / 16.0, p.y / 16.0});
      polygons.push_back(std::move(polygon));
    }
    // Rows are limited to the bitmap's height, and figures left open are closed by PolygonSpans.
    for (const auto& span :
         vdplatform::PolygonSpans(polygons, (flOptions & FP_WINDINGMODE) != 0, 0, pso->sizlBitmap.cy)) {
      painter.Span(span.y, span.left, span.right);
    }
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}
