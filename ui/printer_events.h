// The spooler's printer and driver events: a printer initialised (set up again), its cache
// refreshed, its attributes changed (shared: the colour-sensor service), a printer upgraded to
// a new driver version (caches dropped, printer data rewritten), a driver deleted (its
// colour-sensor registration dropped).
#pragma once

#include "platform/base/types.h"

namespace vdui {

BOOL OnPrinterEvent(const WCHAR* printerName, INT event, DWORD flags, LPARAM lParam);
BOOL UpgradePrinter(DWORD level, const BYTE* upgradeInfo);
BOOL OnDriverEvent(DWORD event, DWORD level, const BYTE* driverInfo, LPARAM lParam);

}  // namespace vdui
