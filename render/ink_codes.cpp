// The ROP3 to ink-code table and the mix table.
#include "render/ink_codes.h"

namespace vdrender {
namespace {

// ROP3 and its ink-space code; every other ROP3 is not drawn by the driver.
struct RopCode {
  uint8_t rop3;
  uint8_t code;
};
constexpr RopCode kRopCodes[] = {
    {0x00, 0x08}, {0x05, 0x91}, {0x0A, 0xE2}, {0x0F, 0xC4}, {0x11, 0x11}, {0x22, 0x62}, {0x33, 0x44},
    {0x44, 0x53}, {0x50, 0xD3}, {0x55, 0x0D}, {0x5A, 0xB6}, {0x5F, 0xA7}, {0x66, 0x36}, {0x77, 0x27},
    {0x88, 0x20}, {0x99, 0x31}, {0xA0, 0xA0}, {0xA5, 0xB1}, {0xAA, 0x0A}, {0xAF, 0xD4}, {0xBB, 0x54},
    {0xCC, 0x04}, {0xDD, 0x65}, {0xEE, 0x16}, {0xF0, 0x84}, {0xF5, 0xE5}, {0xFA, 0x96}, {0xFF, 0x0C},
};

// ROP3 of each mix value 0..15 (R2_WHITE is 16 and wraps to 0).
constexpr uint8_t kMixRop3[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                                  0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};

}  // namespace

uint8_t InkCodeOfRop3(uint8_t rop3) {
  for (const RopCode& entry : kRopCodes) {
    if (entry.rop3 == rop3) return entry.code;
  }
  return CODE_UNSUPPORTED;
}

uint16_t InkCodePair(ROP4 rop4) {
  return static_cast<uint16_t>((InkCodeOfRop3(static_cast<uint8_t>(rop4 & 0xFF)) << 8) |
                               InkCodeOfRop3(static_cast<uint8_t>((rop4 >> 8) & 0xFF)));
}

uint8_t Rop3OfMix(uint32_t mix) { return kMixRop3[mix & 0x0F]; }

ROP4 Rop4OfMix(MIX mix) { return (static_cast<ROP4>(Rop3OfMix(mix >> 8)) << 8) | Rop3OfMix(mix); }

}  // namespace vdrender
