// Rastix command encoders against golden bytes written out here.
#include "render/rastix_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdrender {
namespace {

// "00 00 00 34" → bytes.
std::vector<uint8_t> Hex(const std::string& text) {
  // Reads two hex digits at a time and skips spaces, so each space-separated group must have an
  // even number of digits: "00000034" gives 00 00 00 34. A pair that is not hex makes std::stoul
  // throw, which fails the test.
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// Copies an encoder's std::array result into a vector, so that EXPECT_EQ can compare it with what
// Hex returns.
template <typename Bytes>
std::vector<uint8_t> Vec(const Bytes& bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// One plane start, described by page parameters. The test derives the resolution code, descriptor
// and plane code from these fields the way a page would, and expected holds all 52 bytes.
struct PlaneStartCase {
  const char* name;
  uint32_t resolution;
  bool mode600x1200;
  uint8_t planeCount;
  int plane;
  bool jbig;
  RastixSide side;
  uint32_t width, height;
  const char* expected;
};

// Fixed part of every plane start after the duplex side: 20, then the encoder parameters.
const PlaneStartCase kPlaneStarts[] = {
    {"600 dpi one black plane, simplex, raw", 600, false, 1, 3, false, SIDE_SIMPLEX, 4960, 7168,
     "00000034 00000000 00000010 01030011 00001360 00000000 10 00 00 00 "
     "00000014 00000100 00001360 00001C00 00000100 10000048"},
    {"600 dpi cyan of four, JBIG, front", 600, false, 4, 0, true, SIDE_FRONT, 4960, 7168,
     "00000034 00000000 00000010 04008011 00001360 00000000 0D 00 01 00 "
     "00000014 00000100 00001360 00001C00 00000100 10000048"},
    {"600 dpi yellow of four, back", 600, false, 4, 2, false, SIDE_BACK, 4960, 7168,
     "00000034 00000000 00000010 04020011 00001360 00000000 10 00 02 00 "
     "00000014 00000100 00001360 00001C00 00000100 10000048"},
    {"600 dpi black of four", 600, false, 4, 3, false, SIDE_SIMPLEX, 4960, 7168,
     "00000034 00000000 00000010 04030011 00001360 00000000 14 00 00 00 "
     "00000014 00000100 00001360 00001C00 00000100 10000048"},
    {"300 dpi magenta of four, JBIG", 300, false, 4, 1, true, SIDE_SIMPLEX, 2480, 3584,
     "00000034 00000000 00000010 04018000 000009B0 00000000 0D 00 00 00 "
     "00000014 00000100 000009B0 00000E00 00000100 10000048"},
    {"300 dpi one black plane", 300, false, 1, 3, false, SIDE_SIMPLEX, 2480, 3584,
     "00000034 00000000 00000010 01030000 000009B0 00000000 10 00 00 00 "
     "00000014 00000100 000009B0 00000E00 00000100 10000048"},
    {"600x1200 cyan of four", 600, true, 4, 0, false, SIDE_SIMPLEX, 4960, 14080,
     "00000034 00000000 00000010 04000021 00001360 00000000 14 00 00 00 "
     "00000014 00000100 00001360 00003700 00000100 10000048"},
    {"600x1200 yellow of four, back", 600, true, 4, 2, true, SIDE_BACK, 4960, 14080,
     "00000034 00000000 00000010 04028021 00001360 00000000 0C 00 02 00 "
     "00000014 00000100 00001360 00003700 00000100 10000048"},
    {"600x1200 black of four", 600, true, 4, 3, false, SIDE_SIMPLEX, 4960, 14080,
     "00000034 00000000 00000010 04030021 00001360 00000000 14 00 00 00 "
     "00000014 00000100 00001360 00003700 00000100 10000048"},
    {"600x1200 one black plane", 600, true, 1, 3, false, SIDE_FRONT, 4960, 14080,
     "00000034 00000000 00000010 01030021 00001360 00000000 0C 00 01 00 "
     "00000014 00000100 00001360 00003700 00000100 10000048"},
};

// The golden fourth word shows the descriptor layout. At 600 dpi without 600 x 1200 the resolution
// code is 0x11, so one raw black plane gives 01 03 00 11, and JBIG adds 0x80 in the third byte (04
// 00 80 11). A planeCount of 1 selects the one-plane black code.
TEST(RastixCommands, PlaneStarts) {
  for (const PlaneStartCase& c : kPlaneStarts) {
    const uint8_t r = RastixResolutionCode(c.resolution, c.mode600x1200);
    const uint32_t descriptor = RastixPlaneDescriptor(c.planeCount, c.plane, c.jbig, r);
    const uint8_t code = RastixPlaneCode(r, c.plane, c.planeCount == 1);
    EXPECT_EQ(Vec(RastixPlaneStart(descriptor, c.width, c.height, code, c.side)), Hex(c.expected)) << c.name;
  }
}

// The first word is the whole command length, header included, which is 20 + dataLength: 158720
// (0x26C00) gives 0x26C14. The last word repeats dataLength, and the plane sits in the top byte of
// the fourth word.
TEST(RastixCommands, PlaneDataHeaders) {
  struct Case {
    uint8_t plane;
    uint32_t length;
    const char* expected;
  };
  const Case cases[] = {
      {3, 0, "00000014 00000001 00000004 03000000 00000000"},
      {0, 3, "00000017 00000001 00000004 00000000 00000003"},
      {2, 158720, "00026C14 00000001 00000004 02000000 00026C00"},
      {1, 4196, "00001078 00000001 00000004 01000000 00001064"},
  };
  for (const Case& c : cases) EXPECT_EQ(Vec(RastixPlaneDataHeader(c.plane, c.length)), Hex(c.expected)) << c.length;
}

// The length word is 16 + the name length, so "P" gives 0x11 and 23 characters give 0x27. The
// fourth word is the name length, and the name bytes follow with no terminator or padding. An
// empty name and a 24-character name are the bounds that yield no command.
TEST(RastixCommands, MediaNamesAtTheLengthLimits) {
  EXPECT_FALSE(RastixMediaName("").has_value());
  EXPECT_EQ(*RastixMediaName("P"), Hex("00000011 00000002 00000001 00000001 50"));
  EXPECT_EQ(*RastixMediaName("Plain"), Hex("00000015 00000002 00000001 00000005 506C61696E"));
  const std::string longest(23, 'x');
  std::vector<uint8_t> expected = Hex("00000027 00000002 00000001 00000017");
  expected.insert(expected.end(), 23, 'x');
  EXPECT_EQ(*RastixMediaName(longest), expected);
  EXPECT_FALSE(RastixMediaName(std::string(24, 'x')).has_value());
}

// The option command is a fixed 16 bytes. An end of page is just the 8-byte length and code, and
// the discard variant differs only in its code.
TEST(RastixCommands, OptionAndEndsOfPage) {
  EXPECT_EQ(Vec(RastixOption()), Hex("00000010 00000003 00000004 00000000"));
  EXPECT_EQ(Vec(RastixEndOfPage(RASTIX_END_OF_PAGE)), Hex("00000008 000000FF"));
  EXPECT_EQ(Vec(RastixEndOfPage(RASTIX_END_OF_PAGE_DISCARD)), Hex("00000008 0000007F"));
}

}  // namespace
}  // namespace vdrender
