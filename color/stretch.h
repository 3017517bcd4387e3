// The stretch exports: a rectangle of any device-independent bitmap scaled onto a rectangle of
// the caller's bilevel planes through a clip, by nearest-centre sampling, colour-matched and
// screened on the way.
#pragma once

#include "color/include/color_module.h"

namespace vdcolor {

// Four planes, or with `grey` only the black one from luminance. Returns 0 on failure, else
// TCR_DONE plus the result bit of every plane that received ink.
DWORD StretchToPlanes(HANDLE transform, const BYTE* bits, const BITMAPINFO* info, const RECTL* source,
                      const RECTL* destination, const PlaneSet* planes, const RECTL* clip, const ScreenSet* screens,
                      DWORD flags, bool grey);

}  // namespace vdcolor
