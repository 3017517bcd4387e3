// DrvConvertDevMode: the spooler's conversions between this driver's DEVMODE and other
// versions of it, and the driver's default DEVMODE for a printer.
#pragma once

#include "platform/base/devmode.h"
#include "platform/base/types.h"

namespace vdui {

// The size of the 3.51 record (188-byte public part) with the private part.
inline constexpr DWORD kDevmode351Bytes = 188 + 1504;

BOOL ConvertPrinterDevmode(const WCHAR* printerName, const DEVMODEW* input, DEVMODEW* output, DWORD* bytesNeeded,
                           DWORD mode);

}  // namespace vdui
