// Reading and writing single pixels of an engine bitmap in any of its formats: 1, 4 and 8 bits
// are palette indexes (leftmost pixel in the most significant bits), 16 and 32 bits are
// little-endian words, 24 bits are three bytes read as the low three bytes of a little-endian
// value. Every drawing routine of the engine goes through these.
#pragma once

#include "platform/engine/ddi_objects.h"

namespace vdplatform::engine {

// Bits per pixel of a format the engine draws on, 0 for any other.
VD_PLATFORM_API int BitsPerPixel(ULONG format);
// The bits a pixel value of `format` can hold.
VD_PLATFORM_API ULONG PixelValueMask(ULONG format);
// The surface has bits in a format the engine can read and write.
VD_PLATFORM_API bool IsDrawable(const SURFOBJ* pso);
// The bitmap's bounds (0, 0, cx, cy).
VD_PLATFORM_API RECTL SurfaceBounds(const SURFOBJ* pso);

// Callers guarantee 0 <= x < cx and 0 <= y < cy of a drawable surface.
VD_PLATFORM_API ULONG ReadPixel(const SURFOBJ* pso, LONG x, LONG y);
VD_PLATFORM_API void WritePixel(SURFOBJ* pso, LONG x, LONG y, ULONG value);

// A run of `count` pixels of row y from x on, as ReadPixel and WritePixel see them one by one,
// with the format decided once a run. Callers guarantee the run lies inside the surface.
VD_PLATFORM_API void ReadRow(const SURFOBJ* pso, LONG x, LONG y, LONG count, ULONG* values);
VD_PLATFORM_API void WriteRow(SURFOBJ* pso, LONG x, LONG y, LONG count, const ULONG* values);

}  // namespace vdplatform::engine
