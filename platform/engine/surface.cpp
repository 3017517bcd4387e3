// Engine surfaces: creation of bitmaps and device surfaces, association, locking, deletion and
// erasing.
#include "platform/engine/surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/machine.h"
#include "platform/engine/device.h"
#include "platform/engine/object_registry.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"

namespace vdplatform {
namespace {

// A function-local static, built on first use, so every lookup and registration in this file
// shares one registry.
engine::ObjectRegistry<EngineSurface>& Surfaces() {
  static engine::ObjectRegistry<EngineSurface> registry;
  return registry;
}

ULONG NextUniq() {
  // Atomic post-increment: the first surface gets 1, and surfaces created concurrently still get
  // distinct iUniq values.
  static std::atomic<ULONG> counter{1};
  return counter++;
}

// Largest bitmap the engine allocates itself (bytes).
constexpr ULONGLONG kMaxBitmapBytes = 1ull << 31;

// Fault injection from the machine's fault settings. It is consulted only when the engine
// allocates bits itself.
bool AllocationFault() {
  auto& faults = Machine().faults;
  return faults.failAllAllocations || TakeFault(faults.failAllocationAt);
}

}  // namespace

EngineSurface* SurfaceFromObject(const SURFOBJ* pso) { return Surfaces().Find(pso); }
EngineSurface* SurfaceFromHandle(HSURF hsurf) { return Surfaces().Find(hsurf); }

ULONG DibRowBytes(ULONG format, LONG width) {
  const int bits = engine::BitsPerPixel(format);
  // A width above 2^26 is refused before the multiplication. Rows are rounded up to 32 bits: 5
  // pixels at 24 bpp are 120 bits, giving (120+31)/32 = 4 words, or 16 bytes. 33 pixels at 1 bpp
  // give 8 bytes.
  if (bits == 0 || width <= 0 || width > (1 << 26)) return 0;
  return static_cast<ULONG>(((static_cast<ULONGLONG>(width) * bits + 31) / 32) * 4);
}

}  // namespace vdplatform

using vdplatform::EngineSurface;

HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  const ULONG minimumRow = vdplatform::DibRowBytes(iFormat, sizl.cx);
  // A format whose bits per pixel is 0 makes minimumRow 0, which is how compressed formats are
  // refused.
  if (minimumRow == 0 || sizl.cy <= 0 || lWidth < 0) return nullptr;
  // lWidth is the caller's row stride in bytes; 0 asks for rows padded to 32 bits.
  const ULONG stride = lWidth == 0 ? minimumRow : static_cast<ULONG>(lWidth);
  // A caller's stride only needs to hold the unpadded pixels. For example, 4 pixels at 24 bpp need
  // 12 bytes, so a stride of 12 is accepted and a stride of 11 is refused.
  const ULONG packedRow =
      static_cast<ULONG>((static_cast<ULONGLONG>(sizl.cx) * vdplatform::engine::BitsPerPixel(iFormat) + 7) / 8);
  if (stride < packedRow) return nullptr;
  const ULONGLONG bytes = static_cast<ULONGLONG>(stride) * static_cast<ULONGLONG>(sizl.cy);
  // The 2 GiB cap keeps cjBits within a ULONG. The stride bound lets the stride be negated into a
  // LONG lDelta for bottom-up rows.
  if (bytes > vdplatform::kMaxBitmapBytes || stride > 0x7FFFFFFF) return nullptr;
  try {
    // The surface stays owned by the unique_ptr until it is registered. If anything before the
    // release throws, the catch returns nullptr and the partial surface is freed.
    auto surface = std::make_unique<EngineSurface>();
    BYTE* bits = static_cast<BYTE*>(pvBits);
    if (bits == nullptr) {
      if (vdplatform::AllocationFault()) return nullptr;
      surface->ownBits.reset(new (std::nothrow) BYTE[bytes]);
      if (!surface->ownBits) return nullptr;
      bits = surface->ownBits.get();
      // Bits the engine allocates are zeroed unless BMF_NOZEROINIT is set. Caller-supplied bits
      // are never touched here.
      if (!(fl & BMF_NOZEROINIT)) std::memset(bits, 0, bytes);
    }
    SURFOBJ& so = surface->so;
    // The handle is the surface's own address, so handle lookups and SURFOBJ lookups refer to the
    // same registered object.
    so.hsurf = reinterpret_cast<HSURF>(surface.get());
    so.sizlBitmap = sizl;
    so.cjBits = static_cast<ULONG>(bytes);
    so.pvBits = bits;
    so.iUniq = vdplatform::NextUniq();
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    if (fl & BMF_TOPDOWN) {
      so.pvScan0 = bits;
      so.lDelta = static_cast<LONG>(stride);
      so.fjBitmap = BMF_TOPDOWN;
    } else {
      so.pvScan0 = bits + static_cast<size_t>(stride) * (sizl.cy - 1);
      so.lDelta = -static_cast<LONG>(stride);
    }
    vdplatform::Surfaces().Add(surface.get());
    return reinterpret_cast<HBITMAP>(surface.release());
  } catch (...) {
    return nullptr;
  }
}

// A device surface gets a size and a compatible format but no bits. pvBits stays null, so engine
// drawing calls such as erasing return FALSE on it.
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0 || vdplatform::engine::BitsPerPixel(iFormatCompat) == 0) return nullptr;
  try {
    auto* surface = new EngineSurface;
    surface->so.dhsurf = dhsurf;
    surface->so.hsurf = reinterpret_cast<HSURF>(surface);
    surface->so.sizlBitmap = sizl;
    surface->so.iUniq = vdplatform::NextUniq();
    surface->so.iBitmapFormat = iFormatCompat;
    surface->so.iType = STYPE_DEVICE;
    vdplatform::Surfaces().Add(surface);
    return reinterpret_cast<HSURF>(surface);
  } catch (...) {
    return nullptr;
  }
}

BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  EngineSurface* surface = vdplatform::SurfaceFromHandle(hsurf);
  vdplatform::EngineDevice* device = vdplatform::DeviceFromHandle(hdev);
  // Both the handle and the device must be registered. The hooks then replace any earlier value
  // instead of being combined with it.
  if (surface == nullptr || device == nullptr) return FALSE;
  surface->so.hdev = hdev;
  surface->so.dhpdev = device->dhpdev;
  surface->hooks = flHooks;
  return TRUE;
}

// Locking only counts. The returned SURFOBJ is the registered surface's own object.
SURFOBJ* EngLockSurface(HSURF hsurf) {
  EngineSurface* surface = vdplatform::SurfaceFromHandle(hsurf);
  if (surface == nullptr) return nullptr;
  ++surface->locks;
  return &surface->so;
}

void EngUnlockSurface(SURFOBJ* pso) {
  EngineSurface* surface = vdplatform::SurfaceFromObject(pso);
  // Unknown objects are ignored, and the count never goes below zero.
  if (surface != nullptr && surface->locks > 0) --surface->locks;
}

BOOL EngDeleteSurface(HSURF hsurf) {
  EngineSurface* surface = vdplatform::SurfaceFromHandle(hsurf);
  // Once removed, the handle is no longer found, so a second delete returns FALSE. Deleting frees
  // engine-owned bits through ownBits and leaves caller bits alone.
  if (surface == nullptr || !vdplatform::Surfaces().Remove(surface)) return FALSE;
  delete surface;
  return TRUE;
}

BOOL EngMarkBandingSurface(HSURF hsurf) {
  EngineSurface* surface = vdplatform::SurfaceFromHandle(hsurf);
  if (surface == nullptr) return FALSE;
  surface->banding = true;
  return TRUE;
}

BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  using namespace vdplatform::engine;
  if (vdplatform::SurfaceFromObject(pso) == nullptr || !IsDrawable(pso)) return FALSE;
  // The rectangle, or the whole surface when prcl is null, is clipped to the surface bounds.
  // Nothing is written outside them.
  const RECTL area = Intersect(prcl ? Ordered(*prcl) : SurfaceBounds(pso), SurfaceBounds(pso));
  if (IsEmpty(area)) return TRUE;
  try {
    const std::vector<ULONG> row(static_cast<size_t>(area.right - area.left), iColor);
    // The first row is packed by WriteRow in the surface's own pixel layout. The remaining rows
    // reuse it.
    WriteRow(pso, area.left, area.top, area.right - area.left, row.data());
    // Whole-byte formats: the other rows are copies of the first one's bytes.
    const int bits = BitsPerPixel(pso->iBitmapFormat);
    // Formats below 8 bpp can start mid-byte at area.left, so their other rows are rewritten
    // through WriteRow instead of copied bytewise.
    const bool wholeBytes = bits >= 8;
    const auto* first = static_cast<const BYTE*>(pso->pvScan0) + static_cast<ptrdiff_t>(area.top) * pso->lDelta;
    // Bytes per pixel is bits/8, so 24 bpp gives 3, and x=3 starts at byte 9 of its row.
    const size_t offset = static_cast<size_t>(area.left) * static_cast<size_t>(bits / 8);
    const size_t bytes = static_cast<size_t>(area.right - area.left) * static_cast<size_t>(bits / 8);
    // A colour of equal bytes (white, black) is set rather than copied.
    const bool sameBytes =
        wholeBytes && std::all_of(first + offset, first + offset + bytes, [&](BYTE b) { return b == first[offset]; });
    // Each row address comes from lDelta, so the same loop works for top-down and bottom-up
    // bitmaps.
    for (LONG y = area.top + 1; y < area.bottom; ++y) {
      if (wholeBytes) {
        BYTE* target = static_cast<BYTE*>(pso->pvScan0) + static_cast<ptrdiff_t>(y) * pso->lDelta;
        if (sameBytes) {
          std::memset(target + offset, first[offset], bytes);
        } else {
          std::memcpy(target + offset, first + offset, bytes);
        }
      } else {
        WriteRow(pso, area.left, y, area.right - area.left, row.data());
      }
    }
  } catch (...) {
    // An allocation failure for the row buffer ends the erase with FALSE.
    return FALSE;
  }
  return TRUE;
}
