// Command-line argument parsing shared by the subcommands.
#include "host/commands/arguments.h"

namespace vdrx {

std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>& args,
                                              const std::set<std::string>& valueOptions,
                                              const std::set<std::string>& flagOptions, std::string& error,
                                              const std::set<std::string>& repeatableOptions) {
  ParsedArguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Everything after "--" is positional, even words that start with '-'.
    if (arg == "--") {
      parsed.positional.insert(parsed.positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    // A lone "-" and any word not starting with '-' are positional.
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so "--x=a=b" gives the name "--x" and the value "a=b".
    if (const size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    if (valueOptions.count(name)) {
      if (inlineValue) {
        parsed.values[name] = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value whatever it looks like, even "--raw" or "--".
        parsed.values[name] = args[++i];
      } else {
        error = "option " + name + " needs a value";
        return std::nullopt;
      }
      // The value just stored is appended, so the last entry of repeated always equals
      // values[name].
      if (repeatableOptions.count(name)) parsed.repeated[name].push_back(parsed.values[name]);
    } else if (flagOptions.count(name) && !inlineValue) {
      parsed.flags.insert(name);
    } else {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  return parsed;
}

}  // namespace vdrx
