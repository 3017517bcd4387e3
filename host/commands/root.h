// The root a vdrx run works in: --root DIR, else $VDRX_ROOT, else ~/.local/share/vdrx/root.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vdrx {

// Remembers the --root option of this run.
void SetRootOption(std::string dir);

// The chosen root as an absolute path, or nullopt (with `error` set) when none can be chosen.
std::optional<std::filesystem::path> ChosenRoot(std::string& error);

// Points the machine profile at the chosen root, with the user's and computer's names. When
// `mustBeInitialised` is set the root must hold an installed driver (made by `vdrx root
// init`). Returns kExitOk, or prints one line and returns the exit code.
int UseRoot(bool mustBeInitialised);

// Prints one "vdrx: ..." line for each damaged or unreadable root file found so far (spooler
// database, registry hives) and returns how many there were.
int ReportRootDamage();

// Why the chosen root cannot take a change ("the root DIR cannot be written: ..."), or an empty
// text when it can.
std::string RootWriteProblem();

}  // namespace vdrx
