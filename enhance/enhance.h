// The enhancement of a whole image and the four exports built on it: the choice between the
// full-size pass and the pass on a reduced copy whose correction is enlarged and added, the
// rectangle variant, and the block-returning variant with its release.
#pragma once

#include <cstdint>

#include "enhance/image_format.h"
#include "enhance/include/enhance_module.h"

namespace vdenhance {

// Size of the copy the costly steps run on: the longest side at most 1,000 pixels, the
// shortest at least 3 unless that would enlarge; the image's own size means full size.
struct WorkSize {
  int32_t width;
  int32_t height;
};
WorkSize ReducedSize(int32_t width, int32_t height);

// Enhances the image described by `format` from `bits` into `outBits` (same format and
// orientation; `outBits` may be `bits`). False when working memory runs out.
bool EnhanceImage(const ImageFormat& format, const uint8_t* bits, uint8_t* outBits);

void* ImgProc(const BITMAPINFOHEADER* header, const BYTE* bits);
INT ImgProcEx(const BITMAPINFOHEADER* header, const BYTE* bits, BITMAPINFOHEADER* outHeader, BYTE* outBits);
INT ImgProcEx2(const BITMAPINFOHEADER* header, const BYTE* bits, const EnhanceRect* rect, BITMAPINFOHEADER* outHeader,
               BYTE* outBits);
INT ReleaseMem(void* block);

}  // namespace vdenhance
