// Bilinear resizing rows of blue, green, red values; the evaluation order of each blend is
// fixed so results do not depend on how the compiler schedules the arithmetic.
#include "enhance/resize.h"

namespace vdenhance {
namespace {

template <typename T>
void ResizeRowOf(const T* upper, const T* lower, bool blendRows, double fy, const SampleAxis& columns, T* out) {
  const double gy = 1.0 - fy;
  for (int32_t j = 0; j < columns.to; ++j, out += 3) {
    const int32_t e = columns.index[j];
    const T* a = upper + 3 * static_cast<size_t>(e);
    if (!blendRows || !columns.Blends(j)) {
      out[0] = a[0];
      out[1] = a[1];
      out[2] = a[2];
      continue;
    }
    const double fx = columns.fraction[j];
    const double gx = 1.0 - fx;
    const T* c = lower + 3 * static_cast<size_t>(e);
    for (int k = 0; k < 3; ++k) {
      const double top = a[k] * gx + a[k + 3] * fx;
      const double bottom = c[k] * gx + c[k + 3] * fx;
      out[k] = static_cast<T>(static_cast<int32_t>(gy * top + fy * bottom));
    }
  }
}

}  // namespace

bool SampleAxis::Build(int32_t sourceSize, int32_t destinationSize) {
  from = sourceSize;
  to = destinationSize;
  if (sourceSize <= 0 || destinationSize <= 0) return false;
  if (!index.Allocate(static_cast<size_t>(to)) || !fraction.Allocate(static_cast<size_t>(to))) {
    return false;
  }
  const double ratio = static_cast<double>(destinationSize) / static_cast<double>(sourceSize);
  for (int32_t j = 0; j < to; ++j) {
    const double x = static_cast<double>(j) / ratio;
    int32_t e = static_cast<int32_t>(x);
    double f = x - static_cast<double>(e);
    if (e >= from) {  // never reached for a destination position; kept inside the source
      e = from - 1;
      f = 0.0;
    }
    index[j] = e;
    fraction[j] = f;
  }
  return true;
}

void ResizeRow(const uint8_t* upper, const uint8_t* lower, bool blendRows, double fy, const SampleAxis& columns,
               uint8_t* out) {
  ResizeRowOf(upper, lower, blendRows, fy, columns, out);
}

void ResizeRow(const int16_t* upper, const int16_t* lower, bool blendRows, double fy, const SampleAxis& columns,
               int16_t* out) {
  ResizeRowOf(upper, lower, blendRows, fy, columns, out);
}

}  // namespace vdenhance
