// The process-wide state of the rendering library.
#include "render/module_state.h"

namespace vdrender {

ModuleState& Module() {
  static ModuleState state;
  return state;
}

}  // namespace vdrender
