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
  std::map<std::string, std::vector<std::string>> repeated;  // every value of a repeatable option, in order
  std::set<std::string> flags;
  std::vector<std::string> positional;

  std::optional<std::string> Value(const std::string& option) const {
    auto found = values.find(option);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  bool Flag(const std::string& option) const { return flags.count(option) != 0; }
  std::vector<std::string> Values(const std::string& option) const {
    auto found = repeated.find(option);
    return found == repeated.end() ? std::vector<std::string>{} : found->second;
  }
};

// Parses `args` knowing which options take a value and which are flags; a value option in
// `repeatableOptions` may be given more than once (the last value is also in `values`). On a mistake (unknown
// option, missing value) returns nullopt and puts a one-line explanation in `error`.
std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>& args,
                                              const std::set<std::string>& valueOptions,
                                              const std::set<std::string>& flagOptions, std::string& error,
                                              const std::set<std::string>& repeatableOptions = {});

}  // namespace vdrx
