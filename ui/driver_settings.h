// Saved driver settings: the per-user index of names in the settings file (section "<user>,
// <base name>, Driver Setting File" with "numDefine", "Entry" and "FILE%d"), the setting files
// "<base name>.B<n>" holding the model description and the default-settings record, and the
// name dialog (template 2100) of the Save button. The two built-in entries (the driver's
// defaults, the changed settings) are numbers 1 and 2 of every index.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/window.h"
#include "ui/sheet_context.h"

namespace vdui {

inline constexpr UINT kSettingNameTemplate = 2100;
enum SettingNameControl : int { kSettingName = 2111, kSettingKeepsFeed = 2112 };

inline constexpr int kMostDriverSettings = 16;  // entries of an index, the built-in ones included
inline constexpr size_t kSettingNameChars = 31;

// An index as the file holds it: the entry numbers in combo order and their names.
struct DriverSettingIndex {
  std::vector<int> entries;           // "Entry", at most kMostDriverSettings numbers
  std::vector<std::u16string> names;  // "FILE%d" of each entry
  int count = 0;                      // "numDefine"
};

// The section of the index for a model (the user's name and the model's default-settings file).
std::u16string DriverSettingSection(const WCHAR* modelName);
// The folder and name of setting file `number` of a model; empty when the folder cannot be had.
std::u16string DriverSettingFile(const WCHAR* modelName, int number);

// Reads the index of a model, writing the two built-in entries first when the section has none.
DriverSettingIndex ReadDriverSettingIndex(SheetContext* context);

// What saving or deleting a name gives: the problem's message string, or 0.
enum DriverSettingProblem : UINT {
  kSettingOk = 0,
  kSettingNameTooLong = 10300,
  kSettingIndexFull = 10301,
  kSettingNameTaken = 10302,
  kSettingNameEmpty = 10303,
};
DriverSettingProblem CheckSettingName(const DriverSettingIndex& index, const std::u16string& name);

// Stores the working DEVMODE under `name`: the lowest free entry number, the index updated and
// the setting file written. The problem when the name or the index does not allow it.
DriverSettingProblem SaveDriverSetting(SheetContext* context, const std::u16string& name);
// Takes `name` out of the index (its key and file stay). False when the name is not listed.
bool DeleteDriverSetting(SheetContext* context, const std::u16string& name);

// The name dialog: the name edit and the "keeps the feed options" box; OK with a name the
// index refuses shows the problem and stays open.
INT_PTR CALLBACK SettingNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vdui
