// vdrx cups install / uninstall: plugs the driver into the system's CUPS. Install makes the
// system-wide root the filter prints in (owned by the CUPS filter user), copies the filter
// program and the platform library into the driver's own library folder, puts a small
// launcher named rastertovdrx into CUPS's filter folder, writes every model's PPD where CUPS
// looks for PPDs and, with --queue, adds a queue with lpadmin. A list of what was installed
// lets uninstall remove exactly that. --prefix DIR installs under DIR (for trying it out).
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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
#include "platform/spooler/install.h"
#include "platform/spooler/printers.h"

#ifndef VD_CUPS_ROOT
#define VD_CUPS_ROOT "/var/lib/vdrx/cups-root"
#endif

namespace vdrx {
namespace {

namespace fs = std::filesystem;

// Where the pieces go, below the prefix ("" for the system).
constexpr const char* kLibFolder = "/usr/local/lib/vdrx";
constexpr const char* kPpdFolder = "/usr/share/ppd/vdrx";
// Each of these paths is joined to the prefix by Under. With --prefix /tmp/t the list of installed
// things lands at /tmp/t/var/lib/vdrx/cups-installed.
constexpr const char* kManifest = "/var/lib/vdrx/cups-installed";
// The user CUPS runs filters as, unless its configuration names another.
constexpr const char* kDefaultFilterUser = "lp";

// Runs a program and returns its standard output; nothing when it cannot run or fails.
std::optional<std::string> Run(const std::vector<std::string>& command) {
  // Each word is wrapped in single quotes so the shell takes it as one argument. Standard error is
  // discarded, so only standard output comes back.
  std::string line;
  for (const auto& word : command) line += "'" + word + "' ";
  FILE* pipe = popen((line + "2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // pclose returns the wait status, and any nonzero status counts as failure, whether the program
  // exited nonzero or ended abnormally.
  const int status = pclose(pipe);
  if (status != 0) return std::nullopt;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // Trailing newlines and carriage returns are already trimmed, so callers can use a printed path
  // such as cups-config's as it is.
  return out;
}

// The filter user from CUPS's cups-files.conf "User" line, else lp.
std::string FilterUser() {
  // When the file cannot be opened, the loop reads nothing and lp is returned.
  std::ifstream conf("/etc/cups/cups-files.conf");
  std::string line;
  while (std::getline(conf, line)) {
    // Only the first line that starts with exactly "User " counts, and the rest of that line, as
    // it is, is taken as the name.
    if (line.rfind("User ", 0) == 0) return line.substr(5);
  }
  return kDefaultFilterUser;
}

// Gives the whole tree to the filter user (read and write: jobs are recorded in the root).
bool GiveToUser(const fs::path& tree, const std::string& user) {
  const passwd* account = getpwnam(user.c_str());
  if (!account) return false;
  const uid_t uid = account->pw_uid;
  const gid_t gid = account->pw_gid;
  // The root is changed first because the iterator only visits entries below it. lchown changes a
  // link itself rather than its target.
  if (lchown(tree.c_str(), uid, gid) != 0) return false;
  std::error_code code;
  // Stops at the first entry that cannot be changed. An iteration error ends the loop and makes
  // the result false.
  for (auto it = fs::recursive_directory_iterator(tree, code); !code && it != fs::recursive_directory_iterator();
       it.increment(code)) {
    if (lchown(it->path().c_str(), uid, gid) != 0) return false;
  }
  return !code;
}

fs::path Under(const fs::path& prefix, const std::string& path) {
  // An absolute path is re-rooted under the prefix: prefix /tmp/t and /usr/share/ppd/vdrx give
  // /tmp/t/usr/share/ppd/vdrx. An empty prefix leaves the path unchanged.
  return prefix.empty() ? fs::path(path) : prefix / fs::path(path).relative_path();
}

fs::path OwnFolder() {
  std::error_code code;
  // Gives the folder of the running vdrx binary. On error read_symlink yields an empty path, whose
  // parent is empty too.
  return fs::read_symlink("/proc/self/exe", code).parent_path();
}

// Collects what install created, in the order it was created, so that uninstall can remove it.
// Save writes one entry per line and replaces any earlier list.
struct Manifest {
  std::vector<std::string> lines;  // "path P" or "queue Q"
  bool Save(const fs::path& file) const {
    std::error_code code;
    fs::create_directories(file.parent_path(), code);
    std::ofstream out(file, std::ios::trunc);
    for (const auto& line : lines) out << line << "\n";
    // Success depends only on the stream state after the flush, so a folder that could not be made
    // shows up as a failed open.
    return static_cast<bool>(out.flush());
  }
};

int RunCupsInstall(const std::vector<std::string>& args) {
  std::string error;
  // All four options take values, and no flags are accepted.
  auto parsed = ParseArguments(args, {"--queue", "--device", "--model", "--prefix"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty()) return Fail(kExitUsage, "'cups install' takes no arguments");
  const auto queue = parsed->Value("--queue"), device = parsed->Value("--device"), model = parsed->Value("--model");
  // A queue is all or nothing: giving only one or two of the three options is a usage error.
  if ((queue || device || model) && !(queue && device && model)) {
    return Fail(kExitUsage, "a queue needs --queue NAME, --device URI and --model NAME together");
  }
  const fs::path prefix = parsed->Value("--prefix").value_or("");
  // Root is required only for the system install. An install with --prefix is allowed for any
  // user.
  if (prefix.empty() && geteuid() != 0) return Fail(kExitFailed, "'cups install' changes the system: run it as root");
  // cups-config --serverbin names the folder whose filter subfolder receives the launcher below.
  const std::optional<std::string> serverBin = Run({"cups-config", "--serverbin"});
  if (!serverBin || serverBin->empty()) return Fail(kExitFailed, "cups-config is missing (install CUPS first)");
  const fs::path ownFolder = OwnFolder();
  const fs::path filterProgram = ownFolder / "rastertovdrx";
  std::error_code code;
  // The filter program must already sit beside the vdrx binary. It is copied here, never built.
  if (!fs::is_regular_file(filterProgram, code)) {
    return Fail(kExitFailed, "no filter program beside vdrx (" + filterProgram.string() + "); build it first");
  }

  Manifest manifest;
  // The root, with the driver and a printer of every model.
  const fs::path root = Under(prefix, VD_CUPS_ROOT);
  SetRootOption(root.string());
  if (int status = UseRoot(false); status != kExitOk) return status;
  if (!vdplatform::CreateRootLayout(root) || !vdplatform::InstallDriverFiles(VD_DRIVER_DIR)) {
    return Fail(kExitFailed, "cannot make the root " + root.string());
  }
  // The root is the first entry in the list. The list is saved only on success or when lpadmin
  // fails, so failures before that point leave no list.
  manifest.lines.push_back("path " + root.string());
  // The data files are found beside the running program, as the driver's libraries find them.
  vdplatform::Machine().applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\vdrx.exe";
  vdcore::SetDataFileModule(GetModuleHandleW(nullptr));
  // With no models in the index the install stops. Each listed model's driver is registered, and a
  // local printer printing to FILE: is added when no printer of that name opens.
  const std::vector<std::u16string> models = vdinstall::InstalledModels();
  if (models.empty()) return Fail(kExitFailed, "the driver's index file names no models");
  std::optional<std::string> queueModel;
  for (const auto& name : models) {
    if (!vdinstall::InstallModelDriver(name)) return Fail(kExitFailed, "cannot register the driver of a model");
    HANDLE printer = nullptr;
    // An existing printer is only opened and closed again, so running install a second time keeps
    // it instead of adding it again.
    if (OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) {
      ClosePrinter(printer);
    } else if (!vdplatform::AddLocalPrinter(name, name, u"FILE:")) {
      return Fail(kExitFailed, "cannot add a printer of " + vdplatform::Utf16ToUtf8(name) + " to the root");
    }
    // The --model match ignores case, but the queue keeps the index's spelling: --model "vd rastix
    // c2300" picks "VD Rastix C2300".
    if (model && vdplatform::EqualNoCase(name, vdplatform::Utf8ToUtf16(*model)))
      queueModel = vdplatform::Utf16ToUtf8(name);
  }
  // This check comes after every model is registered, so an unknown model still leaves the root
  // and its printers in place.
  if (model && !queueModel) return Fail(kExitUsage, "unknown model '" + *model + "'");

  // The PPDs.
  const fs::path ppdFolder = Under(prefix, kPpdFolder);
  fs::create_directories(ppdFolder, code);
  manifest.lines.push_back("path " + ppdFolder.string());
  fs::path queuePpd;
  for (const auto& name : models) {
    // Each model's data is loaded into the cache before its record is looked up. The cache is
    // freed once, after the loop.
    vdcore::RefreshDataCache(name.c_str(), nullptr, FALSE);
    const vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(name.c_str());
    std::optional<cups::PpdModel> facts =
        record ? cups::DescribeModel(*record, vdcore::LibraryPaperTable(), error) : std::nullopt;
    // A model with no record, or whose description fails, stops the install.
    if (!facts) return Fail(kExitFailed, "no PPD for " + vdplatform::Utf16ToUtf8(name) + ": " + error);
    const fs::path file = ppdFolder / cups::PpdFileName(facts->name);
    std::ofstream(file, std::ios::trunc) << cups::WritePpd(*facts);
    // The queue's PPD is the one whose model name equals the index spelling of the chosen model.
    // queuePpd stays empty without --queue.
    if (queueModel && *queueModel == facts->name) queuePpd = file;
  }
  vdcore::FreeDataCache();

  // The filter program with the platform library, and the launcher CUPS runs.
  const fs::path libFolder = Under(prefix, kLibFolder);
  fs::create_directories(libFolder, code);
  manifest.lines.push_back("path " + libFolder.string());
  // overwrite_existing lets install run again over an earlier install.
  fs::copy_file(filterProgram, libFolder / "rastertovdrx", fs::copy_options::overwrite_existing, code);
  if (code) return Fail(kExitFailed, "cannot copy the filter into " + libFolder.string() + ": " + code.message());
  // Shared libraries come from the lib folder beside the binary's folder, so /opt/vdrx/bin/vdrx
  // gives /opt/vdrx/lib. Only files whose extension is exactly .so are copied.
  for (const auto& entry : fs::directory_iterator(ownFolder.parent_path() / "lib", code)) {
    if (entry.path().extension() == ".so") {
      fs::copy_file(entry.path(), libFolder / entry.path().filename(), fs::copy_options::overwrite_existing, code);
    }
  }
  // The launcher goes into the serverbin's filter folder, re-rooted by the prefix like every other
  // path.
  const fs::path launcher = Under(prefix, *serverBin) / "filter" / cups::kFilterName;
  fs::create_directories(launcher.parent_path(), code);
  {
    std::ofstream out(launcher, std::ios::trunc);
    // The launcher passes the root through VDRX_ROOT and points the loader at the copied
    // libraries. It then replaces itself with the filter and forwards all of CUPS's arguments.
    out << "#!/bin/sh\n# The driver's CUPS filter, installed by vdrx cups install.\n"
        << "VDRX_ROOT='" << root.string() << "' LD_LIBRARY_PATH='" << libFolder.string() << "' exec '"
        << (libFolder / "rastertovdrx").string() << "' \"$@\"\n";
    if (!out.flush()) return Fail(kExitFailed, "cannot write " + launcher.string());
  }
  // Mode rwxr-xr-x, so CUPS can run the launcher as its filter user.
  fs::permissions(launcher, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  manifest.lines.push_back("path " + launcher.string());

  const std::string user = FilterUser();
  // The root is handed to the filter user only after the root and its printers have been set up by
  // this process.
  if (!GiveToUser(root, user)) return Fail(kExitFailed, "cannot give the root to the CUPS filter user '" + user + "'");

  if (queue) {
    // lpadmin -E enables the new queue, and the queue gets the PPD written for the chosen model.
    if (!Run({"lpadmin", "-p", *queue, "-E", "-v", *device, "-P", queuePpd.string()})) {
      // On failure the list so far is still saved, so uninstall can remove what was installed
      // before the queue.
      manifest.Save(Under(prefix, kManifest));
      return Fail(kExitFailed, "lpadmin could not add the queue '" + *queue + "' (is the CUPS scheduler running?)");
    }
    manifest.lines.push_back("queue " + *queue);
  }
  if (!manifest.Save(Under(prefix, kManifest))) return Fail(kExitFailed, "cannot write the list of installed files");
  std::printf("root: %s (for user %s)\nfilter: %s\nPPDs: %s\n", root.c_str(), user.c_str(), launcher.c_str(),
              ppdFolder.c_str());
  // queueModel is always set when queue is: --queue requires --model, and an unknown model has
  // already failed.
  if (queue) std::printf("queue: %s (%s, %s)\n", queue->c_str(), queueModel->c_str(), device->c_str());
  return kExitOk;
}

int RunCupsUninstall(const std::vector<std::string>& args) {
  std::string error;
  // --prefix must match the one given to install, because the list is looked up under it.
  auto parsed = ParseArguments(args, {"--prefix"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty()) return Fail(kExitUsage, "'cups uninstall' takes no arguments");
  const fs::path prefix = parsed->Value("--prefix").value_or("");
  if (prefix.empty() && geteuid() != 0) return Fail(kExitFailed, "'cups uninstall' changes the system: run it as root");
  const fs::path manifestFile = Under(prefix, kManifest);
  std::ifstream in(manifestFile);
  if (!in) return Fail(kExitFailed, "nothing to uninstall (no " + manifestFile.string() + ")");
  std::string line;
  int failures = 0;
  std::vector<std::string> queues, paths;
  while (std::getline(in, line)) {
    // Lines that are neither queue nor path entries are ignored.
    if (line.rfind("queue ", 0) == 0) queues.push_back(line.substr(6));
    if (line.rfind("path ", 0) == 0) paths.push_back(line.substr(5));
  }
  // Queues are removed first, then paths. Each failure is reported and counted without stopping
  // the rest.
  for (const auto& queue : queues) {
    if (!Run({"lpadmin", "-x", queue})) {
      Fail(kExitFailed, "lpadmin could not remove the queue '" + queue + "'");
      ++failures;
    }
  }
  for (const auto& path : paths) {
    std::error_code code;
    fs::remove_all(path, code);
    // Comma operator: the failure count rises and the message is printed only when removal fails.
    if (code) ++failures, Fail(kExitFailed, "cannot remove " + path + ": " + code.message());
  }
  std::error_code code;
  // The list is deleted even if some entries failed, so a second uninstall reports that there is
  // nothing to uninstall.
  fs::remove(manifestFile, code);
  std::printf("removed %zu queue%s and %zu installed paths\n", queues.size(), queues.size() == 1 ? "" : "s",
              paths.size());
  return failures ? kExitFailed : kExitOk;
}

// Registered during static initialisation, which adds the two-word command cups install to the
// command table.
const CommandRegistration kInstall({
    {"cups", "install"},
    "[--queue NAME --device URI --model NAME] [--prefix DIR]",
    "install the CUPS filter, the PPDs and a root for CUPS jobs (as root)",
    "Makes the root CUPS jobs print in (" VD_CUPS_ROOT
    "), owned by the CUPS filter user,\n"
    "puts the rastertovdrx filter into CUPS's filter folder and every model's PPD into\n"
    "/usr/share/ppd/vdrx. With --queue, --device and --model, also adds a queue with lpadmin,\n"
    "e.g. --queue Office --device socket://printer.example:9100 --model \"VD Rastix C2300\".\n"
    "--prefix DIR installs everything below DIR instead (no queue is reachable then).",
    RunCupsInstall,
});

const CommandRegistration kUninstall({
    {"cups", "uninstall"},
    "[--prefix DIR]",
    "remove what 'vdrx cups install' installed, queues included",
    "Removes the queues that install added, the filter, the PPDs, the filter's library folder\n"
    "and the root of CUPS jobs, as listed when they were installed.",
    RunCupsUninstall,
});

}  // namespace
}  // namespace vdrx
