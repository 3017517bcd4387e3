// Black-only under-colour removal (see under_color_removal.h).
#include "render/under_color_removal.h"

#include <cstdint>

namespace vdrender {
namespace {

uint32_t Load(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

void ClearColour(BYTE* cyan, BYTE* magenta, BYTE* yellow, size_t at, uint32_t bits) {
  for (int i = 0; i < 4; ++i) {
    const BYTE keep = static_cast<BYTE>(~(bits >> (24 - 8 * i)));
    cyan[at + i] &= keep;
    magenta[at + i] &= keep;
    yellow[at + i] &= keep;
  }
}

// The four-ink pixels of the word at byte `at` of one line.
uint32_t FourInk(const BYTE* c, const BYTE* m, const BYTE* y, const BYTE* k, size_t at) {
  return Load(c + at) & Load(m + at) & Load(y + at) & Load(k + at);
}

// Thins the four-ink bits of one word to the pixels that lie in areas: a run of one pixel is
// dropped, a run of two keeps only its right pixel. A run that reaches the word's last pixel
// counts as longer when the next word (`next`, when there is one) goes on with four-ink pixels.
uint32_t AreaPixels(uint32_t a, bool hasNext, uint32_t next) {
  if ((a & (a << 1)) == 0) return 0;
  uint32_t out = a;
  int run = 0;
  for (int bit = 31; bit >= -1; --bit) {
    const bool set = bit >= 0 && ((a >> bit) & 1) != 0;
    if (set) {
      ++run;
      continue;
    }
    if (run == 0) continue;
    const int first = bit + run;  // the run's leftmost pixel
    const bool atWordEnd = bit == -1;
    bool lose = run <= 2;
    if (atWordEnd && hasNext) {
      if (run == 1) lose = (next >> 30) != 3;  // unless the next word starts with two
      if (run == 2) lose = (next >> 31) == 0;  // unless the next word starts with one
    }
    if (lose) out &= ~(uint32_t{1} << first);
    run = 0;
  }
  return out;
}

}  // namespace

void RemoveUnderColor(BYTE* cyan, BYTE* magenta, BYTE* yellow, const BYTE* black, LONG rowBytes, LONG lines) {
  if (rowBytes <= 0 || lines <= 0) return;
  const size_t stride = static_cast<size_t>(rowBytes);
  const size_t words = stride / 4;
  for (LONG line = 0; line < lines; ++line) {
    const size_t row = static_cast<size_t>(line) * stride;
    BYTE *c = cyan + row, *m = magenta + row, *y = yellow + row;
    const BYTE* k = black + row;
    const bool hasBelow = line + 1 < lines;
    for (size_t w = 0; w < words; ++w) {
      const size_t at = w * 4;
      uint32_t a = FourInk(c, m, y, k, at);
      if (a == 0) continue;
      const uint32_t b = hasBelow ? a & FourInk(c + stride, m + stride, y + stride, k + stride, at) : 0;
      const bool hasNext = w + 1 < words;
      a = AreaPixels(a, hasNext, hasNext ? FourInk(c, m, y, k, at + 4) : 0);
      if ((a | b) != 0) ClearColour(c, m, y, at, a | b);
    }
    // The bytes after the last whole word: every four-ink pixel prints black only.
    for (size_t at = words * 4; at < stride; ++at) {
      const BYTE four = static_cast<BYTE>(c[at] & m[at] & y[at] & k[at]);
      c[at] &= static_cast<BYTE>(~four);
      m[at] &= static_cast<BYTE>(~four);
      y[at] &= static_cast<BYTE>(~four);
    }
  }
}

}  // namespace vdrender
