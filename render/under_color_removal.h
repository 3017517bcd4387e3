// Black-only under-colour removal on a run of lines of the four page planes: pixels inked with
// all four toners print in black alone where they form areas, while one- and two-pixel-wide
// four-ink strokes keep their colour toners unless they go on in the line below. Lines are
// judged in 32-pixel words (leftmost pixel in the most significant bit).
#pragma once

#include "platform/base/types.h"

namespace vdrender {

// The four planes of `lines` lines of `rowBytes` bytes each (cyan, magenta, yellow, black), all
// starting at the run's first line. The run's last line has no line below it.
void RemoveUnderColor(BYTE* cyan, BYTE* magenta, BYTE* yellow, const BYTE* black, LONG rowBytes, LONG lines);

}  // namespace vdrender
