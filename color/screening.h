// Screening with tiled threshold matrices: checking a screen set, walking each matrix's rows
// and columns from its phases, and the rule that decides whether a channel value inks.
#pragma once

#include <cstdint>

#include "color/include/color_module.h"

namespace vdcolor {

// True when the matrix can be walked: its phases lie inside it and it has thresholds.
bool MatrixUsable(const ScreenMatrix& matrix);

// One matrix on its way down the rows of an image: the current row, restarted at xPhase on
// every row.
class MatrixWalk {
 public:
  explicit MatrixWalk(const ScreenMatrix& matrix)
      : thresholds_(matrix.thresholds),
        width_(matrix.width),
        height_(matrix.height),
        rowBytes_(matrix.rowBytes),
        xPhase_(matrix.xPhase),
        row_(matrix.yPhase) {}

  const uint8_t* Row() const { return thresholds_ + static_cast<size_t>(row_) * rowBytes_; }
  uint32_t Width() const { return width_; }
  uint32_t XPhase() const { return xPhase_; }
  void NextRow() {
    if (++row_ >= height_) row_ = 0;
  }

 private:
  const uint8_t* thresholds_;
  uint32_t width_;
  uint32_t height_;
  uint32_t rowBytes_;
  uint32_t xPhase_;
  uint32_t row_;
};

// The thresholds of channels kFirst..3 along one row of pixels: each matrix's current row,
// and a column that starts at the matrix's xPhase and wraps at its width.
template <int kFirst = 0>
class ThresholdCursor {
 public:
  explicit ThresholdCursor(const MatrixWalk* walks) {
    for (int k = kFirst; k < 4; ++k) {
      row_[k] = walks[k].Row();
      column_[k] = walks[k].XPhase();
      width_[k] = walks[k].Width();
    }
  }

  uint8_t At(int k) const { return row_[k][column_[k]]; }
  void Advance(int k) { column_[k] = column_[k] + 1 == width_[k] ? 0 : column_[k] + 1; }

 private:
  const uint8_t* row_[4] = {};
  uint32_t column_[4] = {};
  uint32_t width_[4] = {};
};

// Packs one ink bit per pixel of channels kFirst..3 into their plane rows, most significant bit
// first, the run's first pixel at bit 0x80 >> firstBit. Written bits are XORed with `invert`.
// With keepEdges the bits of the first and last byte that lie outside the run keep their
// values; without it every byte the run touches is written whole. Every ink bit, before
// inversion, is ORed into inked[k].
template <int kFirst = 0>
class PlaneBitPacker {
 public:
  PlaneBitPacker(uint8_t* const rows[4], int firstBit, uint8_t invert, bool keepEdges, uint8_t inked[4])
      : bit_(static_cast<uint8_t>(0x80 >> firstBit)), invert_(invert), keepEdges_(keepEdges), inked_(inked) {
    for (int k = kFirst; k < 4; ++k) out_[k] = rows[k];
  }

  void Ink(int k) { acc_[k] |= bit_; }
  // Sets channel k's bit of the current pixel when `inks`.
  void Put(int k, bool inks) { acc_[k] |= inks ? bit_ : 0; }
  // Moves to the next pixel.
  void Next() {
    written_ |= bit_;
    bit_ >>= 1;
    if (bit_ == 0) {
      Flush();
      bit_ = 0x80;
    }
  }
  // Writes the partly filled last byte.
  void Finish() {
    if (written_) Flush();
  }

  // At the start of a whole byte: whole bytes may be written with WriteByte.
  bool AtByteStart() const { return bit_ == 0x80 && written_ == 0; }
  void WriteByte(int k, uint8_t ink) {
    *out_[k]++ = ink ^ invert_;
    inked_[k] |= ink;
  }

 private:
  void Flush() {
    for (int k = kFirst; k < 4; ++k) {
      const uint8_t bits = acc_[k] ^ invert_;
      *out_[k] = keepEdges_ ? static_cast<uint8_t>((*out_[k] & ~written_) | (bits & written_)) : bits;
      ++out_[k];
      inked_[k] |= acc_[k];
      acc_[k] = 0;
    }
    written_ = 0;
  }

  uint8_t* out_[4] = {};
  uint8_t acc_[4] = {};
  uint8_t bit_;
  uint8_t written_ = 0;
  uint8_t invert_;
  bool keepEdges_;
  uint8_t* inked_;
};

// A value v inks when v > (T ^ flip): flip 0 for polarity 1 (v > T), 0xFF for polarity 0
// (v > 255 - T).
inline uint8_t ThresholdFlip(uint32_t polarity) { return polarity ? 0x00 : 0xFF; }

// Result bit of each channel's plane.
inline constexpr uint32_t kChannelResultBit[4] = {TCR_CYAN, TCR_MAGENTA, TCR_YELLOW, TCR_BLACK};

}  // namespace vdcolor
