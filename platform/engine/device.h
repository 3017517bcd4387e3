// The engine's side of a device (HDEV): the hook table its driver returned, the driver's own
// device handle, the capabilities the driver reported and the print job the device draws for.
// The client side creates one per device context; surfaces associated with it reach the driver's
// hooks (DrvRealizeBrush) and its job (EngCheckAbort) through it.
#pragma once

#include <vector>

#include "platform/engine/ddi_driver.h"

namespace vdplatform {

struct EngineDevice {
  std::vector<DRVFN> functions;  // the driver's table, as returned by DrvEnableDriver
  DHPDEV dhpdev = nullptr;
  GDIINFO gdiInfo{};
  DEVINFO devInfo{};
  HANDLE hPrinter = nullptr;  // the spooler handle and job the device prints for
  DWORD jobId = 0;
  bool cancelRequested = false;  // set by the client side when the job was aborted
};

// A new device over a copy of `table` (NULL table: a device without driver hooks).
VD_PLATFORM_API HDEV CreateEngineDevice(const DRVENABLEDATA* table);
VD_PLATFORM_API void DeleteEngineDevice(HDEV hdev);
// The device behind a handle, or nullptr for an unknown handle.
VD_PLATFORM_API EngineDevice* DeviceFromHandle(HDEV hdev);
// The driver's function for hook `index`, or nullptr.
VD_PLATFORM_API PFN DriverFunction(HDEV hdev, ULONG index);
// The same, as the hook's own signature (for example PFN_DrvRealizeBrush).
template <typename Hook>
Hook DriverHook(HDEV hdev, ULONG index) {
  return reinterpret_cast<Hook>(reinterpret_cast<void (*)()>(DriverFunction(hdev, index)));
}

}  // namespace vdplatform

// TRUE once the print job of the surface's device was cancelled.
VD_WINAPI BOOL EngCheckAbort(SURFOBJ* pso);
