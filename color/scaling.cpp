// Bilinear enlargement with 8 fractional bits: each output pixel blends the four converted
// source pixels around it and is screened against the four matrices.
#include "color/scaling.h"

#include <algorithm>
#include <cstring>

#include "color/color_step.h"
#include "color/pixel_rows.h"
#include "color/screening.h"
#include "color/transform_image.h"

namespace vdcolor {
namespace {

// Keeps two converted source rows in the transform's two scratch areas.
class RowPair {
 public:
  // Holds a reference to the locked transform, so a RowPair must not outlive it. Each of the
  // transform's two scratch areas holds one converted row of 4 bytes a pixel, so the caller keeps
  // width within kRowPixels.
  RowPair(const LockedTransform& transform, const BYTE* source, LONG width, int64_t rows, LONG rowBytes, bool backwards,
          DWORD flags)
      : transform_(transform),
        source_(source),
        width_(width),
        rows_(rows),
        rowBytes_(rowBytes),
        backwards_(backwards),
        flags_(flags) {
    buffers_[0] = transform.scratchA();
    buffers_[1] = transform.scratchB();
  }

  // The converted pixels of source row `row`; `done` gets the colour step's result when the
  // row had to be converted.
  const uint8_t* Get(int64_t row, bool* done) {
    // A row already held is returned without converting, and `done` is left as the caller set it.
    for (int i = 0; i < 2; ++i) {
      if (held_[i] == row) {
        last_ = i;
        return buffers_[i];
      }
    }
    // Replace the row other than the one asked for last.
    const int slot = last_ == 0 ? 1 : 0;
    // Bottom-up rows are mirrored: with 3 rows, row 0 reads stored row 2.
    const BYTE* in = source_ + static_cast<ptrdiff_t>(backwards_ ? rows_ - 1 - row : row) * rowBytes_;
    uint8_t* out = buffers_[slot];
    // ScaleToBinary calls this only for SRC_RGBX32 sources.
    ReadRgbRow(SRC_RGBX32, in, width_, out);
    *done = ColourStep(transform_, SPACE_RGB, out, width_, SPACE_CMYK, flags_ & TCF_NO_MATCHING);
    held_[slot] = row;
    last_ = slot;
    return out;
  }

 private:
  const LockedTransform& transform_;
  const BYTE* source_;
  LONG width_;
  int64_t rows_;
  LONG rowBytes_;
  bool backwards_;
  DWORD flags_;
  uint8_t* buffers_[2];
  // -1 matches no row, since rows start at 0; last_ = 1 makes the first miss fill slot 0.
  int64_t held_[2] = {-1, -1};
  int last_ = 1;
};

}  // namespace

DWORD ScaleToBinary(HANDLE handle, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes, BYTE* output,
                    const ScreenSet* screens, DWORD flags, LONG outputWidth, LONG outputHeight) {
  // A negative height is allowed and means bottom-up rows.
  if (width <= 0 || height == 0 || source == nullptr || output == nullptr || screens == nullptr) return 0;
  for (const ScreenMatrix& matrix : screens->matrix) {
    if (!MatrixUsable(matrix)) return 0;
  }
  // A negative output size has no planes to write into.
  if (outputWidth <= 0 || outputHeight <= 0) return 0;
  LockedTransform transform(handle);
  if (!transform.ok()) return 0;
  // Other source formats, rows wider than a scratch area and device CMYK return 1 without writing
  // anything.
  if (format != SRC_RGBX32 || width > static_cast<LONG>(kRowPixels) || (flags & TCF_DEVICE_CMYK)) {
    return 1;
  }

  const int64_t srcW = width;
  const int64_t srcH = height < 0 ? -int64_t{height} : int64_t{height};
  const int64_t dstW = outputWidth;
  const int64_t dstH = outputHeight;
  // Source columns per output column, with 8 fractional bits, so the first and last columns meet:
  // 2 to 3 gives (1 << 8) / 2 = 128, so the middle column blends halfway. A single output column
  // has step 0.
  const int64_t stepX = dstW == 1 ? 0 : ((srcW - 1) << 8) / (dstW - 1);
  const int64_t stepY = dstH == 1 ? 0 : ((srcH - 1) << 8) / (dstH - 1);
  const size_t outRowBytes = (static_cast<size_t>(dstW) + 7) / 8;
  // The planes lie one after another, each dstH rows of outRowBytes.
  const size_t planeSize = static_cast<size_t>(dstH) * outRowBytes;
  MatrixWalk walks[4] = {MatrixWalk(screens->matrix[0]), MatrixWalk(screens->matrix[1]), MatrixWalk(screens->matrix[2]),
                         MatrixWalk(screens->matrix[3])};
  RowPair rowPair(transform, source, width, srcH, rowBytes, height < 0, flags);
  // Only the first converted row's colour step decides the result.
  bool firstDone = true;
  bool firstConverted = false;
  uint8_t inked[4] = {};  // not reported by this export

  for (int64_t i = 0; i < dstH; ++i) {
    const bool lastRow = i == dstH - 1;
    const int64_t p = i * stepY;
    // The last row is pinned to the last source row with weight 0, since truncation can fall
    // short: 3 rows to 4 gives stepY 170, and row 3 would be 510, source row 1 at weight 254.
    const int64_t upper = lastRow ? srcH - 1 : std::min(p >> 8, srcH - 1);
    const int64_t wy = lastRow ? 0 : p & 255;
    const int64_t lower = std::min(upper + 1, srcH - 1);
    bool done = true;
    const uint8_t* a = rowPair.Get(upper, &done);
    if (!firstConverted) {
      firstDone = done;
      firstConverted = true;
    }
    // The lower row's result is not looked at.
    const uint8_t* c = rowPair.Get(lower, &done);
    if (upper == lower) c = a;

    ThresholdCursor<> cursor(walks);
    BYTE* outRow = output + static_cast<size_t>(i) * outRowBytes;
    uint8_t* planeRows[4] = {outRow, outRow + planeSize, outRow + 2 * planeSize, outRow + 3 * planeSize};
    // Bit 0, no inversion, no edges kept: each row starts on a byte and is written whole.
    PlaneBitPacker<> packer(planeRows, 0, 0x00, false, inked);
    for (int64_t j = 0; j < dstW; ++j) {
      const bool lastColumn = j == dstW - 1;
      const int64_t q = j * stepX;
      const int64_t left = lastColumn ? srcW - 1 : std::min(q >> 8, srcW - 1);
      const int32_t wx = lastColumn ? 0 : static_cast<int32_t>(q & 255);
      const int64_t right = std::min(left + 1, srcW - 1);
      for (int k = 0; k < 4; ++k) {
        const int32_t va = a[4 * left + k], vb = a[4 * right + k];
        const int32_t vc = c[4 * left + k], vd = c[4 * right + k];
        // Blending in 8-bit fixed point: va 255, vb 15, wx 128 gives 255 + (-240 × 128 >> 8) =
        // 135.
        const int32_t top = va + (((vb - va) * wx) >> 8);
        const int32_t bottom = vc + (((vd - vc) * wx) >> 8);
        const int32_t value = top + (((bottom - top) * static_cast<int32_t>(wy)) >> 8);
        // Enlargement inks when value > T whatever the set's polarity.
        packer.Put(k, value > cursor.At(k));
        cursor.Advance(k);
      }
      packer.Next();
    }
    packer.Finish();
    // Each output row moves every matrix down one row, wrapping at its height.
    for (MatrixWalk& walk : walks) walk.NextRow();
  }
  // Failures of later rows do not change the result.
  return firstDone ? 1 : 0;
}

}  // namespace vdcolor
