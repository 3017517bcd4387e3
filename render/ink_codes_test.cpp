// The ink codes applied to every (source, destination) bit pair, the code pairs of ROP4s and
// the ROP3 of mixes.
#include "render/ink_codes.h"

#include <gtest/gtest.h>

namespace vdrender {
namespace {

// Each code's result for (s, d) = (0, 0), (0, 1), (1, 0), (1, 1); 1 = ink.
struct CodeCase {
  const char* name;
  uint8_t rop3;
  uint8_t code;
  int result[4];
};
const CodeCase kCodes[] = {
    {"BLACKNESS inks", 0x00, 0x08, {1, 1, 1, 1}},
    {"NOTSRCERASE", 0x11, 0x11, {1, 1, 1, 0}},
    {"NOTSRCCOPY inverts the source", 0x33, 0x44, {1, 1, 0, 0}},
    {"SRCERASE", 0x44, 0x53, {1, 0, 1, 1}},
    {"DSTINVERT", 0x55, 0x0D, {1, 0, 1, 0}},
    {"SRCINVERT", 0x66, 0x36, {1, 0, 0, 1}},
    {"SRCAND adds ink", 0x88, 0x20, {0, 1, 1, 1}},
    {"MERGEPAINT", 0xBB, 0x54, {0, 1, 0, 0}},
    {"SRCCOPY copies", 0xCC, 0x04, {0, 0, 1, 1}},
    {"SRCPAINT keeps shared ink", 0xEE, 0x16, {0, 0, 0, 1}},
    {"keep the page", 0xAA, 0x0A, {0, 1, 0, 1}},
    {"WHITENESS clears", 0xFF, 0x0C, {0, 0, 0, 0}},
    {"PATCOPY copies the brush", 0xF0, 0x84, {0, 0, 1, 1}},
    {"DPa adds the brush's ink", 0xA0, 0xA0, {0, 1, 1, 1}},
    {"PATINVERT", 0x5A, 0xB6, {1, 0, 0, 1}},
    {"NOT brush", 0x0F, 0xC4, {1, 1, 0, 0}},
    {"DPna", 0x0A, 0xE2, {1, 1, 0, 1}},
    {"DPo", 0xFA, 0x96, {0, 0, 0, 1}},
};

TEST(InkCodes, EveryCodeOverEverySourceAndDestinationBit) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InkCodeOfRop3(c.rop3), c.code);
    for (int sd = 0; sd < 4; ++sd) {
      const uint8_t s = (sd & 2) ? 0xFF : 0x00, d = (sd & 1) ? 0xFF : 0x00;
      EXPECT_EQ(ApplyInkCode(c.code, s, d), c.result[sd] ? 0xFF : 0x00) << "s=" << (sd >> 1) << " d=" << (sd & 1);
    }
  }
  // Bits are independent: a byte of mixed bits is eight cases at once.
  EXPECT_EQ(ApplyInkCode(0x20, 0b11000000, 0b10100000), 0b11100000);
  EXPECT_EQ(ApplyInkCode(0x16, 0b11000000, 0b10100000), 0b10000000);
}

TEST(InkCodes, Rop4BecomesForegroundAndBackgroundCodes) {
  struct Case {
    const char* name;
    ROP4 rop4;
    uint16_t pair;
  };
  const Case kPairs[] = {
      {"SRCCOPY", 0xCCCC, 0x0404},
      {"brush through a mask", 0xAAF0, 0x840A},
      {"brush ink added through a mask", 0xAAA0, 0xA00A},
      {"no code for the foreground", 0x6A6A, 0x0000},
      {"no code for the background only", 0x6ACC, 0x0400},
      {"only the low word counts", 0x1234CCCC, 0x0404},
  };
  for (const Case& c : kPairs) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InkCodePair(c.rop4), c.pair);
  }
  // Of the 256 ROP3s, 28 have a code.
  int drawn = 0;
  for (int rop3 = 0; rop3 < 256; ++rop3) drawn += InkCodeOfRop3(static_cast<uint8_t>(rop3)) != 0 ? 1 : 0;
  EXPECT_EQ(drawn, 28);
}

TEST(InkCodes, MixesMapToTheirRop3) {
  EXPECT_EQ(Rop4OfMix(0x0D0D), 0xF0F0u);  // R2_COPYPEN both ways: PATCOPY
  EXPECT_EQ(InkCodePair(Rop4OfMix(0x0D0D)), 0x8484);
  EXPECT_EQ(Rop3OfMix(16), 0xFF);  // R2_WHITE
  EXPECT_EQ(Rop3OfMix(1), 0x00);   // R2_BLACK
  EXPECT_EQ(Rop3OfMix(11), 0xAA);  // R2_NOP
  EXPECT_EQ(Rop3OfMix(9), 0xA0);   // R2_MASKPEN
  EXPECT_EQ(Rop4OfMix(0x0B0D), 0xAAF0u);
}

}  // namespace
}  // namespace vdrender
