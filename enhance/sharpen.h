// Edge-classified sharpening of a luminance plane: the 7 x 7 edge detector, the four edge
// classes with a sharpening kernel slot each, the 4-pixel edge padding and the filter.
#pragma once

#include <cstdint>

namespace vdenhance {

// A symmetric 7 x 7 kernel given as its quarter, indexed [|row distance|][|column distance|],
// with its two scalars: the centre value and the sum of the other 48 coefficients.
struct HalfKernel {
  float k[4][4];
  float centre;
  float othersSum;
};

extern const HalfKernel kEdgeDetector;
// One kernel per edge class 0 to 3.
extern const HalfKernel kSharpenSlots[4];

// The class of an edge value: by |edge - 128|, below 32 class 0, below 64 class 1, below 96
// class 2, otherwise class 3.
int EdgeClass(int edge);

// Sharpens `in` (width x height, top-down) into `out`. False when working memory runs out.
bool Sharpen(const float* in, int32_t width, int32_t height, float* out);

}  // namespace vdenhance
