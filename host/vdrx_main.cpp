// vdrx: the command a user runs to set up printers and print to them. Finds the subcommand in
// the command table by its words and hands it the rest of the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "host/commands/command.h"
#include "host/commands/root.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: vdrx [--root DIR] COMMAND [ARGUMENTS]\n\n"
               "Sets up printers of the driver in a root folder (a virtual C: drive) and works with them.\n"
               "The root is --root DIR, else $VDRX_ROOT, else ~/.local/share/vdrx/root.\n\n"
               "commands:\n");
  size_t width = 0;
  for (const auto& command : vdrx::Commands()) width = std::max(width, vdrx::CommandName(command).size());
  for (const auto& command : vdrx::Commands()) {
    std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), vdrx::CommandName(command).c_str(),
                 command.summary.c_str());
  }
  std::fprintf(out, "\n'vdrx COMMAND --help' describes one command.\n");
}

void PrintCommandHelp(const vdrx::Command& command) {
  std::printf("usage: vdrx [--root DIR] %s%s%s\n\n%s\n", vdrx::CommandName(command).c_str(),
              command.arguments.empty() ? "" : " ", command.arguments.c_str(), command.summary.c_str());
  if (!command.details.empty()) std::printf("\n%s\n", command.details.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  // --root is understood anywhere on the line.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--root") {
      if (i + 1 >= argc) return vdrx::Fail(vdrx::kExitUsage, "option --root needs a value");
      vdrx::SetRootOption(argv[++i]);
    } else if (arg.rfind("--root=", 0) == 0) {
      vdrx::SetRootOption(arg.substr(7));
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) {
    PrintUsage(stderr);
    return vdrx::kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(stdout);
    return vdrx::kExitOk;
  }
  // The command whose words start the line; the longest such match wins.
  const vdrx::Command* chosen = nullptr;
  for (const auto& command : vdrx::Commands()) {
    if (command.words.size() > args.size()) continue;
    if (!std::equal(command.words.begin(), command.words.end(), args.begin())) continue;
    if (!chosen || command.words.size() > chosen->words.size()) chosen = &command;
  }
  if (!chosen) {
    std::string line = args[0];
    if (args.size() > 1 && args[1][0] != '-') line += " " + args[1];
    return vdrx::Fail(vdrx::kExitUsage, "unknown command '" + line + "' (see vdrx --help)");
  }
  std::vector<std::string> rest(args.begin() + static_cast<long>(chosen->words.size()), args.end());
  for (const auto& arg : rest) {
    if (arg == "--help" || arg == "-h") {
      PrintCommandHelp(*chosen);
      return vdrx::kExitOk;
    }
  }
  const int code = chosen->run(rest);
  // Damage found in the root's files is told even when the command got its work done.
  vdrx::ReportRootDamage();
  return code;
}
