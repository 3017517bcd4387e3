// The DEVMODE the settings library makes for a printer: the model's defaults with the current
// data-file stamp, optionally a caller's DEVMODE merged in, and the installed options put in.
// Every entry point that produces or answers from a DEVMODE starts here.
#pragma once

#include <cstddef>

#include "core/data_cache.h"
#include "core/devmode.h"
#include "core/devmode_model.h"
#include "platform/base/types.h"

namespace vdui {

// The settings library's DEVMODE rules, with its user-defined paper table.
vdcore::DevmodeRules LibraryDevmodeRules();

// Refreshes the data-file cache for `driverName`, builds the printer's default DEVMODE into
// `out` and gives it the current stamp. `staleStamp`, when given, comes in as the caller's
// stamp and says on return whether it differed. False with `out` untouched when the model is
// unknown.
bool BuildStampedDefault(HANDLE printer, const WCHAR* printerName, const WCHAR* driverName, vdcore::DRIVER_DEVMODE* out,
                         vdcore::DataStamp* callerStamp = nullptr, bool* stale = nullptr);

// MergeDevmode of `input` (`inputBytes` readable) into `result` with its model. False when the
// model is unknown.
bool MergeIntoDevmode(vdcore::DRIVER_DEVMODE* result, const void* input, size_t inputBytes);

// The size a DEVMODE's own header claims (dmSize + dmDriverExtra).
size_t ClaimedDevmodeBytes(const DEVMODEW& devmode);

}  // namespace vdui
