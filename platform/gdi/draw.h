// What every drawing call of a DC shares: the DC and its target looked up under the GDI lock,
// the clip object made from the DC's clip region and the surface for the call's bounds, and the
// engine brushes made from the DC's pen colour and logical brush for the target. Each is freed
// when the call ends.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/pen.h"

namespace vdplatform::gdi {

// The clip of one drawing call: NULL (draws nothing) when the call's bounds miss the DC's clip.
class CallClip {
 public:
  CallClip() = default;
  ~CallClip();
  CallClip(const CallClip&) = delete;
  CallClip& operator=(const CallClip&) = delete;
  // DC_TRIVIAL when the bounds lie inside the surface and the clip region's single rectangle;
  // otherwise the region's rectangles, bounds limited to the call's bounds. `extra` (device)
  // further limits the region.
  bool Make(DeviceContext& dc, const RECTL& bounds, const std::vector<RECTL>* extra = nullptr);
  // A clip of exactly `rects` (already inside the surface).
  bool MakeFrom(const std::vector<RECTL>& rects, const RECTL& bounds);
  CLIPOBJ* get() const { return clip_; }
  // The device rectangles the call may draw on (its region limited to the bounds).
  const std::vector<RECTL>& rects() const { return rects_; }

 private:
  CLIPOBJ* clip_ = nullptr;
  std::vector<RECTL> rects_;
};

// An engine brush made for one call.
class CallBrush {
 public:
  CallBrush() = default;
  ~CallBrush();
  CallBrush(const CallBrush&) = delete;
  CallBrush& operator=(const CallBrush&) = delete;
  bool MakeSolid(DcTarget& target, COLORREF color);
  // A logical brush in the DC's colours. Hatch brushes are 8x8 patterns: `part` chooses what
  // the pattern holds (see HatchPart).
  enum class HatchPart { Both, LinesOnly, GapsMask, LinesOnWhite };
  bool MakeFromBrush(DcTarget& target, const BrushObject& brush, const DcState& state,
                     HatchPart part = HatchPart::Both);
  BRUSHOBJ* get() const { return brush_; }

 private:
  bool MakePattern(DcTarget& target, LONG width, LONG height, const std::vector<COLORREF>& colors);
  BRUSHOBJ* brush_ = nullptr;
  HSURF pattern_ = nullptr;
  SURFOBJ* patternObject_ = nullptr;
  HPALETTE patternPalette_ = nullptr;
  XLATEOBJ* xlate_ = nullptr;
};

// The MIX of a binary raster operation, both bytes.
inline MIX MixOf(ULONG rop2) { return (rop2 & 0xFF) | ((rop2 & 0xFF) << 8); }
// The ROP4 of a ROP3, both bytes.
inline ROP4 Rop4Of(ULONG rop3) { return (rop3 & 0xFF) | ((rop3 & 0xFF) << 8); }

// Figures in device coordinates, 28.4 fixed point (16 units a pixel).
using Figure = std::vector<POINTFIX>;
// Device pixel positions as a figure.
Figure FigureOf(const std::vector<POINT>& points);

// Fills `polygons` (pixel edges: a pixel is inside when its centre is) with the DC's brush:
// FillPath on the target, and when the target refuses, the inside as a clip region painted
// with Paint (and BitBlt when Paint refuses too). `winding` chooses the fill rule. Transparent
// hatches fill in two passes so the gaps keep what is under them.
BOOL FillPolygons(DeviceContext& dc, const std::vector<Figure>& polygons, bool winding);
// The same for one rectangle (device, exclusive right and bottom) with `brushHandle`.
BOOL FillRectangle(DeviceContext& dc, const RECTL& rect, HBRUSH brushHandle, MIX mix);
// Strokes figures through pixel positions (pixel (x, y) is the point (x, y)) with the DC's pen
// (each open figure leaves out its last pixel; `closed` figures end where they began).
BOOL StrokeFigures(DeviceContext& dc, const std::vector<Figure>& figures, bool closed);
BOOL StrokeFigures(DeviceContext& dc, const std::vector<DcPathFigure>& figures);
// Fills the figures with the DC's brush and strokes them with its pen: StrokeAndFillPath on the
// target, and when the target refuses, FillPolygons then StrokeFigures.
BOOL StrokeAndFillFigures(DeviceContext& dc, const std::vector<DcPathFigure>& figures, bool winding);

// While the DC records a path, the figures of a drawing call go into it: `closed` ones closed,
// an open one continuing the figure in progress when `continues` (LineTo, PolylineTo).
bool Recording(const DeviceContext& dc);
void RecordFigure(DeviceContext& dc, const Figure& figure, bool closed, bool continues = false);

}  // namespace vdplatform::gdi
