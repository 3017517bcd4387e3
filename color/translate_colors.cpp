// Conversion of COLOR arrays: 16-bit values to 4-byte pixels, the colour step, and back.
#include "color/translate_colors.h"

#include <climits>

#include "color/color_step.h"
#include "color/transform_image.h"
#include "platform/kernel/memory.h"

namespace vdcolor {

// Rounds to the nearest value on the 257 scale. 0x807F is 127*257+256, so quotient 127 and
// remainder 256 give 128. Only 65535 reaches quotient 255, and its remainder is 0, so the result
// never passes 255.
uint8_t ReduceChannel(uint16_t value) {
  const uint32_t quotient = value / 257u;
  const uint32_t remainder = value % 257u;
  return static_cast<uint8_t>(quotient + (remainder > 127 ? 1 : 0));
}

// TranslateColorArray calls this only with RGB or CMYK, because it refuses every other type before
// the colour step.
uint32_t SpaceOfColorType(COLORTYPE type) {
  switch (type) {
    case COLOR_RGB:
      return SPACE_RGB;
    case COLOR_XYZ:
      return SPACE_XYZ;
    case COLOR_Lab:
      return SPACE_LAB;
    case COLOR_CMYK:
      return SPACE_CMYK;
    default:
      return 0;
  }
}

BOOL TranslateColorArray(HANDLE handle, const COLOR* input, DWORD count, COLORTYPE inputType, COLOR* output,
                         COLORTYPE outputType) {
  // A handle the transform cannot take makes the call fail before any argument is looked at.
  LockedTransform transform(handle);
  if (!transform.ok()) return FALSE;
  // Only RGB and CMYK have a pixel form. Checked before any work, so a refused call leaves the
  // output as it was. Counts whose 8-byte intermediate row would not fit an int are refused.
  auto convertible = [](COLORTYPE t) { return t == COLOR_RGB || t == COLOR_CMYK; };
  if (!convertible(inputType) || !convertible(outputType)) return FALSE;
  if (count > INT_MAX / 8) return FALSE;
  // A zero count touches neither array, so null pointers are allowed then; the colour step is
  // still called, with an empty row.
  if (count > 0 && (input == nullptr || output == nullptr)) return FALSE;

  HGLOBAL temporary = nullptr;
  // Rows of up to kRowPixels colours reuse the transform's scratch row. Longer rows get a block of
  // count*4 bytes, which is released at the end whether or not the step succeeds.
  uint8_t* pixels = transform.scratchA();
  if (count > kRowPixels) {
    temporary = GlobalAlloc(GMEM_FIXED, SIZE_T{count} * 4);
    pixels = temporary ? static_cast<uint8_t*>(GlobalLock(temporary)) : nullptr;
    if (pixels == nullptr) {
      if (temporary) GlobalFree(temporary);
      return FALSE;
    }
  }
  for (DWORD i = 0; i < count; ++i) {
    uint8_t* p = pixels + 4 * i;
    if (inputType == COLOR_RGB) {
      p[0] = ReduceChannel(input[i].rgb.red);
      p[1] = ReduceChannel(input[i].rgb.green);
      p[2] = ReduceChannel(input[i].rgb.blue);
      // RGB leaves the fourth byte zero, so every pixel is four bytes whatever the type.
      p[3] = 0;
    } else {
      p[0] = ReduceChannel(input[i].cmyk.cyan);
      p[1] = ReduceChannel(input[i].cmyk.magenta);
      p[2] = ReduceChannel(input[i].cmyk.yellow);
      p[3] = ReduceChannel(input[i].cmyk.black);
    }
  }
  // The step rewrites the row in place. It takes the count as an int, which the INT_MAX / 8 check
  // keeps in range.
  const bool done = ColourStep(transform, SpaceOfColorType(inputType), pixels, static_cast<int>(count),
                               SpaceOfColorType(outputType), 0);
  if (done) {
    // Outputs are written only when the step succeeds. Bytes scale back by 257, so 255 becomes
    // 65535 and 128 becomes 32896; for RGB only the three channel words are set and the rest of
    // each COLOR is left as it was.
    for (DWORD i = 0; i < count; ++i) {
      const uint8_t* p = pixels + 4 * i;
      if (outputType == COLOR_RGB) {
        output[i].rgb.red = static_cast<WORD>(p[0] * 257);
        output[i].rgb.green = static_cast<WORD>(p[1] * 257);
        output[i].rgb.blue = static_cast<WORD>(p[2] * 257);
      } else {
        output[i].cmyk.cyan = static_cast<WORD>(p[0] * 257);
        output[i].cmyk.magenta = static_cast<WORD>(p[1] * 257);
        output[i].cmyk.yellow = static_cast<WORD>(p[2] * 257);
        output[i].cmyk.black = static_cast<WORD>(p[3] * 257);
      }
    }
  }
  if (temporary) {
    GlobalUnlock(temporary);
    GlobalFree(temporary);
  }
  return done ? TRUE : FALSE;
}

}  // namespace vdcolor
