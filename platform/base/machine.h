// The machine profile: everything the driver branches on that comes from the machine it runs
// on. Tests set it per test; the host sets it from the user's environment. One copy per
// process, shared by every module, as the machine is.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

// Faults a test can inject into platform calls that the driver must survive.
struct FaultPlan {
  // Allocations (GlobalAlloc, GlobalReAlloc, LocalAlloc): fail the Nth from now (1 = the next
  // one), 0 = none. failAllAllocations fails every one while set.
  int64_t failAllocationAt = 0;
  bool failAllAllocations = false;
  // WritePrinter: fail the Nth call from now (0 = none), or every call while set.
  int64_t failWritePrinterAt = 0;
  bool failAllWritePrinter = false;
  // WritePrinter: the Nth call from now (0 = none) writes only half its bytes (rounded down)
  // and reports that count with success, as a port that stalls would.
  int64_t shortWritePrinterAt = 0;
  // ReadFile: fail the Nth call from now (0 = none).
  int64_t failFileReadAt = 0;
};

struct MachineProfile {
  // The host folder that stands for the virtual drive C:\ (see virtual_drive.h).
  std::filesystem::path root;

  // GetVersionEx: 4 = Windows NT 4.0, 5.0 = 2000, 5.1 = XP, 6 = Vista.
  DWORD osMajor = 5;
  DWORD osMinor = 1;
  DWORD osBuild = 2600;
  std::u16string servicePack = u"Service Pack 2";

  std::u16string userName = u"user";
  std::u16string computerName = u"VDHOST";

  LCID userDefaultLcid = 0x0409;  // GetUserDefaultLCID
  LCID threadLcid = 0x0409;       // the initial GetThreadLocale of every thread
  LANGID uiLanguage = 0x0409;     // GetUserDefaultUILanguage
  UINT ansiCodePage = 1252;       // CP_ACP; 932 on Japanese systems

  // Local time; when `fixedTime` is set, GetLocalTime returns `localTime` as it stands.
  bool fixedTime = false;
  SYSTEMTIME localTime = {2026, 1, 4, 1, 9, 0, 0, 0};

  ULONGLONG freeDiskBytes = 50ull << 30;
  ULONGLONG totalDiskBytes = 100ull << 30;
  ULONGLONG totalPhysicalMemory = 2ull << 30;
  ULONGLONG availablePhysicalMemory = 1ull << 30;

  bool isAdministrator = true;

  FaultPlan faults;

  // Scripted answers of a "user": the next MessageBox returns the front of messageBoxAnswers
  // (the box's default button when empty); a modal dialog ends with the front of dialogAnswers
  // (see dialogActions below).
  std::deque<int> messageBoxAnswers;
  std::deque<INT_PTR> dialogAnswers;

  // Locale and system information (system_info.h, locale.h).
  LCID systemDefaultLcid = 0x0409;  // GetSystemDefaultLCID

  // Modules (modules.h): the running program's Windows path (GetModuleFileName(NULL), and the
  // first folder searched for a module named without a path) and the folders searched after
  // the system and Windows folders, in order (the PATH of the simulated machine).
  std::u16string applicationPath = u"C:\\Program Files\\vdrx\\vdrx.exe";
  std::vector<std::u16string> searchPath;

  // USER (platform/user). Keys held down (GetKeyState). A modal dialog or property sheet first
  // runs the front of dialogActions with its window (the action plays the user with the robot
  // and usually ends the run); only when none is queued does it click the front of
  // dialogAnswers. ChooseColorW takes the front of colorAnswers (a COLORREF; -1 or an empty
  // queue cancels); ChooseFontW the front of fontAnswers (empty cancels).
  std::vector<int> keysDown;
  std::deque<std::function<void(HWND dialog)>> dialogActions;
  std::deque<LONG> colorAnswers;
  struct FontAnswer {
    std::u16string faceName;
    LONG weight = 400;
    bool italic = false;
    INT pointSize10 = 100;  // tenths of a point
  };
  std::deque<FontAnswer> fontAnswers;
};

// The process's machine profile.
VD_PLATFORM_API MachineProfile& Machine();
// Back to the built-in profile (root kept empty), thread locales and fault counters cleared.
VD_PLATFORM_API void ResetMachine();

// Counts ResetMachine calls, so per-thread settings made before a reset (SetThreadLocale)
// can tell that they are stale.
VD_PLATFORM_API uint64_t MachineGeneration();

// Consumes one step of a countdown fault: true when this call is the one that fails.
VD_PLATFORM_API bool TakeFault(int64_t& countdown);

}  // namespace vdplatform
