// The colour module's exports with image enhancement: the row and stretch exports that first
// pass the source through the enhancement module whose handle the caller gives, then go on as
// the plain exports.
#pragma once

#include "color/include/color_module.h"

namespace vdcolor {

BOOL TranslateBitmapBitsEnhanced(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes,
                                 BYTE* output, HMODULE enhancer);

DWORD RowsToBinaryEnhanced(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes,
                           BYTE* output, DWORD outputFormat, const ScreenSet* screens, DWORD flags, HMODULE enhancer);

DWORD StretchToPlanesEnhanced(HANDLE transform, const BYTE* bits, const BITMAPINFO* info, const RECTL* source,
                              const RECTL* destination, const PlaneSet* planes, const RECTL* clip,
                              const ScreenSet* screens, DWORD flags, HMODULE enhancer);

}  // namespace vdcolor
