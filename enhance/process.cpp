// Luminance and chrominance planes in single precision, the tone curve table, the sharpened
// luminance, and the conversion back with rounding and clamping to bytes.
#include "enhance/process.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "enhance/heap_array.h"
#include "enhance/sharpen.h"

namespace vdenhance {
namespace {

// T[x] = 128 (x / 128)^1.4 up to 128, mirrored above: 255 - 127 ((255 - x) / 127)^1.4.
std::array<float, 256> MakeToneCurve() {
  std::array<float, 256> curve{};
  for (int x = 0; x < 256; ++x) {
    const double v = x <= 128 ? 128.0 * std::pow(x / 128.0, 1.4) : 255.0 - 127.0 * std::pow((255 - x) / 127.0, 1.4);
    curve[x] = static_cast<float>(v);
  }
  return curve;
}

const std::array<float, 256>& Curve() {
  static const std::array<float, 256> curve = MakeToneCurve();
  return curve;
}

uint8_t ToByte(double value) {
  const double rounded = std::trunc(value + 0.5);
  return static_cast<uint8_t>(std::clamp(rounded, 0.0, 255.0));
}

}  // namespace

float ToneCurve(int luminance) { return Curve()[std::clamp(luminance, 0, 255)]; }

bool ProcessImage(uint8_t* bgr, int32_t width, int32_t height) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  HeapArray<float> luma, cb, cr, sharpened;
  if (!luma.Allocate(count) || !cb.Allocate(count) || !cr.Allocate(count) || !sharpened.Allocate(count)) {
    return false;
  }
  const std::array<float, 256>& curve = Curve();
  for (size_t i = 0; i < count; ++i) {
    const double b = bgr[3 * i], g = bgr[3 * i + 1], r = bgr[3 * i + 2];
    // The luminance is stored before it is cut to an index: in single precision a grey of
    // value v gives exactly v.
    const float y = static_cast<float>(0.2989 * r + 0.5866 * g + 0.1145 * b);
    cb[i] = static_cast<float>(-0.1687 * r - 0.3312 * g + 0.5 * b);
    cr[i] = static_cast<float>(0.5 * r - 0.4183 * g - 0.0816 * b);
    const double index = std::clamp(std::trunc(static_cast<double>(y)), 0.0, 255.0);
    luma[i] = curve[static_cast<size_t>(index)];
  }
  if (!Sharpen(luma.data(), width, height, sharpened.data())) return false;
  for (size_t i = 0; i < count; ++i) {
    const double y = sharpened[i], u = cb[i], v = cr[i];
    bgr[3 * i + 2] = ToByte(y + 1.4022 * v);
    bgr[3 * i + 1] = ToByte(y - 0.3456 * u - 0.7145 * v);
    bgr[3 * i] = ToByte(y + 1.771 * u);
  }
  return true;
}

}  // namespace vdenhance
