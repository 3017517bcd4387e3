// The global paper table: records, name identifiers matched by position, sizes in 0.1 mm,
// layout blocks, and where reading stops.
#include "core/datafile_global.h"

#include <gtest/gtest.h>

#include <string>

#include "core/datafile_test_files.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::Write;

// Fixture holding one GLOBAL_PAPER_TABLE. Read writes the given lines under an [AllPaper] header
// to one paper file, reads that file into table_ and returns the count, so each test gives only
// its keys.
class PaperTableTest : public vdtesting::PlatformTest {
 protected:
  size_t Read(std::string_view allPaper) {
    return ReadPaperTable(Write(u"C:\\DRV\\PAPER.INI", "[AllPaper]\n" + std::string(allPaper)), &table_);
  }
  GLOBAL_PAPER_TABLE table_;
};

// AllPaper3 is missing, so reading stops after record 2 and AllPaper4 is never reached: the count
// is 2 although three records are written.
TEST_F(PaperTableTest, ReadsRecordsUntilTheFirstMissingNumber) {
  ASSERT_EQ(Read("AllPaper1=9, \"A4\", 0, 7, 2480, 3507\n"
                 "AllPaper_port1=2380, 3407, 50, 50, 2, \"\\x01\\x00\"\n"
                 "AllPaper_land1=3407, 2380, 50, 50, 2, \"\\x01\\x01\"\n"
                 "AllPaper_mmSize1=2100, 2970\n"
                 "AllPaper2=256, \"Custom %d, %d\", 1, 0, 2550, 3508\n"
                 "AllPaper4=1, \"Letter\", 0, 0, 2550, 3300\n"),
            2u);
  // In the port and land keys, the fifth value is the count of data bytes and the quoted string
  // holds the bytes.
  const PAPER_RECORD& a4 = table_.Papers[0];
  EXPECT_EQ(a4.wPaperCode, 9);
  EXPECT_EQ(std::u16string(a4.szName), u"A4");
  EXPECT_EQ(a4.lPaperValue2, 7);
  EXPECT_EQ(a4.wWidthDots, 2480);
  EXPECT_EQ(a4.wLengthDots, 3507);
  EXPECT_EQ(a4.Portrait.wPrintableWidth, 2380);
  EXPECT_EQ(a4.Portrait.wMarginY, 50);
  EXPECT_EQ(a4.Portrait.wDataBytes, 2);
  EXPECT_EQ(a4.Landscape.Data[1], 0x01);
  // A4 has an AllPaper_mmSize key, so its stored 2100 is returned as it is.
  EXPECT_EQ(PaperWidthMm(a4), 2100);
  const PAPER_RECORD& custom = table_.Papers[1];
  EXPECT_EQ(std::u16string(custom.szName), u"Custom %d, %d") << "a comma inside the quoted name";
  EXPECT_EQ(custom.wPaperFlags, 1);
  EXPECT_EQ(custom.wLengthDots, 3508);
  // No mm size in the file: computed from the dots, (dots x 2540 + 1500) / 3000.
  EXPECT_EQ(custom.wWidthMm, 0);
  // Width 2550 dots: (2550 x 2540 + 1500) / 3000 = 6478500 / 3000 = 2159. Length 3508 dots:
  // 8911820 / 3000 = 2970.
  EXPECT_EQ(PaperWidthMm(custom), 2159);
  EXPECT_EQ(PaperLengthMm(custom), 2970);
}

// Record n lands at position n - 1, and 35 records match the 35 entries of the paper-name table,
// so every position can be checked.
TEST_F(PaperTableTest, NameIdentifiersAreMatchedFromTheRecordsOwnPosition) {
  std::string text;
  // Position 0: A3 (code 8) is found at entry 23; position 23 finds entry 23 too; position 24
  // is past entry 23 and finds the second A3 at entry 33; an unknown code takes entry 0.
  for (int n = 1; n <= 35; ++n) {
    // Code 8 at n 1, 24 and 25 (positions 0, 23 and 24), the unknown code 999 at n 2 (position 1),
    // and code 1 everywhere else.
    int code = (n == 1 || n == 24 || n == 25) ? 8 : (n == 2 ? 999 : 1);
    text += "AllPaper" + std::to_string(n) + "=" + std::to_string(code) + ", \"P\", 0, 0, 100, 100\n";
  }
  ASSERT_EQ(Read(text), 35u);
  struct Case {
    size_t position;
    SHORT nameId;
    SHORT helpId;
  };
  // Position 34 holds code 1 and gets the same identifiers as the unknown code at position 1.
  const Case kCases[] = {{0, 325, 9025}, {23, 325, 9025}, {24, 318, 9018}, {1, 300, 9000}, {34, 300, 9000}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(table_.Papers[c.position].wNameId, c.nameId);
    EXPECT_EQ(table_.Papers[c.position].wHelpId, c.helpId);
  }
}

// 70 records are written, but only kPaperTableCapacity (64) are kept. Record 3 has a 100-character
// name.
TEST_F(PaperTableTest, BadInputStaysInsideTheRecord) {
  std::string text;
  for (int n = 1; n <= 70; ++n) {
    std::string name = n == 3 ? std::string(100, 'N') : "P";
    text += "AllPaper" + std::to_string(n) + "=1, \"" + name + "\", 0, 0, 10, 10\n";
  }
  // A count of 200 with ten bytes: the count and the copy are both cut to 8, so Data[7] holds the
  // eighth byte.
  text += "AllPaper_port1=1, 2, 3, 4, 200, \"\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\\x0A\"\n";
  text += "AllPaper_land1=1, 2, 3, 4, -5, \"\\x01\"\n";
  // A count of 6 with only two bytes given. The land key below has no data string at all.
  text += "AllPaper_port2=1, 2, 3, 4, 6, \"\\x01\\x02\"\n";
  text += "AllPaper_land2=1, 2, 3, 4, 2\n";
  EXPECT_EQ(Read(text), kPaperTableCapacity);
  EXPECT_EQ(table_.Papers[0].Portrait.wDataBytes, 8) << "a count above the block size is cut to 8";
  EXPECT_EQ(table_.Papers[0].Portrait.Data[7], 0x08);
  EXPECT_EQ(table_.Papers[0].Landscape.wDataBytes, 0) << "a negative count reads as none";
  EXPECT_EQ(table_.Papers[1].Portrait.wDataBytes, 6) << "the count as written; the missing bytes are zero";
  EXPECT_EQ(table_.Papers[1].Portrait.Data[2], 0);
  EXPECT_EQ(table_.Papers[1].Landscape.wDataBytes, 2);
  // The 100-character name is cut to 63 characters, so the terminator still fits in szName[64].
  EXPECT_EQ(std::u16string(table_.Papers[2].szName).size(), 63u);
}

// A path to a file that was never written and a null path both give 0.
TEST_F(PaperTableTest, MissingFileGivesAnEmptyTable) {
  EXPECT_EQ(ReadPaperTable(u"C:\\DRV\\MISSING.INI", &table_), 0u);
  EXPECT_EQ(ReadPaperTable(nullptr, &table_), 0u);
}

}  // namespace
}  // namespace vdcore
