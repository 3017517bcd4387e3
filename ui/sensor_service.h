// The colour-sensor loader service: installed and started for a shared printer, with one
// registry value per driver (model) that uses it; removed with the last driver that does
// when no shared printer still uses a listed driver.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace vdui {

// Installs (when missing), registers the printer's driver and starts the service.
void InstallSensorService(HANDLE printer);
// Forgets `driverName` and removes the service and its key when nothing uses them any more.
void RemoveSensorService(const WCHAR* driverName);

// The service's names from the data files (defaults in brackets in the comments of the .cpp).
struct SensorServiceNames {
  std::u16string service;
  std::u16string display;
  std::u16string program;  // full path in the library's folder
  std::u16string registryKey;
};
SensorServiceNames SensorServiceNamesFor(const WCHAR* modelName);

}  // namespace vdui
