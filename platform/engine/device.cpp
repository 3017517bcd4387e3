// Engine devices: creation, lookup of the driver's hooks, and the job-cancelled query.
#include "platform/engine/device.h"

#include <new>

#include "platform/engine/object_registry.h"
#include "platform/engine/surface.h"
#include "platform/spooler/jobs.h"

namespace vdplatform {
namespace {

engine::ObjectRegistry<EngineDevice>& Devices() {
  static engine::ObjectRegistry<EngineDevice> registry;
  return registry;
}

// Whether the device's job was cancelled: by the client side (AbortDoc) or through the spooler
// (SetJobW with JOB_CONTROL_CANCEL or JOB_CONTROL_DELETE, a purge of the printer).
bool JobCancelled(const EngineDevice& device) {
  if (device.cancelRequested) return true;
  if (device.hPrinter == nullptr || device.jobId == 0) return false;
  return IsJobCancelled(device.hPrinter, device.jobId);
}

}  // namespace

HDEV CreateEngineDevice(const DRVENABLEDATA* table) {
  try {
    auto* device = new EngineDevice;
    if (table != nullptr && table->pdrvfn != nullptr) {
      device->functions.assign(table->pdrvfn, table->pdrvfn + table->c);
    }
    Devices().Add(device);
    return reinterpret_cast<HDEV>(device);
  } catch (...) {
    return nullptr;
  }
}

void DeleteEngineDevice(HDEV hdev) {
  auto* device = reinterpret_cast<EngineDevice*>(hdev);
  if (Devices().Remove(device)) delete device;
}

EngineDevice* DeviceFromHandle(HDEV hdev) { return Devices().Find(hdev); }

PFN DriverFunction(HDEV hdev, ULONG index) {
  EngineDevice* device = DeviceFromHandle(hdev);
  if (device == nullptr) return nullptr;
  for (const DRVFN& entry : device->functions) {
    if (entry.iFunc == index) return entry.pfn;
  }
  return nullptr;
}

}  // namespace vdplatform

BOOL EngCheckAbort(SURFOBJ* pso) {
  if (vdplatform::SurfaceFromObject(pso) == nullptr) return FALSE;
  vdplatform::EngineDevice* device = vdplatform::DeviceFromHandle(pso->hdev);
  return device != nullptr && vdplatform::JobCancelled(*device) ? TRUE : FALSE;
}
