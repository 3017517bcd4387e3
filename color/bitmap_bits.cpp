// Matching rows of 24- and 32-bit RGB pixels through the colour step, RGB to RGB.
#include "color/bitmap_bits.h"

#include <climits>

#include "color/color_step.h"
#include "color/pixel_rows.h"
#include "color/transform_image.h"

namespace vdcolor {

BOOL TranslateBitmapBits(HANDLE handle, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes,
                         BYTE* output) {
  if (width < 0 || source == nullptr) return FALSE;
  if (width > INT_MAX / 8) return FALSE;
  if (height == INT_MIN) return FALSE;  // more rows than a LONG counts
  LockedTransform transform(handle);
  if (!transform.ok()) return FALSE;
  if (!IsRowFormat(format)) return FALSE;
  RowReader reader(transform.scratchA(), format, width);
  if (!reader.ok()) return FALSE;

  BOOL result = TRUE;
  const int64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
  for (int64_t row = 0; row < rows; ++row) {
    BYTE* in = source + static_cast<ptrdiff_t>(row) * rowBytes;
    BYTE* out = (output ? output : source) + static_cast<ptrdiff_t>(row) * rowBytes;
    uint8_t* pixels = reader.Read(in);
    result = ColourStep(transform, SPACE_RGB, pixels, width, SPACE_RGB, 0);
    // Long 32-bit rows were matched where they stand; they are copied out only to another buffer.
    if (out != pixels) WriteRgbRow(format, pixels, width, out);
  }
  return result;
}

}  // namespace vdcolor
