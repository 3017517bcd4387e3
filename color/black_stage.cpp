// Black generation, under-colour removal, ink limit and output curves, in integer arithmetic
// with the reciprocal table standing in for divisions.
#include "color/black_stage.h"

#include <algorithm>
#include <cstring>

namespace vdcolor {
namespace {

// Rounds 65,536 / n to nearest by adding n / 2 first; for example, n = 6 gives 65,539 / 6 =
// 10,923. An n of 0 would divide by zero and 1 would not fit 16 bits, so both hold 65,535.
constexpr uint16_t Reciprocal(int n) { return n < 2 ? 65535 : static_cast<uint16_t>((65536 + n / 2) / n); }

uint8_t Byte(uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v, 255)); }

}  // namespace

const uint16_t kReciprocal[256] = {
#define R4(n) Reciprocal(n), Reciprocal(n + 1), Reciprocal(n + 2), Reciprocal(n + 3)
#define R16(n) R4(n), R4(n + 4), R4(n + 8), R4(n + 12)
    R16(0),   R16(16),  R16(32),  R16(48),  R16(64),  R16(80),  R16(96),  R16(112),
    R16(128), R16(144), R16(160), R16(176), R16(192), R16(208), R16(224), R16(240),
#undef R16
#undef R4
};

// The table holds a {saturated, neutral} pair for each minimum. K starts at the neutral value when
// all three channels are equal and slides toward the saturated value as the maximum nears 255. For
// 100, 200, 150 with the pair {50, 100}: 50 + (50 × 55 × 423 >> 16) = 50 + 17 = 67.
uint8_t GenerateBlack(const uint8_t* table, uint8_t c, uint8_t m, uint8_t y) {
  const uint32_t lo = std::min({c, m, y});
  const uint32_t hi = std::max({c, m, y});
  const uint32_t saturated = table[2 * lo];
  const uint32_t neutral = table[2 * lo + 1];
  // At lo 255 and 254 the divisor 255 - lo would be 0 or 1, whose reciprocal entries hold 65,535,
  // so these cases are answered straight from the table.
  if (lo == 255) return static_cast<uint8_t>(neutral);
  if (lo == 254) return static_cast<uint8_t>(hi == 255 ? saturated : neutral);
  // A neutral colour takes kNeutral as it stands: the reciprocal's rounding would otherwise
  // leave it one short for some levels.
  if (hi == lo) return static_cast<uint8_t>(neutral);
  const uint32_t span = (neutral - saturated) & 0xFF;
  return static_cast<uint8_t>(saturated + ((span * (255 - hi) * kReciprocal[255 - lo]) >> 16));
}

// Places mid at b on a scale running from lo up to 255, then scales lo, b and hi by diff / (255 -
// lo). A grey therefore gives 0, and lo 0 keeps the channels as they were. For 100, 200, 150: b =
// 177, and the factor 100 / 155 gives 65, 114, 165.
void RemoveUnderColour(uint8_t* cmy) {
  // Order the three channels: lo, mid, hi.
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int b) { return cmy[a] < cmy[b]; });
  const uint32_t lo = cmy[order[0]];
  const uint32_t mid = cmy[order[1]];
  const uint32_t hi = cmy[order[2]];
  const uint32_t diff = hi - lo;
  uint32_t b;
  if (hi == lo) {
    b = lo;
  } else if (diff == 1) {
    b = mid == lo ? lo : 255;
  } else {
    b = lo + (((255 - lo) * (mid - lo) * kReciprocal[diff] + 32768) >> 16);
  }
  uint32_t newLo, newMid, newHi;
  if (lo == 255) {
    newLo = newMid = newHi = 0;
  } else if (lo <= 253) {
    const uint32_t d = kReciprocal[255 - lo];
    newHi = (diff * 255 * d + 32768) >> 16;
    newLo = (d * lo * diff + 32768) >> 16;
    newMid = (d * b * diff + 32768) >> 16;
  } else if (hi == 254) {
    newLo = newMid = newHi = 0;
  } else {  // lo 254, hi 255
    newHi = 255;
    newLo = 254;
    newMid = b;
  }
  cmy[order[0]] = Byte(newLo);
  cmy[order[1]] = Byte(newMid);
  cmy[order[2]] = Byte(newHi);
}

namespace {

inline void LimitInkInline(const uint16_t* inkLimitTable, uint8_t* cmyk) {
  const uint32_t k = cmyk[3];
  const uint32_t allowance = static_cast<uint16_t>(inkLimitTable[k] - k);
  const uint32_t total = uint32_t{cmyk[0]} + cmyk[1] + cmyk[2];
  if (allowance >= total) return;
  const uint32_t excess = total - allowance;
  // r is about 5/16 of the excess and comes off each of C, M and Y, stopping at 0. An excess of 60
  // gives r = 3 + 15 = 18, which takes 54 off the total.
  const uint32_t r = (excess >> 4) + (excess >> 2);
  for (int i = 0; i < 3; ++i) cmyk[i] = static_cast<uint8_t>(cmyk[i] > r ? cmyk[i] - r : 0);
}

enum class PureBlack { kNone, kFullCmyWithoutK, kFullCmyOrFullK };

template <bool kGenerate, bool kRemove>
void BlackStageRow(const ColorTransformImage& image, uint8_t* pixels, int count) {
  const uint32_t mode = image.blackGenParams.mode;
  // BLACK_MODE_PURE_BLACK_CMY wins when both pure-black bits are set.
  const PureBlack pure = (mode & BLACK_MODE_PURE_BLACK_CMY) ? PureBlack::kFullCmyWithoutK
                         : (mode & BLACK_MODE_PURE_BLACK)   ? PureBlack::kFullCmyOrFullK
                                                            : PureBlack::kNone;
  // Black mode 3 masks off the K byte (byte 3 on a little-endian machine) before anything else, so
  // K is rebuilt from C, M and Y alone.
  const uint32_t clearMask = image.blackMode == 3 ? 0x00FFFFFFu : 0xFFFFFFFFu;
  uint32_t lastIn = 0;
  uint32_t lastOut = 0;
  bool haveLast = false;
  for (int i = 0; i < count; ++i, pixels += 4) {
    uint32_t word;
    std::memcpy(&word, pixels, 4);
    word &= clearMask;
    // A pixel equal to the previous one after masking takes the previous output, so a run of one
    // colour is worked out once.
    if (haveLast && word == lastIn) {
      std::memcpy(pixels, &lastOut, 4);
      continue;
    }
    lastIn = word;
    uint8_t p[4];
    std::memcpy(p, &word, 4);
    const bool cmyFull = (word & 0x00FFFFFFu) == 0x00FFFFFFu;
    bool pureBlack = false;
    if (pure == PureBlack::kFullCmyWithoutK) pureBlack = word == 0x00FFFFFFu;
    if (pure == PureBlack::kFullCmyOrFullK) pureBlack = cmyFull || p[3] == 255;
    if (pureBlack) {
      p[0] = p[1] = p[2] = 0;
      p[3] = 255;
    } else {
      if (kGenerate) p[3] = GenerateBlack(image.blackGenTable, p[0], p[1], p[2]);
      if (kRemove) RemoveUnderColour(p);
      // Ink limiting is skipped for pure black. It comes after generation and removal, so it sees
      // the K they produced.
      LimitInkInline(image.inkLimitTable, p);
    }
    p[0] = image.cyanOutCurve[p[0]];
    p[1] = image.magentaOutCurve[p[1]];
    p[2] = image.yellowOutCurve[p[2]];
    p[3] = image.blackOutCurve[p[3]];
    std::memcpy(&lastOut, p, 4);
    std::memcpy(pixels, p, 4);
    haveLast = true;
  }
}

}  // namespace

void LimitInk(const uint16_t* inkLimitTable, uint8_t* cmyk) { LimitInkInline(inkLimitTable, cmyk); }

void ApplyBlackStage(const ColorTransformImage& image, uint8_t* pixels, int count) {
  const uint32_t mode = image.blackGenParams.mode;
  const bool generate = (mode & BLACK_MODE_GENERATE) != 0;
  const bool remove = (mode & BLACK_MODE_UCR) != 0;
  if (generate && remove) return BlackStageRow<true, true>(image, pixels, count);
  if (generate) return BlackStageRow<true, false>(image, pixels, count);
  if (remove) return BlackStageRow<false, true>(image, pixels, count);
  BlackStageRow<false, false>(image, pixels, count);
}

}  // namespace vdcolor
