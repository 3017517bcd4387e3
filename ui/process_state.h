// The settings library's process-wide state, made at attach and dropped at detach: its own
// module handle, the Windows version read once, the folder and path of the user settings file,
// and the optional system functions (mouse tracking, themed drawing).
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/kernel/system_info.h"

namespace vdui {

// Identifiers of the library's own string table.
enum OwnString : UINT {
  kStringSettingsFileName = 2102,  // "VDRK.INI"
  kStringUserPaperSection = 2103,  // "UserDefPaper"
  kStringUserPaperCount = 2105,    // "numDefine"
  kStringUserPaperEntries = 2106,  // "PaperEntry"
  kStringUserPaperKey = 2107,      // "Paper%d"
  kStringUserPaperUpdate = 2109,   // "UpdateNo"
};

void AttachProcess(HINSTANCE self);
void DetachProcess();

// The library's own module (the initial resource module too).
HINSTANCE SelfModule();
const OSVERSIONINFOW& WindowsVersion();
// A string of the library's own string table (empty when missing).
std::u16string OwnText(UINT id);

// The folder of the user settings file, without a trailing backslash: the common application
// data folder followed by "\VDRX" on Windows above major version 5, else the Windows folder.
std::u16string SettingsFolder();
// The user settings file (VDRK.INI) in that folder.
std::u16string SettingsFilePath();
// Creates the settings folder when it is missing.
void CreateSettingsFolder();

// The library's folder with a trailing backslash (where the driver files lie).
std::u16string LibraryFolder();

// True when every theme function was found; the controls then draw themed.
bool ThemedDrawing();
// TrackMouseEvent of user32, when found.
FARPROC TrackMouseEventFunction();

}  // namespace vdui
