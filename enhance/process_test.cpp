// The tone curve's fixed points, the kernels' scalars against their tables, and the edge
// classes.
#include "enhance/process.h"

#include <gtest/gtest.h>

#include "enhance/sharpen.h"

namespace vdenhancetest {
namespace {

TEST(ToneCurve, BendsLuminanceThroughItsKnownPoints) {
  struct Case {
    int x;
    float value;
  };
  const Case kCases[] = {{0, 0.0f}, {4, 1.0f}, {64, 48.5f}, {128, 128.0f}, {192, 207.41f}, {255, 255.0f}};
  for (const Case& c : kCases) EXPECT_NEAR(vdenhance::ToneCurve(c.x), c.value, 0.01f) << c.x;
  for (int x = 1; x < 256; ++x) EXPECT_GT(vdenhance::ToneCurve(x), vdenhance::ToneCurve(x - 1)) << x;
}

// Each kernel's second scalar is the sum of its 48 outer coefficients over the 7 x 7 window.
TEST(Sharpen, KernelScalarsMatchTheirTables) {
  const vdenhance::HalfKernel* kernels[] = {&vdenhance::kEdgeDetector, &vdenhance::kSharpenSlots[0],
                                            &vdenhance::kSharpenSlots[1], &vdenhance::kSharpenSlots[2],
                                            &vdenhance::kSharpenSlots[3]};
  for (const vdenhance::HalfKernel* kernel : kernels) {
    double others = 0;
    for (int a = -3; a <= 3; ++a) {
      for (int b = -3; b <= 3; ++b) {
        if (a != 0 || b != 0) others += kernel->k[std::abs(a)][std::abs(b)];
      }
    }
    EXPECT_NEAR(others, kernel->othersSum, 1e-5);
    EXPECT_NEAR(kernel->k[0][0], kernel->centre, 1e-5);
  }
}

TEST(Sharpen, EdgeClassesByDistanceFrom128) {
  struct Case {
    int edge, expected;
  };
  const Case kCases[] = {{128, 0}, {97, 0},  {159, 0}, {96, 1}, {160, 1}, {65, 1},
                         {64, 2},  {223, 2}, {33, 2},  {32, 3}, {0, 3},   {255, 3}};
  for (const Case& c : kCases) EXPECT_EQ(vdenhance::EdgeClass(c.edge), c.expected) << c.edge;
}

// A step from 60 to 180 in the luminance: sharpening deepens the dark side and lifts the
// bright side next to the step, and a full-scale luminance is left as it is.
TEST(Sharpen, StepGetsOvershootAndFullScaleStays) {
  constexpr int kW = 12, kH = 5;
  float in[kW * kH], out[kW * kH];
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) in[y * kW + x] = x < 6 ? 60.0f : (x < 10 ? 180.0f : 255.0f);
  }
  ASSERT_TRUE(vdenhance::Sharpen(in, kW, kH, out));
  const float darkFar = out[2 * kW + 1], darkNear = out[2 * kW + 5];
  const float brightNear = out[2 * kW + 6];
  EXPECT_LT(darkNear, darkFar);
  EXPECT_GT(brightNear, 180.0f * 1.05f);
  EXPECT_EQ(out[2 * kW + 11], 255.0f);
}

}  // namespace
}  // namespace vdenhancetest
