// The colour step: which operations run between which spaces, monochrome, tone curves and the
// complement.
#include "color/color_step.h"

#include <cstring>

#include "color/bitmap_bits.h"
#include "color/color_fixture.h"

namespace vdcolortest {
namespace {

using ColourStepTest = ColorTest;

TEST_F(ColourStepTest, MonochromeGivesBlackFromLuminance) {
  TransformBuilder builder;
  builder.AddStage(ComplementStage());
  HANDLE h = Make(builder.Build());
  vdcolor::LockedTransform t(h);
  uint8_t row[4][4] = {{255, 255, 255, 9}, {0, 0, 0, 9}, {255, 0, 0, 9}, {0, 0, 255, 9}};
  ASSERT_TRUE(vdcolor::ColourStep(t, SPACE_RGB, &row[0][0], 4, SPACE_CMYK, TCF_MONOCHROME));
  // Blue gives 28 × 255 >> 8 = 27 and K 228. The 9 in byte 3 is overwritten in every pixel.
  const uint8_t expected[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 179}, {0, 0, 0, 228}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(row[i], expected[i], 4), 0) << i;
}

TEST_F(ColourStepTest, ToneCurvesLeaveBlackAndWhiteAlone) {
  TransformBuilder builder;
  for (int i = 0; i < 256; ++i) {
    builder.header().primaryCurve[i] = static_cast<uint8_t>(i / 2 + 64);  // 0 -> 64, 255 -> 191
    builder.header().secondaryCurve[i] = static_cast<uint8_t>(255 - i);
  }
  builder.AddStage(ComplementStage());
  // With both curves on, the secondary runs first: 100 goes to 155 and then to 155 / 2 + 64 = 141,
  // while 0 goes to 255 and then to 191.
  struct Case {
    const char* name;
    uint32_t primaryOn, secondaryOn;
    uint8_t in[3];
    uint8_t out[3];
  } cases[] = {
      {"black untouched", 1, 0, {0, 0, 0}, {0, 0, 0}},
      {"white untouched", 1, 1, {255, 255, 255}, {255, 255, 255}},
      {"primary", 1, 0, {0, 100, 255}, {64, 114, 191}},
      {"secondary", 0, 1, {0, 100, 255}, {255, 155, 0}},
      {"secondary then primary", 1, 1, {0, 100, 255}, {191, 141, 64}},
      {"both off", 0, 0, {0, 100, 255}, {0, 100, 255}},
  };
  for (const Case& c : cases) {
    builder.header().toneCurveOn = c.primaryOn;
    builder.header().secondaryCurveOn = c.secondaryOn;
    ColorTransformImage image = builder.header();
    uint8_t p[4] = {c.in[0], c.in[1], c.in[2], 0};
    vdcolor::ApplyToneCurves(image, p, 1);
    EXPECT_EQ(std::memcmp(p, c.out, 3), 0) << c.name;
  }
  // A grey that the secondary curve turns into black is not passed through the primary one.
  builder.header().toneCurveOn = 1;
  builder.header().secondaryCurveOn = 1;
  ColorTransformImage image = builder.header();
  image.secondaryCurve[77] = 0;
  // Without the check after the secondary curve, the 0 would go on through the primary curve and
  // become 64.
  uint8_t p[4] = {77, 77, 77, 0};
  vdcolor::ApplyToneCurves(image, p, 1);
  EXPECT_EQ(p[0], 0);
}

// Three cases fail: a CMYK result from a CMY chain outside black mode 3, an input space other than
// the chain's first, and no matching in black mode 0, which leaves no branch to take.
TEST_F(ColourStepTest, OperationsFollowTheSpacesAndBlackMode) {
  // Chain RGB to CMY, complement table: C = 255 - R. Black stage: identity curves, K kept.
  struct Case {
    const char* name;
    uint32_t lastSpace, blackMode, inSpace, outSpace, flags;
    bool done;
    uint8_t out[4];
  } cases[] = {
      {"RGB to CMY: the chain", SPACE_CMY, 0, SPACE_RGB, SPACE_CMY, 0, true, {235, 215, 195, 0}},
      {"RGB to RGB over a CMY chain: complement", SPACE_CMY, 0, SPACE_RGB, SPACE_RGB, 0, true, {20, 40, 60, 255}},
      {"CMYK from CMY with black mode 3", SPACE_CMY, 3, SPACE_RGB, SPACE_CMYK, 0, true, {235, 215, 195, 195}},
      {"CMYK from CMY without black mode 3", SPACE_CMY, 1, SPACE_RGB, SPACE_CMYK, 0, false, {}},
      {"CMYK from RGB chain, black mode 3", SPACE_RGB, 3, SPACE_RGB, SPACE_CMYK, 0, true, {20, 40, 60, 20}},
      {"input space not the chain's", SPACE_CMY, 0, SPACE_CMYK, SPACE_CMY, 0, false, {}},
      {"no matching, black mode 3: complement and black",
       SPACE_CMY,
       3,
       SPACE_RGB,
       SPACE_CMYK,
       TCF_NO_MATCHING,
       true,
       {235, 215, 195, 195}},
      {"no matching without black mode 3", SPACE_CMY, 0, SPACE_RGB, SPACE_CMYK, TCF_NO_MATCHING, false, {}},
  };
  // Each case builds its own one-stage chain ending in the case's space. In black mode 3 the
  // generated K equals the lowest of C, M and Y here, for example 195 from 235, 215, 195. With
  // TCF_NO_MATCHING the chain is skipped: 20, 40, 60 are complemented to 235, 215, 195 and K to
  // 255, and then the black stage clears K and regenerates it.
  for (const Case& c : cases) {
    TransformBuilder builder;
    builder.header().blackMode = c.blackMode;
    // Black generation is switched on in every case. It acts only where the chosen operations
    // include the black stage and black mode is nonzero.
    builder.header().blackGenParams.mode = BLACK_MODE_GENERATE;
    StageSpec stage = ComplementStage();
    stage.outChannels = 3;
    stage.outSpace = c.lastSpace;
    builder.AddStage(stage);
    HANDLE h = Make(builder.Build());
    vdcolor::LockedTransform t(h);
    uint8_t p[4] = {20, 40, 60, 0};
    EXPECT_EQ(vdcolor::ColourStep(t, c.inSpace, p, 1, c.outSpace, c.flags), c.done) << c.name;
    if (c.done) {
      EXPECT_EQ(std::memcmp(p, c.out, 4), 0)
          << c.name << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
    }
  }
}

// lutEnabled 2 skips the chain, so cyan keeps the red 20 instead of becoming 235, and the step
// still reports success.
TEST_F(ColourStepTest, ChainSwitchedOffLeavesThePixelsToTheOtherSteps) {
  TransformBuilder builder;
  builder.header().lutEnabled = 2;
  builder.AddStage(ComplementStage());
  HANDLE h = Make(builder.Build());
  vdcolor::LockedTransform t(h);
  uint8_t p[4] = {20, 40, 60, 0};
  ASSERT_TRUE(vdcolor::ColourStep(t, SPACE_RGB, p, 1, SPACE_CMYK, 0));
  EXPECT_EQ(p[0], 20);
}

}  // namespace
}  // namespace vdcolortest
