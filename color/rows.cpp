// Screening whole rows: each source row becomes 4-byte pixels, passes the colour step, and is
// compared with the four matrices; the ink bits are packed as nibbles or as planes.
#include "color/rows.h"

#include <climits>

#include "color/color_step.h"
#include "color/pixel_rows.h"
#include "color/screening.h"
#include "color/transform_image.h"

namespace vdcolor {
namespace {

// Packs one row's ink nibbles (C M Y K as bits 3..0), two pixels a byte, the even pixel high.
void PackNibbleRow(const uint8_t* pixels, LONG width, ThresholdCursor<> cursor, uint8_t flip, uint8_t invert, BYTE* out,
                   uint8_t* inked) {
  // Even pixels go to the high nibble and odd pixels complete the byte. For width 3: x=1 writes
  // out[0], and x=2 is written after the loop as out[1] with an empty low nibble, which invert
  // turns to 0xF.
  uint8_t byte = 0;
  for (LONG x = 0; x < width; ++x) {
    const uint8_t* p = pixels + 4 * static_cast<size_t>(x);
    uint8_t ink = 0;
    for (int k = 0; k < 4; ++k) {
      // The cursor is a copy, so advancing it here does not move the caller's cursor.
      if (p[k] > (cursor.At(k) ^ flip)) ink |= static_cast<uint8_t>(8 >> k);
      cursor.Advance(k);
    }
    *inked |= ink;
    byte |= static_cast<uint8_t>((x & 1) ? ink : ink << 4);
    if (x & 1) {
      out[x / 2] = byte ^ invert;
      byte = 0;
    }
  }
  if (width & 1) out[width / 2] = byte ^ invert;
}

}  // namespace

DWORD RowsToBinary(HANDLE handle, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes, BYTE* output,
                   DWORD outputFormat, const ScreenSet* screens, DWORD flags) {
  if (width < 0 || source == nullptr || output == nullptr || screens == nullptr) return 0;
  // Keeps width * 8 within an int.
  if (width > INT_MAX / 8) return 0;
  for (const ScreenMatrix& matrix : screens->matrix) {
    if (!MatrixUsable(matrix)) return 0;
  }
  LockedTransform transform(handle);
  if (!transform.ok()) return 0;
  if (outputFormat != OUT_NIBBLE && outputFormat != OUT_PLANES) return 0;
  if (!IsRowFormat(format)) return 0;
  RowReader reader(transform.scratchA(), format, width);
  if (!reader.ok()) return 0;

  // A negative height reads the source bottom-up. For height -3, output row 0 comes from source
  // row 2.
  const int64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
  const bool backwards = height < 0;
  // For width 5: nibble rows take 3 bytes and plane rows take 1.
  const size_t outRowBytes =
      outputFormat == OUT_NIBBLE ? (static_cast<size_t>(width) + 1) / 2 : (static_cast<size_t>(width) + 7) / 8;
  // The four planes lie one after another, each rows * outRowBytes long, so output must hold four
  // of them.
  const size_t planeSize = static_cast<size_t>(rows) * outRowBytes;
  const bool deviceCmyk = (flags & TCF_DEVICE_CMYK) != 0;
  const uint8_t invert = (flags & TCF_INVERT_BITS) ? 0xFF : 0x00;
  const uint8_t flip = ThresholdFlip(screens->polarity);
  MatrixWalk walks[4] = {MatrixWalk(screens->matrix[0]), MatrixWalk(screens->matrix[1]), MatrixWalk(screens->matrix[2]),
                         MatrixWalk(screens->matrix[3])};
  // Holds only the most recent row's colour-step result. With TCF_DEVICE_CMYK no step runs and it
  // stays true.
  bool lastDone = true;
  uint8_t inkedNibbles = 0;  // C M Y K as bits 3..0
  uint8_t inkedPlanes[4] = {};

  for (int64_t row = 0; row < rows; ++row) {
    uint8_t* pixels = reader.Read(source + static_cast<ptrdiff_t>(backwards ? rows - 1 - row : row) * rowBytes);
    // Without the step, K comes from byte 3, which ReadRgbRow sets to 0. Only in-place SRC_RGBX32
    // rows keep the caller's byte there.
    if (!deviceCmyk) {
      lastDone = ColourStep(transform, SPACE_RGB, pixels, width, SPACE_CMYK, flags & TCF_NO_MATCHING);
    }
    BYTE* outRow = output + static_cast<size_t>(row) * outRowBytes;
    ThresholdCursor<> cursor(walks);
    if (outputFormat == OUT_NIBBLE) {
      PackNibbleRow(pixels, width, cursor, flip, invert, outRow, &inkedNibbles);
    } else {
      uint8_t* planeRows[4] = {outRow, outRow + planeSize, outRow + 2 * planeSize, outRow + 3 * planeSize};
      PlaneBitPacker<> packer(planeRows, 0, invert, false, inkedPlanes);
      for (LONG x = 0; x < width; ++x) {
        const uint8_t* p = pixels + 4 * static_cast<size_t>(x);
        for (int k = 0; k < 4; ++k) {
          packer.Put(k, p[k] > (cursor.At(k) ^ flip));
          cursor.Advance(k);
        }
        packer.Next();
      }
      packer.Finish();
    }
    for (MatrixWalk& walk : walks) walk.NextRow();
  }

  // A failed final step returns 0 even though every row has been written.
  if (!lastDone) return 0;
  DWORD result = TCR_DONE;
  // Sets a channel's bit if any pixel inked it, in either output format.
  for (int k = 0; k < 4; ++k) {
    if ((inkedNibbles & (8 >> k)) || inkedPlanes[k]) result |= kChannelResultBit[k];
  }
  return result;
}

}  // namespace vdcolor
