// vdrx printer add: adds a printer of one of the installed models to the root.
#include <algorithm>
#include <cstdio>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "core/datafile_index.h"
#include "host/commands/root.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "host/install/driver_install.h"
#include "platform/spooler/install.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/printers.h"

namespace vdrx {
namespace {

// The longest printer name the spooler keeps, in UTF-16 units.
constexpr size_t kMaxPrinterNameLength = 220;

using vdplatform::Utf16ToUtf8;
using vdplatform::Utf8ToUtf16;

// Adds a printer to the spooler of the chosen root, checking every input before anything changes.
// The model must be one of the installed models, or 'default' for the first of them. The name must
// hold no control characters and be at most 220 UTF-16 units long, and the port defaults to FILE:.
// With --replace a printer of that name is deleted first; then the model's driver is registered
// and the printer added, and spooler errors become exit codes and messages. ModelList joins the
// known models for the unknown-model message and gives 'none' when no model is installed.
std::string ModelList(const std::vector<std::u16string>& models) {
  std::string list;
  for (const auto& model : models) list += (list.empty() ? "" : ", ") + Utf16ToUtf8(model);
  return list.empty() ? "none" : list;
}

// Deletes a printer of that name; true when there was one and it is gone.
bool DeleteExisting(std::u16string name) {
  // DeletePrinter needs full access, so the printer is opened with it; a name that cannot be
  // opened counts as no printer, and nothing is deleted.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, &all)) return false;
  const bool deleted = DeletePrinter(printer);
  ClosePrinter(printer);
  return deleted;
}

int RunPrinterAdd(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {"--model", "--port"}, {"--replace"}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (parsed->positional.size() != 1)
    return Fail(kExitUsage, "'printer add' needs one printer name (see vdrx printer add --help)");
  const auto modelOption = parsed->Value("--model");
  if (!modelOption) return Fail(kExitUsage, "'printer add' needs --model MODEL (or --model default)");
  // The root must already hold the installed driver, so an uninitialised root fails here before
  // the model list is read.
  if (int status = UseRoot(true); status != kExitOk) return status;

  const auto models = vdinstall::InstalledModels();
  std::u16string model;
  if (*modelOption == "default") {
    if (models.empty()) return Fail(kExitFailed, "the installed driver names no models");
    model = models.front();
  } else {
    // The match ignores case and keeps the installed spelling, so --model 'laser 5' stores 'Laser
    // 5'; when several models match, the last one wins.
    for (const auto& known : models) {
      if (vdplatform::EqualNoCase(known, Utf8ToUtf16(*modelOption))) model = known;
    }
    if (model.empty())
      return Fail(kExitUsage, "unknown model '" + *modelOption + "'; known models: " + ModelList(models));
  }
  const std::string& nameText = parsed->positional[0];
  const std::u16string name = Utf8ToUtf16(nameText);
  if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }))
    return Fail(kExitUsage, "a printer name cannot hold control characters (tabs, line breaks ...)");
  // The length is counted in UTF-16 units after conversion, so a name of 221 units fails whatever
  // the length of its UTF-8 form.
  if (name.size() > kMaxPrinterNameLength) {
    return Fail(kExitUsage, "the printer name is " + std::to_string(name.size()) + " characters long; at most " +
                                std::to_string(kMaxPrinterNameLength) + " are allowed");
  }
  const std::u16string port = Utf8ToUtf16(parsed->Value("--port").value_or("FILE:"));
  if (port.empty()) return Fail(kExitUsage, "the port name is empty");

  // This check comes before any spooler change, so a root that cannot be written fails without
  // deleting or registering anything.
  if (const std::string problem = RootWriteProblem(); !problem.empty()) return Fail(kExitFailed, problem);
  // The add goes on whether or not a printer of that name was there to delete.
  if (parsed->Flag("--replace")) DeleteExisting(name);
  if (!vdinstall::InstallModelDriver(model)) {
    return Fail(kExitFailed, "cannot register the driver of " + Utf16ToUtf8(model) + " (error " +
                                 std::to_string(GetLastError()) + ")");
  }
  if (!vdplatform::AddLocalPrinter(name, model, port)) {
    // The spooler's error is mapped to a message: an existing name and an invalid name each get
    // their own, and an invalid name counts as a usage error.
    switch (GetLastError()) {
      case ERROR_PRINTER_ALREADY_EXISTS:
        return Fail(kExitFailed, "printer '" + nameText + "' exists already (add --replace to replace it)");
      case ERROR_INVALID_PRINTER_NAME:
        return Fail(kExitUsage,
                    "'" + nameText + "' cannot be a printer name (it must not be empty or hold ',' or '\\')");
      default:
        return Fail(kExitFailed,
                    "cannot add printer '" + nameText + "' (error " + std::to_string(GetLastError()) + ")");
    }
  }
  std::printf("added printer '%s' (model %s, port %s)\n", nameText.c_str(), Utf16ToUtf8(model).c_str(),
              Utf16ToUtf8(port).c_str());
  return kExitOk;
}

const CommandRegistration kRegistration({
    {"printer", "add"},
    "NAME --model MODEL [--port PORT] [--replace]",
    "add a printer of one of the driver's models",
    "MODEL is a model name of the driver's index file, or 'default' for its first model.\n"
    "PORT defaults to FILE:. --replace deletes a printer of the same name first.",
    RunPrinterAdd,
});

}  // namespace
}  // namespace vdrx
