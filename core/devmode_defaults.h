// The default DEVMODE of a printer: every one of the 1724 bytes built from the model's default
// settings, description and tables, then repaired so that a bad data file still gives a valid
// record.
#pragma once

#include "core/devmode.h"
#include "core/devmode_model.h"
#include "platform/base/types.h"

namespace vdcore {

// Fills all 1724 bytes of `out` for `printerName` of `modelName` (each cut to 31 characters).
// The model's data-file stamp, when the view has one, goes into `wDataVersion`. Returns 1; 0
// only when `out` is null.
BOOL BuildDefaultDevmode(DRIVER_DEVMODE* out, const DevmodeModel& model, const WCHAR* printerName,
                         const WCHAR* modelName, const DevmodeRules& rules);

}  // namespace vdcore
