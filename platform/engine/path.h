// Path objects: figures of points in 28.4 fixed point, built by the client side (curves are
// flattened into lines as they are added) and enumerated by drivers in records of at most a
// set number of points, with the PD_ flags telling where figures begin, end and close.
#pragma once

#include <vector>

#include "platform/engine/ddi_objects.h"

VD_WINAPI PATHOBJ* EngCreatePath();
VD_WINAPI void EngDeletePath(PATHOBJ* ppo);
VD_WINAPI void PATHOBJ_vEnumStart(PATHOBJ* ppo);
// Fills *ppd with the next record; TRUE while more follow. The points stay valid until the path
// changes or is deleted.
VD_WINAPI BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
VD_WINAPI void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);

namespace vdplatform {

struct PathFigure {
  std::vector<POINTFIX> points;
  bool closed = false;
};

// Ends the open figure and starts a new one at `point`.
VD_PLATFORM_API BOOL PathMoveTo(PATHOBJ* ppo, POINTFIX point);
// A line from the open figure's last point (a figure is started at `point` when none is open).
VD_PLATFORM_API BOOL PathLineTo(PATHOBJ* ppo, POINTFIX point);
// A cubic Bézier curve from the last point, added as lines about two pixels long.
VD_PLATFORM_API BOOL PathBezierTo(PATHOBJ* ppo, POINTFIX control1, POINTFIX control2, POINTFIX end);
// Closes the open figure back to its first point.
VD_PLATFORM_API BOOL PathCloseFigure(PATHOBJ* ppo);
// Most points per enumerated record (at least 1).
VD_PLATFORM_API void SetPathRecordLimit(PATHOBJ* ppo, ULONG points);

namespace engine {
// The figures of a path the engine made, else nullptr.
VD_PLATFORM_API const std::vector<PathFigure>* PathFigures(const PATHOBJ* ppo);
}  // namespace engine

}  // namespace vdplatform
