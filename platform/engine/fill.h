// Filling: polygons scan-converted into runs of pixels (a pixel is inside when its centre is,
// by the alternate or the winding rule), and EngFillPath, which fills a path's figures, each
// closed, with a brush and mix.
#pragma once

#include <vector>

#include "platform/engine/ddi_objects.h"

namespace vdplatform {

struct PointD {
  double x, y;  // device pixels; pixel (i, j) has its centre at (i + 0.5, j + 0.5)
};

struct PixelSpan {
  LONG y, left, right;  // pixels left <= x < right of row y
};

// The runs of pixels inside `polygons` (each implicitly closed), row by row from the top,
// left to right, limited to rows firstRow <= y < endRow. `winding`: non-zero winding rule; else
// alternate (even-odd).
VD_PLATFORM_API std::vector<PixelSpan> PolygonSpans(const std::vector<std::vector<PointD>>& polygons, bool winding,
                                                    LONG firstRow = -(1 << 24), LONG endRow = 1 << 24);

}  // namespace vdplatform

VD_WINAPI BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                           FLONG flOptions);
