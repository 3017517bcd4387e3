// The benchmarks' photo-like picture: smooth colour fields with a little grain, stored R, G, B,
// the same pixels on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vdbench {

inline std::vector<uint8_t> PhotoLikePage(int width, int height) {
  std::vector<uint8_t> page(static_cast<size_t>(width) * height * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = page.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      const double fx = x / 700.0, fy = y / 900.0;
      const double base[3] = {128 + 110 * std::sin(fx + 0.3 * fy), 128 + 100 * std::sin(0.7 * fx - fy + 1.0),
                              128 + 90 * std::cos(0.4 * fx + 0.8 * fy)};
      for (int c = 0; c < 3; ++c) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = static_cast<int>((seed >> 24) % 13) - 6;
        row[3 * x + c] = static_cast<uint8_t>(std::clamp(static_cast<int>(base[c]) + grain, 0, 255));
      }
    }
  }
  return page;
}

}  // namespace vdbench
