// Engine surfaces: bitmaps the engine can draw on (its own memory or the caller's), device
// surfaces that only the driver draws on, their association with a device and its hooks, the
// banding mark, locking and erasing.
#pragma once

#include <memory>

#include "platform/engine/ddi_objects.h"

namespace vdplatform {

struct EngineSurface {
  SURFOBJ so{};  // first: a SURFOBJ* of the engine is the address of its surface
  FLONG hooks = 0;
  bool banding = false;
  std::unique_ptr<BYTE[]> ownBits;  // set when the engine allocated the bits
  LONG locks = 0;
};

// The surface behind a SURFOBJ or handle the engine handed out, else nullptr.
VD_PLATFORM_API EngineSurface* SurfaceFromObject(const SURFOBJ* pso);
VD_PLATFORM_API EngineSurface* SurfaceFromHandle(HSURF hsurf);

// Row bytes of a bitmap of `width` pixels in `format`, rows padded to 32 bits (0 for an unknown
// format or an absurd width).
VD_PLATFORM_API ULONG DibRowBytes(ULONG format, LONG width);

}  // namespace vdplatform

VD_WINAPI HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
VD_WINAPI HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
VD_WINAPI BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
VD_WINAPI SURFOBJ* EngLockSurface(HSURF hsurf);
VD_WINAPI void EngUnlockSurface(SURFOBJ* pso);
VD_WINAPI BOOL EngDeleteSurface(HSURF hsurf);
VD_WINAPI BOOL EngMarkBandingSurface(HSURF hsurf);
VD_WINAPI BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
