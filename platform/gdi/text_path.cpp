// Glyph outlines into the DC's path, through FreeType.
#include "platform/gdi/text_path.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/engine/freetype.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform::gdi {
namespace {

// Lines each curve of an outline is cut into.
constexpr int kCurveSteps = 8;

// Collects the contours of one glyph as figures in device 28.4 fixed point.
struct Collector {
  POINTL origin;  // the glyph's position, device pixels
  std::vector<Figure> figures;
  // These hold the last point added, before conversion. The curve callbacks use it as the start of
  // each curve, because FreeType passes only the control and end points.
  double lastX = 0, lastY = 0;  // 26.6, y upwards

  // Converts a point from 26.6 (1/64 pixel) to the 28.4 device form (1/16 pixel) by dividing by 4
  // and rounding, and negates y because outline y grows upwards while device y grows downwards.
  // For example, with origin (10, 20) and the point (128, 64), x = 160 + 32 = 192 (12 pixels) and
  // y = 320 - 16 = 304 (19 pixels).
  POINTFIX Device(double x, double y) const {
    return POINTFIX{static_cast<FIX>(origin.x * 16 + std::lround(x / 4)),
                    static_cast<FIX>(origin.y * 16 - std::lround(y / 4))};
  }
  // Opens a figure when none exists yet, so a point that comes before any MoveTo is still kept.
  void Add(double x, double y) {
    if (figures.empty()) figures.emplace_back();
    figures.back().push_back(Device(x, y));
    lastX = x;
    lastY = y;
  }
};

// Each contour starts a new figure. The figures are left open here; the header says they become
// closed figures of the path.
int MoveTo(const FT_Vector* to, void* user) {
  auto* c = static_cast<Collector*>(user);
  c->figures.emplace_back();
  c->Add(static_cast<double>(to->x), static_cast<double>(to->y));
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  static_cast<Collector*>(user)->Add(static_cast<double>(to->x), static_cast<double>(to->y));
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* c = static_cast<Collector*>(user);
  // The start point is copied before the loop because each Add overwrites lastX and lastY.
  const double x0 = c->lastX, y0 = c->lastY;
  // The quadratic curve is sampled at t = 1/8, 2/8 … 8/8, giving kCurveSteps lines. At t = 1 (u =
  // 0) the last point lands exactly on `to`.
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
    c->Add(u * u * x0 + 2 * u * t * control->x + t * t * to->x, u * u * y0 + 2 * u * t * control->y + t * t * to->y);
  }
  return 0;
}

// Flattens a cubic curve the same way as ConicTo, into kCurveSteps lines that end exactly at `to`.
int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto* c = static_cast<Collector*>(user);
  const double x0 = c->lastX, y0 = c->lastY;
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
    c->Add(u * u * u * x0 + 3 * u * u * t * control1->x + 3 * u * t * t * control2->x + t * t * t * to->x,
           u * u * u * y0 + 3 * u * u * t * control1->y + 3 * u * t * t * control2->y + t * t * t * to->y);
  }
  return 0;
}

}  // namespace

// This is all or nothing. Every glyph's figures are gathered first, and any failure returns false
// before anything reaches the path.
bool RecordTextOutlines(DeviceContext& dc, const LOGFONTW& logFont, LONG emPixels, LONG escapement, STROBJ* string) {
  const auto file = FontFileFor(logFont);
  const auto host = file ? HostPath(*file) : std::nullopt;
  if (!host || string == nullptr || emPixels < 1) return false;
  std::vector<Figure> figures;
  {
    // The lock is held for all FreeType work on the shared library object, and released before the
    // figures are recorded into the DC.
    std::lock_guard<std::mutex> lock(FreeTypeLock());
    if (FreeTypeLibrary() == nullptr) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(FreeTypeLibrary(), host->c_str(), 0, &face) != 0) return false;
    bool ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels)) == 0;
    // Converts tenths of a degree to radians; 900 becomes pi/2.
    const double angle = escapement / 10.0 * std::numbers::pi / 180.0;
    // This is a 16.16 fixed-point rotation. At 90° it gives xx = 0, xy = -65536, yx = 65536 and yy
    // = 0, so the advance direction (1, 0) becomes (0, 1). That points upwards, and still points
    // upwards on screen after Device flips y.
    FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000)),
                     static_cast<FT_Fixed>(std::lround(-std::sin(angle) * 0x10000)),
                     static_cast<FT_Fixed>(std::lround(std::sin(angle) * 0x10000)),
                     static_cast<FT_Fixed>(std::lround(std::cos(angle) * 0x10000))};
    FT_Set_Transform(face, &matrix, nullptr);
    // Shift 0 and delta 0 hand the points over unscaled, still in 26.6.
    const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    const GLYPHPOS* glyphs = string->pgp;
    for (ULONG i = 0; ok && glyphs != nullptr && i < string->cGlyphs; ++i) {
      if (FT_Load_Glyph(face, glyphs[i].hg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
          face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        ok = false;
        break;
      }
      // Each glyph's outline is placed at its own position from the string, so no advance is
      // computed here.
      Collector collector{glyphs[i].ptl, {}};
      // A failed decompose sets ok to false, which stops the loop before the next glyph.
      if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &collector) != 0) ok = false;
      // Figures of fewer than 3 points enclose no area and are dropped.
      for (Figure& figure : collector.figures) {
        if (figure.size() >= 3) figures.push_back(std::move(figure));
      }
    }
    FT_Done_Face(face);
    if (!ok) return false;
  }
  for (const Figure& figure : figures) RecordFigure(dc, figure, true);
  return true;
}

}  // namespace vdplatform::gdi
