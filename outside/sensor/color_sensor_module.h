// The colour-sensor loader VDRXLDCS as its callers see it: DCS_GetSensorDensityW reads the
// printer's colour sensor for a job into a density record (see the colour-module cache's
// DCSDENSITYDATA) and answers a status word.
#pragma once

#include "platform/base/types.h"

// Status bits of DCS_GetSensorDensityW.
enum : DWORD {
  DCS_STATUS_OK = 0x01,            // the record holds fresh densities
  DCS_STATUS_NO_PRINTER = 0x02,    // the printer did not answer
  DCS_STATUS_SENSOR_FAULT = 0x04,  // the sensor reported a fault
  DCS_STATUS_OUT_OF_RANGE = 0x08,  // the densities are out of their range
  DCS_STATUS_REPORTED = 0x10,      // the failure was already shown to the user
  DCS_STATUS_DATA_USABLE = 0x20,   // the record is usable despite the failure
};

enum : DWORD { DCS_SENSOR_BUFFER_SIZE = 512 };

typedef DWORD(WINAPI* PFN_DCS_GetSensorDensityW)(LPCWSTR printerName, PBYTE buffer, DWORD jobId);
