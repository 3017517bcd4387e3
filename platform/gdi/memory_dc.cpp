// Memory device contexts: the bitmap target and CreateCompatibleDC.
#include "platform/gdi/memory_dc.h"

#include "platform/base/last_error.h"
#include "platform/engine/device.h"
#include "platform/gdi/stock.h"

namespace vdplatform {
namespace {

// Draws on the selected bitmap with the engine. The bitmap is tied to an engine device without
// hooks that carries the DC's capabilities, so that styled lines step as on that device.
class BitmapTarget : public DcTarget {
 public:
  // Copies the capabilities into a new engine device created with no hooks. If that device can't
  // be made, device_ stays null and every later SelectBitmap returns false, so this target never
  // gets a bitmap.
  explicit BitmapTarget(const GDIINFO& capabilities) : capabilities_(capabilities) {
    device_ = CreateEngineDevice(nullptr);
    if (EngineDevice* device = DeviceFromHandle(device_)) device->gdiInfo = capabilities;
  }
  // Only the engine device made in the constructor is deleted here; the selected surface and
  // palette are just referenced.
  ~BitmapTarget() override { DeleteEngineDevice(device_); }
  SURFOBJ* Surface() override { return surface_; }
  HPALETTE Palette() override { return palette_; }
  const GDIINFO& Capabilities() override { return capabilities_; }
  // A null surface or palette is refused, and so is any selection when the engine device was not
  // created. On success the surface's hdev is set to this target's device, so the engine draws on
  // it with the DC's capabilities, style steps included.
  bool SelectBitmap(SURFOBJ* surface, HPALETTE palette) override {
    if (surface == nullptr || palette == nullptr || device_ == nullptr) return false;
    surface_ = surface;
    palette_ = palette;
    surface_->hdev = device_;
    return true;
  }

 private:
  GDIINFO capabilities_;
  HDEV device_ = nullptr;
  SURFOBJ* surface_ = nullptr;
  HPALETTE palette_ = nullptr;
};

GDIINFO MakeDefaultCapabilities() {
  GDIINFO info{};
  info.ulVersion = GDI_DRIVER_VERSION;
  info.ulTechnology = DT_RASDISPLAY;
  info.ulHorzRes = 1024;
  info.ulVertRes = 768;
  // 1024 pixels / 96 dpi = 10.67 in = 270.9 mm, and 768 / 96 = 8 in = 203.2 mm.
  info.ulHorzSize = 271;  // millimetres at 96 dpi
  info.ulVertSize = 203;
  info.cBitsPixel = 32;
  info.cPlanes = 1;
  info.ulNumColors = 0xFFFFFFFFu;
  info.flRaster = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
  info.ulLogPixelsX = 96;
  info.ulLogPixelsY = 96;
  info.ulDACRed = 8;
  info.ulDACGreen = 8;
  info.ulDACBlue = 8;
  info.ulAspectX = 36;
  info.ulAspectY = 36;
  // The diagonal of a 36 by 36 step is about 50.9, rounded to 51.
  info.ulAspectXY = 51;
  info.xStyleStep = 1;
  info.yStyleStep = 1;
  info.denStyleStep = 3;
  return info;
}

}  // namespace

// Built on the first call and kept for the life of the process, so callers may keep the reference.
const GDIINFO& DefaultDeviceCapabilities() {
  static const GDIINFO info = MakeDefaultCapabilities();
  return info;
}

}  // namespace vdplatform

HDC CreateCompatibleDC(HDC hdc) {
  std::lock_guard<std::recursive_mutex> guard(vdplatform::gdi::GdiLock());
  // With no reference DC, the memory DC takes the default device's capabilities.
  const GDIINFO* capabilities = &vdplatform::DefaultDeviceCapabilities();
  if (hdc != nullptr) {
    vdplatform::DcTarget* reference = vdplatform::DcTargetOf(hdc);
    if (reference == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    // The capabilities are copied by the BitmapTarget constructor, so this pointer only needs to
    // stay valid until the next step.
    capabilities = &reference->Capabilities();
  }
  std::unique_ptr<vdplatform::DcTarget> target;
  try {
    target = std::make_unique<vdplatform::BitmapTarget>(*capabilities);
  } catch (...) {
    return nullptr;
  }
  // Ownership of the target moves into the new DC.
  HDC memory = vdplatform::CreateDeviceContext(std::move(target), OBJ_MEMDC);
  if (memory == nullptr) return nullptr;
  HGDIOBJ first = vdplatform::gdi::StockObject(vdplatform::gdi::kStockBitmap);
  SelectObject(memory, first);  // returns the previous bitmap: none
  // A missing stock bitmap or a selection that did not take deletes the DC, so the caller never
  // gets a memory DC without a bitmap selected.
  if (first == nullptr || GetCurrentObject(memory, OBJ_BITMAP) != first) {
    DeleteDC(memory);
    return nullptr;
  }
  return memory;
}
