// The row exports: whole buffers of 24- or 32-bit RGB rows colour-matched and screened 1:1
// into packed nibbles or four planes.
#pragma once

#include "color/include/color_module.h"

namespace vdcolor {

// Returns 0 on failure, else TCR_DONE plus the result bit of every plane that received ink.
DWORD RowsToBinary(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes, BYTE* output,
                   DWORD outputFormat, const ScreenSet* screens, DWORD flags);

}  // namespace vdcolor
