// A tiny module for the module tests. Its DllMain appends "attach" or "detach" to testmod.log
// in the root of the machine (the host folder), refuses to attach while testmod.refuse exists
// there, and remembers the handle it was given.
#include <filesystem>
#include <fstream>

#include "platform/base/machine.h"
#include "platform/base/types.h"

namespace {

HINSTANCE ownHandle = nullptr;

void Log(const char* line) { std::ofstream(vdplatform::Machine().root / "testmod.log", std::ios::app) << line << '\n'; }

}  // namespace

VD_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == 1) {
    Log("attach");
    ownHandle = instance;
    return std::filesystem::exists(vdplatform::Machine().root / "testmod.refuse") ? FALSE : TRUE;
  }
  if (reason == 0) Log("detach");
  return TRUE;
}

VD_EXPORT INT TestModuleAnswer() { return 42; }

VD_EXPORT HINSTANCE TestModuleOwnHandle() { return ownHandle; }
