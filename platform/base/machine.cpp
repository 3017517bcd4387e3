// The process's machine profile.
#include "platform/base/machine.h"

namespace vdplatform {

MachineProfile& Machine() {
  static MachineProfile profile;
  return profile;
}

void ResetMachine() { Machine() = MachineProfile{}; }

bool TakeFault(int64_t& countdown) {
  if (countdown <= 0) return false;
  return --countdown == 0;
}

}  // namespace vdplatform
