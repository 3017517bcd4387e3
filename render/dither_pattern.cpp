// The device dither pattern: our own ordered threshold matrices (recursive 2 x 2 ordering, values
// spread over 1..255) with identity curves, and the pattern built from them for the job's tones.
#include "render/dither_pattern.h"

#include <algorithm>
#include <array>

#include "platform/kernel/memory.h"

namespace vdrender {
namespace {

// Position of cell (x, y) in the recursive 2 x 2 ordering of a side x side matrix.
int OrderedIndex(int x, int y, int side) {
  // Each pass appends the cell's quadrant at one scale as two bits, coarsest first: (0,0) is 0,
  // (1,0) is 1, (1,1) is 2 and (0,1) is 3. For side 4 and cell (3, 1), bit 2 gives quadrant 1 and
  // bit 1 gives quadrant 2, so the index is 1 * 4 + 2 = 6.
  int index = 0;
  for (int bit = side / 2; bit > 0; bit /= 2) {
    const int qx = (x & bit) ? 1 : 0, qy = (y & bit) ? 1 : 0;
    index = index * 4 + ((qx ^ qy) | (qy << 1));
  }
  return index;
}

template <int Side>
struct BuiltInSource {
  std::array<BYTE, Side * Side> thresholds{};
  DitherSource source{};
  BuiltInSource() {
    for (int y = 0; y < Side; ++y) {
      for (int x = 0; x < Side; ++x) {
        const int index = OrderedIndex(x, y, Side);
        // Index 0 maps to 1 and the last index maps to 255, so no threshold is 0. For side 16,
        // index 128 gives 1 + 32512 / 255 = 128.
        thresholds[static_cast<size_t>(y * Side + x)] = static_cast<BYTE>(1 + index * 254 / (Side * Side - 1));
      }
    }
    source.width = source.height = Side;
    for (int i = 0; i < 256; ++i) source.curve[i] = static_cast<BYTE>(i);
    // Points into this object's own array, which the function-local statics below keep alive until
    // exit, so copies of `source` still point at valid thresholds.
    source.thresholds = thresholds.data();
  }
};

// The tone-ramp position B (0..65025) of level L for tones a and b.
int64_t RampPosition(int64_t a, int64_t b, int64_t L) {
  const int64_t h = (255 - b) * (255 - a), l = a * b, m = (255 - a) * b, o = (255 - b) * a, t = 65025 - 255 * a;
  const int64_t x = 255 * L;
  // Tones 10/200 at level 50: x = 12750 is below m = 49000, so B = 550 * 12750 / 49000 = 143.
  if (x < m) return o * x / m;
  // Each b == 255 or b == 0 test returns before a branch whose divisor (h, o or l) would be zero.
  if (x < t) return b == 255 ? 0 : o + l * (x - m) / h;
  if (x < 65025 - l) return b == 255 ? 65025 : 255 * a + m * (x - t) / o;
  return b == 0 ? 255 * a : o + 255 * b + h * (x + l - 65025) / l;
}

}  // namespace

const DitherSource& StandardDitherSource() {
  static const BuiltInSource<16> source;
  return source.source;
}

const DitherSource& Lines1200DitherSource() {
  static const BuiltInSource<32> source;
  return source.source;
}

int32_t DitherLevelValue(const DitherSource& source, int a, int b, int level, bool inverted) {
  a = std::clamp(a, 0, 255);
  b = std::clamp(b, 0, 255);
  const int64_t B = std::clamp<int64_t>(RampPosition(a, b, level), 0, 65025);
  const int p = static_cast<int>(B / 255), r = static_cast<int>(B % 255);
  const BYTE* T = source.curve;
  int32_t C = 0;
  // Only B = 65025 gives p = 255. T[255] is read directly because p + 1 would run past the
  // 256-entry curve.
  if (p == 255) {
    C = T[255];
  } else if (!inverted) {
    // Rounded interpolation: for p = 0 and r = 143 on the identity curve, (1 * 143 + 127) / 255 =
    // 1.
    C = T[p] + ((T[p + 1] - T[p]) * r + 127) / 255;
  } else {
    // The mirrored curve T[255] - T[255 - v], interpolated between p and p + 1.
    const int D = T[255 - p];
    C = T[255] - D + ((D - T[254 - p]) * r + 127) / 255;
  }
  // The mirrored reading of a falling curve goes negative and is clamped to 0 here.
  return std::clamp<int32_t>(C, 0, 255);
}

void BuildDitherPattern(const DitherSource& source, int a, int b, bool inverted, bool landscape, BYTE* pattern) {
  const int n = source.width;
  std::fill(pattern, pattern + n * n, 0);
  for (int level = 1; level <= 254; ++level) {
    const int32_t C = DitherLevelValue(source, a, b, level, inverted);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        BYTE& cell = landscape ? pattern[(n - 1 - j) * n + (n - 1 - i)] : pattern[i * n + j];
        // Levels rise, so the zero test keeps the first level whose value reaches the cell's
        // threshold. Since every threshold is at least 1, a value of 0 never sets a cell.
        if (cell == 0 && source.thresholds[i * n + j] <= C) cell = static_cast<BYTE>(level);
      }
    }
  }
  for (int i = 0; i < n * n; ++i) {
    if (pattern[i] == 0) pattern[i] = 255;
  }
}

bool MakeDitherPattern(PDEV& pdev) {
  vdcore::DEVMODE_PRIVATE& priv = pdev.dm.dmPrivate;
  const DitherSource& source = Is600x1200(pdev) ? Lines1200DitherSource() : StandardDitherSource();
  // Bit 2 forces tones 0 and 255 and writes them into the working DEVMODE, where they stay for
  // later builds.
  if (priv.wColorFlags & 2) {
    priv.wMonoTone1 = 0;
    priv.wMonoTone2 = 255;
  }
  FreeDitherPattern(pdev);
  const int n = source.width;
  // GPTR memory starts zeroed. On failure pDitherPattern stays null, and pDitherSource and the
  // sizes keep their earlier values.
  pdev.pDitherPattern = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(n * n)));
  if (pdev.pDitherPattern == nullptr) return false;
  pdev.pDitherSource = &source;
  pdev.cxDither = pdev.cyDither = static_cast<USHORT>(n);
  BuildDitherPattern(source, priv.wMonoTone1, priv.wMonoTone2, (priv.wImageOption1 & 4) != 0, pdev.bLandscape != 0,
                     pdev.pDitherPattern);
  return true;
}

void FreeDitherPattern(PDEV& pdev) {
  if (pdev.pDitherPattern != nullptr) GlobalFree(pdev.pDitherPattern);
  pdev.pDitherPattern = nullptr;
}

}  // namespace vdrender
