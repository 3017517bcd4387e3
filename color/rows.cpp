// Screening whole rows: each source row becomes 4-byte pixels, passes the colour step, and is
// compared with the four matrices; the ink bits are packed as nibbles or as planes.
#include "color/rows.h"

#include <climits>

#include "color/color_step.h"
#include "color/screening.h"
#include "color/transform_image.h"
#include "platform/kernel/memory.h"

namespace vdcolor {

DWORD RowsToBinary(HANDLE handle, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes, BYTE* output,
                   DWORD outputFormat, const ScreenSet* screens, DWORD flags) {
  if (width < 0 || source == nullptr || output == nullptr || screens == nullptr) return 0;
  if (width > INT_MAX / 8) return 0;
  for (const ScreenMatrix& matrix : screens->matrix) {
    if (!MatrixUsable(matrix)) return 0;
  }
  LockedTransform transform(handle);
  if (!transform.ok()) return 0;
  if (outputFormat != OUT_NIBBLE && outputFormat != OUT_PLANES) return 0;
  if (format != SRC_RGB24 && format != SRC_RGBX32 && format != SRC_XRGB32) return 0;

  const bool longRow = width > static_cast<LONG>(kRowPixels);
  HGLOBAL temporary = nullptr;
  uint8_t* work = transform.scratchA();
  if (longRow && format != SRC_RGBX32) {
    temporary = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(width) * 4);
    work = temporary ? static_cast<uint8_t*>(GlobalLock(temporary)) : nullptr;
    if (work == nullptr) {
      if (temporary) GlobalFree(temporary);
      return 0;
    }
  }

  const int64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
  const bool backwards = height < 0;
  const size_t outRowBytes =
      outputFormat == OUT_NIBBLE ? (static_cast<size_t>(width) + 1) / 2 : (static_cast<size_t>(width) + 7) / 8;
  const size_t planeSize = static_cast<size_t>(rows) * outRowBytes;
  const bool deviceCmyk = (flags & TCF_DEVICE_CMYK) != 0;
  const uint8_t invert = (flags & TCF_INVERT_BITS) ? 0xFF : 0x00;
  const uint8_t flip = ThresholdFlip(screens->polarity);
  MatrixWalk walks[4] = {MatrixWalk(screens->matrix[0]), MatrixWalk(screens->matrix[1]), MatrixWalk(screens->matrix[2]),
                         MatrixWalk(screens->matrix[3])};
  bool lastDone = true;
  uint8_t inked = 0;  // C M Y K as bits 3..0

  for (int64_t row = 0; row < rows; ++row) {
    BYTE* in = source + static_cast<ptrdiff_t>(backwards ? rows - 1 - row : row) * rowBytes;
    uint8_t* pixels = work;
    if (format == SRC_RGBX32 && longRow) {
      pixels = in;  // worked on where it stands
    } else {
      const int step = format == SRC_RGB24 ? 3 : 4;
      const int first = format == SRC_XRGB32 ? 1 : 0;
      for (LONG x = 0; x < width; ++x) {
        const BYTE* p = in + static_cast<ptrdiff_t>(x) * step + first;
        work[4 * x] = p[0];
        work[4 * x + 1] = p[1];
        work[4 * x + 2] = p[2];
        work[4 * x + 3] = 0;
      }
    }
    if (!deviceCmyk) {
      lastDone = ColourStep(transform, SPACE_RGB, pixels, width, SPACE_CMYK, flags & TCF_NO_MATCHING);
    }

    const uint8_t* matrixRow[4];
    uint32_t column[4];
    for (int k = 0; k < 4; ++k) {
      matrixRow[k] = walks[k].Row();
      column[k] = walks[k].XPhase();
    }
    BYTE* outRow = output + static_cast<size_t>(row) * outRowBytes;
    uint8_t planeBytes[4] = {};
    uint8_t nibbleByte = 0;
    for (LONG x = 0; x < width; ++x) {
      const uint8_t* p = pixels + 4 * static_cast<size_t>(x);
      uint8_t ink = 0;  // C M Y K as bits 3..0
      for (int k = 0; k < 4; ++k) {
        if (p[k] > (matrixRow[k][column[k]] ^ flip)) ink |= static_cast<uint8_t>(8 >> k);
        if (++column[k] == walks[k].Width()) column[k] = 0;
      }
      inked |= ink;
      if (outputFormat == OUT_NIBBLE) {
        nibbleByte |= static_cast<uint8_t>((x & 1) ? ink : ink << 4);
        if (x & 1) {
          outRow[x / 2] = nibbleByte ^ invert;
          nibbleByte = 0;
        }
      } else {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        for (int k = 0; k < 4; ++k) {
          if (ink & (8 >> k)) planeBytes[k] |= bit;
        }
        if ((x & 7) == 7) {
          for (int k = 0; k < 4; ++k) {
            outRow[k * planeSize + x / 8] = planeBytes[k] ^ invert;
            planeBytes[k] = 0;
          }
        }
      }
    }
    if (outputFormat == OUT_NIBBLE) {
      if (width & 1) outRow[width / 2] = nibbleByte ^ invert;
    } else if (width & 7) {
      for (int k = 0; k < 4; ++k) outRow[k * planeSize + width / 8] = planeBytes[k] ^ invert;
    }
    for (MatrixWalk& walk : walks) walk.NextRow();
  }

  if (temporary) {
    GlobalUnlock(temporary);
    GlobalFree(temporary);
  }
  if (!lastDone) return 0;
  DWORD result = TCR_DONE;
  for (int k = 0; k < 4; ++k) {
    if (inked & (8 >> k)) result |= kChannelResultBit[k];
  }
  return result;
}

}  // namespace vdcolor
