// Installing the driver's print processor for a local printer on the oldest systems the driver
// supports: its file is copied from the library's folder into the print-processor folder (a newer
// file replaces an older installed one) and registered with the spooler, and the printer is set
// to use it.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/spooler/winspool.h"

namespace vdui {

// `processor` is the processor's name; its file is the name followed by ".dll". Does nothing
// for a printer of another server. The printer is set to the processor only when the spooler
// lists it afterwards. True when the printer uses the processor at the end.
bool InstallPrintProcessor(HANDLE printer, const PRINTER_INFO_2W& info, const std::u16string& processor);

}  // namespace vdui
