// Screen set checks shared by the halftoning exports.
#include "color/screening.h"

namespace vdcolor {

bool MatrixUsable(const ScreenMatrix& matrix) {
  return matrix.xPhase < matrix.width && matrix.yPhase < matrix.height && matrix.thresholds != nullptr;
}

}  // namespace vdcolor
