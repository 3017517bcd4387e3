// Enabling and disabling a printer DC's PDEV and surface.
#include "platform/gdi/printer_device.h"

#include <vector>

#include "platform/engine/surface.h"

namespace vdplatform::gdi {
namespace {

// Standard fill patterns the engine offers a driver to replace (HS_DDI_MAX).
constexpr ULONG kStandardPatterns = 6;

}  // namespace

// Each failure after CreateEngineDevice deletes the engine device again, so the caller gets either
// a PDEV that has been through DrvCompletePDEV or nullptr with nothing left enabled.
std::unique_ptr<PrinterDevice> EnablePrinterDevice(RenderingLibrary* library, DEVMODEW* devmode,
                                                   const std::u16string& deviceName, LPWSTR port, HANDLE printer) {
  if (library == nullptr) return nullptr;
  // The engine device is built from the hook table DrvEnableDriver returned; the table is passed
  // as pointer and count, and the version field stays 0.
  DRVENABLEDATA table{0, static_cast<ULONG>(library->functions.size()), library->functions.data()};
  auto device = std::make_unique<PrinterDevice>();
  device->library = library;
  device->hdev = CreateEngineDevice(&table);
  if (device->hdev == nullptr) return nullptr;
  auto enable = device->Function<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  auto complete = device->Function<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV);
  if (enable == nullptr || complete == nullptr) {
    DeleteEngineDevice(device->hdev);
    return nullptr;
  }
  // DrvEnablePDEV takes the device name as a writable pointer, so it gets a local copy rather than
  // the caller's const string.
  std::u16string name = deviceName;
  // One slot for each of the 6 standard patterns the library may replace; they start null.
  HSURF patterns[kStandardPatterns] = {};
  // The library fills device->gdiInfo and device->devInfo, bounded by the sizes passed; GDIINFO
  // goes as a ULONG pointer because of the hook's signature.
  device->dhpdev =
      enable(devmode, port, kStandardPatterns, patterns, sizeof(GDIINFO), reinterpret_cast<ULONG*>(&device->gdiInfo),
             sizeof(DEVINFO), &device->devInfo, device->hdev, name.data(), printer);
  if (device->dhpdev == nullptr) {
    DeleteEngineDevice(device->hdev);
    return nullptr;
  }
  // The engine's record of the device receives the PDEV, the reported capabilities and the spooler
  // handle before DrvCompletePDEV is called.
  EngineDevice* engineDevice = DeviceFromHandle(device->hdev);
  engineDevice->dhpdev = device->dhpdev;
  engineDevice->gdiInfo = device->gdiInfo;
  engineDevice->devInfo = device->devInfo;
  engineDevice->hPrinter = printer;
  // DrvCompletePDEV returns nothing, so there is no failure path after this point.
  complete(device->dhpdev, device->hdev);
  return device;
}

// On success both hsurf and pso are set and banding comes from the engine surface; on failure both
// are null and the PDEV stays enabled.
bool EnablePrinterSurface(PrinterDevice& device) {
  auto enable = device.Function<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
  device.hsurf = enable ? enable(device.dhpdev) : nullptr;
  if (device.hsurf == nullptr) return false;
  const EngineSurface* surface = SurfaceFromHandle(device.hsurf);
  device.pso = surface ? EngLockSurface(device.hsurf) : nullptr;
  if (device.pso == nullptr) {
    // A handle the engine does not know: the library's surface cannot be drawn on.
    if (auto disable = device.Function<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) disable(device.dhpdev);
    device.hsurf = nullptr;
    return false;
  }
  // The engine surface is read only after the lock succeeded, so surface is known to be non-null
  // here.
  device.banding = surface->banding;
  return true;
}

// Works in reverse order of enabling: surface, then PDEV, then engine device. The surface is
// disabled only while pso is set, so a device whose surface was never enabled still tears down;
// each handle is cleared after its step.
void DisablePrinterDevice(PrinterDevice& device) {
  if (device.pso != nullptr) {
    EngUnlockSurface(device.pso);
    device.pso = nullptr;
    if (auto disable = device.Function<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) disable(device.dhpdev);
    device.hsurf = nullptr;
  }
  if (device.dhpdev != nullptr) {
    if (auto disable = device.Function<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) disable(device.dhpdev);
    device.dhpdev = nullptr;
  }
  DeleteEngineDevice(device.hdev);
  device.hdev = nullptr;
}

}  // namespace vdplatform::gdi
