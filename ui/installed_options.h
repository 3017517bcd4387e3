// The printer's installed options (finisher, hard disk, duplex unit, optional trays) and the
// PC-environment check settings: kept as printer data and, on Windows from major version 6, in
// the user settings file; put into every DEVMODE the library produces; taken over from the
// installer's option file when a printer is set up.
#pragma once

#include "core/devmode.h"
#include "platform/base/types.h"

namespace vdui {

// The DEVMODE's `wOptions` bits the installed options may set.
inline constexpr WORD kInstalledOptionBits = 0x2B;

// Puts the installed options into `devmode`. A value that cannot be read is written from the
// DEVMODE's current value instead (when the printer was opened with the right to).
void ApplyInstalledOptions(HANDLE printer, const WCHAR* printerName, vdcore::DRIVER_DEVMODE* devmode);

// Stores the DEVMODE's installed options (device options and trays) as printer data and, on
// Windows from major version 6, in the settings file: what the printer's own sheet confirms.
void StoreInstalledOptions(HANDLE printer, const WCHAR* printerName, const vdcore::DRIVER_DEVMODE& devmode);

// The installer's "Installed" bits turned into the "DeviceOption" bits (0x80 hard disk -> 0x02,
// 0x20 duplex unit -> 0x08, 0x40 finisher -> 0x01) and the number of optional trays (0x1, 0x2,
// 0x4, 0x8 the first to fourth tray; trays count only in order).
DWORD DeviceOptionFromInstalled(DWORD installed);
DWORD SourceOptionFromInstalled(DWORD installed);

// Whether a paper source is there with the installed trays (`wTrayOption`: the number of
// optional trays in the low byte, 0x100 the high-capacity feeder); sources other than those
// are always there.
bool SourceInstalled(int code, WORD trayOption);

// Takes over the installer's option file (ZAVOPT.DAT in the Windows folder, section named after
// the printer, key "Installed") when it names any option: printer data and settings file.
void TakeOverInstallerOptions(HANDLE printer, const WCHAR* printerName);

}  // namespace vdui
