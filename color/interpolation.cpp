// Simplex interpolation through one lookup-table stage, in fixed point: each input channel
// splits into a grid index and a fraction of s bits, the fractions are sorted from largest to
// smallest, and the output walks from the cell's base node along the axes in that order.
#include "color/interpolation.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vdcolor {
namespace {

// Fraction bits per input width and grid: 8-bit input on 17 points gives 4, on 33 points 3;
// 16-bit input gives 12 and 11.
template <typename InT, int G>
constexpr int FractionBits() {
  constexpr int inBits = sizeof(InT) * 8;
  return G == 17 ? inBits - 4 : inBits - 5;
}

template <int IN, int G, typename InT, typename EntryT, typename OutT>
struct StageKernel {
  static constexpr int kShift = FractionBits<InT, G>();
  static constexpr int kOne = 1 << kShift;
  static constexpr uint32_t kTop = sizeof(InT) == 1 ? 0xFF : 0xFFFF;

  const EntryT* table;
  uint32_t outChannels;
  uint32_t offsets[15];
  uint32_t strides[IN];

  explicit StageKernel(const StageView& stage)
      : table(reinterpret_cast<const EntryT*>(stage.lut)), outChannels(stage.outChannels) {
    std::memcpy(offsets, stage.vertexOffsets, sizeof offsets);
    uint32_t stride = 4;
    for (int j = IN - 1; j >= 0; --j) {
      strides[j] = stride;
      stride *= G;
    }
  }

  // One pixel: `in` holds four channels (only the first IN are read), `out` gets four.
  inline void Map(const InT* in, OutT* out) const {
    uint32_t base = 0;
    int fraction[IN];
    int axis[IN];
    for (int j = 0; j < IN; ++j) {
      const uint32_t v = in[j];
      uint32_t index = v >> kShift;
      int f = static_cast<int>(v & (kOne - 1));
      if (v == kTop) {  // the top value sits exactly on the last node
        index = G - 2;
        f = kOne;
      }
      base += index * strides[j];
      fraction[j] = f;
      axis[j] = j;
    }
    // Sort the fractions from largest to smallest (insertion sort over 3 or 4 items).
    for (int i = 1; i < IN; ++i) {
      const int f = fraction[i];
      const int a = axis[i];
      int k = i;
      while (k > 0 && fraction[k - 1] < f) {
        fraction[k] = fraction[k - 1];
        axis[k] = axis[k - 1];
        --k;
      }
      fraction[k] = f;
      axis[k] = a;
    }
    const EntryT* v0 = table + base;
    const EntryT* corner[IN];
    uint32_t k = 0;
    for (int i = 0; i < IN; ++i) {
      k |= 1u << axis[i];
      corner[i] = table + base + offsets[k - 1];
    }
    for (uint32_t c = 0; c < 4; ++c) {
      if (c >= outChannels) {
        out[c] = 0;
        continue;
      }
      int32_t previous = v0[c];
      int32_t sum = previous << kShift;
      for (int i = 0; i < IN; ++i) {
        const int32_t next = corner[i][c];
        sum += (next - previous) * fraction[i];
        previous = next;
      }
      out[c] = static_cast<OutT>(sum >> kShift);
    }
  }
};

// The common case, three 8-bit inputs through 8-bit entries into 8-bit pixels, written with
// the corner weights (2^s - f1, f1 - f2, f2 - f3, f3) instead of the walk's differences: the
// same integer sum, regrouped, so that the four channels of a corner are blended at once.
template <int G>
struct StageKernel<3, G, uint8_t, uint8_t, uint8_t> {
  static constexpr int kShift = FractionBits<uint8_t, G>();
  static constexpr int kOne = 1 << kShift;

  const uint8_t* table;
  uint32_t keep;  // output mask: the fourth byte is 0 with three outputs
  uint32_t offsets[7];

  uint32_t firstCorner[8];  // by the comparisons f0 >= f1, f0 >= f2, f1 >= f2 (bits 0-2)
  uint32_t secondCorner[8];

  explicit StageKernel(const StageView& stage)
      : table(stage.lut), keep(stage.outChannels == 4 ? 0xFFFFFFFFu : 0x00FFFFFFu) {
    std::memcpy(offsets, stage.vertexOffsets, sizeof offsets);
    // Corner numbers (bit j = a step along input j) of the first two corners of the walk for
    // each outcome of the comparisons; outcomes 2 and 5 cannot occur.
    static constexpr uint8_t kFirst[8] = {4, 4, 1, 1, 2, 1, 2, 1};
    static constexpr uint8_t kSecond[8] = {6, 5, 3, 5, 6, 3, 3, 3};
    for (int i = 0; i < 8; ++i) {
      firstCorner[i] = offsets[kFirst[i] - 1];
      secondCorner[i] = offsets[kSecond[i] - 1];
    }
  }

  static inline void Split(uint32_t v, uint32_t* index, int* fraction) {
    if (v == 255) {
      *index = G - 2;
      *fraction = kOne;
    } else {
      *index = v >> kShift;
      *fraction = static_cast<int>(v & (kOne - 1));
    }
  }

  inline void Map(const uint8_t* in, uint8_t* out) const {
    uint32_t i0, i1, i2;
    int f0, f1, f2;
    Split(in[0], &i0, &f0);
    Split(in[1], &i1, &f1);
    Split(in[2], &i2, &f2);
    const uint32_t base = ((i0 * G + i1) * G + i2) * 4;
    // The simplex, without branches: the three comparisons pick the first two corners on the
    // walk; the fractions sorted are max, middle, min.
    const uint32_t order =
        static_cast<uint32_t>(f0 >= f1) | static_cast<uint32_t>(f0 >= f2) << 1 | static_cast<uint32_t>(f1 >= f2) << 2;
    const int a = std::max(f0, std::max(f1, f2));
    const int c = std::min(f0, std::min(f1, f2));
    const int b = f0 + f1 + f2 - a - c;
    const uint8_t* v0 = table + base;
    const uint8_t* v1 = v0 + firstCorner[order];
    const uint8_t* v2 = v0 + secondCorner[order];
    const uint8_t* v3 = v0 + offsets[6];
    const int w0 = kOne - a, w1 = a - b, w2 = b - c, w3 = c;
    uint32_t result;
#if defined(__SSE2__)
    uint32_t c0, c1, c2, c3;
    std::memcpy(&c0, v0, 4);
    std::memcpy(&c1, v1, 4);
    std::memcpy(&c2, v2, 4);
    std::memcpy(&c3, v3, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i corners =
        _mm_set_epi32(static_cast<int>(c3), static_cast<int>(c2), static_cast<int>(c1), static_cast<int>(c0));
    const __m128i low = _mm_unpacklo_epi8(corners, zero);   // corners 0 and 1, 16-bit lanes
    const __m128i high = _mm_unpackhi_epi8(corners, zero);  // corners 2 and 3
    const __m128i lowWeights =
        _mm_set_epi16(static_cast<short>(w1), static_cast<short>(w1), static_cast<short>(w1), static_cast<short>(w1),
                      static_cast<short>(w0), static_cast<short>(w0), static_cast<short>(w0), static_cast<short>(w0));
    const __m128i highWeights =
        _mm_set_epi16(static_cast<short>(w3), static_cast<short>(w3), static_cast<short>(w3), static_cast<short>(w3),
                      static_cast<short>(w2), static_cast<short>(w2), static_cast<short>(w2), static_cast<short>(w2));
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(low, lowWeights), _mm_mullo_epi16(high, highWeights));
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    sum = _mm_srli_epi16(sum, kShift);
    result = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    result = 0;
    for (int ch = 0; ch < 4; ++ch) {
      const uint32_t v = (v0[ch] * w0 + v1[ch] * w1 + v2[ch] * w2 + v3[ch] * w3) >> kShift;
      result |= v << (8 * ch);
    }
#endif
    result &= keep;
    std::memcpy(out, &result, 4);
  }
};

template <typename T>
inline bool SamePixel(const T* a, const T* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

template <>
inline bool SamePixel<uint8_t>(const uint8_t* a, const uint8_t* b) {
  uint32_t x, y;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  return x == y;
}

template <int IN, int G, typename InT, typename EntryT, typename OutT>
void MapRowPlain(const StageView& stage, const InT* in, OutT* out, int count) {
  const StageKernel<IN, G, InT, EntryT, OutT> kernel(stage);
  InT lastIn[4];
  OutT lastOut[4];
  bool haveLast = false;
  for (int i = 0; i < count; ++i, in += 4, out += 4) {
    if (haveLast && SamePixel(in, lastIn)) {
      std::memcpy(out, lastOut, sizeof lastOut);
      continue;
    }
    std::memcpy(lastIn, in, sizeof lastIn);
    kernel.Map(lastIn, lastOut);
    std::memcpy(out, lastOut, sizeof lastOut);
    haveLast = true;
  }
}

// Memo variant: five {input, output} entries; 0 and 1 come with the image and are never
// written, a miss is stored into 2, 3, 4, 2 ... starting at 2 on every call. Entry 0 also
// stands as the previous pixel at the start of the call.
template <int IN, int G, typename InT, typename EntryT, typename OutT>
void MapRowMemo(const StageView& stage, const InT* in, OutT* out, int count, uint8_t* memo) {
  const StageKernel<IN, G, InT, EntryT, OutT> kernel(stage);
  constexpr size_t kIn = sizeof(InT) * 4;
  constexpr size_t kOut = sizeof(OutT) * 4;
  constexpr size_t kEntry = kIn + kOut;
  InT lastIn[4];
  OutT lastOut[4];
  std::memcpy(lastIn, memo, kIn);
  std::memcpy(lastOut, memo + kIn, kOut);
  uint32_t nextSlot = 2;
  for (int i = 0; i < count; ++i, in += 4, out += 4) {
    if (!SamePixel(in, lastIn)) {
      std::memcpy(lastIn, in, kIn);
      bool found = false;
      for (uint32_t e = 0; e < kMemoEntries && !found; ++e) {
        if (std::memcmp(memo + e * kEntry, lastIn, kIn) == 0) {
          std::memcpy(lastOut, memo + e * kEntry + kIn, kOut);
          found = true;
        }
      }
      if (!found) {
        kernel.Map(lastIn, lastOut);
        std::memcpy(memo + nextSlot * kEntry, lastIn, kIn);
        std::memcpy(memo + nextSlot * kEntry + kIn, lastOut, kOut);
        nextSlot = nextSlot == kMemoEntries - 1 ? 2 : nextSlot + 1;
      }
    }
    std::memcpy(out, lastOut, kOut);
  }
}

template <int IN, int G, typename InT, typename EntryT, typename OutT>
void MapRowTyped(const StageView& stage, const void* in, void* out, int count, uint8_t* memo) {
  const auto* typedIn = static_cast<const InT*>(in);
  auto* typedOut = static_cast<OutT*>(out);
  if (memo != nullptr) {
    MapRowMemo<IN, G, InT, EntryT, OutT>(stage, typedIn, typedOut, count, memo);
  } else {
    MapRowPlain<IN, G, InT, EntryT, OutT>(stage, typedIn, typedOut, count);
  }
}

template <typename InT, typename EntryT, typename OutT>
void MapRowForShape(const StageView& stage, const void* in, void* out, int count, uint8_t* memo) {
  const bool four = stage.inChannels == 4;
  if (stage.gridPoints == 17) {
    if (four) return MapRowTyped<4, 17, InT, EntryT, OutT>(stage, in, out, count, memo);
    return MapRowTyped<3, 17, InT, EntryT, OutT>(stage, in, out, count, memo);
  }
  if (four) return MapRowTyped<4, 33, InT, EntryT, OutT>(stage, in, out, count, memo);
  return MapRowTyped<3, 33, InT, EntryT, OutT>(stage, in, out, count, memo);
}

template <typename InT, typename OutT>
void MapRowForEntries(const StageView& stage, const void* in, void* out, int count, uint8_t* memo) {
  if (stage.wide) return MapRowForShape<InT, uint16_t, OutT>(stage, in, out, count, memo);
  return MapRowForShape<InT, uint8_t, OutT>(stage, in, out, count, memo);
}

}  // namespace

void MapStageRow(const StageView& stage, PixelForm inForm, const void* in, PixelForm outForm, void* out, int count,
                 uint8_t* memo) {
  if (inForm == PixelForm::k8) {
    if (outForm == PixelForm::k8) return MapRowForEntries<uint8_t, uint8_t>(stage, in, out, count, memo);
    return MapRowForEntries<uint8_t, uint16_t>(stage, in, out, count, memo);
  }
  if (outForm == PixelForm::k8) return MapRowForEntries<uint16_t, uint8_t>(stage, in, out, count, memo);
  return MapRowForEntries<uint16_t, uint16_t>(stage, in, out, count, memo);
}

}  // namespace vdcolor
