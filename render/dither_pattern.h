// The device dither pattern that brush realisation and DrvDitherColor use: built from one of two
// built-in sources (16 x 16, and 32 x 32 for 600 x 1200 mode), the two monochrome tone settings,
// the inversion switch and the page orientation.
#pragma once

#include <cstdint>

#include "render/pdev.h"

namespace vdrender {

const DitherSource& StandardDitherSource();
const DitherSource& Lines1200DitherSource();

// The curve value for level L (1..254) under tones a and b: the curve interpolated at the
// level's place on the a..b tone ramp, signed and kept within 0..255.
int32_t DitherLevelValue(const DitherSource& source, int a, int b, int level, bool inverted);

// Fills `pattern` (side x side bytes, side = the source's width) for the tones and switches.
void BuildDitherPattern(const DitherSource& source, int a, int b, bool inverted, bool landscape, BYTE* pattern);

// Chooses the source, applies the tone switch of wColorFlags to the working DEVMODE and builds
// pDitherPattern. False when the pattern cannot be allocated.
bool MakeDitherPattern(PDEV& pdev);
void FreeDitherPattern(PDEV& pdev);

}  // namespace vdrender
