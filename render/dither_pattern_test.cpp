// The device dither pattern: the level interpolation (including the tone pair whose mirrored
// curve once wrapped below zero), the fill of the pattern and its turn for landscape pages.
#include "render/dither_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace vdrender {
namespace {

TEST(DitherLevel, InterpolatesTheCurveSignedAndWithinRange) {
  struct Case {
    const char* name;
    int a, b, level;
    bool inverted;
    int32_t expected;
  };
  // Identity curve: the mirrored curve equals the curve, so both readings agree. Equal tones of
  // 128 make the level ramp nearly the identity; tones 0 and 255 put every level at tone 0.
  const Case kCases[] = {
      {"tones 10/200 level 50", 10, 200, 50, false, 1},
      {"tones 10/200 level 50 inverted", 10, 200, 50, true, 1},
      {"tones 128/128 level 128", 128, 128, 128, false, 129},
      {"tones 128/128 level 128 inverted", 128, 128, 128, true, 129},
      {"tones 128/128 level 1", 128, 128, 1, true, 1},
      {"tones 0/255 any level", 0, 255, 200, false, 0},
      {"tones 255/0 any level", 255, 0, 3, false, 255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int32_t value = DitherLevelValue(StandardDitherSource(), c.a, c.b, c.level, c.inverted);
    EXPECT_EQ(value, c.expected);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 255);
  }
}

TEST(DitherLevel, FallingAndHalvedCurvesStayInRangeBothWays) {
  struct Case {
    const char* name;
    int curve;  // 0: falling 255 - i, 1: halved i / 2
    bool inverted;
    int32_t expected;
  };
  // Tones 10/200, level 50 sit between curve entries 0 and 1 (143/255 of the way); tones
  // 128/128, level 128 on entry 129.
  const Case kCases[] = {
      {"falling curve, tones 10/200 level 50", 0, false, 255},
      {"falling curve mirrored is below zero: clamped", 0, true, 0},
      {"halved curve", 1, false, 64},
      {"halved curve mirrored", 1, true, 64},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DitherSource source = StandardDitherSource();
    for (int i = 0; i < 256; ++i) source.curve[i] = static_cast<BYTE>(c.curve == 0 ? 255 - i : i / 2);
    const bool mid = c.curve == 1;
    EXPECT_EQ(DitherLevelValue(source, mid ? 128 : 10, mid ? 128 : 200, mid ? 128 : 50, c.inverted), c.expected);
  }
}

TEST(DitherLevel, NeverLeavesTheByteRangeForAnyTonesOrLevel) {
  for (int a = 0; a <= 255; a += 15) {
    for (int b = 0; b <= 255; b += 15) {
      for (int level = 1; level <= 254; level += 11) {
        for (bool inverted : {false, true}) {
          const int32_t value = DitherLevelValue(StandardDitherSource(), a, b, level, inverted);
          ASSERT_GE(value, 0) << a << "/" << b << " level " << level;
          ASSERT_LE(value, 255) << a << "/" << b << " level " << level;
        }
      }
    }
  }
}

TEST(DitherSources, ThresholdsSpreadOverTheByteRange) {
  for (const DitherSource* source : {&StandardDitherSource(), &Lines1200DitherSource()}) {
    const int n = source->width;
    ASSERT_EQ(source->height, n);
    const BYTE* begin = source->thresholds;
    const BYTE* end = begin + n * n;
    EXPECT_EQ(*std::min_element(begin, end), 1);
    EXPECT_EQ(*std::max_element(begin, end), 255);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(source->curve[i], i);
  }
}

TEST(DitherPattern, MidTonesGiveCellsManyLevelsAndLandscapeTurnsThem) {
  const DitherSource& source = StandardDitherSource();
  const int n = source.width;
  std::vector<BYTE> portrait(static_cast<size_t>(n * n)), landscape(static_cast<size_t>(n * n));
  BuildDitherPattern(source, 128, 128, false, false, portrait.data());
  BuildDitherPattern(source, 128, 128, false, true, landscape.data());
  // Thresholds grow with the levels: a cell's level is the first whose value reaches it.
  for (int i = 0; i < n * n; ++i) EXPECT_GE(portrait[static_cast<size_t>(i)], 1);
  std::set<BYTE> levels(portrait.begin(), portrait.end());
  EXPECT_GT(levels.size(), 200u);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(landscape[static_cast<size_t>((n - 1 - j) * n + (n - 1 - i))],
                portrait[static_cast<size_t>(i * n + j)]);
    }
  }
}

TEST(DitherPattern, CellsNoLevelReachesGetTheTopValue) {
  const DitherSource& source = StandardDitherSource();
  const int n = source.width;
  std::vector<BYTE> pattern(static_cast<size_t>(n * n));
  // Tones 0 and 255: every level maps to curve value 0, below every threshold.
  BuildDitherPattern(source, 0, 255, false, false, pattern.data());
  EXPECT_EQ(std::count(pattern.begin(), pattern.end(), 255), n * n);
}

}  // namespace
}  // namespace vdrender
