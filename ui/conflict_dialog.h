// The conflict check as the pages run it: the change already stored in the context, the mask
// of the settings after the change, and, when something clashes, the conflict dialog (template
// 2200) listing each proposed fix with its current and new value. OK writes the fixes into the
// working DEVMODE; Cancel changes nothing.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/user/window.h"
#include "ui/setting_conflict.h"
#include "ui/sheet_context.h"

namespace vdui {

inline constexpr UINT kConflictDialogTemplate = 2200;
// Controls of the conflict dialog.
enum ConflictDialogControl : int {
  kConflictText = 2201,
  kConflictIcon = 2202,
  kConflictList = 2203,
};

// 1 when nothing clashes or the person accepted the fixes (already written into the working
// DEVMODE), 2 when the person kept the old value. `settings` are the settings as they would be
// after the change; the change is the one stored in context->conflictChange.
int CheckSettingConflict(HWND owner, SheetContext* context, const ConflictSettings& settings);

// What a person reads of a setting: its label and the name of a value.
std::u16string FixLabel(SheetContext* context, FixedSetting setting);
std::u16string FixValueText(SheetContext* context, FixedSetting setting, LONG value);
// The value a setting has in the working DEVMODE, in the units of ConflictFix::value.
LONG CurrentFixValue(SheetContext* context, FixedSetting setting);

// The display name of a paper code (the model's table or the user papers).
std::u16string PaperName(SheetContext* context, SHORT code);

}  // namespace vdui
