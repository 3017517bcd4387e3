// The lookup-table chain: exact nodes, the simplex walk, grids of 17 and 33 points, three and
// four inputs, 16-bit intermediate stages and the five-entry memo.
#include "color/interpolation.h"

#include <cstring>

#include "color/color_fixture.h"
#include "color/color_step.h"
#include "color/lut_chain.h"

namespace vdcolortest {
namespace {

using ChainTest = ColorTest;

// Node values that share no pattern with their position.
uint16_t Scrambled(const uint32_t* node, int channel) {
  return static_cast<uint16_t>((node[0] * 97 + node[1] * 57 + node[2] * 31 + channel * 71 + 13) % 256);
}

StageSpec ScrambledStage(uint32_t grid) {
  StageSpec s;
  s.gridPoints = grid;
  s.fill = [](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 4; ++c) e[c] = Scrambled(node, c);
  };
  return s;
}

struct Pixel {
  uint8_t v[4];
};

Pixel Convert(HANDLE h, Pixel in, uint32_t inSpace = SPACE_RGB, uint32_t outSpace = SPACE_CMYK) {
  vdcolor::LockedTransform t(h);
  EXPECT_TRUE(t.ok());
  EXPECT_TRUE(vdcolor::ColourStep(t, inSpace, in.v, 1, outSpace, 0));
  return in;
}

TEST_F(ChainTest, GridNodesComeOutExactlyAndHalfwayGivesTheTruncatedMean) {
  for (uint32_t grid : {17u, 33u}) {
    TransformBuilder builder;
    builder.AddStage(ScrambledStage(grid));
    HANDLE h = Make(builder.Build());
    ASSERT_NE(h, nullptr);
    const uint32_t step = grid == 17 ? 16 : 8;
    const uint32_t last[3] = {grid - 1, grid - 1, grid - 1};
    const uint32_t belowLast[3] = {grid - 2, grid - 2, grid - 2};
    Pixel top = Convert(h, {{255, 255, 255, 0}});
    const uint8_t n = static_cast<uint8_t>((grid - 2) * step);
    Pixel node = Convert(h, {{n, n, n, 0}});
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(top.v[c], Scrambled(last, c)) << grid << " top channel " << c;
      EXPECT_EQ(node.v[c], Scrambled(belowLast, c)) << grid << " node channel " << c;
    }
    // Halfway along the second axis between nodes (1, 2, 3) and (1, 3, 3).
    const uint8_t half = static_cast<uint8_t>(step / 2);
    Pixel mid = Convert(h, {{uint8_t(step), uint8_t(2 * step + half), uint8_t(3 * step), 0}});
    const uint32_t a[3] = {1, 2, 3};
    const uint32_t b[3] = {1, 3, 3};
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(mid.v[c], (Scrambled(a, c) + Scrambled(b, c)) / 2) << grid << " channel " << c;
    }
  }
}

TEST_F(ChainTest, EachCornerWeighsTheGapBetweenSortedFractions) {
  // Only node (1, 0, 0) of the first cell carries ink, so the output is 160 times its
  // barycentric weight in the simplex that the sorted fractions pick.
  StageSpec stage;
  stage.fill = [](const uint32_t* node, uint16_t* e) { e[0] = node[0] == 1 && node[1] == 0 && node[2] == 0 ? 160 : 0; };
  TransformBuilder builder;
  builder.AddStage(stage);
  HANDLE h = Make(builder.Build());
  struct Case {
    uint8_t r, g, b;
    uint8_t expected;
  } cases[] = {
      {12, 4, 8, 40},   // R first: weight (12 - 8) / 16
      {12, 8, 4, 40},   // weight (12 - 8) / 16 along the other simplex
      {4, 12, 8, 0},    // R last: corner (1, 0, 0) is not a vertex
      {8, 4, 0, 40},    // weight (8 - 4) / 16
      {15, 0, 0, 150},  // one axis only: 160 x 15 / 16
  };
  for (const Case& c : cases) {
    Pixel out = Convert(h, {{c.r, c.g, c.b, 0}});
    EXPECT_EQ(out.v[0], c.expected) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST_F(ChainTest, FourInputsInterpolateALinearTable) {
  // CMYK to CMYK, each output the node's own value: exact on nodes and linear in between.
  StageSpec stage;
  stage.inChannels = 4;
  stage.inSpace = stage.outSpace = SPACE_CMYK;
  stage.fill = [](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 4; ++c) e[c] = static_cast<uint16_t>(node[c] * 15);
  };
  TransformBuilder builder;
  builder.AddStage(stage);
  HANDLE h = Make(builder.Build());
  Pixel out = Convert(h, {{0, 16, 200, 255}}, SPACE_CMYK, SPACE_CMYK);
  // v x 15 / 16 truncated; 255 lands on the last node (16 x 15).
  EXPECT_EQ(out.v[0], 0);
  EXPECT_EQ(out.v[1], 15);
  EXPECT_EQ(out.v[2], 187);
  EXPECT_EQ(out.v[3], 240);
}

TEST_F(ChainTest, SixteenBitStagesCarryTheIntermediatePixels) {
  // Stage 0: 8-bit RGB to 16-bit, entries = index x 4095; stage 1: 16-bit to 8-bit CMYK,
  // entries = index x 15. Both linear, so each output is 15 x floor(v x 4095 / 16) / 4096.
  StageSpec first;
  first.entryWidth = 2;
  first.outChannels = 3;
  first.outSpace = SPACE_XYZ;
  first.fill = [](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(node[c] * 4095);
  };
  StageSpec middle = first;
  middle.inSpace = SPACE_XYZ;
  middle.fill = [](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(node[c] * 4096 > 65535 ? 65535 : node[c] * 4096);
  };
  StageSpec last;
  last.inSpace = SPACE_XYZ;
  last.fill = [](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(node[c] * 15);
    e[3] = 7;
  };
  TransformBuilder builder;
  builder.AddStage(first).AddStage(middle).AddStage(last);
  HANDLE h = Make(builder.Build());
  ASSERT_NE(h, nullptr);
  const uint8_t values[3] = {100, 3, 200};
  Pixel out = Convert(h, {{values[0], values[1], values[2], 0}});
  for (int c = 0; c < 3; ++c) {
    // Stage 0 gives w = floor(v x 4095 / 16); stage 1 passes w through (index x 4096 per node,
    // below the last cell); stage 2 gives floor(15 x w / 4096).
    const uint32_t w = values[c] * 4095u / 16;
    EXPECT_EQ(out.v[c], 15 * w / 4096) << c;
  }
  EXPECT_EQ(out.v[3], 7);
}

TEST_F(ChainTest, ChainsOfAnUnusableShapeFail) {
  struct Case {
    const char* name;
    uint32_t firstWidth, firstOut, lastWidth, lastIn;
    bool single;
  } cases[] = {
      {"single stage of 16-bit entries", 2, 4, 0, 0, true}, {"first stage of 8-bit entries", 1, 3, 1, 3, false},
      {"first stage with four outputs", 2, 4, 1, 3, false}, {"last stage of 16-bit entries", 2, 3, 2, 3, false},
      {"last stage with four inputs", 2, 3, 1, 4, false},
  };
  for (const Case& c : cases) {
    StageSpec first = ComplementStage();
    first.entryWidth = c.firstWidth;
    first.outChannels = c.firstOut;
    TransformBuilder builder;
    builder.AddStage(first);
    if (!c.single) {
      StageSpec last = ComplementStage();
      last.entryWidth = c.lastWidth;
      last.inChannels = c.lastIn;
      builder.AddStage(last);
    }
    HANDLE h = Make(builder.Build());
    ASSERT_NE(h, nullptr) << c.name;
    vdcolor::LockedTransform t(h);
    uint8_t pixel[4] = {1, 2, 3, 0};
    EXPECT_FALSE(vdcolor::RunChain(t, pixel, 1, false)) << c.name;
    EXPECT_TRUE(vdcolor::RunChain(t, pixel, 0, false)) << c.name << " (empty row)";
  }
  TransformBuilder noTable;
  StageSpec stage = ComplementStage();
  stage.withTable = false;
  noTable.AddStage(stage);
  HANDLE h = Make(noTable.Build());
  vdcolor::LockedTransform t(h);
  uint8_t pixel[4] = {};
  EXPECT_FALSE(vdcolor::RunChain(t, pixel, 1, false));
  EXPECT_FALSE(vdcolor::RunChain(t, pixel, -1, false));
}

TEST_F(ChainTest, MemoAnswersFirstAndRefillsEntriesTwoToFour) {
  StageSpec stage = ComplementStage();
  stage.withMemo = true;
  TransformBuilder builder;
  builder.header().useMemo = 1;
  builder.AddStage(stage);
  std::vector<uint8_t> image = builder.Build();
  // Entries 0 and 1 come with the image; entry 1 deliberately disagrees with the table.
  const size_t memo = 4780 + 104 + 17 * 17 * 17 * 4;
  const uint8_t entries[2][8] = {{0, 0, 0, 0, 255, 255, 255, 0}, {16, 32, 48, 0, 1, 2, 3, 4}};
  std::memcpy(image.data() + memo, entries, sizeof entries);
  HANDLE h = Make(image);
  ASSERT_NE(h, nullptr);

  uint8_t row[6][4] = {{16, 32, 48, 0}, {0, 0, 0, 0},    {16, 16, 16, 0},
                       {32, 32, 32, 0}, {48, 48, 48, 0}, {64, 64, 64, 0}};
  {
    vdcolor::LockedTransform t(h);
    ASSERT_TRUE(vdcolor::ColourStep(t, SPACE_RGB, &row[0][0], 6, SPACE_CMYK, 0));
  }
  const uint8_t expected[6][4] = {{1, 2, 3, 4},       {255, 255, 255, 0}, {239, 239, 239, 0},
                                  {223, 223, 223, 0}, {207, 207, 207, 0}, {191, 191, 191, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(std::memcmp(row[i], expected[i], 4), 0) << i;

  const auto* block = static_cast<const uint8_t*>(GlobalLock(h)) + memo;
  EXPECT_EQ(std::memcmp(block, entries, sizeof entries), 0) << "entries 0 and 1 are never written";
  // Four misses: 16 into entry 2, 32 into 3, 48 into 4, then 64 into 2 again.
  const uint8_t entry2[8] = {64, 64, 64, 0, 191, 191, 191, 0};
  const uint8_t entry3[8] = {32, 32, 32, 0, 223, 223, 223, 0};
  const uint8_t entry4[8] = {48, 48, 48, 0, 207, 207, 207, 0};
  EXPECT_EQ(std::memcmp(block + 16, entry2, 8), 0);
  EXPECT_EQ(std::memcmp(block + 24, entry3, 8), 0);
  EXPECT_EQ(std::memcmp(block + 32, entry4, 8), 0);
  GlobalUnlock(h);
}

}  // namespace
}  // namespace vdcolortest
