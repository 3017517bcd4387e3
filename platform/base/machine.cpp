// The process's machine profile.
#include "platform/base/machine.h"

#include <atomic>

namespace vdplatform {

MachineProfile& Machine() {
  static MachineProfile profile;
  return profile;
}

namespace {
std::atomic<uint64_t> generation{0};
}

void ResetMachine() {
  Machine() = MachineProfile{};
  ++generation;
}

uint64_t MachineGeneration() { return generation.load(); }

// A countdown of 3 fails the third call: it steps 3, 2, 1, 0 and is true only on reaching 0, after
// which it never fires again.
bool TakeFault(int64_t& countdown) {
  if (countdown <= 0) return false;
  return --countdown == 0;
}

}  // namespace vdplatform
