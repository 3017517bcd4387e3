// The status table and detail rules: one row per code, the hundred blocks and their paper
// fillers, and the codes whose detail text is chosen by a special rule.
#include "loader/status_table.h"

#include <gtest/gtest.h>

#include <map>

namespace vdloader {
namespace {

// Counts how often each code appears. Every row must have reserved 0 and a level from 0 to 3,
// since the default row with level -1 is not part of the table.
TEST(StatusTable, EveryCodeHasOneRowExceptTheTwoSharedOnes) {
  std::map<DWORD, int> timesSeen;
  for (const StatusRow& row : StatusTable()) {
    timesSeen[row.code]++;
    EXPECT_EQ(row.reserved, 0u);
    EXPECT_GE(row.level, 0);
    EXPECT_LE(row.level, 3);
  }
  for (const auto& [code, times] : timesSeen) {
    // Only 0 and 41100 appear twice, from the two repeated rows at the end of the other rows.
    EXPECT_EQ(times, code == 0 || code == 41100 ? 2 : 1) << code;
  }
}

// Each case gives the row FindStatusRow returns and the result of DetailTextFor. Codes without a
// table row expect the default row's 11200 and -1.
TEST(StatusTable, RowsAndDetailsOfSingleCodes) {
  struct Case {
    DWORD code;
    DWORD stringId;
    LONG level;
    DetailText::Form form;
    UINT detailId;
    UINT fillerId;
  };
  const Case cases[] = {
      // unknown codes: the default row, plain 21300
      {12345, 11200, -1, DetailText::kPlain, 21300, 0},
      {0x80200100, 11200, -1, DetailText::kPlain, 21200, 0},
      // plain detail = short text + 10000
      {0, 10001, 0, DetailText::kPlain, 20001, 0},
      {10001, 10010, 0, DetailText::kPlain, 20010, 0},
      {10002, 10011, 0, DetailText::kPlain, 20011, 0},
      {65537, 11190, 2, DetailText::kPlain, 21190, 0},
      {0x80800000, 11220, 3, DetailText::kPlain, 21220, 0},
      {32027, 10327, 1, DetailText::kPlain, 20327, 0},
      {40910, 11120, 3, DetailText::kPlain, 21120, 0},
      // the six codes without a detail of their own
      {35031, 10271, 1, DetailText::kPlain, 21300, 0},
      {40023, 11151, 3, DetailText::kPlain, 21300, 0},
      {40026, 11154, 3, DetailText::kPlain, 21300, 0},
      {40092, 10520, 1, DetailText::kPlain, 21300, 0},
      // template forms
      {10006, 11200, -1, DetailText::kColour, 20149, 3000},
      {10084, 10144, 1, DetailText::kColour, 20149, 3004},
      {10092, 10170, 1, DetailText::kColour, 20179, 3000},
      {10959, 10191, 1, DetailText::kColour, 20190, 3002},
      {40060, 11150, 3, DetailText::kColour, 21159, 3000},
      {40962, 11904, 2, DetailText::kColour, 21900, 3004},
      {16002, 10123, 1, DetailText::kUnit, 20129, 2003},
      {16010, 10201, 1, DetailText::kUnit, 20209, 2001},
      {46017, 10507, 2, DetailText::kUnit, 20509, 2008},
      // paper forms
      {11000, 10101, 1, DetailText::kPaper, 20101, 1000},
      {11005, 10101, 1, DetailText::kPlain, 21300, 0},
      {11599, 10106, 1, DetailText::kPlain, 21300, 0},
      {47312, 10383, 2, DetailText::kPaper, 20383, 1012},
      {41100, 10350, 1, DetailText::kPaper, 20350, 1000},
      {41150, 11200, -1, DetailText::kPaper, 20350, 1000},  // not in the table, still the paper form
      {47013, 10381, 2, DetailText::kPaper, 20381, 1013},
      {47014, 10381, 2, DetailText::kPaper, 20381, 1013},
      {47099, 10381, 2, DetailText::kPaper, 20381, 1099},
      {48268, 11603, 2, DetailText::kPaper, 21603, 1068},
      {48717, 11608, 2, DetailText::kPaper, 21608, 1017},
      {47118, 11200, -1, DetailText::kPlain, 21300, 0},  // 47100 is no block
  };
  for (const Case& c : cases) {
    const StatusRow& row = FindStatusRow(c.code);
    EXPECT_EQ(row.stringId, c.stringId) << c.code;
    EXPECT_EQ(row.level, c.level) << c.code;
    const DetailText detail = DetailTextFor(c.code);
    EXPECT_EQ(detail.form, c.form) << c.code;
    EXPECT_EQ(detail.stringId, c.detailId) << c.code;
    EXPECT_EQ(detail.fillerId, c.fillerId) << c.code;
  }
}

// Walks all 100 codes of each block. Codes at base + 0..17 and + 68..99 must carry the block's
// identifier and level, and the rest must fall to the default row. From 41100 up every code takes
// the paper form, in the table or not, while the 11000..11500 blocks give plain 21300.
TEST(StatusTable, HundredBlocksShareIdentifierAndLevelAndTakeThePaperForm) {
  struct Block {
    DWORD base;
    DWORD stringId;
    LONG level;
    bool paperForm;
  };
  const Block blocks[] = {
      {11000, 10101, 1, false}, {11100, 10102, 1, false}, {11200, 10103, 1, false}, {11300, 10104, 1, false},
      {11400, 10105, 1, false}, {11500, 10106, 1, false}, {41100, 10350, 1, true},  {47000, 10381, 2, true},
      {47200, 10382, 2, true},  {47300, 10383, 2, true},  {47400, 10384, 2, true},  {47500, 10385, 2, true},
      {47600, 10386, 2, true},  {47700, 10387, 2, true},  {48000, 11602, 2, true},  {48200, 11603, 2, true},
      {48300, 11604, 2, true},  {48400, 11605, 2, true},  {48500, 11606, 2, true},  {48600, 11607, 2, true},
      {48700, 11608, 2, true},
  };
  for (const Block& block : blocks) {
    for (DWORD r = 0; r < 100; ++r) {
      const DWORD code = block.base + r;
      // The same membership rule as InHundredBlock.
      const bool inBlock = r <= 17 || r >= 68;
      const StatusRow& row = FindStatusRow(code);
      EXPECT_EQ(row.stringId, inBlock ? block.stringId : 11200u) << code;
      EXPECT_EQ(row.level, inBlock ? block.level : -1) << code;
      const DetailText detail = DetailTextFor(code);
      if (!block.paperForm) {
        // 11000 is skipped because it has its own template, 20101.
        if (code != 11000) {
          EXPECT_EQ(detail.stringId, 21300u) << code;
        }
        continue;
      }
      EXPECT_EQ(detail.form, DetailText::kPaper) << code;
      EXPECT_EQ(detail.stringId, block.stringId + 10000) << code;
      // PaperFiller returns 1000 + r with r at most 99, or 1000, so fillers stay within
      // 1000..1099.
      EXPECT_GE(detail.fillerId, 1000u) << code;
      EXPECT_LE(detail.fillerId, 1099u) << code;
    }
  }
}

}  // namespace
}  // namespace vdloader
