// DEVMODE conversion for the spooler. The output buffer holds *bytesNeeded bytes and the input
// record is read only as far as its own header claims, so a plain public DEVMODE is never read
// past its end. Records of different sizes or data stamps are converted as far as their parts
// match; a conversion that copies nothing is reported as a failure.
#include "ui/devmode_conversion.h"

#include <cstddef>
#include <cstring>

#include "core/devmode.h"
#include "core/devmode_copy.h"
#include "platform/base/last_error.h"
#include "platform/spooler/settings_module.h"
#include "ui/printer_devmode.h"
#include "ui/spooler_queries.h"

namespace vdui {
namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL Convert(const DEVMODEW* input, DEVMODEW* output, DWORD* bytesNeeded) {
  if (!output || !input || *bytesNeeded < offsetof(DEVMODEW, dmFields)) return Fail(ERROR_INVALID_PARAMETER);
  const size_t outputBytes = ClaimedDevmodeBytes(*output);
  if (*bytesNeeded < outputBytes) return Fail(ERROR_INVALID_PARAMETER);
  if (vdcore::ConvertDevmode(input, ClaimedDevmodeBytes(*input), output, outputBytes) <= 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  *bytesNeeded = static_cast<DWORD>(outputBytes);
  return TRUE;
}

BOOL Convert351(const DEVMODEW* input, DEVMODEW* output, DWORD* bytesNeeded) {
  if (!output || *bytesNeeded < kDevmode351Bytes) {
    *bytesNeeded = kDevmode351Bytes;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  output->dmSpecVersion = 0x0320;
  output->dmSize = 188;
  output->dmDriverVersion = 0x0350;
  output->dmDriverExtra = vdcore::kDevmodePrivateSize;
  if (!input || vdcore::ConvertDevmode(input, ClaimedDevmodeBytes(*input), output, kDevmode351Bytes) <= 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  *bytesNeeded = kDevmode351Bytes;
  return TRUE;
}

BOOL DriverDefault(const WCHAR* printerName, DEVMODEW* output, DWORD* bytesNeeded) {
  const DWORD needed = static_cast<DWORD>(vdcore::kDevmodeTotalSize);
  const bool fits = output && *bytesNeeded >= needed;
  *bytesNeeded = needed;
  if (!fits) return Fail(ERROR_INSUFFICIENT_BUFFER);
  OpenedPrinter printer(printerName, 0);
  if (!printer) return FALSE;
  const auto driver = ReadDriverInfo2(printer.get());
  if (!driver || !(*driver)->pName) return FALSE;
  vdcore::DRIVER_DEVMODE built;
  if (!BuildStampedDefault(printer.get(), printerName, (*driver)->pName, &built)) return FALSE;
  std::memcpy(output, &built, sizeof built);
  return TRUE;
}

}  // namespace

BOOL ConvertPrinterDevmode(const WCHAR* printerName, const DEVMODEW* input, DEVMODEW* output, DWORD* bytesNeeded,
                           DWORD mode) {
  if (!bytesNeeded) return Fail(ERROR_INVALID_PARAMETER);
  switch (mode) {
    case CDM_CONVERT:
      return Convert(input, output, bytesNeeded);
    case CDM_CONVERT351:
      return Convert351(input, output, bytesNeeded);
    case CDM_DRIVER_DEFAULT:
      return DriverDefault(printerName, output, bytesNeeded);
    default:
      return FALSE;
  }
}

}  // namespace vdui
