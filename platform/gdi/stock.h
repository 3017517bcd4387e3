// Stock objects: the pens, brushes, fonts and the 1x1 monochrome bitmap every DC starts with,
// made once and never deleted.
#pragma once

#include "platform/gdi/objects.h"

namespace vdplatform::gdi {

// The 1x1 monochrome bitmap a new memory DC has selected.
inline constexpr int kStockBitmap = 21;

}  // namespace vdplatform::gdi
