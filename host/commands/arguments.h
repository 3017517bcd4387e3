// Reading a command's arguments: options with a value ("--model X" or "--model=X"), flags, and
// the positional arguments left over.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vdrx {

struct ParsedArguments {
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positional;

  std::optional<std::string> Value(const std::string& option) const {
    auto found = values.find(option);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  bool Flag(const std::string& option) const { return flags.count(option) != 0; }
};

// Parses `args` knowing which options take a value and which are flags. On a mistake (unknown
// option, missing value) returns nullopt and puts a one-line explanation in `error`.
std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>& args,
                                              const std::set<std::string>& valueOptions,
                                              const std::set<std::string>& flagOptions, std::string& error);

}  // namespace vdrx
