// Choosing and opening the root of a vdrx run.
#include "host/commands/root.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/commands/command.h"
#include "host/install/driver_install.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/shared_file.h"
#include "platform/kernel/virtual_drive.h"

namespace vdrx {
namespace fs = std::filesystem;

namespace {

// Decides which folder a run works in and prepares the machine state for it. The root comes from
// --root, which SetRootOption keeps in a function-local static, else from VDRX_ROOT, else from
// HOME/.local/share/vdrx/root. It is then made absolute against the current folder and normalised.
// UseRoot stores it together with the user and computer names, and can demand that the driver's
// index file exists. RootWriteProblem and ReportRootDamage let commands check that the root can be
// written and report store damage.
std::optional<std::string>& RootOption() {
  static std::optional<std::string> option;
  return option;
}

}  // namespace

void SetRootOption(std::string dir) { RootOption() = std::move(dir); }

std::optional<fs::path> ChosenRoot(std::string& error) {
  fs::path root;
  if (RootOption()) {
    root = *RootOption();
  } else if (const char* env = std::getenv("VDRX_ROOT"); env && *env) {
    root = env;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    root = fs::path(home) / ".local" / "share" / "vdrx" / "root";
  } else {
    error = "no root given: use --root DIR or set VDRX_ROOT (HOME is not set)";
    return std::nullopt;
  }
  if (root.empty()) {
    error = "the root folder name is empty";
    return std::nullopt;
  }
  std::error_code code;
  // A relative root resolves against the current folder, so 'r/../x' run in /tmp gives /tmp/x.
  fs::path absolute = fs::absolute(root, code);
  if (code) {
    error = "cannot use root " + root.string() + ": " + code.message();
    return std::nullopt;
  }
  return absolute.lexically_normal();
}

int UseRoot(bool mustBeInitialised) {
  std::string error;
  auto root = ChosenRoot(error);
  if (!root) return Fail(kExitUsage, error);
  auto& machine = vdplatform::Machine();
  machine.root = *root;
  if (const char* user = std::getenv("USER"); user && *user) machine.userName = vdplatform::Utf8ToUtf16(user);
  char host[256] = {};
  // One byte is held back so the name stays terminated even if gethostname fills the buffer.
  if (gethostname(host, sizeof(host) - 1) == 0 && host[0]) {
    std::u16string name = vdplatform::Utf8ToUtf16(host);
    for (auto& c : name) c = vdplatform::WideToUpper(c);
    // The name is uppercased and cut to 15 units: build-server-0042 becomes BUILD-SERVER-00.
    machine.computerName = name.substr(0, 15);
  }
  if (mustBeInitialised) {
    auto index = vdplatform::HostPath(std::u16string(vdplatform::kDriverFolder) + u"\\" +
                                      std::u16string(vdinstall::kIndexFileName));
    std::error_code code;
    if (!index || !fs::exists(*index, code)) {
      return Fail(kExitUsage, "no root with the driver at " + root->string() + " (make one with 'vdrx root init')");
    }
  }
  return kExitOk;
}

int ReportRootDamage() {
  const std::vector<vdplatform::StoreDamage> damage = vdplatform::TakeStoreDamage();
  // Each damage message is reported through Fail, and the returned count lets callers fail the run
  // when it is above zero.
  for (const auto& found : damage) Fail(kExitFailed, found.message);
  return static_cast<int>(damage.size());
}

std::string RootWriteProblem() {
  const fs::path& root = vdplatform::Machine().root;
  if (root.empty()) return {};
  const auto state = vdplatform::HostPath(vdplatform::kPlatformStateFolder);
  // The state folder is probed when it exists, otherwise the root itself; errno then holds the
  // reason access gives.
  const fs::path probe = state && fs::exists(*state) ? *state : root;
  if (::access(probe.c_str(), W_OK) == 0) return {};
  return "the root " + root.string() + " cannot be written (" + std::strerror(errno) + ")";
}

}  // namespace vdrx
