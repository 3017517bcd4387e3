// The sharpening filter. The plane is padded by 4 pixels of its nearest edge values; every
// pixel of the image gets an edge value from the edge detector, its class picks a kernel slot,
// and the slot's kernel response divided by the largest centre value of slots 1 to 3 is added,
// except where the luminance is already at full scale. Only the image's own positions are
// computed: their 7 x 7 windows lie inside the padding, so the padded border, which is cut
// away afterwards, never feeds a result.
//
// Filtering runs a tap at a time across a row in double precision, so every pixel sums its 49
// products in the same fixed order (row distance -3..3, column distance -3..3).
#include "enhance/sharpen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "enhance/heap_array.h"

namespace vdenhance {

const HalfKernel kEdgeDetector = {{{12.43398f, -1.16091f, -0.000532877f, -2.05801e-10f},
                                   {-1.16091f, -0.126017f, -2.97752e-05f, -1.0084e-11f},
                                   {-0.000532877f, -2.97752e-05f, -4.14438e-09f, -1.12038e-15f},
                                   {-2.05801e-10f, -1.0084e-11f, -1.12038e-15f, -2.55787e-22f}},
                                  12.43398f,
                                  -5.15008f};

namespace {
constexpr HalfKernel kSharpen = {{{2.45609f, -0.238168f, -0.0432553f, -0.00010526f},
                                  {-0.238168f, -0.271487f, -0.0140742f, -2.94166e-05f},
                                  {-0.0432553f, -0.0140742f, -0.00037115f, -6.03509e-07f},
                                  {-0.00010526f, -2.94166e-05f, -6.03509e-07f, -8.18644e-10f}},
                                 2.456095f,
                                 -2.326381f};

constexpr int kPad = 4;
constexpr int kReach = 3;

// acc[j] += k x p[j] over a row.
void AddTap(double* __restrict acc, const double* __restrict p, double k, int32_t count) {
  for (int32_t j = 0; j < count; ++j) acc[j] += k * p[j];
}

// The kernel's response for `count` pixels of a row whose centre samples start at `centre`
// in a padded plane of `stride` values a row.
void Respond(const HalfKernel& kernel, const double* centre, size_t stride, int32_t count, double* acc) {
  std::fill(acc, acc + count, 0.0);
  for (int a = -kReach; a <= kReach; ++a) {
    const double* row = centre + a * static_cast<ptrdiff_t>(stride);
    for (int b = -kReach; b <= kReach; ++b) {
      AddTap(acc, row + b, static_cast<double>(kernel.k[std::abs(a)][std::abs(b)]), count);
    }
  }
}

bool SameKernel(const HalfKernel& a, const HalfKernel& b) { return std::memcmp(a.k, b.k, sizeof a.k) == 0; }

}  // namespace

const HalfKernel kSharpenSlots[4] = {kSharpen, kSharpen, kSharpen, kSharpen};

int EdgeClass(int edge) {
  const int distance = std::abs(edge - 128);
  if (distance < 32) return 0;
  if (distance < 64) return 1;
  if (distance < 96) return 2;
  return 3;
}

bool Sharpen(const float* in, int32_t width, int32_t height, float* out) {
  const size_t stride = static_cast<size_t>(width) + 2 * kPad;
  const size_t paddedRows = static_cast<size_t>(height) + 2 * kPad;
  HeapArray<double> padded;
  HeapArray<double> edgeSum;
  HeapArray<double> response;  // one row per distinct kernel
  HeapArray<uint8_t> classes;
  if (!padded.Allocate(stride * paddedRows) || !edgeSum.Allocate(static_cast<size_t>(width)) ||
      !response.Allocate(4 * static_cast<size_t>(width)) || !classes.Allocate(static_cast<size_t>(width))) {
    return false;
  }
  for (size_t r = 0; r < paddedRows; ++r) {
    const int64_t y = std::clamp<int64_t>(static_cast<int64_t>(r) - kPad, 0, height - 1);
    const float* source = in + static_cast<size_t>(y) * static_cast<size_t>(width);
    double* row = padded.data() + r * stride;
    for (int i = 0; i < kPad; ++i) row[i] = source[0];
    for (int32_t x = 0; x < width; ++x) row[kPad + x] = source[x];
    for (int i = 0; i < kPad; ++i) row[kPad + width + i] = source[width - 1];
  }

  // Slots holding the same kernel share one response row.
  int slotRow[4];
  for (int s = 0; s < 4; ++s) {
    slotRow[s] = s;
    for (int t = 0; t < s; ++t) {
      if (SameKernel(kSharpenSlots[s], kSharpenSlots[t])) {
        slotRow[s] = slotRow[t];
        break;
      }
    }
  }
  const double edgeDivisor = 2.0 * std::max(std::fabs(static_cast<double>(kEdgeDetector.centre)),
                                            std::fabs(static_cast<double>(kEdgeDetector.othersSum)));
  const double sharpenDivisor =
      std::max({static_cast<double>(kSharpenSlots[1].centre), static_cast<double>(kSharpenSlots[2].centre),
                static_cast<double>(kSharpenSlots[3].centre)});

  for (int32_t y = 0; y < height; ++y) {
    const double* centre = padded.data() + (static_cast<size_t>(y) + kPad) * stride + kPad;
    Respond(kEdgeDetector, centre, stride, width, edgeSum.data());
    bool used[4] = {};
    for (int32_t x = 0; x < width; ++x) {
      const double q = std::clamp(std::trunc(edgeSum[x] / edgeDivisor), -1024.0, 1024.0);
      const int edge = std::clamp(128 + static_cast<int>(q), 0, 255);
      classes[x] = static_cast<uint8_t>(EdgeClass(edge));
      used[slotRow[classes[x]]] = true;
    }
    for (int s = 0; s < 4; ++s) {
      if (used[s]) Respond(kSharpenSlots[s], centre, stride, width, response.data() + s * static_cast<size_t>(width));
    }
    float* result = out + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      const double v = centre[x];
      if (v >= 255.0) {
        result[x] = static_cast<float>(v);
      } else {
        const double sum = response[static_cast<size_t>(slotRow[classes[x]]) * width + x];
        result[x] = static_cast<float>(v + sum / sharpenDivisor);
      }
    }
  }
  return true;
}

}  // namespace vdenhance
