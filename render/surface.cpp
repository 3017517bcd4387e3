// DrvEnableSurface and DrvDisableSurface: the page planes, the device surface of direct
// rendering and the band bitmap of GDI banding.
#include "render/surface.h"

#include <algorithm>

#include "platform/engine/surface.h"
#include "platform/kernel/memory.h"
#include "render/hooks.h"

namespace vdrender {
namespace {

// Meant for non-negative values. For example, RoundUp(4760, 32) = 4768.
LONG RoundUp(LONG value, LONG step) { return (value + step - 1) / step * step; }

// Matches the BandAllocator signature; the context is ignored.
void* GlobalBand(size_t bytes, void*) { return GlobalAlloc(GPTR, bytes); }

// Portrait bands are full-width strips of cyLogical/count lines; landscape bands are full-height
// strips of cxLogical/count columns. For example, 4760 x 7168 portrait with count 16 gives 4768 x
// max(448, kMinBandLines).
SIZEL BandSizeFor(LONG cxLogical, LONG cyLogical, bool landscape, LONG count) {
  LONG width = 0, height = 0;
  if (!landscape) {
    width = RoundUp(cxLogical, 32);
    height = std::max(RoundUp(cyLogical / count, 8), kMinBandLines);
  } else {
    width = std::max(RoundUp(cxLogical / count, 8), kMinBandWidth);
    height = RoundUp(cyLogical, 32);
  }
  // The width is rounded to 4 pixels. In portrait it is already a multiple of 32.
  return {RoundUp(width, 4), height};
}

}  // namespace

BandLayout SizeBands(LONG cxLogical, LONG cyLogical, LONG height, bool landscape, BandAllocator allocate,
                     void* context) {
  BandLayout band;
  // For a height of 7168: 7168/512 + 1 = 15, and the increment below makes the first try 16 bands.
  // Each failed allocation then adds one band, so the bands get smaller.
  LONG count = std::max<LONG>(height, 0) / 512 + 1;
  for (;;) {
    ++count;
    const SIZEL size = BandSizeFor(cxLogical, cyLogical, landscape, count);
    band.cx = size.cx;
    band.cy = size.cy;
    band.count = static_cast<DWORD>(count);
    // 3 bytes per 24-bpp pixel. The product is taken in size_t, not LONG.
    band.bits = static_cast<BYTE*>(allocate(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 3, context));
    if (band.bits != nullptr) return band;
    // Once a band has reached its minimum width or line count, it returns with bits null instead
    // of trying more bands.
    if (size.cx <= kMinBandWidth || size.cy <= kMinBandLines) return band;
  }
}

// With N-up active, this is one cell's extent along the band walk: the page height divided by
// rows, or in landscape the page width divided by columns. A count of 0 or less counts as 1.
LONG BandWalkHeight(const PDEV& pdev) {
  if ((pdev.dwNupState & NUP_ACTIVE) == 0) return pdev.cyLogical;
  const LONG columns = std::max(1, pdev.dm.dmPrivate.dwNupColumns), rows = std::max(1, pdev.dm.dmPrivate.dwNupRows);
  return pdev.bLandscape ? pdev.cxPage / columns : pdev.cyPage / rows;
}

BandLayout FirstBandSize(const PDEV& pdev) {
  // The same count SizeBands tries first (+1 then the increment), but nothing is allocated.
  const LONG count = std::max<LONG>(BandWalkHeight(pdev), 0) / 512 + 2;
  const SIZEL size = BandSizeFor(pdev.cxLogical, pdev.cyLogical, pdev.bLandscape != 0, count);
  return {size.cx, size.cy, static_cast<DWORD>(count), nullptr};
}

SIZEL DirectSurfaceSize(const PDEV& pdev) {
  if ((pdev.dwNupState & NUP_ACTIVE) == 0) return {pdev.cxLogical, pdev.cyLogical};
  const LONG columns = std::max(1, pdev.dm.dmPrivate.dwNupColumns), rows = std::max(1, pdev.dm.dmPrivate.dwNupRows);
  // In landscape the surface width comes from the page height divided by rows.
  if (pdev.bLandscape) return {pdev.cyPage / rows, pdev.cxPage / columns};
  return {pdev.cxPage / columns, pdev.cyPage / rows};
}

size_t PlaneBytes(const PDEV& pdev) {
  return static_cast<size_t>(PlaneLines(pdev)) * static_cast<size_t>(pdev.cbRasterLine);
}

bool AllocatePagePlanes(PDEV& pdev) {
  // Shared planes came from another PDEV. If the black plane is present they are used as they are;
  // if not, new ones are allocated. The flag is cleared either way.
  if (pdev.dwState & PDEV_STATE_SHARED_PLANES) {
    if (pdev.pPagePlane[PLANE_BLACK] != nullptr) {
      pdev.dwState &= ~PDEV_STATE_SHARED_PLANES;
      return true;
    }
    pdev.dwState &= ~PDEV_STATE_SHARED_PLANES;
  }
  // A colour job allocates planes from cyan; otherwise from black. Planes already present are
  // kept.
  const int first = IsColorJob(pdev) ? PLANE_CYAN : PLANE_BLACK;
  for (int plane = first; plane < PLANE_COUNT; ++plane) {
    if (pdev.pPagePlane[plane] != nullptr) continue;
    pdev.pPagePlane[plane] = static_cast<BYTE*>(GlobalAlloc(GPTR, PlaneBytes(pdev)));
    if (pdev.pPagePlane[plane] == nullptr) {
      // On failure every plane is freed, including any already present.
      FreePagePlanes(pdev);
      return false;
    }
  }
  return true;
}

// A PDEV's planes are its own: DrvResetPDEV moves them to the successor and clears them in the
// predecessor, so whoever holds them frees them.
void FreePagePlanes(PDEV& pdev) {
  for (BYTE*& plane : pdev.pPagePlane) {
    if (plane != nullptr) GlobalFree(plane);
    // Pointers are nulled, so a later call finds nothing to free.
    plane = nullptr;
  }
}

namespace {

HSURF EnableDirect(PDEV& pdev) {
  // Planes come before the surface. Any surface failure frees them again.
  if (!AllocatePagePlanes(pdev)) return nullptr;
  const SIZEL size = DirectSurfaceSize(pdev);
  HSURF surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(&pdev), size, BMF_24BPP);
  if (surface != nullptr && !EngAssociateSurface(surface, pdev.hdev, kDirectHooks)) {
    EngDeleteSurface(surface);
    surface = nullptr;
  }
  if (surface == nullptr) {
    FreePagePlanes(pdev);
    return nullptr;
  }
  pdev.hsurf = surface;
  return surface;
}

HSURF EnableBanding(PDEV& pdev) {
  // Page planes are needed only when the sheet is composed in them.
  const bool composed = ComposesSheetInPlanes(pdev);
  if (composed && !AllocatePagePlanes(pdev)) return nullptr;
  bool ownBits = false;
  // Band bits already present are reused. Only bits allocated here (ownBits) are freed on failure.
  if (pdev.pBandBits == nullptr) {
    const BandLayout band =
        SizeBands(pdev.cxLogical, pdev.cyLogical, BandWalkHeight(pdev), pdev.bLandscape != 0, GlobalBand, nullptr);
    if (band.bits == nullptr) {
      if (composed) FreePagePlanes(pdev);
      return nullptr;
    }
    pdev.pBandBits = band.bits;
    pdev.cxBand = band.cx;
    pdev.cyBand = band.cy;
    pdev.dwBandCount = band.count;
    ownBits = true;
  }
  // Cleared even when planes were not allocated here.
  pdev.dwState &= ~PDEV_STATE_SHARED_PLANES;
  const auto undo = [&](HSURF surface) {
    if (surface != nullptr) EngDeleteSurface(surface);
    if (ownBits) {
      GlobalFree(pdev.pBandBits);
      pdev.pBandBits = nullptr;
    }
    if (composed) FreePagePlanes(pdev);
    return static_cast<HSURF>(nullptr);
  };
  // Top-down 24-bpp bitmap over the band bits, with a stride of cxBand * 3 bytes.
  HSURF surface = reinterpret_cast<HSURF>(
      EngCreateBitmap({pdev.cxBand, pdev.cyBand}, pdev.cxBand * 3, BMF_24BPP, BMF_TOPDOWN, pdev.pBandBits));
  if (surface == nullptr || !EngAssociateSurface(surface, pdev.hdev, kBandingHooks)) return undo(surface);
  SURFOBJ* band = EngLockSurface(surface);
  if (band == nullptr) return undo(surface);
  band->dhpdev = HandleOfPdev(&pdev);
  // Each band starts white.
  EngEraseSurface(band, nullptr, 0xFFFFFF);
  if (!EngMarkBandingSurface(surface)) {
    // The lock taken above is released before undo deletes the surface.
    EngUnlockSurface(band);
    return undo(surface);
  }
  pdev.psoBand = band;
  pdev.hsurf = surface;
  // This bit tells DrvDisableSurface to unlock the band, delete its surface and free its bits.
  pdev.dwState |= PDEV_STATE_BANDING;
  return surface;
}

}  // namespace

HSURF DrvEnableSurface(DHPDEV dhpdev) {
  PDEV* pdev = PdevFromHandle(dhpdev);
  if (pdev == nullptr) return nullptr;
  return IsBandingMode(*pdev) ? EnableBanding(*pdev) : EnableDirect(*pdev);
}

void DrvDisableSurface(DHPDEV dhpdev) {
  PDEV* pdev = PdevFromHandle(dhpdev);
  if (pdev == nullptr) return;
  // Banding releases the locked band, its surface and its bits; direct rendering has only the
  // surface. Both paths then free the planes and the cached brush, and reset the cached brush
  // colour to -1.
  if (pdev->dwState & PDEV_STATE_BANDING) {
    if (pdev->psoBand != nullptr) EngUnlockSurface(pdev->psoBand);
    if (pdev->hsurf != nullptr) EngDeleteSurface(pdev->hsurf);
    if (pdev->pBandBits != nullptr) GlobalFree(pdev->pBandBits);
    pdev->psoBand = nullptr;
    pdev->pBandBits = nullptr;
    pdev->dwState &= ~PDEV_STATE_BANDING;
  } else if (pdev->hsurf != nullptr) {
    EngDeleteSurface(pdev->hsurf);
  }
  pdev->hsurf = nullptr;
  FreePagePlanes(*pdev);
  if (pdev->pCachedBrush != nullptr) GlobalFree(pdev->pCachedBrush);
  pdev->pCachedBrush = nullptr;
  pdev->lCachedBrushColor = -1;
}

}  // namespace vdrender
