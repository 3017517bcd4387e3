// Simplex interpolation in one lookup-table stage: the grid position of each input channel,
// the walk through the cell's corners in order of falling fraction, and the row loop with its
// previous-pixel reuse and optional five-entry memo.
#pragma once

#include <cstdint>

#include "color/transform_image.h"

namespace vdcolor {

// The pixel forms a stage reads and writes: 8-bit pixels of 4 bytes, or the chain's
// intermediate 16-bit pixels of four words.
enum class PixelForm { k8, k16 };

// Maps `count` pixels of `in` into `out` (they may be the same buffer) through the stage's
// table. The stage must have a table, a grid of 17 or 33 and 3 or 4 channels (checked by the
// caller). `memo` is the stage's memo block or null for the plain variant.
void MapStageRow(const StageView& stage, PixelForm inForm, const void* in, PixelForm outForm, void* out, int count,
                 uint8_t* memo);

}  // namespace vdcolor
