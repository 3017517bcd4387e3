// Averaging reduction of band lines (see band_reduce.h).
#include "render/band_reduce.h"

#include <algorithm>
#include <cstdint>

namespace vdrender {

// Three bytes a pixel, rounded up to whole 4-byte units: a width of 5 gives 15 bytes, and (15 + 3)
// / 4 * 4 = 16.
LONG ReducedRowBytes(LONG width) { return (width * 3 + 3) / 4 * 4; }

bool ReduceBandLines(const BYTE* source, LONG width, LONG rowBytes, LONG lines, LONG toWidth, LONG toLines,
                     std::vector<BYTE>* result) {
  // Every check runs before `result` is touched, so a false return leaves it as the caller had it;
  // `rowBytes` must cover at least `width` pixels.
  if (source == nullptr || result == nullptr || width <= 0 || lines <= 0 || toWidth <= 0 || toLines <= 0 ||
      toWidth > width || toLines > lines || rowBytes < width * 3)
    return false;
  const LONG outRow = ReducedRowBytes(toWidth);
  // Zero-filled, so the pad bytes at the end of each result row read 0.
  result->assign(static_cast<size_t>(outRow) * static_cast<size_t>(toLines), 0);
  // Source span of result index i: [i x n / m, (i + 1) x n / m), never empty since m <= n.
  auto first = [](LONG i, LONG n, LONG m) { return static_cast<LONG>(static_cast<int64_t>(i) * n / m); };
  std::vector<uint32_t> sums(static_cast<size_t>(toWidth) * 3);
  for (LONG y = 0; y < toLines; ++y) {
    const LONG top = first(y, lines, toLines), bottom = first(y + 1, lines, toLines);
    // Sums restart for every result row; each of its source rows then adds into them.
    std::fill(sums.begin(), sums.end(), 0u);
    for (LONG sy = top; sy < bottom; ++sy) {
      const BYTE* row = source + static_cast<size_t>(sy) * static_cast<size_t>(rowBytes);
      for (LONG x = 0; x < toWidth; ++x) {
        const LONG left = first(x, width, toWidth), right = first(x + 1, width, toWidth);
        uint32_t* sum = &sums[static_cast<size_t>(x) * 3];
        for (LONG sx = left; sx < right; ++sx) {
          sum[0] += row[sx * 3];
          sum[1] += row[sx * 3 + 1];
          sum[2] += row[sx * 3 + 2];
        }
      }
    }
    BYTE* out = result->data() + static_cast<size_t>(y) * static_cast<size_t>(outRow);
    for (LONG x = 0; x < toWidth; ++x) {
      // The box area, its row span times its column span, each at least 1; the mean rounds half
      // up. For 3 to 2 columns, pixel 1 spans [1, 3), so count is 2 and (100 + 0 + 1) / 2 gives
      // 50.
      const uint32_t count =
          static_cast<uint32_t>((bottom - top) * (first(x + 1, width, toWidth) - first(x, width, toWidth)));
      for (int c = 0; c < 3; ++c)
        out[x * 3 + c] = static_cast<BYTE>((sums[static_cast<size_t>(x) * 3 + c] + count / 2) / count);
    }
  }
  return true;
}

}  // namespace vdrender
