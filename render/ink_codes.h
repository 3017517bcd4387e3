// The ink-space operation codes the drawing hooks apply to the page planes instead of GDI's raster
// operations: the ROP3 to code table, the code pair of a ROP4, the ROP3 of a mix, and the code
// applied to eight plane bits at once (1 = ink).
#pragma once

#include <cstdint>

#include "platform/engine/ddi_types.h"

namespace vdrender {

// Code pairs of the common operations: high byte where a mask bit is 1 (or no mask), low byte
// where it is 0.
inline constexpr uint16_t PAIR_SRCCOPY = 0x0404;
inline constexpr uint16_t PAIR_SRCAND = 0x2020;
inline constexpr uint16_t PAIR_SRCPAINT = 0x1616;
inline constexpr uint16_t PAIR_MERGEPAINT = 0x5454;
inline constexpr uint16_t PAIR_PATCOPY = 0x8484;
inline constexpr uint16_t PAIR_MERGE = 0xA0A0;  // ink added to the page: the merge state's pair
inline constexpr uint16_t PAIR_BLACKNESS = 0x0808;
inline constexpr uint16_t PAIR_DSTINVERT = 0x0D0D;
inline constexpr uint16_t PAIR_BRUSH_THROUGH_MASK = 0x840A;      // brush where the mask is set, page elsewhere
inline constexpr uint16_t PAIR_INK_ADDED_THROUGH_MASK = 0xA00A;  // brush ink added where the mask is set

enum : uint8_t {
  CODE_UNSUPPORTED = 0x00,
  CODE_COPY = 0x04,
  CODE_INK = 0x08,
  CODE_KEEP = 0x0A,
  CODE_NO_INK = 0x0C,
  CODE_BRUSH = 0x84,
};

// The code of a ROP3; 0 when the driver does not draw it.
uint8_t InkCodeOfRop3(uint8_t rop3);
// The code pair of a ROP4: (code of the foreground, low byte) x 256 + code of the background.
uint16_t InkCodePair(ROP4 rop4);
// The ROP3 of a mix's low four bits (R2_WHITE, 16, wraps to WHITENESS).
uint8_t Rop3OfMix(uint32_t mix);
// The ROP4 of a mix: foreground mix in the low byte, background mix in the high byte.
ROP4 Rop4OfMix(MIX mix);

// True when the code reads the source (or brush) bit.
inline bool CodeUsesSource(uint8_t code) { return (code & 0x08) == 0; }
// True when the code's source is the brush.
inline bool CodeUsesBrush(uint8_t code) { return (code & 0x80) != 0; }

// The code applied bit by bit: s the source (or brush) bits, d the page bits.
inline uint8_t ApplyInkCode(uint8_t code, uint8_t s, uint8_t d) {
  uint8_t r;
  if (code & 0x08) {
    r = (code & 0x33) != 0 ? d : (code == CODE_NO_INK ? 0x00 : 0xFF);
  } else {
    if (code & 0x40) s = static_cast<uint8_t>(~s);
    switch ((code >> 4) & 3) {
      case 0:
        r = s;
        break;
      case 1:
        r = s & d;
        break;
      case 2:
        r = s | d;
        break;
      default:
        r = static_cast<uint8_t>(~(s ^ d));
        break;
    }
  }
  return (code & 0x01) ? static_cast<uint8_t>(~r) : r;
}

}  // namespace vdrender
