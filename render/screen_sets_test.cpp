// Screen sets: turning per turn code (standard and 600 x 1200), tone curves, repeat counts of
// the set as built, phases of negative coordinates, and the release of the thresholds.
#include "render/screen_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

class ScreenSetsTest : public vdtesting::PlatformTest {
 protected:
  void TearDown() override {
    FreeScreenSets(sets_);
    EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, memoryAtStart_.liveBlocks) << "global blocks left behind";
    PlatformTest::TearDown();
  }
  ScreenSet sets_[SCREEN_SET_COUNT] = {};
};

std::vector<uint8_t> Cells(const ScreenMatrix& m) { return {m.thresholds, m.thresholds + m.width * m.height}; }
std::vector<uint8_t> Row(const ScreenMatrix& m, uint32_t y) {
  return {m.thresholds + y * m.rowBytes, m.thresholds + y * m.rowBytes + m.width};
}
std::vector<uint8_t> Column(const ScreenMatrix& m, uint32_t x) {
  std::vector<uint8_t> c;
  for (uint32_t y = 0; y < m.height; ++y) c.push_back(m.thresholds[y * m.rowBytes + x]);
  return c;
}

// A line of thresholds as a cycle read either way: its least rotation, forwards or backwards.
std::vector<uint8_t> Canonical(std::vector<uint8_t> line) {
  std::vector<uint8_t> best;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t r = 0; r < line.size(); ++r) {
      std::rotate(line.begin(), line.begin() + 1, line.end());
      if (best.empty() || line < best) best = line;
    }
    std::reverse(line.begin(), line.end());
  }
  return best;
}

TEST(ScreenTurnCode, FollowsOrientationAndFlip) {
  EXPECT_EQ(ScreenTurnCode(false, false), 0u);
  EXPECT_EQ(ScreenTurnCode(true, false), 1u);
  EXPECT_EQ(ScreenTurnCode(false, true), 2u);
  EXPECT_EQ(ScreenTurnCode(true, true), 3u);
}

// A turned matrix holds the source's rows (codes 0, 2) or the source's rows as its columns
// (codes 1, 3), in some order and direction, so the tile prints the same screen turned.
TEST_F(ScreenSetsTest, TurnedSetsHoldEverySourceRowAndWholeByteTileRows) {
  struct Case {
    const char* name;
    bool mode600x1200;
    uint32_t turnCode;
    RasterSize raster;
  };
  const Case kCases[] = {
      {"standard, as stored", false, 0, {4760, 7168}}, {"standard, landscape", false, 1, {4760, 7168}},
      {"standard, half turn", false, 2, {4760, 7168}}, {"standard, landscape flipped", false, 3, {4760, 7168}},
      {"600x1200, as stored", true, 0, {4760, 14080}}, {"600x1200, landscape", true, 1, {4760, 14080}},
      {"600x1200, half turn", true, 2, {4760, 14080}}, {"600x1200, landscape flipped", true, 3, {4760, 14080}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BuildScreenSets(sets_, c.mode600x1200, nullptr, c.turnCode, c.raster));
    for (uint32_t s = 0; s < 4; ++s) {
      const ScreenSet& plain = sets_[s & ~1u];
      const ScreenSet& turned = sets_[s | 1u];
      ASSERT_TRUE(ScreenSetValid(sets_[s]));
      for (int ink = 0; ink < 4; ++ink) {
        const ScreenMatrix& a = plain.matrix[ink];
        const ScreenMatrix& b = turned.matrix[ink];
        if (a.width == 0) continue;
        // Rows of the set as built are whole bytes with its own repeat count.
        const ScreenSource source = s < 2 ? ColorScreenSource(c.mode600x1200) : MonoScreenSource(c.mode600x1200);
        const uint32_t repeat = ScreenRepeatCount(source, sets_[s].matrix[ink], ink);
        EXPECT_NE(repeat, 0u);
        EXPECT_EQ(sets_[s].matrix[ink].width * repeat % 8, 0u) << "set " << s << " ink " << ink;
        std::multiset<std::vector<uint8_t>> sourceRows, turnedLines;
        for (uint32_t y = 0; y < a.height; ++y) sourceRows.insert(Canonical(Row(a, y)));
        const bool quarter = c.turnCode == 1 || c.turnCode == 3;
        ASSERT_EQ(b.width, quarter ? a.height : a.width);
        ASSERT_EQ(b.height, quarter ? a.width : a.height);
        for (uint32_t i = 0; i < (quarter ? b.width : b.height); ++i)
          turnedLines.insert(Canonical(quarter ? Column(b, i) : Row(b, i)));
        EXPECT_TRUE(turnedLines == sourceRows) << "set " << s << " ink " << ink;
      }
    }
  }
}

// Stored threshold = (first curve index reaching the source threshold, at least 1) - 1, so a
// value inks where the curve of the value reaches the threshold.
TEST_F(ScreenSetsTest, ToneCurvesMoveThresholds) {
  struct Case {
    const char* name;
    int (*curve)(int);
    int (*expected)(int source);
  };
  const Case kCases[] = {
      {"identity keeps threshold - 1", [](int i) { return i; }, [](int t) { return t - 1; }},
      {"all zero never inks", [](int) { return 0; }, [](int) { return 255; }},
      {"all full inks from 1", [](int) { return 255; }, [](int) { return 0; }},
      {"half strength doubles", [](int i) { return i / 2; }, [](int t) { return std::min(2 * t, 256) - 1; }},
  };
  const ScreenSourceTiles& source = BuiltInScreenSource(ScreenSource::kColorStandard);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> curves(1024);
    for (int i = 0; i < 1024; ++i) curves[i] = static_cast<uint8_t>(c.curve(i % 256));
    ASSERT_TRUE(BuildScreenSets(sets_, false, curves.data(), 0, {4760, 7168}));
    for (int ink = 0; ink < 4; ++ink) {
      const auto built = Cells(sets_[SCREEN_COLOR].matrix[ink]);
      const auto& src = source.tiles[ink].thresholds;
      ASSERT_EQ(built.size(), src.size());
      for (size_t i = 0; i < src.size(); ++i) ASSERT_EQ(built[i], c.expected(src[i])) << "ink " << ink << " cell " << i;
    }
    // The monochrome sets never take the curves.
    const auto mono = Cells(sets_[SCREEN_MONO].matrix[3]);
    const auto& monoSrc = BuiltInScreenSource(ScreenSource::kMonoStandard).tiles[3].thresholds;
    for (size_t i = 0; i < mono.size(); ++i) ASSERT_EQ(mono[i], monoSrc[i] - 1);
  }
}

TEST_F(ScreenSetsTest, MonochromeSetsScreenOnlyBlack) {
  ASSERT_TRUE(BuildScreenSets(sets_, true, nullptr, 1, {4760, 14080}));
  for (int s : {SCREEN_MONO, SCREEN_MONO_TURNED}) {
    for (int ink = 0; ink < 3; ++ink) EXPECT_EQ(sets_[s].matrix[ink].thresholds, nullptr);
    EXPECT_TRUE(ScreenSetValid(sets_[s]));
    EXPECT_EQ(sets_[s].matrix[3].width, 32u);
  }
}

TEST_F(ScreenSetsTest, AllocationFailureLeavesNoSet) {
  // Four colour tiles and one black tile, twice.
  for (int64_t n = 1; n <= 10; ++n) {
    vdplatform::Machine().faults.failAllocationAt = n;
    EXPECT_FALSE(BuildScreenSets(sets_, false, nullptr, 1, {4760, 7168})) << "allocation " << n;
    vdplatform::Machine().faults.failAllocationAt = 0;
    for (const ScreenSet& s : sets_) EXPECT_FALSE(ScreenSetValid(s));
  }
}

// Phases are inside the matrix for every coordinate, negative ones counted back from the end.
TEST_F(ScreenSetsTest, PhasesOfNegativeCoordinatesStayInsideTheMatrix) {
  struct Case {
    LONG x, y;
    uint32_t xPhase, yPhase;  // for the 52 x 52 cyan matrix
  };
  const Case kCases[] = {
      {0, 0, 0, 0},
      {53, 104, 1, 0},
      {-1, -51, 51, 1},
      {-52, -104, 0, 0},
      {-53, -2147483647 - 1, 51, 52 - 2147483648u % 52},
  };
  ASSERT_TRUE(BuildScreenSets(sets_, false, nullptr, 0, {4760, 7168}));
  for (const Case& c : kCases) {
    SetScreenPhase(sets_[SCREEN_COLOR], c.x, c.y);
    const ScreenMatrix& cyan = sets_[SCREEN_COLOR].matrix[0];
    EXPECT_EQ(cyan.xPhase, c.xPhase) << c.x;
    EXPECT_EQ(cyan.yPhase, c.yPhase) << c.y;
    for (const ScreenMatrix& m : sets_[SCREEN_COLOR].matrix) {
      EXPECT_LT(m.xPhase, m.width);
      EXPECT_LT(m.yPhase, m.height);
    }
  }
  SetScreenPhase(sets_[SCREEN_COLOR], 0, 50);
  AdvanceScreenRows(sets_[SCREEN_COLOR], 3, false);
  EXPECT_EQ(sets_[SCREEN_COLOR].matrix[0].yPhase, 1u);
  EXPECT_EQ(sets_[SCREEN_COLOR].matrix[2].yPhase, (50 + 3) % 16u);
  AdvanceScreenRows(sets_[SCREEN_COLOR], 300, true);
  EXPECT_EQ(sets_[SCREEN_COLOR].matrix[0].yPhase, 1u);
  EXPECT_EQ(sets_[SCREEN_COLOR].matrix[3].yPhase, (50 + 303) % 40u);
}

}  // namespace
}  // namespace vdrender
