// vdrx ppd: writes the CUPS printer description of a model of the installed driver, or of
// every model into a folder, from the model data of the root's driver.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/data_cache.h"
#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/root.h"
#include "host/cups/ppd_model.h"
#include "host/cups/ppd_writer.h"
#include "host/install/driver_install.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"

namespace vdrx {
namespace {

namespace fs = std::filesystem;

// Refreshes the driver's data cache for this model, then looks up its record. A missing or
// unloaded record gives an error. Otherwise the record and the library's paper table become the
// model's facts, and those facts are rendered as the PPD text.
std::optional<std::string> PpdOfModel(const std::u16string& model, std::string& error) {
  vdcore::RefreshDataCache(model.c_str(), nullptr, FALSE);
  const vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(model.c_str());
  if (!record || !record->dwLoaded) {
    error = "the driver has no data for model " + vdplatform::Utf16ToUtf8(model);
    return std::nullopt;
  }
  std::optional<cups::PpdModel> facts = cups::DescribeModel(*record, vdcore::LibraryPaperTable(), error);
  if (!facts) return std::nullopt;
  return cups::WritePpd(*facts);
}

bool WriteFile(const fs::path& path, const std::string& text, std::string& error) {
  // The text goes to a sibling ".partial" file first and is renamed over the target only when
  // fully written, so a reader of the target never sees half a PPD.
  const fs::path partial = path.string() + ".partial";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  std::error_code code;
  fs::rename(partial, path, code);
  if (code) {
    // The removal reuses `code`; its own outcome is not checked, and the message reports the
    // failed write.
    fs::remove(partial, code);
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

int RunPpd(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {"--model", "--out", "--all"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty()) return Fail(kExitUsage, "'ppd' takes no file names (use --out FILE)");
  const auto modelOption = parsed->Value("--model");
  const auto allOption = parsed->Value("--all");
  // Exactly one of --model and --all must be given; both or neither is a usage error.
  if (!!modelOption == !!allOption) return Fail(kExitUsage, "'ppd' needs --model NAME or --all DIR");
  // Any status from UseRoot other than kExitOk ends the command with that status.
  if (int status = UseRoot(true); status != kExitOk) return status;
  // The data files are found beside the running program, as the driver's libraries find them.
  vdplatform::Machine().applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\vdrx.exe";
  // The driver's data files are then looked up through the running program's own module handle.
  vdcore::SetDataFileModule(GetModuleHandleW(nullptr));
  const std::vector<std::u16string> models = vdinstall::InstalledModels();

  if (modelOption) {
    std::u16string model;
    std::string known;
    // Names are compared without regard to case and the installed spelling is kept. Every name is
    // also gathered into `known` for the error message. If several names match, the last one wins.
    for (const auto& name : models) {
      if (vdplatform::EqualNoCase(name, vdplatform::Utf8ToUtf16(*modelOption))) model = name;
      known += (known.empty() ? "" : ", ") + vdplatform::Utf16ToUtf8(name);
    }
    if (model.empty()) return Fail(kExitUsage, "unknown model '" + *modelOption + "'; known models: " + known);
    std::optional<std::string> ppd = PpdOfModel(model, error);
    if (!ppd) return Fail(kExitFailed, error);
    const auto out = parsed->Value("--out");
    // Without --out, or with "-", the PPD goes to standard output, and the exit status depends on
    // whether the flush succeeds.
    if (!out || *out == "-") {
      std::fwrite(ppd->data(), 1, ppd->size(), stdout);
      return std::fflush(stdout) == 0 ? kExitOk : Fail(kExitFailed, "cannot write to standard output");
    }
    return WriteFile(*out, *ppd, error) ? kExitOk : Fail(kExitFailed, error);
  }

  // --out is refused with --all, since each model gets its own file named by PpdFileName inside
  // the folder.
  if (parsed->Value("--out")) return Fail(kExitUsage, "--out goes with --model; --all names a folder");
  const fs::path folder = *allOption;
  std::error_code code;
  // The result of create_directories is not checked on its own; the is_directory test below
  // decides, so an existing folder passes.
  fs::create_directories(folder, code);
  if (!fs::is_directory(folder, code)) return Fail(kExitFailed, "cannot make the folder " + folder.string());
  if (models.empty()) return Fail(kExitFailed, "the installed driver names no models");
  // The first model that fails stops the command; the PPDs already written stay in the folder.
  for (const auto& model : models) {
    std::optional<std::string> ppd = PpdOfModel(model, error);
    if (!ppd) return Fail(kExitFailed, error);
    const fs::path path = folder / cups::PpdFileName(vdplatform::Utf16ToUtf8(model));
    if (!WriteFile(path, *ppd, error)) return Fail(kExitFailed, error);
    // Each written path is printed on standard output, one per line.
    std::printf("%s\n", path.c_str());
  }
  return kExitOk;
}

// Registered at static initialisation under the name "ppd", with the usage line, a summary, the
// help text and the handler.
const CommandRegistration kRegistration({
    {"ppd"},
    "--model NAME [--out FILE] | --all DIR",
    "write the CUPS printer description (PPD) of a model",
    "The PPD lists the model's papers with their printable areas, sources, media types,\n"
    "resolutions, colour and two-sided printing, and its installable options (optional trays,\n"
    "duplex unit, finisher) with the choices they rule out; CUPS sends the jobs of a queue\n"
    "made with it through the rastertovdrx filter. --all writes one PPD per model into DIR.",
    RunPpd,
});

}  // namespace
}  // namespace vdrx
