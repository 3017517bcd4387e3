// The chain of lookup-table stages that a transform runs over a row of 8-bit pixels: one
// stage in place, or several through an intermediate row of 16-bit pixels.
#pragma once

#include <cstdint>

#include "color/transform_image.h"

namespace vdcolor {

// Runs the chain over `count` 4-byte pixels in place; `useMemo` picks the memo variant.
// False on a negative count, a stage without a table, a chain shape the stages cannot form,
// or a failed allocation of the intermediate row. A count of 0 succeeds.
bool RunChain(const LockedTransform& transform, uint8_t* pixels, int count, bool useMemo);

}  // namespace vdcolor
