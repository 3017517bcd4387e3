// The black stage: reciprocal table, black generation, under-colour removal, ink limit, the
// pure-black shortcuts and the output curves.
#include "color/black_stage.h"

#include <cstring>

#include "color/color_fixture.h"

namespace vdcolortest {
namespace {

// Spot checks across the table: 3 gives 65,537 / 3 = 21,845, 255 gives 65,663 / 255 = 257, and
// both entries below 2 hold 65,535.
TEST(BlackStage, ReciprocalTableRoundsToNearest) {
  struct Case {
    int n;
    uint16_t r;
  } cases[] = {{0, 65535}, {1, 65535}, {2, 32768}, {3, 21845}, {6, 10923}, {255, 257}};
  for (const Case& c : cases) EXPECT_EQ(vdcolor::kReciprocal[c.n], c.r) << c.n;
}

TEST(BlackStage, InkLimitTakesTheExcessFromTheColourInks) {
  uint16_t limits[256];
  // A flat limit of 240 makes the allowance for C + M + Y equal to 240 - K.
  for (auto& l : limits) l = 240;
  struct Case {
    const char* name;
    uint8_t in[4];
    uint8_t out[4];
  } cases[] = {
      {"excess 60 taken evenly: r = 3 + 15 = 18", {100, 100, 100, 0}, {82, 82, 82, 0}},
      {"allowance 140, excess 265: r = 16 + 66 = 82, cyan stops at 0", {5, 200, 200, 100}, {0, 118, 118, 100}},
      {"within the limit nothing changes", {80, 80, 80, 0}, {80, 80, 80, 0}},
  };
  for (const Case& c : cases) {
    uint8_t p[4];
    std::memcpy(p, c.in, 4);
    vdcolor::LimitInk(limits, p);
    EXPECT_EQ(std::memcmp(p, c.out, 4), 0)
        << c.name << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
  }
}

// kSaturated = lo / 2, kNeutral = lo: tells the two apart.
struct BlackGenTable {
  uint8_t bytes[512];
  BlackGenTable() {
    for (int i = 0; i < 256; ++i) {
      bytes[2 * i] = static_cast<uint8_t>(i / 2);
      bytes[2 * i + 1] = static_cast<uint8_t>(i);
    }
  }
};

// Every grey from 0 to 255 must get exactly its neutral entry. This includes 254 and 255, which
// GenerateBlack answers without the reciprocal.
TEST(BlackStage, BlackGenerationGivesNeutralsTheirNeutralBlack) {
  BlackGenTable t;
  for (int lo = 0; lo <= 255; ++lo) {
    const auto v = static_cast<uint8_t>(lo);
    EXPECT_EQ(vdcolor::GenerateBlack(t.bytes, v, v, v), lo) << lo;
  }
}

TEST(BlackStage, BlackGenerationBlendsTowardsSaturatedBlack) {
  BlackGenTable t;
  struct Case {
    uint8_t c, m, y, k;
  } cases[] = {
      {100, 255, 180, 50},                        // hi 255: kSaturated
      {254, 255, 254, 127},                       // lo 254, hi 255: kSaturated
      {254, 254, 254, 254},                       // lo 254 neutral: kNeutral
      {255, 255, 255, 255}, {100, 200, 150, 67},  // 50 + (50 x 55 x R[155] >> 16)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vdcolor::GenerateBlack(t.bytes, c.c, c.m, c.y), c.k) << int(c.c) << "," << int(c.m) << "," << int(c.y);
  }
}

TEST(BlackStage, UnderColourRemoval) {
  struct Case {
    const char* name;
    uint8_t in[3];
    uint8_t out[3];
  } cases[] = {
      {"neutral loses all colour", {120, 120, 120}, {0, 0, 0}},
      {"full ink loses all colour", {255, 255, 255}, {0, 0, 0}},
      {"254 neutral", {254, 254, 254}, {0, 0, 0}},
      {"254 with one 255", {254, 255, 254}, {254, 255, 254}},
      {"254 with two 255", {255, 254, 255}, {255, 254, 255}},
      // lo 0: b = 128, then every channel scaled by diff / (255 - lo) = 200 / 255.
      {"lo zero keeps the hue", {0, 200, 100}, {0, 200, 100}},
      // b = 177, d = R[155] = 423: hi 165, lo 65, mid 114.
      {"lo 100", {100, 200, 150}, {65, 165, 114}},
  };
  // Cases such as 100, 200, 150 also check that each result returns to its own channel after
  // sorting: cyan holds the lowest value and comes back as 65.
  for (const Case& c : cases) {
    uint8_t p[3];
    std::memcpy(p, c.in, 3);
    vdcolor::RemoveUnderColour(p);
    EXPECT_EQ(std::memcmp(p, c.out, 3), 0) << c.name << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
}

class BlackStageRow : public ColorTest {
 protected:
  // The header of an empty builder gives the row tests a whole image with its default tables and
  // curves. Each test then sets only the fields it needs.
  ColorTransformImage image_ = [] {
    TransformBuilder b;
    return b.header();
  }();
  void Apply(uint8_t* pixels, int count) { vdcolor::ApplyBlackStage(image_, pixels, count); }
};

TEST_F(BlackStageRow, PureBlackShortcuts) {
  // The black curve halves K, so a pure-black result shows as 127 and any other K as half of what
  // came in.
  for (int i = 0; i < 256; ++i) image_.blackOutCurve[i] = static_cast<uint8_t>(i / 2);
  struct Case {
    const char* name;
    uint32_t mode;
    uint8_t in[4];
    uint8_t out[4];
  } cases[] = {
      {"bit 3: full CMY without K", 0x8, {255, 255, 255, 0}, {0, 0, 0, 127}},
      {"bit 3: full CMY with some K", 0x8, {255, 255, 255, 10}, {255, 255, 255, 5}},
      {"bit 3 set hides bit 2", 0xC, {10, 20, 30, 255}, {10, 20, 30, 127}},
      {"bit 2: full K", 0x4, {10, 20, 30, 255}, {0, 0, 0, 127}},
      {"bit 2: full CMY with K", 0x4, {255, 255, 255, 10}, {0, 0, 0, 127}},
      {"neither", 0x0, {255, 255, 255, 0}, {255, 255, 255, 0}},
  };
  for (const Case& c : cases) {
    image_.blackGenParams.mode = c.mode;
    uint8_t p[4];
    std::memcpy(p, c.in, 4);
    Apply(p, 1);
    EXPECT_EQ(std::memcmp(p, c.out, 4), 0)
        << c.name << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
  }
}

// Black mode 3 clears the input K of 200 and 9, so K comes only from generation. The neutral 120s
// then lose all their colour to under-colour removal. The second pixel, equal to the first once K
// is cleared, takes the cached result.
TEST_F(BlackStageRow, RegeneratesBlackAfterClearingItAndRemovesUnderColour) {
  image_.blackMode = 3;
  image_.blackGenParams.mode = BLACK_MODE_GENERATE | BLACK_MODE_UCR;
  uint8_t row[3][4] = {{120, 120, 120, 200}, {120, 120, 120, 200}, {0, 200, 100, 9}};
  Apply(&row[0][0], 3);
  const uint8_t expected[3][4] = {{0, 0, 0, 120}, {0, 0, 0, 120}, {0, 200, 100, 0}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(row[i], expected[i], 4), 0) << i;
}

}  // namespace
}  // namespace vdcolortest
