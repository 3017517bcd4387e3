// vdrx devmode: builds a printer's default DEVMODE the settings library's way, optionally
// merges a DEVMODE read from a file into it, prints every field by name and value, and writes
// the 1,724 bytes to a file on request.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "core/devmode.h"
#include "core/devmode_printer.h"
#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/devmode_fields.h"
#include "host/commands/root.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/printers.h"

namespace vdrx {
namespace {

using vdcore::DEVMODE_PRIVATE;
using vdcore::DRIVER_DEVMODE;

// Reads the whole file as bytes. ok is false only when the file cannot be opened, and an empty
// file gives an empty vector with ok true.
std::vector<BYTE> ReadHostFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

int RunDevmode(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {"--printer", "--merge", "--out"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty())
    return Fail(kExitUsage, "'devmode' takes no arguments (got '" + parsed->positional[0] + "')");
  const auto printerOption = parsed->Value("--printer");
  if (!printerOption) return Fail(kExitUsage, "'devmode' needs --printer NAME");
  // A failure to use the root ends the command with that call's own status.
  if (int status = UseRoot(true); status != kExitOk) return status;

  std::vector<BYTE> input;
  if (auto merge = parsed->Value("--merge")) {
    bool ok = false;
    // The merge file is read before any printer is opened, so a bad path fails early.
    input = ReadHostFile(*merge, ok);
    if (!ok) return Fail(kExitFailed, "cannot read '" + *merge + "'");
  }

  // The data files are read from the driver folder, as the settings library loaded from
  // there reads them.
  vdplatform::Machine().applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\vdrx.exe";
  vdcore::SetDataFileModule(GetModuleHandleW(nullptr));

  std::u16string name = vdplatform::Utf8ToUtf16(*printerOption);
  HANDLE printer = nullptr;
  // name.data() is passed because OpenPrinterW takes a non-const name.
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return Fail(kExitFailed, "no printer '" + *printerOption + "'");
  // The same rules drive both the building of the default and the merge.
  const vdcore::DevmodeRules rules = vdcore::SettingsLibraryRules();
  DRIVER_DEVMODE dm;
  const BOOL built = vdcore::BuildDefaultDevmodeForPrinter(&dm, name.c_str(), printer, rules);
  // The handle is needed only to build the default, and it is closed before the build result is
  // checked.
  ClosePrinter(printer);
  if (!built)
    return Fail(kExitFailed, "the model of printer '" + *printerOption + "' is not in the driver's data files");
  // The merge is attempted only when --merge was given. input then holds the file's bytes,
  // possibly none.
  if (parsed->Value("--merge") && !vdcore::MergeDevmodeForModel(&dm, input.data(), input.size(), rules)) {
    return Fail(kExitFailed, "cannot merge into the DEVMODE of '" + *printerOption + "'");
  }

  if (auto out = parsed->Value("--out")) {
    std::ofstream file(*out, std::ios::binary | std::ios::trunc);
    // All sizeof(dm) bytes are written as they lie in memory.
    file.write(reinterpret_cast<const char*>(&dm), sizeof(dm));
    if (!file) return Fail(kExitFailed, "cannot write '" + *out + "'");
  }
  const BYTE* record = reinterpret_cast<const BYTE*>(&dm);
  // Fields print in table order, one per line, with the name padded to 22 columns.
  for (const Field& field : DevmodeFields()) std::printf("%-22s %s\n", field.name, Show(record, field).c_str());
  // Frees the data cache that was filled while building the default.
  vdcore::FreeDataCache();
  return kExitOk;
}

// Registered during static initialisation as the command devmode.
const CommandRegistration kRegistration({
    {"devmode"},
    "--printer NAME [--merge FILE] [--out FILE]",
    "print a printer's default DEVMODE field by field",
    "Builds the default DEVMODE of the printer's model from the driver's data files, merges the\n"
    "DEVMODE of FILE into it with --merge (any bytes: what is out of range is repaired), prints\n"
    "every field by name and value, and writes the 1724 bytes to FILE with --out.",
    RunDevmode,
});

}  // namespace
}  // namespace vdrx
