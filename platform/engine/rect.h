// Rectangle arithmetic of the engine: exclusive right and bottom edges, as RECTL has them.
#pragma once

#include <algorithm>

#include "platform/base/types.h"

namespace vdplatform::engine {

inline bool IsEmpty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECTL Intersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (IsEmpty(r)) r = RECTL{0, 0, 0, 0};
  return r;
}

// Left/right and top/bottom put in order.
inline RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

inline bool operator==(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace vdplatform::engine
