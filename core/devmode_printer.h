// The DEVMODE operations on the library's model table: the rules' view of a model record, the
// model name of a printer (each library has its own way of asking the spooler), the default
// DEVMODE of a printer, and the merge with the model looked up by the result's model name.
#pragma once

#include <cstddef>

#include "core/devmode.h"
#include "core/devmode_model.h"
#include "core/model_record.h"
#include "platform/base/types.h"

namespace vdcore {

// The data-file pair of `record` (not the active pair of a saved setting) with `papers`.
DevmodeModel ModelRecordView(MODEL_RECORD* record, const GLOBAL_PAPER_TABLE& papers);

// The printer's model name (its driver's name): DRIVER_INFO_2 pName, or PRINTER_INFO_2
// pDriverName when `rules` say so. False when the spooler cannot tell or memory for its answer
// cannot be had; the name is cut to `chars` - 1 characters.
bool PrinterModelName(HANDLE printer, const DevmodeRules& rules, WCHAR* out, size_t chars);

// Builds the default DEVMODE of `printerName` for the model of `printer`. Returns 1, or 0 with
// `out` untouched when the model name cannot be read or the model is unknown.
BOOL BuildDefaultDevmodeForPrinter(DRIVER_DEVMODE* out, const WCHAR* printerName, HANDLE printer,
                                   const DevmodeRules& rules);

// MergeDevmode with the model of `result`'s `szModelName`, holding the table's lock so that no
// refresh rewrites the record while the merge reads it. Returns 0 with `result` untouched when
// the model is unknown.
BOOL MergeDevmodeForModel(DRIVER_DEVMODE* result, const void* input, size_t inputBytes, const DevmodeRules& rules);

}  // namespace vdcore
