// INTERIM — remove when the settings library's printer events land.
//
// What those events will do for a freshly added printer, so that the renderer can open it: write
// the printer-data values the renderer and its modules read, and refresh the driver's cache
// files from the data files with the settings library's cache rules. Used by the tests and by
// `vdrx printer add`; nothing else writes the renderer's printer data or cache files.
#pragma once

#include "core/data_cache.h"
#include "platform/base/types.h"

namespace vdtesting {

// Writes the printer data of `printerName` and rebuilds the cache files of its model. The
// library's cache is left empty, with `restoreRules` configured. False when the printer cannot
// be opened or its model is not in the data files.
bool InterimPrinterSetup(const WCHAR* printerName, const vdcore::DataCacheRules& restoreRules);

}  // namespace vdtesting
