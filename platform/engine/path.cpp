// Path objects: building, enumeration and bounds.
#include "platform/engine/path.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object_registry.h"

namespace vdplatform {
namespace {

struct EnginePath {
  PATHOBJ obj{};  // first: the PATHOBJ* handed out is the record's address
  std::vector<PathFigure> figures;
  bool figureOpen = false;
  // Most points per PATHOBJ_bEnum record; SetPathRecordLimit keeps it at 1 or more.
  size_t recordLimit = 100;
  size_t nextFigure = 0, nextPoint = 0;  // enumeration position
};

engine::ObjectRegistry<EnginePath>& Paths() {
  static engine::ObjectRegistry<EnginePath> registry;
  return registry;
}

// Points are 28.4 fixed point with the low 4 bits as the fraction, so 32 is pixel 2 and 40 is not
// a whole pixel.
bool OnWholePixel(POINTFIX p) { return (p.x & 15) == 0 && (p.y & 15) == 0; }

// cCurves (lines in the path) and PO_ALL_INTEGERS are kept up to date point by point, so that
// a path of many points is built in linear time.
void CountLine(EnginePath& path) { ++path.obj.cCurves; }
void CountPoint(EnginePath& path, POINTFIX point) {
  // The flag is only ever cleared: one fractional point marks the whole path as non-integer for
  // good.
  if (!OnWholePixel(point)) path.obj.fl &= ~FLONG{PO_ALL_INTEGERS};
}

void StartFigure(EnginePath& path, POINTFIX point) {
  // A new figure holds just its first point and is open; any earlier open figure is left unclosed.
  path.figures.push_back(PathFigure{{point}, false});
  path.figureOpen = true;
  CountPoint(path, point);
}

}  // namespace

BOOL PathMoveTo(PATHOBJ* ppo, POINTFIX point) {
  EnginePath* path = Paths().Find(ppo);
  if (path == nullptr) return FALSE;
  try {
    StartFigure(*path, point);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

BOOL PathLineTo(PATHOBJ* ppo, POINTFIX point) {
  EnginePath* path = Paths().Find(ppo);
  if (path == nullptr) return FALSE;
  try {
    // With no open figure in an empty path, the point only starts a figure, and no line is
    // counted.
    if (!path->figureOpen) {
      // After a closed figure the next one starts where that one did.
      if (!path->figures.empty()) {
        StartFigure(*path, path->figures.back().points.front());
      } else {
        StartFigure(*path, point);
        return TRUE;
      }
    }
    path->figures.back().points.push_back(point);
  } catch (...) {
    return FALSE;
  }
  // Counted only after the push has succeeded, so a failed append leaves cCurves and the flag
  // unchanged.
  CountLine(*path);
  CountPoint(*path, point);
  return TRUE;
}

BOOL PathBezierTo(PATHOBJ* ppo, POINTFIX control1, POINTFIX control2, POINTFIX end) {
  EnginePath* path = Paths().Find(ppo);
  if (path == nullptr) return FALSE;
  // Makes sure a figure is open before its last point is read as the curve's start.
  if (!path->figureOpen) {
    if (!PathLineTo(ppo, path->figures.empty() ? end : path->figures.back().points.front())) return FALSE;
  }
  const POINTFIX start = path->figures.back().points.back();
  // Length of the control polygon in 28.4 units, which is at least the curve's length. It gives
  // one step per 32 units (2 pixels), clamped to 1 to 256 steps, so a polygon of 320 units gives
  // 10 lines.
  const double length = std::hypot(control1.x - start.x, control1.y - start.y) +
                        std::hypot(control2.x - control1.x, control2.y - control1.y) +
                        std::hypot(end.x - control2.x, end.y - control2.y);
  const int steps = std::clamp(static_cast<int>(std::ceil(length / 32.0)), 1, 256);  // about 2 pixels each
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1.0 - t;
    // Cubic Bernstein weights of start, control1, control2 and end.
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    // The last point is taken as end exactly, so rounding never moves the curve's end.
    const POINTFIX p =
        i == steps ? end
                   : POINTFIX{static_cast<FIX>(std::lround(a * start.x + b * control1.x + c * control2.x + d * end.x)),
                              static_cast<FIX>(std::lround(a * start.y + b * control1.y + c * control2.y + d * end.y))};
    // Each flattened point goes through PathLineTo, so the line count and the integer flag stay
    // current.
    if (!PathLineTo(ppo, p)) return FALSE;
  }
  return TRUE;
}

BOOL PathCloseFigure(PATHOBJ* ppo) {
  EnginePath* path = Paths().Find(ppo);
  if (path == nullptr || !path->figureOpen) return FALSE;
  path->figures.back().closed = true;
  path->figureOpen = false;
  // The closing line back to the first point counts only when the figure has more than one point.
  if (path->figures.back().points.size() > 1) CountLine(*path);
  return TRUE;
}

void SetPathRecordLimit(PATHOBJ* ppo, ULONG points) {
  // At least 1, so that enumeration always advances.
  if (EnginePath* path = Paths().Find(ppo)) path->recordLimit = std::max<ULONG>(points, 1);
}

namespace engine {
const std::vector<PathFigure>* PathFigures(const PATHOBJ* ppo) {
  const EnginePath* path = Paths().Find(ppo);
  return path ? &path->figures : nullptr;
}
}  // namespace engine

}  // namespace vdplatform

PATHOBJ* EngCreatePath() {
  try {
    auto* path = new vdplatform::EnginePath;
    // Starts as all-integer; the first fractional point clears the flag.
    path->obj.fl = PO_ALL_INTEGERS;
    vdplatform::Paths().Add(path);
    return &path->obj;
  } catch (...) {
    return nullptr;
  }
}

void EngDeletePath(PATHOBJ* ppo) {
  vdplatform::EnginePath* path = vdplatform::Paths().Find(ppo);
  // Only a registered path whose Remove succeeds is freed, and only once.
  if (path != nullptr && vdplatform::Paths().Remove(path)) delete path;
}

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (vdplatform::EnginePath* path = vdplatform::Paths().Find(ppo)) path->nextFigure = path->nextPoint = 0;
}

BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  vdplatform::EnginePath* path = vdplatform::Paths().Find(ppo);
  // A null ppd returns FALSE at once. Otherwise the record is cleared before the path is checked,
  // so an unknown path yields an empty record.
  if (ppd == nullptr) return FALSE;
  *ppd = PATHDATA{0, 0, nullptr};
  if (path == nullptr) return FALSE;
  // Figures without points are skipped, both here and after the record is filled.
  auto& figures = path->figures;
  while (path->nextFigure < figures.size() && figures[path->nextFigure].points.empty()) ++path->nextFigure;
  if (path->nextFigure >= figures.size()) return FALSE;
  vdplatform::PathFigure& figure = figures[path->nextFigure];
  const size_t first = path->nextPoint;
  // A figure of 250 points with a limit of 100 comes out as records of 100, 100 and 50 points.
  // Only the first has PD_BEGINSUBPATH and PD_RESETSTYLE; only the last has PD_ENDSUBPATH and, for
  // a closed figure, PD_CLOSEFIGURE.
  const size_t count = std::min(path->recordLimit, figure.points.size() - first);
  // Points into the figure's own vector, so adding points to the path can move this storage.
  ppd->pptfx = figure.points.data() + first;
  ppd->count = static_cast<ULONG>(count);
  if (first == 0) ppd->flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
  path->nextPoint += count;
  if (path->nextPoint == figure.points.size()) {
    ppd->flags |= PD_ENDSUBPATH;
    if (figure.closed) ppd->flags |= PD_CLOSEFIGURE;
    ++path->nextFigure;
    path->nextPoint = 0;
  }
  while (path->nextFigure < figures.size() && figures[path->nextFigure].points.empty()) ++path->nextFigure;
  // TRUE while another record follows; the last record comes with FALSE.
  return path->nextFigure < figures.size() ? TRUE : FALSE;
}

// The smallest rectangle holding every point; all zero for a path without points or one the engine
// did not make.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  if (prectfx == nullptr) return;
  *prectfx = RECTFX{0, 0, 0, 0};
  const auto* figures = vdplatform::engine::PathFigures(ppo);
  if (figures == nullptr) return;
  bool any = false;
  for (const auto& figure : *figures) {
    for (const POINTFIX& p : figure.points) {
      if (!any) {
        *prectfx = RECTFX{p.x, p.y, p.x, p.y};
        any = true;
      }
      prectfx->xLeft = std::min(prectfx->xLeft, p.x);
      prectfx->yTop = std::min(prectfx->yTop, p.y);
      prectfx->xRight = std::max(prectfx->xRight, p.x);
      prectfx->yBottom = std::max(prectfx->yBottom, p.y);
    }
  }
}
