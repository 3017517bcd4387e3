// Matching rows of 24- and 32-bit RGB pixels through the colour step, RGB to RGB.
#include "color/bitmap_bits.h"

#include <climits>
#include <cstdlib>

#include "color/color_step.h"
#include "color/transform_image.h"
#include "platform/kernel/memory.h"

namespace vdcolor {

BOOL TranslateBitmapBits(HANDLE handle, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes,
                         BYTE* output) {
  if (width < 0 || source == nullptr) return FALSE;
  if (width > INT_MAX / 8) return FALSE;
  if (height == INT_MIN) return FALSE;  // more rows than a LONG counts
  LockedTransform transform(handle);
  if (!transform.ok()) return FALSE;
  if (format != SRC_RGB24 && format != SRC_RGBX32 && format != SRC_XRGB32) return FALSE;

  HGLOBAL temporary = nullptr;
  uint8_t* work = transform.scratchA();
  const bool longRow = width > static_cast<LONG>(kRowPixels);
  if (longRow && format != SRC_RGBX32) {
    temporary = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(width) * 4);
    work = temporary ? static_cast<uint8_t*>(GlobalLock(temporary)) : nullptr;
    if (work == nullptr) {
      if (temporary) GlobalFree(temporary);
      return FALSE;
    }
  }

  BOOL result = TRUE;
  const LONG rows = height < 0 ? -height : height;
  for (LONG row = 0; row < rows; ++row) {
    BYTE* in = source + static_cast<ptrdiff_t>(row) * rowBytes;
    BYTE* out = (output ? output : source) + static_cast<ptrdiff_t>(row) * rowBytes;
    if (format == SRC_RGBX32 && longRow) {
      // Long rows are matched where they stand, then copied out.
      result = ColourStep(transform, SPACE_RGB, in, width, SPACE_RGB, 0);
      if (output) {
        for (LONG x = 0; x < width; ++x) {
          out[4 * x] = in[4 * x];
          out[4 * x + 1] = in[4 * x + 1];
          out[4 * x + 2] = in[4 * x + 2];
          out[4 * x + 3] = 0;
        }
      }
      continue;
    }
    const int inStep = format == SRC_RGB24 ? 3 : 4;
    const int first = format == SRC_XRGB32 ? 1 : 0;
    for (LONG x = 0; x < width; ++x) {
      const BYTE* p = in + static_cast<ptrdiff_t>(x) * inStep + first;
      work[4 * x] = p[0];
      work[4 * x + 1] = p[1];
      work[4 * x + 2] = p[2];
      work[4 * x + 3] = 0;
    }
    result = ColourStep(transform, SPACE_RGB, work, width, SPACE_RGB, 0);
    for (LONG x = 0; x < width; ++x) {
      BYTE* p = out + static_cast<ptrdiff_t>(x) * inStep;
      const uint8_t* w = work + 4 * x;
      if (format == SRC_XRGB32) {
        p[0] = 0;
        p[1] = w[0];
        p[2] = w[1];
        p[3] = w[2];
      } else {
        p[0] = w[0];
        p[1] = w[1];
        p[2] = w[2];
        if (format == SRC_RGBX32) p[3] = 0;
      }
    }
  }
  if (temporary) {
    GlobalUnlock(temporary);
    GlobalFree(temporary);
  }
  return result;
}

}  // namespace vdcolor
