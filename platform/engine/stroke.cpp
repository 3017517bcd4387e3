// EngStrokePath and EngStrokeAndFillPath.
#include "platform/engine/stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/engine/clip.h"
#include "platform/engine/device.h"
#include "platform/engine/fill.h"
#include "platform/engine/paint.h"
#include "platform/engine/path.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rop.h"
#include "platform/engine/surface.h"

namespace {

using vdplatform::PointD;
using vdplatform::engine::BrushPainter;

// Most entries of a style array the engine follows; longer arrays are cut.
constexpr ULONG kMaxStyleEntries = 64;
// How far short of a dash boundary a summed position still counts as past it.
constexpr double kBoundarySlack = 1e-9;

// The dash pattern of a styled line: entry lengths, in the units the caller advances by.
class Dashes {
 public:
  Dashes() = default;
  Dashes(std::vector<double> entries, bool startWithGap) : entries_(std::move(entries)), startGap_(startWithGap) {
    for (double e : entries_) period_ += e;
    if (!(period_ > 0) || !std::isfinite(period_)) entries_.clear();
  }
  bool active() const { return !entries_.empty(); }
  // Whether position `at` (from the start of the pattern) lies in a dash.
  bool DashAt(double at) const {
    double offset = std::fmod(at, period_);
    if (offset < 0) offset += period_;
    for (size_t i = 0; i < entries_.size(); ++i) {
      // Positions summed from fractional steps (a third of a unit) land a hair short of an
      // entry's end; within that hair they belong to the next entry.
      if (offset < entries_[i] - kBoundarySlack) return ((i & 1) == 0) != startGap_;
      offset -= entries_[i];
    }
    return !startGap_;  // at the end of the period: the first entry begins again
  }
  // The next entry boundary after position `at`.
  double NextBoundary(double at) const {
    const double cycles = std::floor(at / period_);
    double edge = cycles * period_;
    for (int round = 0; round < 2; ++round) {
      for (double e : entries_) {
        edge += e;
        if (edge > at) return edge;
      }
    }
    return at + period_;
  }

 private:
  std::vector<double> entries_;
  bool startGap_ = false;
  double period_ = 0;
};

Dashes StyleOf(const LINEATTRS* attrs, bool geometric) {
  if (attrs == nullptr) return Dashes();
  if (attrs->fl & LA_ALTERNATE) return geometric ? Dashes() : Dashes({1, 1}, false);
  if (!(attrs->fl & LA_STYLED) || attrs->pstyle == nullptr || attrs->cstyle == 0) return Dashes();
  std::vector<double> entries;
  for (ULONG i = 0; i < std::min(attrs->cstyle, kMaxStyleEntries); ++i) {
    const double value = geometric ? attrs->pstyle[i].e : attrs->pstyle[i].l;
    entries.push_back(std::isfinite(value) && value > 0 ? value : 0);
  }
  return Dashes(std::move(entries), (attrs->fl & LA_STARTGAP) != 0);
}

LONG FixToPixel(FIX v) { return (v + 8) >> 4; }

// a / b rounded to the nearest integer, halves upwards (b > 0).
LONGLONG RoundDiv(LONGLONG a, LONGLONG b) {
  const LONGLONG n = 2 * a + b, d = 2 * b;
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Cosmetic lines: one pixel per step along the major axis, the style advancing by the device's
// style step for that axis. Only steps whose major coordinate lies on the surface are drawn, so
// a line reaching far off the surface costs little more than its visible part.
class CosmeticPen {
 public:
  CosmeticPen(BrushPainter& painter, Dashes dashes, double xStep, double yStep, SIZEL surface)
      : painter_(painter), dashes_(std::move(dashes)), xStep_(xStep), yStep_(yStep), surface_(surface) {}
  void ResetStyle() { position_ = 0; }
  // Pixels from `a` up to `b`, without b's own pixel.
  void Segment(POINTL a, POINTL b) {
    const LONGLONG dx = static_cast<LONGLONG>(b.x) - a.x, dy = static_cast<LONGLONG>(b.y) - a.y;
    const bool xMajor = std::llabs(dx) > std::llabs(dy);
    const LONGLONG length = xMajor ? std::llabs(dx) : std::llabs(dy);
    const double step = xMajor ? xStep_ : yStep_;
    // The steps k whose major coordinate start +- k lies in [0, extent).
    const LONGLONG start = xMajor ? a.x : a.y;
    const LONGLONG extent = xMajor ? surface_.cx : surface_.cy;
    const bool forward = (xMajor ? dx : dy) > 0;
    LONGLONG first = forward ? std::max<LONGLONG>(0, -start) : std::max<LONGLONG>(0, start - (extent - 1));
    LONGLONG last = forward ? std::min(length, extent - start) : std::min(length, start + 1);
    if (last < first) last = first;
    auto draw = [&](LONGLONG k) {
      const LONGLONG x = xMajor ? a.x + (dx > 0 ? k : -k) : a.x + RoundDiv(k * dx, length);
      const LONGLONG y = xMajor ? a.y + RoundDiv(k * dy, length) : a.y + (dy > 0 ? k : -k);
      painter_.Pixel(static_cast<LONG>(x), static_cast<LONG>(y));
    };
    if (!dashes_.active()) {
      for (LONGLONG k = first; k < last; ++k) draw(k);
      return;
    }
    // The style advances step by step over the hidden pixels too, exactly as over the drawn.
    for (LONGLONG k = 0; k < length; ++k) {
      if (k >= first && k < last && dashes_.DashAt(position_)) draw(k);
      position_ += step;
    }
  }

 private:
  BrushPainter& painter_;
  Dashes dashes_;
  double xStep_, yStep_;
  SIZEL surface_;
  double position_ = 0;
};

void StrokeCosmetic(BrushPainter& painter, const std::vector<vdplatform::PathFigure>& figures, const LINEATTRS* attrs,
                    const SURFOBJ* pso) {
  double xStep = 1, yStep = 1;
  if (const vdplatform::EngineDevice* device = vdplatform::DeviceFromHandle(pso->hdev)) {
    const GDIINFO& info = device->gdiInfo;
    if (info.denStyleStep > 0 && info.xStyleStep > 0 && info.yStyleStep > 0) {
      xStep = static_cast<double>(info.xStyleStep) / info.denStyleStep;
      yStep = static_cast<double>(info.yStyleStep) / info.denStyleStep;
    }
  }
  CosmeticPen pen(painter, StyleOf(attrs, false), xStep, yStep, pso->sizlBitmap);
  for (const auto& figure : figures) {
    pen.ResetStyle();
    const auto& points = figure.points;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      pen.Segment(POINTL{FixToPixel(points[i].x), FixToPixel(points[i].y)},
                  POINTL{FixToPixel(points[i + 1].x), FixToPixel(points[i + 1].y)});
    }
    if (figure.closed && points.size() > 1) {
      pen.Segment(POINTL{FixToPixel(points.back().x), FixToPixel(points.back().y)},
                  POINTL{FixToPixel(points.front().x), FixToPixel(points.front().y)});
    }
  }
}

// Geometric lines are built as polygons (segment bodies, joins, ends), all turned the same way
// round, so that filling them by the winding rule paints their union once.
class WideOutline {
 public:
  WideOutline(double width, ULONG join, ULONG endCap, double miterLimit)
      : half_(width / 2), join_(join), endCap_(endCap), miterLimit_(miterLimit) {}

  void AddPolyline(std::vector<PointD> points, bool closed) {
    points.erase(std::unique(points.begin(), points.end(),
                             [](const PointD& a, const PointD& b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (closed && points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y) {
      points.pop_back();
    }
    if (points.size() == 1) {
      if (endCap_ == ENDCAP_ROUND && !closed) AddCircle(points[0]);
      return;
    }
    if (points.size() < 2) return;
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
      PointD a = points[i], b = points[(i + 1) % points.size()];
      const PointD u = Unit(a, b);
      if (!closed && endCap_ == ENDCAP_SQUARE) {
        if (i == 0) a = PointD{a.x - u.x * half_, a.y - u.y * half_};
        if (i + 1 == segments) b = PointD{b.x + u.x * half_, b.y + u.y * half_};
      }
      const PointD n{-u.y * half_, u.x * half_};
      Add({{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}});
    }
    for (size_t i = closed ? 0 : 1; i < (closed ? points.size() : points.size() - 1); ++i) {
      const PointD& previous = points[(i + points.size() - 1) % points.size()];
      AddJoin(Unit(previous, points[i]), points[i], Unit(points[i], points[(i + 1) % points.size()]));
    }
    if (!closed && endCap_ == ENDCAP_ROUND) {
      AddCircle(points.front());
      AddCircle(points.back());
    }
  }

  const std::vector<std::vector<PointD>>& polygons() const { return polygons_; }

 private:
  static PointD Unit(const PointD& a, const PointD& b) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    return PointD{(b.x - a.x) / length, (b.y - a.y) / length};
  }

  void Add(std::vector<PointD> polygon) {
    double area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const PointD& p = polygon[i];
      const PointD& q = polygon[(i + 1) % polygon.size()];
      area += p.x * q.y - q.x * p.y;
    }
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) std::reverse(polygon.begin(), polygon.end());
    polygons_.push_back(std::move(polygon));
  }

  void AddCircle(const PointD& centre) {
    const int count = std::clamp(static_cast<int>(std::ceil(4 * half_)), 8, 256);
    std::vector<PointD> circle;
    for (int i = 0; i < count; ++i) {
      const double angle = 2 * std::numbers::pi * i / count;
      circle.push_back(PointD{centre.x + half_ * std::cos(angle), centre.y + half_ * std::sin(angle)});
    }
    Add(std::move(circle));
  }

  void AddJoin(const PointD& before, const PointD& vertex, const PointD& after) {
    const double cross = before.x * after.y - before.y * after.x;
    const double dot = before.x * after.x + before.y * after.y;
    if (cross == 0 && dot > 0) return;  // straight on
    if (join_ == JOIN_ROUND) {
      AddCircle(vertex);
      return;
    }
    if (cross == 0) return;                  // turning back: no outer corner to fill
    const double side = cross > 0 ? -1 : 1;  // the outer side of the turn, along the normals
    const PointD n1{-before.y * half_ * side, before.x * half_ * side};
    const PointD n2{-after.y * half_ * side, after.x * half_ * side};
    const PointD c1{vertex.x + n1.x, vertex.y + n1.y}, c2{vertex.x + n2.x, vertex.y + n2.y};
    const double normalDot = (n1.x * n2.x + n1.y * n2.y) / (half_ * half_);
    // Mitre length over line width: 1 / cos of half the angle between the normals.
    const double ratio = std::sqrt(2.0 / (1.0 + normalDot));
    if (join_ == JOIN_MITER && ratio <= miterLimit_) {
      const PointD tip{vertex.x + (n1.x + n2.x) / (1 + normalDot), vertex.y + (n1.y + n2.y) / (1 + normalDot)};
      Add({vertex, c1, tip, c2});
    } else {
      Add({vertex, c1, c2});
    }
  }

  double half_;
  ULONG join_, endCap_;
  double miterLimit_;
  std::vector<std::vector<PointD>> polygons_;
};

// The dashes of one figure as separate open polylines, measured along the figure.
std::vector<std::vector<PointD>> DashPieces(const std::vector<PointD>& points, const Dashes& dashes) {
  std::vector<std::vector<PointD>> pieces;
  double travelled = 0;
  std::vector<PointD> current;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const PointD a = points[i], b = points[i + 1];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0) continue;
    double at = 0;
    while (at < length) {
      const double next = std::min(length, dashes.NextBoundary(travelled + at) - travelled);
      const PointD from{a.x + (b.x - a.x) * at / length, a.y + (b.y - a.y) * at / length};
      const PointD to{a.x + (b.x - a.x) * next / length, a.y + (b.y - a.y) * next / length};
      if (dashes.DashAt(travelled + (at + next) / 2)) {
        if (current.empty()) current.push_back(from);
        current.push_back(to);
      } else if (!current.empty()) {
        pieces.push_back(std::move(current));
        current.clear();
      }
      if (next <= at) break;  // no progress possible (degenerate pattern)
      at = next;
    }
    travelled += length;
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

void StrokeGeometric(BrushPainter& painter, const std::vector<vdplatform::PathFigure>& figures, const LINEATTRS& attrs,
                     const SURFOBJ* pso) {
  const double miterLimit = std::isfinite(attrs.eMiterLimit) && attrs.eMiterLimit >= 1 ? attrs.eMiterLimit : 10.0;
  WideOutline outline(attrs.elWidth.e, attrs.iJoin, attrs.iEndCap, miterLimit);
  const Dashes dashes = StyleOf(&attrs, true);
  for (const auto& figure : figures) {
    std::vector<PointD> points;
    for (const POINTFIX& p : figure.points) points.push_back(PointD{p.x / 16.0, p.y / 16.0});
    if (!dashes.active()) {
      outline.AddPolyline(points, figure.closed);
      continue;
    }
    if (figure.closed && !points.empty()) points.push_back(points.front());
    for (auto& piece : DashPieces(points, dashes)) outline.AddPolyline(std::move(piece), false);
  }
  for (const auto& span : vdplatform::PolygonSpans(outline.polygons(), true, 0, pso->sizlBitmap.cy)) {
    painter.Span(span.y, span.left, span.right);
  }
}

}  // namespace

BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* /*pxo*/, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  using namespace vdplatform::engine;
  const auto* figures = PathFigures(ppo);
  if (vdplatform::SurfaceFromObject(pso) == nullptr || !IsDrawable(pso) || figures == nullptr) return FALSE;
  try {
    BrushPainter painter(pso, ClipRectangles(pco, SurfaceBounds(pso)), pbo, pptlBrushOrg, Rop3FromMix(mix & 0xFF));
    if (!painter.valid()) return FALSE;
    const bool geometric = plineattrs != nullptr && (plineattrs->fl & LA_GEOMETRIC) &&
                           std::isfinite(plineattrs->elWidth.e) && plineattrs->elWidth.e > 0;
    if (geometric) {
      StrokeGeometric(painter, *figures, *plineattrs, pso);
    } else {
      StrokeCosmetic(painter, *figures, plineattrs, pso);
    }
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  const BOOL filled = EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions);
  const BOOL stroked = EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
  return filled && stroked;
}
