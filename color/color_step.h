// The colour step: one row of 4-byte pixels from one colour space into another through the
// transform's tone curves, lookup-table chain, complement and black stage.
#pragma once

#include <cstdint>

#include "color/transform_image.h"

namespace vdcolor {

// Applies the tone curves to bytes 0..2 of every pixel that is neither pure black nor white.
void ApplyToneCurves(const ColorTransformImage& image, uint8_t* pixels, int count);

// Runs the step over `count` pixels in place. `flags` takes TCF_NO_MATCHING and
// TCF_MONOCHROME. True on success; false when no operation leads from inSpace to outSpace or
// the chain fails (the pixels may then be partly processed).
bool ColourStep(const LockedTransform& transform, uint32_t inSpace, uint8_t* pixels, int count, uint32_t outSpace,
                uint32_t flags);

}  // namespace vdcolor
