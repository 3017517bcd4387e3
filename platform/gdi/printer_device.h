// One device of a printer DC: the rendering library's PDEV with the engine device it draws for
// and the surface it enabled (device surface for direct rendering, band bitmap for GDI banding).
// Enabled in the order DrvEnablePDEV, DrvCompletePDEV, DrvEnableSurface; disabled in the order
// DrvDisableSurface, DrvDisablePDEV.
#pragma once

#include <memory>
#include <string>

#include "platform/base/devmode.h"
#include "platform/engine/device.h"
#include "platform/gdi/printer_driver.h"

namespace vdplatform::gdi {

struct PrinterDevice {
  RenderingLibrary* library = nullptr;
  HDEV hdev = nullptr;
  DHPDEV dhpdev = nullptr;
  HSURF hsurf = nullptr;
  SURFOBJ* pso = nullptr;  // the surface, locked while enabled
  bool banding = false;    // the surface is a band bitmap (EngMarkBandingSurface)
  GDIINFO gdiInfo{};
  DEVINFO devInfo{};

  // The rendering library's hook `index` as its own signature, or nullptr.
  template <typename Hook>
  Hook Function(ULONG index) const {
    return DriverHook<Hook>(hdev, index);
  }
};

// DrvEnablePDEV with `devmode` for printer `deviceName` (spooler handle `printer`) and
// DrvCompletePDEV; nullptr (nothing left enabled) on failure.
std::unique_ptr<PrinterDevice> EnablePrinterDevice(RenderingLibrary* library, DEVMODEW* devmode,
                                                   const std::u16string& deviceName, LPWSTR port, HANDLE printer);
// DrvEnableSurface and the engine's view of the surface; false (surface left disabled) when the
// library gives none.
bool EnablePrinterSurface(PrinterDevice& device);
// DrvDisableSurface (when enabled), DrvDisablePDEV, and the engine device.
void DisablePrinterDevice(PrinterDevice& device);

}  // namespace vdplatform::gdi
