// Regions as the engine keeps them: lists of non-overlapping rectangles in bands from top to
// bottom, each band's rectangles from left to right, vertically touching bands with the same
// rectangles merged. Clip objects hold their region in this form.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

// The union of any rectangles (empty and unordered ones ignored) in banded form.
VD_PLATFORM_API std::vector<RECTL> NormalizeRegion(const std::vector<RECTL>& rectangles);

}  // namespace vdplatform
