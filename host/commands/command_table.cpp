// The table of subcommands, filled by each command's registration.
#include "host/commands/command.h"

#include <algorithm>
#include <cstdio>

namespace vdrx {

namespace {

// A function-local static, so the table already exists when a registration in another file's
// static initialisation adds to it, whichever initialiser runs first.
std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) {
  auto& table = Table();
  table.push_back(std::move(command));
  // The table is re-sorted after each insertion, so it stays ordered by its word lists whatever
  // order the registrations run in.
  std::sort(table.begin(), table.end(), [](const Command& a, const Command& b) { return a.words < b.words; });
}

const std::vector<Command>& Commands() { return Table(); }

std::string CommandName(const Command& command) {
  std::string name;
  for (const auto& word : command.words) name += (name.empty() ? "" : " ") + word;
  return name;
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "vdrx: %s\n", message.c_str());
  return code;
}

}  // namespace vdrx
