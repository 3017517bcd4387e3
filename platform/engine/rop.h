// Raster operations: a ternary operation (ROP3) applied bit by bit to pattern, source and
// destination values, the binary mixes of pens and brushes turned into ROP3s, and which
// operands an operation reads.
#pragma once

#include "platform/engine/ddi_types.h"

namespace vdplatform::engine {

// Result bit i is bit (p << 2 | s << 1 | d) of rop3, for every bit of the three values.
inline ULONG ApplyRop3(ULONG rop3, ULONG pattern, ULONG source, ULONG destination) {
  switch (rop3 & 0xFF) {  // the common ones directly
    case 0x00:
      return 0;
    case 0xFF:
      return 0xFFFFFFFFu;
    case 0xCC:
      return source;
    case 0xF0:
      return pattern;
    case 0xAA:
      return destination;
    case 0x88:
      return source & destination;
    case 0xEE:
      return source | destination;
    case 0x66:
      return source ^ destination;
    case 0x5A:
      return pattern ^ destination;
    case 0x55:
      return ~destination;
    case 0xA0:
      return pattern & destination;
    default:
      break;
  }
  ULONG result = 0;
  for (ULONG index = 0; index < 8; ++index) {
    if (!((rop3 >> index) & 1)) continue;
    result |= ((index & 4) ? pattern : ~pattern) & ((index & 2) ? source : ~source) &
              ((index & 1) ? destination : ~destination);
  }
  return result;
}

inline bool Rop3UsesSource(ULONG rop3) { return (((rop3 >> 2) ^ rop3) & 0x33) != 0; }
inline bool Rop3UsesPattern(ULONG rop3) { return (((rop3 >> 4) ^ rop3) & 0x0F) != 0; }

// The ROP3 of a binary mix R2_BLACK .. R2_WHITE (taken modulo 16, as R2_WHITE is 16).
inline ULONG Rop3FromMix(ULONG mix) {
  static constexpr BYTE kMixToRop3[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                          0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
  return kMixToRop3[mix & 0x0F];
}

}  // namespace vdplatform::engine
