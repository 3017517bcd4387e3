// vdrx root init: makes a root, or refreshes one, with the built driver installed and the
// driver of every model registered. Printers already in the root stay.
#include <cstdio>
#include <optional>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/root.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/engine/font.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/install.h"

namespace vdrx {
namespace {
namespace fs = std::filesystem;

// The TrueType faces `vdrx print` sets text in, copied into the root's Fonts folder when it
// does not hold them yet (from the system's DejaVu package).
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
// Each face is looked up under kSystemFontFolder and copied under the same name. A face the root's
// Fonts folder already holds is left as it is, so a refresh never overwrites one.
constexpr const char* kFontFiles[] = {"DejaVuSansMono.ttf", "DejaVuSans.ttf"};

// How many faces were copied; the ones the system lacks are skipped.
size_t InstallFonts() {
  // With no host path for the Fonts folder nothing can be copied, so the count is zero rather than
  // a failure, and root init still succeeds.
  const std::optional<fs::path> fonts = vdplatform::HostPath(vdplatform::kFontsFolder);
  if (!fonts) return 0;
  std::error_code code;
  // A failure here only lands in `code`; a folder that could not be made shows up later as failed
  // copies, each counting zero.
  fs::create_directories(*fonts, code);
  size_t copied = 0;
  for (const char* file : kFontFiles) {
    const fs::path from = fs::path(kSystemFontFolder) / file;
    // The same error_code is reused throughout, and the error_code overloads of exists and
    // is_regular_file return false on error. A face is skipped when the root already has it or the
    // system package lacks it.
    if (fs::exists(*fonts / file, code) || !fs::is_regular_file(from, code)) continue;
    // copy_file returns false on failure, adding nothing, so with two faces the result is 0, 1 or
    // 2.
    copied += fs::copy_file(from, *fonts / file, code) ? 1 : 0;
  }
  return copied;
}

int RunRootInit(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {"--driver"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty())
    return Fail(kExitUsage, "'root init' takes no arguments (got '" + parsed->positional[0] + "')");
  // --driver overrides the build-time VD_DRIVER_DIR. A folder only counts as a driver when it
  // holds the index file checked next.
  const fs::path driver = parsed->Value("--driver").value_or(VD_DRIVER_DIR);
  std::error_code code;
  if (!fs::exists(driver / vdplatform::Utf16ToUtf8(vdplatform::kIndexFileName), code)) {
    return Fail(kExitUsage, "no driver in " + driver.string() + " (it has no " +
                                vdplatform::Utf16ToUtf8(vdplatform::kIndexFileName) +
                                "; build first or give --driver DIR)");
  }
  // UseRoot(false) sets up the machine profile without asking for an installed driver, since this
  // command is what installs one. Machine().root is only meaningful after this call.
  if (int status = UseRoot(false); status != kExitOk) return status;
  const fs::path root = vdplatform::Machine().root;
  // The folders must exist before the driver files are copied into them.
  if (!vdplatform::CreateRootLayout(root)) return Fail(kExitFailed, "cannot create the root at " + root.string());
  if (!vdplatform::InstallDriverFiles(driver)) {
    return Fail(kExitFailed, "cannot copy the driver from " + driver.string() + " into " + root.string());
  }
  // The models come from the index file just copied in, so this must follow InstallDriverFiles.
  const auto models = vdplatform::InstalledModels();
  if (models.empty()) return Fail(kExitFailed, "the driver's index file names no models");
  std::string modelList;
  for (const auto& model : models) {
    // The first model that cannot be registered ends the run. The error number shown is read with
    // GetLastError right after the failing call.
    if (!vdplatform::InstallPrinterDriver(model)) {
      return Fail(kExitFailed, "cannot register the driver of " + vdplatform::Utf16ToUtf8(model) + " (error " +
                                   std::to_string(GetLastError()) + ")");
    }
    // Builds "A, B, C": the separator goes before every name but the first.
    modelList += (modelList.empty() ? "" : ", ") + vdplatform::Utf16ToUtf8(model);
  }
  const size_t fonts = InstallFonts();
  size_t files = 0;
  // Only regular files at the top level of the driver folder are counted. An error opening the
  // folder leaves the count at zero.
  for (const auto& entry : fs::directory_iterator(driver, code)) files += entry.is_regular_file() ? 1 : 0;
  std::printf("root: %s\n", root.c_str());
  std::printf("driver: %zu files from %s\n", files, driver.c_str());
  std::printf("models: %s\n", modelList.c_str());
  // The fonts line appears only when a face was actually copied on this run.
  if (fonts) std::printf("fonts: %zu installed\n", fonts);
  return kExitOk;
}

const CommandRegistration kRegistration({
    {"root", "init"},
    "[--driver DIR]",
    "make or refresh the root with the driver installed",
    "Creates the root's folders, copies the driver (default: the build's driver folder, or\n"
    "--driver DIR) into its driver folder and registers a driver for every model of the\n"
    "index file. Printers already in the root are kept. The monospaced TrueType face that\n"
    "'vdrx print' sets text in is copied into the root's Fonts folder if it is not there yet.",
    RunRootInit,
});

}  // namespace
}  // namespace vdrx
