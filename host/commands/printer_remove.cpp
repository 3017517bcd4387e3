// vdrx printer remove: deletes a printer of the root.
#include <cstdio>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/root.h"
#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/spooler/printers.h"

namespace vdrx {
namespace {

// Deletes a printer of the chosen root by name. It opens the printer with full access, which
// deletion needs, and reports a printer that cannot be opened as missing. The error code is read
// before ClosePrinter, because closing could replace the last error, and it is shown when the
// deletion fails. The driver stays installed.
int RunPrinterRemove(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (parsed->positional.size() != 1) return Fail(kExitUsage, "'printer remove' needs one printer name");
  if (int status = UseRoot(true); status != kExitOk) return status;
  std::u16string name = vdplatform::Utf8ToUtf16(parsed->positional[0]);
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, &all)) {
    return Fail(kExitFailed, "no printer '" + parsed->positional[0] + "' (see vdrx printers)");
  }
  const bool deleted = DeletePrinter(printer);
  const DWORD code = GetLastError();
  ClosePrinter(printer);
  if (!deleted) {
    return Fail(kExitFailed,
                "cannot remove printer '" + parsed->positional[0] + "' (error " + std::to_string(code) + ")");
  }
  std::printf("removed printer '%s'\n", parsed->positional[0].c_str());
  return kExitOk;
}

const CommandRegistration kRegistration({
    {"printer", "remove"},
    "NAME",
    "remove a printer",
    "The driver stays installed for the other printers.",
    RunPrinterRemove,
});

}  // namespace
}  // namespace vdrx
