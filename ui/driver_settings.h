// Saved driver settings: the per-user index of names in the settings file (section "<user>,
// <base name>, Driver Setting File" with "numDefine", "Entry" and "FILE%d"), the setting files
// "<base name>.B<n>" holding the model description and the default-settings record, the name
// dialog (template 2100) of the Save button, choosing an entry (the pages' fields reset from the
// driver's defaults or from a loaded setting) and telling whether the working DEVMODE still is
// the chosen entry. The two built-in entries (the driver's defaults, the changed settings) are
// numbers 1 and 2 of every index; in the combo they are items 0 and 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model_record.h"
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

// Reads a setting file whole and checks all of it before anything is taken: exactly 4,114
// bytes, two blocks of type 1 and 2 with their sizes, both blocks sound and both naming
// `modelName`. False with `description` and `defaults` untouched when any check fails.
bool ReadDriverSettingFile(const std::u16string& path, const WCHAR* modelName, vdcore::MODEL_DESCRIPTION* description,
                           vdcore::MODEL_DEFAULTS* defaults);

// Loads the saved setting named by the working DEVMODE's label into the active pair of the
// library's model record and of the context. A missing, short or foreign file loads nothing:
// both active pairs go back to the data-file pair and the answer is false.
bool LoadDriverSetting(SheetContext* context);

// The combo items of the two built-in entries.
inline constexpr int kDriverDefaultItem = 0;
inline constexpr int kChangedSettingItem = 1;

// Chooses combo item `item` named `label`. Item 1 only records the choice; item 0 resets the
// pages' fields from the driver's own defaults; items 2 and up load the setting and reset the
// fields from it (the feed options only when the setting says so). A setting that cannot be
// loaded leaves the fields as they are. True when the fields were reset.
bool SelectDriverSetting(SheetContext* context, int item, const std::u16string& label);
// Restores the whole driver default setting: item 0 chosen, labelled with its own name. The
// button that does it has the same identifier on every page and dialog that offers it.
void RestoreDriverDefaults(SheetContext* context);
inline constexpr int kWholeDriverDefaultButton = 21;

// The defaults a page restores: while the DEVMODE comes from a saved setting (chosen, or
// chosen and then changed, so still named by the label) the DEVMODE its records give;
// otherwise the printer's default DEVMODE of the sheet.
vdcore::DRIVER_DEVMODE PageDefaults(SheetContext* context);

// Whether the working DEVMODE differs from what choosing the current item gives, in any field
// that a default-settings record holds. Item 1 never differs.
bool SettingDiffers(SheetContext* context);

// Where an edit was made: the Setup page marks the setting changed only when the edit made
// the DEVMODE differ from the chosen entry (so feed options count only for a setting that
// restores them); the other pages mark it after every edit.
enum class SettingEdit { kSetupPage, kOtherPage };
// After an edit: the index becomes 1 (the changed setting) when the edit calls for it. True
// when it did.
bool MarkSettingChanged(SheetContext* context, SettingEdit edit);
// At page activation: a chosen saved setting is loaded again, and an item 0 or saved setting
// the DEVMODE no longer matches becomes item 1. True when the index changed.
bool CheckSettingAtActivation(SheetContext* context);

// The name dialog: the name edit and the "keeps the feed options" box; OK with a name the
// index refuses shows the problem and stays open.
INT_PTR CALLBACK SettingNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vdui
