// The default-settings reader: the two passes over DefaultFile and CustomFile, the keys read
// as strings, the special rules and the default paper fields.
#include "core/datafile_defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "core/datafile_test_files.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::Write;

// Both passes read these paths on the virtual drive; Read writes them only for a non-empty text.
constexpr const char16_t* kDefault = u"C:\\DRV\\DEF.INI";
constexpr const char16_t* kCustom = u"C:\\DRV\\CUS.INI";

// SetUp zeroes the model and the paper table, so a test starts with no papers and no paper list
// unless it fills them itself.
class ModelDefaultsTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::memset(&model_, 0, sizeof(model_));
    std::memset(&papers_, 0, sizeof(papers_));
  }
  // Both passes, with the files given (an empty text leaves that file missing).
  MODEL_DEFAULTS Read(std::string_view defaultText, std::string_view customText) {
    // An empty text maps to a path that is never written, so that pass reads a missing file and
    // keeps the values it started from.
    const char16_t* defaultFile = defaultText.empty() ? u"C:\\DRV\\NONE1.INI" : Write(kDefault, defaultText);
    const char16_t* customFile = customText.empty() ? u"C:\\DRV\\NONE2.INI" : Write(kCustom, customText);
    MODEL_DEFAULTS defaults;
    // The order matters: the first pass fills every field with its built-in default, and the
    // second pass overlays the CustomFile on the same record.
    ReadModelDefaults(model_, papers_, u"VD Test", defaultFile, &defaults, false);
    ReadModelDefaults(model_, papers_, u"VD Test", customFile, &defaults, true);
    return defaults;
  }
  MODEL_DESCRIPTION model_;
  GLOBAL_PAPER_TABLE papers_;
};

TEST_F(ModelDefaultsTest, CopiesComeFromCustomFileThenDefaultFileThenBuiltIn) {
  struct Case {
    const char* defaultText;
    const char* customText;
    SHORT copies;
  };
  // The second case has a COPIES section in the CustomFile but no UDCopies key, so the
  // DefaultFile's 2 survives; with both files missing the built-in 1 remains.
  const Case kCases[] = {
      {"[COPIES]\nUDCopies=2\n", "[COPIES]\nUDCopies=5\n", 5},
      {"[COPIES]\nUDCopies=2\n", "[COPIES]\nUDfCollate=1\n", 2},
      {"", "", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.defaultText) + "|" + c.customText);
    EXPECT_EQ(Read(c.defaultText, c.customText).wCopies, c.copies);
  }
}

TEST_F(ModelDefaultsTest, MissingFilesGiveTheBuiltInRecord) {
  MODEL_DEFAULTS d = Read("", "");
  EXPECT_EQ(std::u16string(d.szModelName), u"VD Test");
  EXPECT_EQ(d.wOrientation, 1);
  EXPECT_EQ(d.dwSignature, -1);
  EXPECT_EQ(d.dwRegistColor, 0xC0C0C0u);
  EXPECT_EQ(d.dwOverlapWidth, 100);
  EXPECT_EQ(d.wScale, 100);
  EXPECT_EQ(d.wPrintQuality, 1);
  EXPECT_EQ(d.wImageThinOut, -3);
  EXPECT_EQ(d.wPrDensity, -3);
  EXPECT_EQ(d.wDriverExpand, 100);
  EXPECT_EQ(d.wWatermarkFontSize, 72);
  EXPECT_EQ(std::u16string(d.szWatermarkFont), u"Arial");
  EXPECT_EQ(d.lWatermarkWeight, 400);
  EXPECT_EQ(d.wWM_XOffset, 118);
  EXPECT_EQ(d.wMonoTone1, 128);
  EXPECT_EQ(d.wMonoTone2, 128);
  EXPECT_EQ(d.wSourceCover, 7) << "built-in index 0 of the source table";
  EXPECT_EQ(d.wSouceOption, 0) << "65536 kept in 16 bits";
  EXPECT_EQ(d.wSpoolEMF, 1) << "the built-in 0 inverted by the second pass";
}

// UDdwRegistColor, UDBandWidth_BookLet and UDdwColor are read as text, so a 0x prefix is taken as
// hex: 0x0000FF gives 255 and 0x20 gives 32.
TEST_F(ModelDefaultsTest, KeysReadAsStringsTakeHexAndKeepTheEarlierValue) {
  MODEL_DEFAULTS d = Read(
      "[LAYOUTTYPE]\nUDdwRegistColor=0x0000FF\n[ETC]\nUDBandWidth_Nup=120\n"
      "[WATERMARK]\nUDdwColor=255\n",
      "[ETC]\nUDBandWidth_BookLet=0x20\n[WATERMARK]\nUDdwColor=\n");
  EXPECT_EQ(d.dwRegistColor, 255u);
  EXPECT_EQ(d.wBandWidth_Nup, 120);
  EXPECT_EQ(d.wBandWidth_BookLet, 32);
  EXPECT_EQ(d.dwWatermarkColor, 255u) << "an empty later value keeps the earlier one";
}

// In the expected values, 0 is stored only where the last value given is 1; both 0 and 2 in the
// CustomFile store 1.
TEST_F(ModelDefaultsTest, SpoolEmfIsInvertedByTheSecondPass) {
  struct Case {
    std::optional<int> inDefault;
    std::optional<int> inCustom;
    SHORT stored;
  };
  const Case kCases[] = {
      {0, std::nullopt, 1}, {1, std::nullopt, 0}, {0, 1, 0}, {1, 0, 1}, {1, 2, 1}, {std::nullopt, std::nullopt, 1},
  };
  for (const Case& c : kCases) {
    // UDTIFF and UDAdjLine keep the DETAILSETTING section present in each file even when
    // UDSpoolEMF is left out.
    std::string defaultText = "[DETAILSETTING]\nUDTIFF=1\n";
    if (c.inDefault) defaultText += "UDSpoolEMF=" + std::to_string(*c.inDefault) + "\n";
    std::string customText = "[DETAILSETTING]\nUDAdjLine=1\n";
    if (c.inCustom) customText += "UDSpoolEMF=" + std::to_string(*c.inCustom) + "\n";
    SCOPED_TRACE(defaultText + "|" + customText);
    EXPECT_EQ(Read(defaultText, customText).wSpoolEMF, c.stored);
  }
}

// A UDlfItalic of 257 keeps its low byte, 1, and the 40-character face is cut to fit the
// 32-character field with its terminator.
TEST_F(ModelDefaultsTest, SpecialRulesOfSingleKeys) {
  MODEL_DEFAULTS d = Read(
      "[COPIES]\nUDwJobType=2\n[PAPER]\nUDSource_Cover=2\n[WATERMARK]\nUDlfItalic=257\n"
      "UDszFont=\"An Extremely Long Watermark Face Name Of Forty\"\n",
      "[PAPER]\nUDSource_Cover=12\n");
  EXPECT_EQ(d.wJobType, 0) << "a nonzero job type is stored as 0";
  EXPECT_EQ(d.bWatermarkItalic, 1) << "stored as one byte";
  EXPECT_EQ(std::u16string(d.szWatermarkFont), u"An Extremely Long Watermark Fac") << "31 characters";
  EXPECT_EQ(d.wSourceCover, 0) << "index 12 is past the source table";
  // Here the CustomFile has no UDSource_Cover, so the DefaultFile's index 2 stays and maps to code
  // 259, entry 2 of kSources.
  EXPECT_EQ(Read("[PAPER]\nUDSource_Cover=2\n", "[COPIES]\nUDCopies=1\n").wSourceCover, 259);
}

// The papers have no mm sizes, so the sizes come from the dots at 300 dpi in 0.1 mm; letter 2550
// dots gives 6477000 plus 1500, divided by 3000, which is 2159.
TEST_F(ModelDefaultsTest, DefaultPaperSizeIsRoundedFromTheDotsWithOneMoreDotForA4) {
  // Entry 1 stays zeroed; the model's list refers only to entries 0 and 2.
  papers_.count = 3;
  papers_.Papers[0] = PAPER_RECORD{};
  papers_.Papers[0].wPaperCode = 1;  // letter
  papers_.Papers[0].wWidthDots = 2550;
  papers_.Papers[0].wLengthDots = 3300;
  papers_.Papers[2].wPaperCode = 9;  // A4
  papers_.Papers[2].wWidthDots = 2480;
  papers_.Papers[2].wLengthDots = 3507;
  // PaperList maps the model's paper positions to paper table entries, so position 1 is the A4
  // record at entry 2.
  model_.wPaperCount = 2;
  model_.PaperList[0] = 0;
  model_.PaperList[1] = 2;
  struct Case {
    INT order;
    INT code;
    SHORT width;
    SHORT length;
  };
  const Case kCases[] = {
      {1, 9, 2100, 2970},  // without the added dot the length would be 2969
      {0, 1, 2159, 2794},
      {5, 1, 2159, 2794},  // a position past the list takes its first paper
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.order);
    // iPaperOrder is the model's default paper position that the reader resolves through
    // PaperList.
    model_.iPaperOrder = c.order;
    MODEL_DEFAULTS d = Read("", "");
    EXPECT_EQ(d.dwFitPaperSize, c.code);
    EXPECT_EQ(d.wFitPaperWidth, c.width);
    EXPECT_EQ(d.wFitPaperLength, c.length);
  }
}

}  // namespace
}  // namespace vdcore
