// Paths: recording state and the calls that use a recorded path.
#include "platform/gdi/path.h"

#include "platform/base/last_error.h"
#include "platform/engine/fill.h"
#include "platform/engine/region.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/region.h"

namespace vdplatform::gdi {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Sets ERROR_INVALID_HANDLE for a stale handle, so callers can simply return FALSE.
DeviceContext* Dc(HDC hdc) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (dc == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// The recorded path of the DC, taken out of it (the calls that use a path use it up); FALSE
// when no complete path is there.
bool TakePath(DeviceContext& dc, std::vector<DcPathFigure>* figures) {
  // A path is complete only after EndPath. This fails while still recording and after the path has
  // been used.
  if (!dc.path.complete) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return false;
  }
  *figures = std::move(dc.path.figures);
  // The path is reset before it is used, so it is used up even if the drawing then fails; a second
  // StrokePath fails.
  dc.path = DcPath();
  // A figure of one point draws nothing.
  std::erase_if(*figures, [](const DcPathFigure& f) { return f.points.size() < 2; });
  return true;
}

// Path points are 28.4 fixed point (sixteenths of a pixel), so x = 40 becomes 2.5. Each span
// becomes a one-pixel-high rectangle, and NormalizeRegion merges them.
std::vector<RECTL> PathRects(const std::vector<DcPathFigure>& figures, bool winding) {
  std::vector<std::vector<PointD>> polygons;
  for (const DcPathFigure& figure : figures) {
    std::vector<PointD> polygon;
    for (const POINTFIX& p : figure.points) polygon.push_back(PointD{p.x / 16.0, p.y / 16.0});
    polygons.push_back(std::move(polygon));
  }
  std::vector<RECTL> rects;
  for (const PixelSpan& span : PolygonSpans(polygons, winding))
    rects.push_back(RECTL{span.left, span.y, span.right, span.y + 1});
  return NormalizeRegion(rects);
}

// The lock is held for the whole call. Because the path is taken before `use` runs, a use that
// fails or throws still consumes it; an exception becomes FALSE.
template <typename Use>
BOOL WithPath(HDC hdc, Use use) {
  Guard guard(GdiLock());
  DeviceContext* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  std::vector<DcPathFigure> figures;
  if (!TakePath(*dc, &figures)) return FALSE;
  try {
    return use(*dc, figures);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace
}  // namespace vdplatform::gdi

using vdplatform::DcPathFigure;
using vdplatform::DeviceContext;
using Guard = std::lock_guard<std::recursive_mutex>;

BOOL BeginPath(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  if (dc == nullptr) return FALSE;
  // Any earlier path, recording or complete, is discarded.
  dc->path = vdplatform::DcPath();
  dc->path.recording = true;
  return TRUE;
}

BOOL EndPath(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  // Only valid while recording; a second EndPath returns FALSE.
  if (dc == nullptr || !dc->path.recording) return FALSE;
  dc->path.recording = false;
  dc->path.complete = true;
  return TRUE;
}

BOOL AbortPath(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  if (dc == nullptr) return FALSE;
  dc->path = vdplatform::DcPath();
  return TRUE;
}

BOOL CloseFigure(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::gdi::Dc(hdc);
  // Fails when not recording, when no figure exists yet, or when the last figure is already
  // closed.
  if (dc == nullptr || !dc->path.recording || dc->path.figures.empty() || dc->path.figures.back().closed) return FALSE;
  dc->path.figures.back().closed = true;
  return TRUE;
}

BOOL StrokePath(HDC hdc) {
  return vdplatform::gdi::WithPath(hdc, [](DeviceContext& dc, const std::vector<DcPathFigure>& figures) {
    return vdplatform::gdi::StrokeFigures(dc, figures);
  });
}

BOOL FillPath(HDC hdc) {
  return vdplatform::gdi::WithPath(hdc, [](DeviceContext& dc, const std::vector<DcPathFigure>& figures) {
    std::vector<vdplatform::gdi::Figure> polygons;
    // Each figure passes only its points to the fill.
    for (const DcPathFigure& figure : figures) polygons.push_back(figure.points);
    return vdplatform::gdi::FillPolygons(dc, polygons, dc.state.polyFillMode == WINDING);
  });
}

BOOL StrokeAndFillPath(HDC hdc) {
  return vdplatform::gdi::WithPath(hdc, [](DeviceContext& dc, const std::vector<DcPathFigure>& figures) {
    return vdplatform::gdi::StrokeAndFillFigures(dc, figures, dc.state.polyFillMode == WINDING);
  });
}

HRGN PathToRegion(HDC hdc) {
  HRGN region = nullptr;
  // If TakePath fails the lambda never runs and region stays NULL.
  vdplatform::gdi::WithPath(hdc, [&](DeviceContext& dc, const std::vector<DcPathFigure>& figures) {
    region = CreateRectRgn(0, 0, 0, 0);
    auto* record = vdplatform::gdi::Find<vdplatform::gdi::RegionObject>(region, OBJ_REGION);
    if (record == nullptr) return FALSE;
    // The DC's fill mode chooses between winding and alternate span rules.
    record->rects = vdplatform::gdi::PathRects(figures, dc.state.polyFillMode == WINDING);
    return TRUE;
  });
  return region;
}

BOOL SelectClipPath(HDC hdc, int mode) {
  // The mode is checked first, so an invalid mode leaves the recorded path in place.
  if (mode < RGN_AND || mode > RGN_COPY) return FALSE;
  HRGN region = PathToRegion(hdc);
  if (region == nullptr) return FALSE;
  // The region is in device coordinates already.
  const int kind = ExtSelectClipRgn(hdc, region, mode);
  // The path region is only a temporary and is deleted whatever the selection returned.
  DeleteObject(region);
  return kind != ERROR;
}
