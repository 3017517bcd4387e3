// The command table of vdrx. Each subcommand lives in its own file and adds itself with a
// CommandRegistration at start-up, so commands can be added without touching shared lines.
#pragma once

#include <string>
#include <vector>

namespace vdrx {

// Exit codes: 0 done, 1 the work failed, 2 the command line was wrong.
enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct Command {
  std::vector<std::string> words;  // how it is called, e.g. {"printer", "add"}
  std::string arguments;           // what follows the words in the usage line
  std::string summary;             // one line for `vdrx --help`
  std::string details;             // further lines for `vdrx COMMAND --help`
  // Runs with the arguments after the command words (global options already taken out).
  int (*run)(const std::vector<std::string>& args) = nullptr;
};

class CommandRegistration {
 public:
  explicit CommandRegistration(Command command);
};

// Every registered command, sorted by its words.
const std::vector<Command>& Commands();

// The command's words joined by spaces ("printer add").
std::string CommandName(const Command& command);

// Prints "vdrx: MESSAGE" on stderr and returns `code`.
int Fail(int code, const std::string& message);

}  // namespace vdrx
