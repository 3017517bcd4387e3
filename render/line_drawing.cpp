// DrvStrokePath, DrvFillPath, DrvStrokeAndFillPath and the line drawing into the planes.
#include "render/line_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/fill.h"
#include "platform/engine/path.h"
#include "platform/engine/stroke.h"
#include "render/band_drawing.h"
#include "render/blit_dispatch.h"
#include "render/hooks.h"
#include "render/imposition.h"
#include "render/ink_codes.h"

namespace vdrender {
namespace {

// Both bytes of the mix are 11 (R2_NOP), so the stroke succeeds without touching the page.
constexpr MIX kMixNop = 0x0B0B;
constexpr WORD kDetailBoldLines = 0x08;

LONGLONG FloorDiv(LONGLONG n, LONGLONG d) {
  LONGLONG q = n / d;
  // C++ division truncates toward zero, so a nonzero remainder with mixed signs steps the quotient
  // down one. For example, -7 / 2 gives -3, corrected to -4.
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

// The clip is half-open. The tile repeats from the page origin: row y mod cyTile, byte (x / 8) mod
// row length. Its bit becomes a full 0xFF or 0x00 source byte, and without a tile the source is 0.
// ApplyInkCode combines whole bytes, but only the pixel's bit is stored back.
void SetPixel(const PagePlanes& planes, LONG x, LONG y, const RECTL& clip, const LinePen& pen) {
  if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  for (int k = 0; k < PLANE_COUNT; ++k) {
    BYTE* plane = planes.plane[k];
    if (plane == nullptr) continue;
    const BYTE* tile = pen.brush != nullptr ? BrushTile(*pen.brush, k) : nullptr;
    uint8_t s = 0;
    if (tile != nullptr) {
      const LONG rowBytes = pen.brush->cbTileRow[k];
      const BYTE* row = tile + static_cast<size_t>(y % pen.brush->cyTile[k]) * rowBytes;
      s = (row[(x / 8) % rowBytes] & bit) ? 0xFF : 0x00;
    }
    BYTE& d = plane[static_cast<size_t>(y) * planes.rowBytes + x / 8];
    const uint8_t result = ApplyInkCode(pen.code, s, d);
    d = static_cast<BYTE>((d & ~bit) | (result & bit));
  }
}

// The pixel with its copies: bold lines one pixel across the major axis (up for x-major lines,
// left for y-major ones; row or column 0 gets its copy on 1), and in 600 x 1200 mode the
// neighbouring raster row (two more rows with bold).
void PlotWithCopies(const PagePlanes& planes, LONG x, LONG y, bool xMajor, bool horizontal, bool vertical,
                    const RECTL& clip, const LinePen& pen) {
  if (pen.width > 1) {
    // In 600 x 1200 mode the copies of an x-major line lie two raster rows apart, and each also
    // covers the row below it.
    const LONG step = (xMajor && pen.rows1200) ? 2 : 1;
    // The offsets run from -(w-1)/2 to w/2. A width of 5 gives -2..2, and a width of 4 gives
    // -1..2.
    for (LONG k = -(pen.width - 1) / 2; k <= pen.width / 2; ++k) {
      const LONG cx = xMajor ? x : x + k, cy = xMajor ? y + k * step : y;
      SetPixel(planes, cx, cy, clip, pen);
      if (pen.rows1200) SetPixel(planes, cx, cy + 1, clip, pen);
    }
    return;
  }
  SetPixel(planes, x, y, clip, pen);
  // In 600 x 1200 mode the pixel covers two raster rows, and bold adds two more below.
  if (pen.rows1200) {
    SetPixel(planes, x, y + 1, clip, pen);
    if (pen.bold) {
      SetPixel(planes, x, y + 2, clip, pen);
      SetPixel(planes, x, y + 3, clip, pen);
    }
    return;
  }
  if (!pen.bold) return;
  if (xMajor) {
    SetPixel(planes, x, (horizontal && y == 0) ? 1 : y - 1, clip, pen);
  } else {
    SetPixel(planes, (vertical && x == 0) ? 1 : x - 1, y, clip, pen);
  }
}

// The smallest L with L x L >= v.
LONGLONG CeilSqrt(LONGLONG v) {
  // The step doubles while r + 2 × step still squares below v, then r advances by that step. For v
  // = 10, r goes 0 → 2 → 3 → 4, and it stops because 16 ≥ 10.
  LONGLONG r = 0;
  while (r * r < v) {
    LONGLONG step = 1;
    while ((r + step * 2) * (r + step * 2) < v) step *= 2;
    r += step;
  }
  return r;
}

}  // namespace

LONG MinorAt(LONG a0, LONG b0, LONG a1, LONG b1, LONG m) {
  // When both ends share a major position, the start's minor coordinate is used.
  if (a1 == a0) return b0;
  const LONGLONG da = static_cast<LONGLONG>(a1) - a0, db = static_cast<LONGLONG>(b1) - b0;
  // The result is b0 + (m - a0) × db / da, rounded half up by adding da / 2 × 2 before the floor
  // division. For (0,0)..(3,1): m = 1 gives 5 / 6 → 0, and m = 2 gives 7 / 6 → 1.
  const LONGLONG num = 2 * (static_cast<LONGLONG>(m) - a0) * db + da;
  return static_cast<LONG>(b0 + FloorDiv(num, 2 * da));
}

void DrawLine(const PagePlanes& planes, POINTL from, POINTL to, const RECTL& clip, const LinePen& pen,
              const LineStyle& style, DashState& dash) {
  const LONGLONG dx = static_cast<LONGLONG>(to.x) - from.x, dy = static_cast<LONGLONG>(to.y) - from.y;
  // A zero-length segment draws nothing and leaves the dash state alone.
  if (dx == 0 && dy == 0) return;
  const RECTL box = IntersectRect(clip, planes.bounds);
  // Raster rows are half as tall in 600 x 1200 mode, so a line stays x-major until |dy| reaches
  // 2|dx|. With dx = 10 and dy = 15, the line is x-major there and y-major otherwise.
  const bool xMajor = pen.rows1200 ? std::llabs(dy) < 2 * std::llabs(dx) : std::llabs(dy) < std::llabs(dx);
  // (major, minor) of both ends, along increasing major.
  LONG a0 = xMajor ? from.x : from.y, b0 = xMajor ? from.y : from.x;
  LONG a1 = xMajor ? to.x : to.y, b1 = xMajor ? to.y : to.x;
  // The ends are ordered along the major axis, so a line drawn in either direction gives the same
  // pixels.
  const bool reversed = a1 < a0;
  if (reversed) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const bool horizontal = dy == 0, vertical = dx == 0;
  auto plot = [&](LONG m) {
    const LONG n = MinorAt(a0, b0, a1, b1, m);
    PlotWithCopies(planes, xMajor ? m : n, xMajor ? n : m, xMajor, horizontal, vertical, box, pen);
  };

  if (style.entries == nullptr || style.count == 0) {
    if (RectEmpty(box)) return;
    // Only the part of the major axis inside the box (and one row around it for the copies).
    const LONG lo = std::max<LONG>(a0, (xMajor ? box.left : box.top) - 1);
    const LONG hi = std::min<LONG>(a1, (xMajor ? box.right : box.bottom) + 1);
    for (LONG m = lo; m <= hi; ++m) plot(m);
    return;
  }

  // Dashes walk the segment in its own direction; the state goes on to the next segment.
  const LONGLONG length = CeilSqrt(dx * dx + dy * dy);
  const LONGLONG major = static_cast<LONGLONG>(a1) - a0;
  const LONG step = std::max<LONG>(1, static_cast<LONG>(std::llabs(major * style.resolution / (length * 25))));
  // A new entry is loaded only when the previous segment finished its units.
  if (dash.unitsLeft <= 0) dash.unitsLeft = std::max<LONG>(1, style.entries[dash.entry % style.count]);
  // The stored percentage restores the position inside the current unit, even when this segment's
  // step differs.
  LONG inUnit = dash.unitPercent * step / 100;
  for (LONGLONG t = 0; t <= major; ++t) {
    // Even entries are dashes, unless the style starts with a gap.
    const bool dashEntry = ((dash.entry % 2) == 0) != style.startGap;
    // t counts from the segment's own start, so dashes follow the drawing direction. The pattern
    // advances even when nothing is plotted.
    if (dashEntry && !RectEmpty(box)) plot(static_cast<LONG>(reversed ? a1 - t : a0 + t));
    if (++inUnit >= step) {
      inUnit = 0;
      if (--dash.unitsLeft <= 0) {
        dash.entry = (dash.entry + 1) % style.count;
        dash.unitsLeft = std::max<LONG>(1, style.entries[dash.entry]);
      }
    }
  }
  dash.unitPercent = static_cast<LONG>(static_cast<LONGLONG>(inUnit) * 100 / step);
}

namespace {

BOOL DirectStroke(PDEV& pdev, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, LINEATTRS* plineattrs, MIX mix) {
  if (pbo == nullptr || ppo == nullptr) return FALSE;
  if ((mix & 0xFFFF) == kMixNop) return TRUE;
  const PagePlanes planes = PagePlanesOf(pdev);
  // Direct drawing needs the black plane to be allocated.
  if (planes.plane[PLANE_BLACK] == nullptr) return FALSE;
  LinePen pen;
  pen.code = InkCodeOfRop3(Rop3OfMix(mix));
  if (pen.code == CODE_UNSUPPORTED) return FALSE;
  // A code that reads a source needs the realized brush, and the brush's inks are added to the
  // used-colour mask.
  if (CodeUsesSource(pen.code)) {
    pen.brush = BrushForFill(pdev, pbo, false);
    if (pen.brush == nullptr) return FALSE;
    pdev.dwColorUsed |= pen.brush->flInks;
  } else if (pen.code == CODE_INK) {
    pdev.dwColorUsed |= IsColorJob(pdev) ? 0x1E : 0x10;
  }
  pen.bold = (pdev.dm.dmPrivate.wDetailFlags & kDetailBoldLines) != 0;
  pen.rows1200 = Is600x1200(pdev);
  // The geometric width counts only when it is finite and above 1. It is capped at 512 and rounded
  // to nearest, so 2.6 gives 3.
  if (plineattrs != nullptr && (plineattrs->fl & LA_GEOMETRIC) && std::isfinite(plineattrs->elWidth.e) &&
      plineattrs->elWidth.e > 1) {
    pen.width = static_cast<LONG>(std::min(plineattrs->elWidth.e, 512.0f) + 0.5f);
  }

  LineStyle style;
  std::vector<LONG> entries;
  if (plineattrs != nullptr && (plineattrs->fl & LA_STYLED) && plineattrs->pstyle != nullptr &&
      plineattrs->cstyle != 0) {
    // Each style entry is at least one unit.
    for (ULONG i = 0; i < plineattrs->cstyle; ++i) entries.push_back(std::max<LONG>(1, plineattrs->pstyle[i].l));
    style.entries = entries.data();
    style.count = static_cast<ULONG>(entries.size());
    style.startGap = (plineattrs->fl & LA_STARTGAP) != 0;
    // A resolution of 0 falls back to 600 dpi.
    style.resolution = pdev.wResolution > 0 ? pdev.wResolution : 600;
  }

  const SIZEL surface = SIZEL{pdev.cxSurface, pdev.cySurface};
  std::vector<RECTL> clips;
  // Each clip rectangle is mapped from surface to raster coordinates, put back in order in case
  // the mapping flips it, and cut to the planes. Empty results are dropped.
  for (const RECTL& logical : ClipRectangles(pco, RECTL{0, 0, surface.cx, surface.cy})) {
    const RECTL raster = IntersectRect(OrderedRect(MapRectNoClamp(pdev, logical)), planes.bounds);
    if (!RectEmpty(raster)) clips.push_back(raster);
  }
  const PageTransform transform = PageTransformOf(pdev);
  // FIX values carry four fraction bits. Shifting by 3, adding 1 and shifting by 1 rounds to the
  // nearest pixel, half up: 0x18 (1.5) gives 2.
  auto toRaster = [&](const POINTFIX& p) { return transform.Forward(((p.x >> 3) + 1) >> 1, ((p.y >> 3) + 1) >> 1); };
  DashState dash;
  // Each clip rectangle starts from the same dash state, so the pattern lines up across the
  // rectangles. With no rectangles, the segment is walked with an empty clip only to advance the
  // dashes.
  auto segment = [&](POINTL a, POINTL b) {
    DashState after = dash;
    for (const RECTL& clip : clips) {
      DashState walk = dash;
      DrawLine(planes, a, b, clip, pen, style, walk);
      after = walk;
    }
    if (clips.empty()) DrawLine(planes, a, b, RECTL{0, 0, 0, 0}, pen, style, after);
    dash = after;
  };

  PATHOBJ_vEnumStart(ppo);
  POINTL current{0, 0}, start{0, 0};
  bool inFigure = false;
  BOOL more = TRUE;
  while (more) {
    PATHDATA pd{};
    more = PATHOBJ_bEnum(ppo, &pd);
    // Empty records are skipped, and the loop still ends on the enumeration's FALSE.
    if (pd.count == 0 || pd.pptfx == nullptr) continue;
    ULONG i = 0;
    // The first point of a subpath, or of a record arriving with no figure open, becomes both the
    // start and the current point.
    if ((pd.flags & PD_BEGINSUBPATH) || !inFigure) {
      current = start = toRaster(pd.pptfx[0]);
      inFigure = true;
      i = 1;
    }
    for (; i < pd.count; ++i) {
      const POINTL next = toRaster(pd.pptfx[i]);
      segment(current, next);
      current = next;
    }
    // A closed figure gets its closing segment drawn back to the start.
    if (pd.flags & PD_CLOSEFIGURE) segment(current, start);
    if (pd.flags & (PD_ENDSUBPATH | PD_CLOSEFIGURE)) inFigure = false;
  }
  return TRUE;
}

}  // namespace

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  PDEV* pdev = nullptr;
  // Engine and banding routes are left to GDI's stroking, while the direct route draws into the
  // planes.
  switch (RouteOf(pso, &pdev)) {
    case DrawRoute::kRefuse:
      return FALSE;
    case DrawRoute::kEngine:
    case DrawRoute::kBanding:
      return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
    case DrawRoute::kDirect:
      return DirectStroke(*pdev, ppo, pco, pbo, plineattrs, mix);
  }
  return FALSE;
}

// Path fills in direct rendering are refused: GDI then paints the path's area (DrvPaint).
BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  PDEV* pdev = nullptr;
  const DrawRoute route = RouteOf(pso, &pdev);
  if (route == DrawRoute::kRefuse || route == DrawRoute::kDirect) return FALSE;
  if (route == DrawRoute::kBanding) {
    // Banding needs the brush origin moved for the band, so the engine gets a shifted copy.
    POINTL origin = BandBrushOrigin(*pdev, pptlBrushOrg);
    return EngFillPath(pso, ppo, pco, pbo, &origin, mix, flOptions);
  }
  return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  PDEV* pdev = nullptr;
  const DrawRoute route = RouteOf(pso, &pdev);
  if (route == DrawRoute::kRefuse || route == DrawRoute::kDirect) return FALSE;
  // The shifted origin is used only on the banding route, and the engine route passes the caller's
  // origin through.
  POINTL origin = route == DrawRoute::kBanding ? BandBrushOrigin(*pdev, pptlBrushOrg) : POINTL{};
  return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill,
                              route == DrawRoute::kBanding ? &origin : pptlBrushOrg, mixFill, flOptions);
}

}  // namespace vdrender
