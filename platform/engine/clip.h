// Clip objects: a region (no clipping, one rectangle, or banded rectangles) with its bounds,
// enumerated by drivers in batches, and the rectangles the engine's own drawing is limited to.
#pragma once

#include <vector>

#include "platform/engine/ddi_objects.h"

// A clip object without clipping (DC_TRIVIAL) until its region is set.
VD_WINAPI CLIPOBJ* EngCreateClip();
VD_WINAPI void EngDeleteClip(CLIPOBJ* pco);
// Starts an enumeration of the region's rectangles, each limited to rclBounds, in the order
// `iDirection` asks. Returns their count, or 0xFFFFFFFF when cLimit is not 0 and there are more
// than cLimit; each CLIPOBJ_bEnum batch then holds at most cLimit rectangles.
VD_WINAPI ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Fills an ENUMRECTS of cj bytes with the next rectangles; TRUE while more follow.
VD_WINAPI BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);

namespace vdplatform {

// Sets the clip's region to the union of `rectangles`: DC_RECT for one rectangle (or none, with
// empty bounds: nothing is drawn), DC_COMPLEX for more. FALSE for a clip the engine did not make.
VD_PLATFORM_API BOOL SetClipRegion(CLIPOBJ* pco, const RECTL* rectangles, ULONG count);

namespace engine {
// The parts of `area` the clip lets through (NULL clip: all of it), as non-overlapping
// rectangles.
VD_PLATFORM_API std::vector<RECTL> ClipRectangles(const CLIPOBJ* pco, const RECTL& area);
}  // namespace engine

}  // namespace vdplatform
