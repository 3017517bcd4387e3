// The drawing surface of a PDEV in its two modes. Direct rendering: a device surface of the
// logical page (or N-up cell) over whole-page bilevel planes. GDI banding: a 24-bit band bitmap
// sized to the memory available, the band count growing until the band can be allocated.
#pragma once

#include <cstddef>

#include "render/pdev.h"

namespace vdrender {

inline constexpr FLONG kDirectHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                                      HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP;
inline constexpr FLONG kBandingHooks =
    HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP;
inline constexpr LONG kMinBandLines = 8;
inline constexpr LONG kMinBandWidth = 32;

// Where band memory comes from: returns a zeroed block of `bytes`, or null.
using BandAllocator = void* (*)(size_t bytes, void* context);

struct BandLayout {
  LONG cx = 0;
  LONG cy = 0;
  DWORD count = 0;  // bands per logical page
  BYTE* bits = nullptr;
};

// The band size of a logical page of cxLogical x cyLogical whose band walk covers `height`
// lines: tries band counts from height / 512 + 2 upwards until `allocate` gives the band, and
// stops (bits null) once the band is down to kMinBandWidth pixels or kMinBandLines lines.
BandLayout SizeBands(LONG cxLogical, LONG cyLogical, LONG height, bool landscape, BandAllocator allocate,
                     void* context);
// The band size for the PDEV's geometry without allocating (the first count tried).
BandLayout FirstBandSize(const PDEV& pdev);
// Lines the band walk of one logical page covers.
LONG BandWalkHeight(const PDEV& pdev);

// The device surface size in direct-rendering mode.
SIZEL DirectSurfaceSize(const PDEV& pdev);
// Bytes of one page plane.
size_t PlaneBytes(const PDEV& pdev);
// Allocates the page planes (black only for a monochrome job), or keeps the ones a predecessor
// handed over (PDEV_STATE_SHARED_PLANES, cleared here).
bool AllocatePagePlanes(PDEV& pdev);
void FreePagePlanes(PDEV& pdev);

}  // namespace vdrender
