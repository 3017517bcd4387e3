// The spooler's two small questions about a job: may it print on the printer
// (DevQueryPrintEx), and who makes N-up pages and copies (DrvQueryJobAttributes).
#pragma once

#include "platform/base/devmode.h"
#include "platform/base/types.h"
#include "platform/spooler/settings_module.h"

namespace vdui {

// Every job may print; the DEVMODE of the query is not examined.
BOOL QueryPrint(PDEVQUERYPRINT_INFO info);

// Fills ATTRIBUTE_INFO_1, _2 or _3 from the printer's default DEVMODE with `devmode` merged in:
// the driver places the N-up pages itself and makes the copies (999).
BOOL QueryJobAttributes(HANDLE printer, const DEVMODEW* devmode, DWORD level, void* attributes);

}  // namespace vdui
