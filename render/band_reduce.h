// Reduction of a band's 24-bit lines to a smaller size by averaging: every pixel of the result is
// the mean of the source pixels it covers, so thin lines and fine patterns of a page the renderer
// reduces print lighter rather than vanish between the sampled rows and columns.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace vdrender {

// `source` is `width` x `lines` pixels of 3 bytes at `rowBytes` a row; the result is `toWidth` x
// `toLines` pixels, rows padded to 4 bytes (ReducedRowBytes). False (result untouched) when a
// size is not positive or the result would be larger than the source.
[[nodiscard]] bool ReduceBandLines(const BYTE* source, LONG width, LONG rowBytes, LONG lines, LONG toWidth,
                                   LONG toLines, std::vector<BYTE>* result);
LONG ReducedRowBytes(LONG width);

}  // namespace vdrender
