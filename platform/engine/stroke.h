// Stroking paths: cosmetic lines one pixel wide (solid, alternate or styled in the device's
// style steps) and geometric lines of any width with round, square or butt ends and round,
// bevel or mitre joins, optionally dashed; and EngStrokeAndFillPath.
#pragma once

#include "platform/engine/ddi_objects.h"

// Cosmetic lines leave out the last pixel of an open figure, as line drawing does; a closed
// figure ends where it began. A geometric width is taken in device pixels.
VD_WINAPI BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                             POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
VD_WINAPI BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                    LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                    FLONG flOptions);
