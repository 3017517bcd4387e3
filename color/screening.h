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

// A value v inks when v > (T ^ flip): flip 0 for polarity 1 (v > T), 0xFF for polarity 0
// (v > 255 - T).
inline uint8_t ThresholdFlip(uint32_t polarity) { return polarity ? 0x00 : 0xFF; }

// Result bit of each channel's plane.
inline constexpr uint32_t kChannelResultBit[4] = {TCR_CYAN, TCR_MAGENTA, TCR_YELLOW, TCR_BLACK};

}  // namespace vdcolor
