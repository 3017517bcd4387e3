// Contiguous-span screening: whole bytes of eight pixels at a time, sixteen with SSE2 (the
// pixels are split into their four channels and compared with the tiled thresholds).
#include "color/screen_span.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "color/screening.h"

namespace vdcolor {
namespace {

// Mirrors the bit order, bit i to bit 7 - i: 0x03 becomes 0xC0.
constexpr uint8_t Reverse(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (((b >> i) & 1) << (7 - i)));
  return r;
}

struct ReverseTable {
  uint8_t bits[256];
  constexpr ReverseTable() : bits() {
    for (int i = 0; i < 256; ++i) bits[i] = Reverse(static_cast<uint8_t>(i));
  }
};
// Built at compile time, one entry for each byte value.
constexpr ReverseTable kReverse;

}  // namespace

// One period is laid out first, from `column` to the end and then from 0, so out[0] is the phase's
// threshold. Width 4, column 1, count 10: cells 1, 2, 3, 0 fill 4, then copies of 4 and 2 make 10.
void TileThresholds(const uint8_t* matrixRow, uint32_t width, uint32_t column, uint8_t flip, uint8_t* out,
                    int64_t count) {
  int64_t filled = 0;
  for (uint32_t c = column; c < width && filled < count; ++c) out[filled++] = matrixRow[c] ^ flip;
  for (uint32_t c = 0; c < column && filled < count; ++c) out[filled++] = matrixRow[c] ^ flip;
  // The rest repeats what is there, doubling each time.
  while (filled < count) {
    // The copy is min(filled, what is left), so source and destination never overlap.
    const int64_t chunk = filled < count - filled ? filled : count - filled;
    std::memcpy(out + filled, out, static_cast<size_t>(chunk));
    filled += chunk;
  }
}

void FillSpanBits(int64_t count, uint8_t* const out[4], int first, int firstBit, uint8_t invert) {
  if (count <= 0) return;
  const int64_t lastBit = firstBit + count;  // one past the run, from bit 0 of byte 0
  const int64_t lastByte = (lastBit - 1) / 8;
  const uint8_t head = static_cast<uint8_t>(0xFF >> firstBit);
  // Masks of the run's bits in its first and last byte. firstBit 3, count 10: lastBit 13, lastByte
  // 1, head 0x1F, tail 0xF8, five bits in each.
  const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - (lastBit - 1) % 8));
  for (int k = first; k < 4; ++k) {
    uint8_t* row = out[k];
    // A run inside one byte needs both masks at once.
    if (lastByte == 0) {
      const uint8_t mask = head & tail;
      row[0] = static_cast<uint8_t>((row[0] & ~mask) | (invert & mask));
      continue;
    }
    row[0] = static_cast<uint8_t>((row[0] & ~head) | (invert & head));
    if (lastByte > 1) std::memset(row + 1, invert, static_cast<size_t>(lastByte - 1));
    row[lastByte] = static_cast<uint8_t>((row[lastByte] & ~tail) | (invert & tail));
  }
}

void ScreenContiguousSpan(const uint8_t* pixels, int64_t count, uint8_t* const outRows[4], int firstBit,
                          const uint8_t* const thresholds[4], uint8_t invert, uint8_t inked[4]) {
  // The thresholds come in already XORed with the flip, so they are compared as they are.
  PlaneBitPacker<> packer(outRows, firstBit, invert, true, inked);
  auto one = [&](int64_t at) {
    const uint8_t* p = pixels + 4 * at;
    for (int k = 0; k < 4; ++k) packer.Put(k, p[k] > thresholds[k][at]);
    packer.Next();
  };
  int64_t i = 0;
  // Up to the first whole byte.
  while (i < count && !packer.AtByteStart()) one(i++);
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) {
    const uint8_t* p = pixels + 4 * i;
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    // Split sixteen pixels into one vector per channel.
    const __m128i t0 = _mm_unpacklo_epi8(v0, v1), t1 = _mm_unpackhi_epi8(v0, v1);
    const __m128i t2 = _mm_unpacklo_epi8(v2, v3), t3 = _mm_unpackhi_epi8(v2, v3);
    const __m128i u0 = _mm_unpacklo_epi8(t0, t1), u1 = _mm_unpackhi_epi8(t0, t1);
    const __m128i u2 = _mm_unpacklo_epi8(t2, t3), u3 = _mm_unpackhi_epi8(t2, t3);
    const __m128i w0 = _mm_unpacklo_epi8(u0, u1), w1 = _mm_unpackhi_epi8(u0, u1);
    const __m128i w2 = _mm_unpacklo_epi8(u2, u3), w3 = _mm_unpackhi_epi8(u2, u3);
    const __m128i channel[4] = {_mm_unpacklo_epi64(w0, w2), _mm_unpackhi_epi64(w0, w2), _mm_unpacklo_epi64(w1, w3),
                                _mm_unpackhi_epi64(w1, w3)};
    for (int k = 0; k < 4; ++k) {
      const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds[k] + i));
      // v > t, unsigned: not (max(v, t) == t).
      const __m128i notAbove = _mm_cmpeq_epi8(_mm_max_epu8(channel[k], t), t);
      const int mask = ~_mm_movemask_epi8(notAbove) & 0xFFFF;
      // movemask puts pixel i in bit 0, but planes hold the first pixel in bit 0x80, so each byte
      // is reversed.
      const uint8_t first = kReverse.bits[mask & 0xFF];
      const uint8_t second = kReverse.bits[mask >> 8];
      packer.WriteByte(k, first);
      packer.WriteByte(k, second);
    }
  }
#endif
  // The remaining fewer than 16 pixels, one by one; Finish writes the partly filled last byte
  // while keeping its bits outside the run.
  for (; i < count; ++i) one(i);
  packer.Finish();
}

}  // namespace vdcolor
