// Shared parts of the drawing calls: per-call clips and brushes, polygon fills with the
// fallback for targets that refuse path fills, and strokes.
#include "platform/gdi/draw.h"

#include <algorithm>

#include "platform/engine/clip.h"
#include "platform/engine/fill.h"
#include "platform/engine/palette.h"
#include "platform/engine/path.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/rop.h"
#include "platform/engine/region.h"
#include "platform/engine/surface.h"
#include "platform/engine/xlate.h"
#include "platform/gdi/region.h"

namespace vdplatform::gdi {
namespace {

// Gives the whole bitmap of the target as a rectangle from (0, 0) with exclusive right and bottom;
// with no surface the rectangle is empty, so any clip built from it allows nothing.
RECTL SurfaceRect(DcTarget& target) {
  SURFOBJ* so = target.Surface();
  return so ? RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy} : RECTL{0, 0, 0, 0};
}

// Intersects each rectangle with `area` and keeps only the non-empty parts, in input order;
// nothing is merged, so overlapping inputs stay overlapping.
std::vector<RECTL> LimitTo(const std::vector<RECTL>& rects, const RECTL& area) {
  std::vector<RECTL> out;
  for (const RECTL& r : rects) {
    const RECTL part = engine::Intersect(r, area);
    if (!engine::IsEmpty(part)) out.push_back(part);
  }
  return out;
}

// A path of the figures (`centred`: moved half a pixel, so that geometric strokes, which the
// engine takes through pixel corners, run through pixel centres).
PATHOBJ* MakePath(const std::vector<DcPathFigure>& figures, bool closeAll, bool centred) {
  PATHOBJ* path = EngCreatePath();
  if (path == nullptr) return nullptr;
  // 8 is half of the 16 units a pixel has in 28.4 fixed point.
  const FIX shift = centred ? 8 : 0;
  for (const DcPathFigure& figure : figures) {
    const auto& points = figure.points;
    // An empty figure adds nothing; every other one starts a new sub-path with a move, so
    // consecutive figures are never joined by a line.
    if (points.empty()) continue;
    PathMoveTo(path, POINTFIX{points[0].x + shift, points[0].y + shift});
    for (size_t i = 1; i < points.size(); ++i) PathLineTo(path, POINTFIX{points[i].x + shift, points[i].y + shift});
    // The figure's own flag counts when closeAll is false, as for strokes; fills pass true so
    // every polygon is closed.
    if (closeAll || figure.closed) PathCloseFigure(path);
  }
  return path;
}

// Pairs each point list with the same closed flag; Points below does the reverse and drops the
// flags.
std::vector<DcPathFigure> Figures(const std::vector<Figure>& figures, bool closed) {
  std::vector<DcPathFigure> out;
  for (const Figure& figure : figures) out.push_back(DcPathFigure{figure, closed});
  return out;
}

std::vector<Figure> Points(const std::vector<DcPathFigure>& figures) {
  std::vector<Figure> out;
  for (const DcPathFigure& figure : figures) out.push_back(figure.points);
  return out;
}

// Whole pixels around the figures, `margin` pixels wider on each side.
RECTL PointBounds(const std::vector<Figure>& figures, LONG margin) {
  bool any = false;
  RECTL b{0, 0, 0, 0};
  for (const Figure& figure : figures) {
    for (const POINTFIX& p : figure) {
      // x0/y0 round down and x1/y1 round up to whole pixels. Example: p.x = 35 (2.1875 px) gives
      // x0 = 2 and x1 = 3; p.x = 32 (exactly pixel 2) gives 2 for both.
      const LONG x0 = p.x >> 4, y0 = p.y >> 4, x1 = (p.x + 15) >> 4, y1 = (p.y + 15) >> 4;
      // The first point seeds the box, so the zero initial box is not merged in; with no points at
      // all the result is the box around (0, 0).
      if (!any) {
        b = RECTL{x0, y0, x1, y1};
        any = true;
      }
      b = RECTL{std::min(b.left, x0), std::min(b.top, y0), std::max(b.right, x1), std::max(b.bottom, y1)};
    }
  }
  // The extra 1 makes right and bottom exclusive so the last pixel is inside: a single point at
  // pixel (2, 3) with margin 0 gives {2, 3, 3, 4}.
  return RECTL{b.left - margin, b.top - margin, b.right + margin + 1, b.bottom + margin + 1};
}

// The pixels inside the polygons (device) as banded rectangles.
std::vector<RECTL> PolygonRects(const std::vector<Figure>& polygons, bool winding) {
  std::vector<std::vector<PointD>> shapes;
  for (const Figure& polygon : polygons) {
    std::vector<PointD> shape;
    // 28.4 to pixel units as doubles, so fractional positions survive: 40 becomes 2.5.
    for (const POINTFIX& p : polygon) shape.push_back(PointD{p.x / 16.0, p.y / 16.0});
    shapes.push_back(std::move(shape));
  }
  std::vector<RECTL> rects;
  // Each span is one row from left to exclusive right and becomes a one-row rectangle; the rows go
  // through NormalizeRegion before they are returned.
  for (const PixelSpan& span : PolygonSpans(shapes, winding))
    rects.push_back(RECTL{span.left, span.y, span.right, span.y + 1});
  return NormalizeRegion(rects);
}

// One fill pass with a made brush: the path on the target, else its inside as a clip region.
BOOL FillPass(DeviceContext& dc, const std::vector<Figure>& polygons, const RECTL& bounds, bool winding,
              BRUSHOBJ* brush, MIX mix) {
  CallClip clip;
  // Make reports false when the bounds miss the clip and also when the clip object cannot be made;
  // both count as done with nothing drawn.
  if (!clip.Make(dc, bounds)) return TRUE;
  SURFOBJ* so = dc.target->Surface();
  POINTL origin{dc.state.brushOrigin.x, dc.state.brushOrigin.y};
  // Every figure is closed and none is shifted, so the fill follows the polygon edges as given.
  PATHOBJ* path = MakePath(Figures(polygons, true), true, false);
  if (path == nullptr) return FALSE;
  BOOL done =
      dc.target->FillPath(so, path, clip.get(), brush, &origin, mix, winding ? FP_WINDINGMODE : FP_ALTERNATEMODE);
  EngDeletePath(path);
  if (done) return TRUE;
  // The target refused the path: paint the inside as a region, as rectangles if need be.
  std::vector<RECTL> inside = CombineRects(PolygonRects(polygons, winding), clip.rects(), RGN_AND);
  if (inside.empty()) return TRUE;
  CallClip region;
  // A second clip holds exactly those pixels; the first one still allows the whole bounds and
  // cannot stand in for it.
  if (!region.MakeFrom(inside, BoundsOf(inside))) return FALSE;
  if (dc.target->Paint(so, region.get(), brush, &origin, mix)) return TRUE;
  RECTL target = BoundsOf(inside);
  // Only the low byte of the mix becomes a ROP3; Rop4Of repeats it in both bytes, so foreground
  // and background operations are the same.
  const ULONG rop3 = engine::Rop3FromMix(mix & 0xFF);
  // The target rectangle is the bounding box of the inside; the region clip keeps the blit to the
  // inside's own pixels.
  return dc.target->BitBlt(so, nullptr, nullptr, region.get(), nullptr, &target, nullptr, nullptr, brush, &origin,
                           Rop4Of(rop3));
}

}  // namespace

Figure FigureOf(const std::vector<POINT>& points) {
  Figure figure;
  figure.reserve(points.size());
  // Whole pixels to 28.4: pixel 3 becomes 48.
  for (const POINT& p : points) figure.push_back(POINTFIX{p.x * 16, p.y * 16});
  return figure;
}

CallClip::~CallClip() {
  // Only a clip that Make or MakeFrom created is freed; a CallClip never made holds none.
  if (clip_ != nullptr) EngDeleteClip(clip_);
}

bool CallClip::Make(DeviceContext& dc, const RECTL& rawBounds, const std::vector<RECTL>* extra) {
  const RECTL bounds = engine::Ordered(rawBounds);
  const RECTL surface = SurfaceRect(*dc.target);
  // Without a DC clip the whole surface is the region; with one, its rectangles are first cut to
  // the surface so nothing beyond the bitmap remains.
  std::vector<RECTL> region = dc.state.clip ? LimitTo(*dc.state.clip, surface) : std::vector<RECTL>{surface};
  if (extra != nullptr) region = CombineRects(region, *extra, RGN_AND);
  // Example: a 24x24 surface, no DC clip and bounds {-3, 0, 5, 5} give rects_ {0, 0, 5, 5}, which
  // differs from the bounds, so a region clip is set below; bounds {2, 2, 5, 5} give one rectangle
  // equal to them and a trivial clip.
  rects_ = LimitTo(region, bounds);
  if (rects_.empty()) return false;
  clip_ = EngCreateClip();
  if (clip_ == nullptr) return false;
  if (rects_.size() == 1 && rects_[0].left == bounds.left && rects_[0].top == bounds.top &&
      rects_[0].right == bounds.right && rects_[0].bottom == bounds.bottom) {
    // Nothing of the call lies outside the clip.
    clip_->iDComplexity = DC_TRIVIAL;
    clip_->rclBounds = bounds;
    return true;
  }
  // rects_ stays in the object, so rects() returns the same rectangles that were set here.
  return SetClipRegion(clip_, rects_.data(), static_cast<ULONG>(rects_.size())) != FALSE;
}

bool CallClip::MakeFrom(const std::vector<RECTL>& rects, const RECTL& bounds) {
  // Unlike Make, there is no trivial case: the clip is always a region of the given rectangles
  // limited to `bounds`.
  rects_ = LimitTo(rects, bounds);
  if (rects_.empty()) return false;
  clip_ = EngCreateClip();
  return clip_ != nullptr && SetClipRegion(clip_, rects_.data(), static_cast<ULONG>(rects_.size())) != FALSE;
}

CallBrush::~CallBrush() {
  // Freed in this order: the brush first, then the translation and the pattern surface it was made
  // with, the surface unlocked before it is deleted, then the palette. Each pointer may still be
  // null when a Make call stopped early.
  if (brush_ != nullptr) DeleteEngineBrush(brush_);
  if (xlate_ != nullptr) DeleteXlate(xlate_);
  if (patternObject_ != nullptr) EngUnlockSurface(patternObject_);
  if (pattern_ != nullptr) EngDeleteSurface(pattern_);
  if (patternPalette_ != nullptr) EngDeletePalette(patternPalette_);
}

bool CallBrush::MakeSolid(DcTarget& target, COLORREF color) {
  // Only the low 24 bits, the RGB part of the COLORREF, reach the target.
  brush_ = CreateEngineBrush(target.SolidBrush(color & 0xFFFFFF), target.Surface());
  return brush_ != nullptr;
}

bool CallBrush::MakePattern(DcTarget& target, LONG width, LONG height, const std::vector<COLORREF>& colors) {
  // The pattern as 24-bit colours, translated to the target's pixel values.
  pattern_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
  patternPalette_ = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  // An early return leaves whatever was made to the destructor.
  if (pattern_ == nullptr || patternPalette_ == nullptr) return false;
  // The surface stays locked after this call; the destructor unlocks it only after the brush that
  // refers to it is gone.
  patternObject_ = EngLockSurface(pattern_);
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      const COLORREF c = colors[static_cast<size_t>(y) * width + x];
      engine::WritePixel(patternObject_, x, y,
                         (static_cast<ULONG>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
  }
  // The translation maps these 24-bit values to the target's palette; the brush gets the pattern
  // together with this translation.
  xlate_ = CreateXlate(patternPalette_, target.Palette());
  if (xlate_ == nullptr) return false;
  BrushDescription description;
  description.reportSolid = false;
  description.pattern = patternObject_;
  description.patternXlate = xlate_;
  brush_ = CreateEngineBrush(description, target.Surface());
  return brush_ != nullptr;
}

bool CallBrush::MakeFromBrush(DcTarget& target, const BrushObject& brush, const DcState& state, HatchPart part) {
  try {
    switch (brush.style) {
      case BS_SOLID:
        return MakeSolid(target, brush.color);
      case BS_HATCHED: {
        // HatchRows gives eight row bytes for the hatch style, or null for a style it does not
        // know, which fails the brush.
        const BYTE* rows = HatchRows(brush.hatch);
        if (rows == nullptr) return false;
        std::vector<COLORREF> colors;
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            // Bit 7 of a row byte is its leftmost pixel: x = 0 tests bit 7 and x = 7 tests bit 0.
            const bool line = (rows[y] >> (7 - x)) & 1;
            switch (part) {
              case HatchPart::Both:
                colors.push_back(line ? brush.color : state.bkColor);
                break;
              // For an AND pass: black lines clear their pixels, white gaps keep the destination.
              case HatchPart::GapsMask:
                colors.push_back(line ? 0x000000 : 0xFFFFFF);
                break;
              // For an OR pass after the mask: black gaps add nothing, so only the lines change
              // the destination.
              case HatchPart::LinesOnly:
                colors.push_back(line ? brush.color : 0x000000);
                break;
              case HatchPart::LinesOnWhite:
                colors.push_back(line ? brush.color : 0xFFFFFF);
                break;
            }
          }
        }
        return MakePattern(target, 8, 8, colors);
      }
      case BS_PATTERN:
      case BS_DIBPATTERN:
      case BS_DIBPATTERNPT: {
        // An empty pattern fails; otherwise its width * height entries are used as the brush
        // object holds them.
        if (brush.pattern.empty()) return false;
        if (!brush.monochromePattern)
          return MakePattern(target, brush.patternWidth, brush.patternHeight, brush.pattern);
        std::vector<COLORREF> colors;
        // Each nonzero entry takes the background colour and each zero entry the text colour.
        for (COLORREF bit : brush.pattern) colors.push_back(bit ? state.bkColor : state.textColor);
        return MakePattern(target, brush.patternWidth, brush.patternHeight, colors);
      }
      default:
        return false;
    }
  } catch (...) {
    return false;
  }
}

BOOL FillPolygons(DeviceContext& dc, const std::vector<Figure>& polygons, bool winding) {
  const BrushObject* brush = Find<BrushObject>(dc.state.brush, OBJ_BRUSH);
  if (brush == nullptr) return FALSE;
  // A null brush or no polygons count as success with nothing drawn; a missing brush object fails.
  if (brush->style == BS_NULL || polygons.empty()) return TRUE;
  const RECTL bounds = PointBounds(polygons, 0);
  const MIX mix = MixOf(dc.state.rop2);
  // Only the plain copy mix takes two passes; a transparent hatch under any other mix takes the
  // single pass below, with its gaps in the background colour.
  if (brush->style == BS_HATCHED && dc.state.bkMode == TRANSPARENT && dc.state.rop2 == R2_COPYPEN) {
    // The gaps keep what is under them: clear the lines' pixels (AND), then add the lines (OR).
    CallBrush gaps, lines;
    if (!gaps.MakeFromBrush(*dc.target, *brush, dc.state, CallBrush::HatchPart::GapsMask) ||
        !lines.MakeFromBrush(*dc.target, *brush, dc.state, CallBrush::HatchPart::LinesOnly)) {
      return FALSE;
    }
    // Example: a blue line over green turns black after AND with black, then blue after OR with
    // blue; a gap over green stays green through AND with white and OR with black. The second pass
    // runs only if the first succeeds.
    return FillPass(dc, polygons, bounds, winding, gaps.get(), MixOf(R2_MASKPEN)) &&
           FillPass(dc, polygons, bounds, winding, lines.get(), MixOf(R2_MERGEPEN));
  }
  CallBrush made;
  if (!made.MakeFromBrush(*dc.target, *brush, dc.state)) return FALSE;
  return FillPass(dc, polygons, bounds, winding, made.get(), mix);
}

BOOL FillRectangle(DeviceContext& dc, const RECTL& rawRect, HBRUSH brushHandle, MIX mix) {
  const BrushObject* brush = Find<BrushObject>(brushHandle, OBJ_BRUSH);
  if (brush == nullptr) return FALSE;
  const RECTL rect = engine::Ordered(rawRect);
  if (brush->style == BS_NULL || engine::IsEmpty(rect)) return TRUE;
  SURFOBJ* so = dc.target->Surface();
  POINTL origin{dc.state.brushOrigin.x, dc.state.brushOrigin.y};
  CallClip clip;
  // As in FillPass, a false Make means nothing to draw and counts as success.
  if (!clip.Make(dc, rect)) return TRUE;
  RECTL target = rect;
  // Every blit uses the call's clip and the whole rectangle as target; only the brush and the mix
  // change. The mix's low byte becomes a ROP3 repeated in both ROP4 bytes.
  auto blit = [&](BRUSHOBJ* pbo, MIX m) {
    return dc.target->BitBlt(so, nullptr, nullptr, clip.get(), nullptr, &target, nullptr, nullptr, pbo, &origin,
                             Rop4Of(engine::Rop3FromMix(m & 0xFF)));
  };
  // The same mask-then-merge passes as FillPolygons, tested here against the mix argument instead
  // of the DC's ROP2.
  if (brush->style == BS_HATCHED && dc.state.bkMode == TRANSPARENT && (mix & 0xFF) == R2_COPYPEN) {
    CallBrush gaps, lines;
    if (!gaps.MakeFromBrush(*dc.target, *brush, dc.state, CallBrush::HatchPart::GapsMask) ||
        !lines.MakeFromBrush(*dc.target, *brush, dc.state, CallBrush::HatchPart::LinesOnly)) {
      return FALSE;
    }
    return blit(gaps.get(), R2_MASKPEN) && blit(lines.get(), R2_MERGEPEN);
  }
  CallBrush made;
  if (!made.MakeFromBrush(*dc.target, *brush, dc.state)) return FALSE;
  return blit(made.get(), mix);
}

BOOL StrokeFigures(DeviceContext& dc, const std::vector<Figure>& figures, bool closed) {
  return StrokeFigures(dc, Figures(figures, closed));
}

BOOL StrokeFigures(DeviceContext& dc, const std::vector<DcPathFigure>& figures) {
  // Plain and extended pens are both accepted; anything else fails.
  const PenObject* pen = Find<PenObject>(dc.state.pen, OBJ_PEN, OBJ_EXTPEN);
  if (pen == nullptr) return FALSE;
  if ((pen->style & PS_STYLE_MASK) == PS_NULL || figures.empty()) return TRUE;
  std::vector<FLOAT_LONG> styles;
  // `styles` is filled by LineAttributes and stays in scope until the stroke is done.
  LINEATTRS attrs = LineAttributes(*pen, styles);
  const bool geometric = (attrs.fl & LA_GEOMETRIC) != 0;
  // A geometric pen reaches past its points by about its width, so the bounds grow by width + 2
  // pixels: width 3 gives a margin of 5. A cosmetic pen needs only 1.
  const LONG margin = geometric ? pen->width + 2 : 1;
  CallClip clip;
  if (!clip.Make(dc, PointBounds(Points(figures), margin))) return TRUE;
  CallBrush brush;
  if (!brush.MakeSolid(*dc.target, pen->color)) return FALSE;
  // The figures' own closed flags are kept; only geometric strokes move to pixel centres.
  PATHOBJ* path = MakePath(figures, false, geometric);
  if (path == nullptr) return FALSE;
  POINTL origin{dc.state.brushOrigin.x, dc.state.brushOrigin.y};
  // An all-zero transform is handed to the target.
  XFORMOBJ transform{};
  const BOOL done = dc.target->StrokePath(dc.target->Surface(), path, clip.get(), &transform, brush.get(), &origin,
                                          &attrs, MixOf(dc.state.rop2));
  EngDeletePath(path);
  return done;
}

BOOL StrokeAndFillFigures(DeviceContext& dc, const std::vector<DcPathFigure>& figures, bool winding) {
  const PenObject* pen = Find<PenObject>(dc.state.pen, OBJ_PEN, OBJ_EXTPEN);
  const BrushObject* brush = Find<BrushObject>(dc.state.brush, OBJ_BRUSH);
  if (pen == nullptr || brush == nullptr) return FALSE;
  const bool hollow = brush->style == BS_NULL;
  const bool penless = (pen->style & PS_STYLE_MASK) == PS_NULL;
  // Transparent hatches need the two-pass fill, so only other brushes, or any brush in opaque
  // mode, can share one call with the stroke.
  const bool plainBrush = brush->style != BS_HATCHED || dc.state.bkMode == OPAQUE;
  const bool cosmetic = pen->width <= 1 && (pen->style & PS_TYPE_MASK) != PS_GEOMETRIC;
  if (!hollow && !penless && plainBrush && cosmetic && !figures.empty()) {
    // One call for both; a geometric pen runs through pixel centres and the fill through
    // pixel corners, so those are drawn as two calls.
    std::vector<FLOAT_LONG> styles;
    LINEATTRS attrs = LineAttributes(*pen, styles);
    CallClip clip;
    // Margin 1 as for cosmetic strokes, the only pens that reach this branch.
    if (!clip.Make(dc, PointBounds(Points(figures), 1))) return TRUE;
    CallBrush stroke, fill;
    if (!stroke.MakeSolid(*dc.target, pen->color) || !fill.MakeFromBrush(*dc.target, *brush, dc.state)) return FALSE;
    // Every figure is closed here, as the fill needs, and none is shifted.
    PATHOBJ* path = MakePath(figures, true, false);
    if (path == nullptr) return FALSE;
    POINTL origin{dc.state.brushOrigin.x, dc.state.brushOrigin.y};
    XFORMOBJ transform{};
    const BOOL done = dc.target->StrokeAndFillPath(dc.target->Surface(), path, clip.get(), &transform, stroke.get(),
                                                   &attrs, fill.get(), &origin, MixOf(dc.state.rop2),
                                                   winding ? FP_WINDINGMODE : FP_ALTERNATEMODE);
    EngDeletePath(path);
    // A refusal falls through to the separate fill and stroke below.
    if (done) return TRUE;
  }
  // The fallback closes every figure so the stroke outlines the same shapes the fill covers. An
  // empty list, a null brush or a null pen each make the matching call succeed without drawing.
  std::vector<DcPathFigure> closed = figures;
  for (DcPathFigure& figure : closed) figure.closed = true;
  // Fill first, then stroke, so the outline lands over the fill's edge pixels.
  if (!FillPolygons(dc, Points(closed), winding)) return FALSE;
  return StrokeFigures(dc, closed);
}

bool Recording(const DeviceContext& dc) { return dc.path.recording; }

void RecordFigure(DeviceContext& dc, const Figure& figure, bool closed, bool continues) {
  auto& figures = dc.path.figures;
  // Only an open figure with points can be continued; otherwise the new points start a figure of
  // their own.
  if (continues && !figures.empty() && !figures.back().closed && !figures.back().points.empty()) {
    // Continue the open figure: its last point is where the new part starts.
    figures.back().points.insert(figures.back().points.end(), figure.begin() + (figure.empty() ? 0 : 1), figure.end());
    return;
  }
  // A figure of fewer than two points, such as the one a lone MoveToEx leaves, is dropped before a
  // new one starts, so it never reaches the path.
  if (!figures.empty() && figures.back().points.size() < 2) figures.pop_back();  // a lone MoveToEx
  figures.push_back(DcPathFigure{figure, closed});
}

}  // namespace vdplatform::gdi
