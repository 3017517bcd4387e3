// Screening a run of contiguous CMYK pixels into four plane rows against threshold rows that
// are already tiled to the run: the path of 1:1 stretches, vectorised where the processor
// allows.
#pragma once

#include <cstdint>

namespace vdcolor {

// Fills `out` with `count` thresholds of a matrix row of `width` cells starting at `column`,
// each XORed with `flip`.
void TileThresholds(const uint8_t* matrixRow, uint32_t width, uint32_t column, uint8_t flip, uint8_t* out,
                    int64_t count);

// Writes the ink bits of `count` pixels (4 bytes each, C M Y K) into the four plane rows, the
// first pixel at bit 0x80 >> firstBit of out[k][0]. Pixel i inks channel k when its value is
// above thresholds[k][i]. Bits of the first and last byte outside the run keep their values;
// written bits are XORed with `invert`. Every ink bit is ORed into inked[k].
// Sets `count` bits of each plane row out[first..3] from bit 0x80 >> firstBit of its first byte
// to the bits of `invert` (a run that inks nothing); bits outside the run keep their values.
void FillSpanBits(int64_t count, uint8_t* const out[4], int first, int firstBit, uint8_t invert);

void ScreenContiguousSpan(const uint8_t* pixels, int64_t count, uint8_t* const out[4], int firstBit,
                          const uint8_t* const thresholds[4], uint8_t invert, uint8_t inked[4]);

}  // namespace vdcolor
