// The model description reader: two-file lookup orders, flags, lists and their capacities, the
// paper-list choice, and the resolution lookups.
#include "core/datafile_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datafile_global.h"
#include "core/datafile_test_files.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::Write;

constexpr const char16_t* kDefault = u"C:\\DRV\\DEF.INI";
constexpr const char16_t* kCustom = u"C:\\DRV\\CUS.INI";

class ModelDescriptionTest : public vdtesting::PlatformTest {
 protected:
  // Each call rewrites both files with a PRINTERINFO header followed by the given text. This way,
  // a case sees nothing left from the case before.
  MODEL_DESCRIPTION Read(std::string_view defaultInfo, std::string_view customInfo,
                         ModelReadEnvironment environment = {}) {
    Write(kDefault, "[PRINTERINFO]\n" + std::string(defaultInfo));
    Write(kCustom, "[PRINTERINFO]\n" + std::string(customInfo));
    MODEL_DESCRIPTION model;
    ReadModelDescription(u"VD Test", kDefault, kCustom, environment, &model);
    return model;
  }
  // Copies the first `count` entries of a list so that a whole list can be compared in one
  // expectation.
  static std::vector<INT> List(const INT* list, SHORT count) { return std::vector<INT>(list, list + count); }
};

TEST_F(ModelDescriptionTest, MissingFilesGiveTheBuiltInDescription) {
  MODEL_DESCRIPTION model;
  // A DefaultFile path that does not exist and a null CustomFile both count as missing files, so
  // every value comes from the built-in description.
  ReadModelDescription(u"VD Test", u"C:\\NONE\\A.INI", nullptr, {}, &model);
  EXPECT_EQ(std::u16string(model.szModelName), u"VD Test");
  // The built-in flag word 0x806 is ResidentFont | Japan | FontSubstitution.
  EXPECT_EQ(model.PrinterInfoFlags, 0x00000806u);
  EXPECT_EQ(model.iLogoBmpID, 1);
  EXPECT_EQ(model.wPPM, 18);
  EXPECT_EQ(model.wModelID, 32);
  EXPECT_EQ(model.dwDefAvlMemory, 3696);
  EXPECT_EQ(model.wFinisherType, 0x1A1);
  EXPECT_EQ(List(model.SourceList, model.wSourceCount), (std::vector<INT>{7, 4, 1, 259, 258}));
  EXPECT_EQ(List(model.PaperTypeList, model.wPaperTypeCount),
            (std::vector<INT>{512, 517, 513, 516, 518, 519, 515, 514}));
  EXPECT_EQ(List(model.MediaTypeList, model.wMediaTypeCount), (std::vector<INT>{0, 1, 2, 3, 4, 5, 9, 10, 7}));
  // Because the built-in flags carry the Japan bit, the list in use here is the built-in
  // "PaperSize" list.
  EXPECT_EQ(model.wPaperCount, 22);
  EXPECT_EQ(std::vector<SHORT>(model.QualityType, model.QualityType + 4), (std::vector<SHORT>{3, 2, 1, 0}));
}

TEST_F(ModelDescriptionTest, IntegerKeysTakeCustomFileOverDefaultFile) {
  struct Case {
    const char* defaultInfo;
    const char* customInfo;
    SHORT ppm;
  };
  // The four cases cover every combination of the key being present or absent in the two files.
  const Case kCases[] = {
      {"wPPM=23\n", "wPPM=35\n", 35},
      {"wPPM=23\n", "", 23},
      {"", "", 18},
      {"", "wPPM=40\n", 40},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.defaultInfo) + "|" + c.customInfo);
    EXPECT_EQ(Read(c.defaultInfo, c.customInfo).wPPM, c.ppm);
  }
}

TEST_F(ModelDescriptionTest, FlagsTakeCustomFileFirstAndFallBackToTheBuiltInWord) {
  struct Case {
    const char* name;
    const char* defaultInfo;
    const char* customInfo;
    DWORD bit;
    bool set;
  };
  // For flags, any value in CustomFile hides DefaultFile's. So "maybe", which sets nothing, still
  // blocks DefaultFile's Yes, and the bit keeps its built-in state.
  const Case kCases[] = {
      {"yes in lower case sets True1200", "True1200=yes\n", "", kFlagTrue1200, true},
      {"maybe leaves the built-in 0", "True1200=maybe\n", "", kFlagTrue1200, false},
      {"CustomFile no clears what DefaultFile set", "Duplex=Yes\n", "Duplex=No\n", kFlagDuplex, false},
      {"CustomFile maybe does not fall back to DefaultFile", "Duplex=Yes\n", "Duplex=maybe\n", kFlagDuplex, false},
      {"missing ResidentFont keeps the built-in 1", "", "", kFlagResidentFont, true},
      {"no clears a built-in bit", "FontSubstitution=NO\n", "", kFlagFontSubstitution, false},
      {"bit 30", "", "PermanentOverlay=Yes\n", kFlagPermanentOverlay, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ((Read(c.defaultInfo, c.customInfo).PrinterInfoFlags & c.bit) != 0, c.set);
  }
}

TEST_F(ModelDescriptionTest, HeiseFontIsReadOnlyOnAJapaneseSystem) {
  ModelReadEnvironment japanese;
  japanese.japaneseSystem = true;
  // Only the environment differs between the two reads; the files hold the same HeiseFont=Yes.
  EXPECT_EQ(Read("HeiseFont=Yes\n", "", japanese).PrinterInfoFlags & kFlagHeiseFont, kFlagHeiseFont);
  EXPECT_EQ(Read("HeiseFont=Yes\n", "").PrinterInfoFlags & kFlagHeiseFont, 0u);
}

TEST_F(ModelDescriptionTest, PaperListInUseFollowsTheJapanFlagAndTheCountry) {
  const std::string lists =
      "PaperSize=0, 1, 2\nPaperOrder=2\n"
      "PaperSize_inch=5, 6\nPaperOrder_inch=1\n"
      "PaperSize_mm=0, 3, 4, 7\nPaperOrder_mm=3\n";
  struct Case {
    const char* name;
    bool japan;
    INT country;
    std::vector<INT> list;
    INT order;
  };
  // Countries 1, 56 and 502 take the inch list, and 49 takes the millimetre list. With the Japan
  // bit, "PaperSize" wins whatever the country.
  const Case kCases[] = {
      {"United States", false, 1, {5, 6}, 1},
      {"Germany", false, 49, {0, 3, 4, 7}, 3},
      {"Chile", false, 56, {5, 6}, 1},
      {"Guatemala (501..507)", false, 502, {5, 6}, 1},
      {"Japan flag wins over the country", true, 1, {0, 1, 2}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ModelReadEnvironment environment;
    environment.countryCode = c.country;
    // The built-in flag word has the Japan bit: a model for other markets says Japan=No.
    MODEL_DESCRIPTION model = Read(lists + (c.japan ? "" : "Japan=No\n"), "InfoType=3\n", environment);
    EXPECT_EQ(List(model.PaperList, model.wPaperCount), c.list);
    EXPECT_EQ(model.iPaperOrder, c.order);
    EXPECT_EQ(model.wInfoType, 2) << "bit 0 cleared by the choice";
  }
}

TEST_F(ModelDescriptionTest, ListsTakeCustomFileFirstAndStopAtTheirCapacity) {
  std::string seventy;
  // The values run 0..29 and then 0..29 again, seventy in all. This is more than the 64-slot paper
  // list and the 32-slot source list can hold.
  for (int i = 0; i < 70; ++i) seventy += std::to_string(i % 30) + ",";
  MODEL_DESCRIPTION model =
      Read("PaperSize_mm=" + seventy + "\nSource=" + seventy + "\nPaperSize_inch=1,2\nQualityType=5,4,3,2,1,0\n",
           "PaperSize_inch=8,9,10\n");
  EXPECT_EQ(model.wPaperCountMm, 64);
  // CustomFile's inch list replaces DefaultFile's "1,2" as a whole, rather than merging with it.
  EXPECT_EQ(List(model.PaperListInch, model.wPaperCountInch), (std::vector<INT>{8, 9, 10}));
  // Only the first four of the six QualityType values fit, one per DMRES code.
  EXPECT_EQ(std::vector<SHORT>(model.QualityType, model.QualityType + 4), (std::vector<SHORT>{5, 4, 3, 2}));
  // Only 32 sources are read, and of those the indexes past the 8-entry source table are left
  // out: 0..7 of the first 30 and 0, 1 of the next two.
  EXPECT_EQ(model.wSourceCount, 10);
  EXPECT_EQ(model.SourceList[0], 7);
  EXPECT_EQ(model.SourceList[7], 4);
}

TEST_F(ModelDescriptionTest, OtherNamedKeysTakeCustomFileFirst) {
  MODEL_DESCRIPTION model = Read("dwDefAvlMemory=7792\nwFinisherType=PUNCH.234\nQualityType=3,2,1,0\n",
                                 "dwDefAvlMemory=0x100\nQualityType=5,2\n");
  // CustomFile's hexadecimal "0x100" overrides DefaultFile's 7792.
  EXPECT_EQ(model.dwDefAvlMemory, 256);
  // CustomFile has no wFinisherType, so DefaultFile's "PUNCH.234" is parsed.
  EXPECT_EQ(model.wFinisherType, 0x7);
  // Positions the value leaves out are not offered.
  EXPECT_EQ(std::vector<SHORT>(model.QualityType, model.QualityType + 4), (std::vector<SHORT>{5, 2, -1, -1}));
}

TEST_F(ModelDescriptionTest, ResolutionLookupWalksTowardsDraftPastMissingEntries) {
  // QualityType holds one entry per code, in the order high, medium, low, draft. Here medium is
  // -1, meaning not offered.
  MODEL_DESCRIPTION model = Read("QualityType=3,-1,1,0\n", "");
  struct Case {
    const char* name;
    SHORT quality;
    INT dpi;
    DWORD flags;
  };
  // The codes run -4 (high) to -1 (draft). Medium falls through to low's entry 1. Code 7 is not a
  // quality, so the default code -4 (high) is used.
  const Case kCases[] = {
      {"high: entry 3", -4, 600, 0x2},
      {"medium is not offered: low's entry 1", -3, 600, 0},
      {"low: entry 1", -2, 600, 0},
      {"draft: entry 0", -1, 300, 0x10},
      {"another code: the model default (high)", 7, 600, 0x2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolutionForQuality(model, c.quality, -4), c.dpi);
    EXPECT_EQ(VariantFlagsForQuality(model, c.quality, -4, 0), c.flags);
  }
  // With every entry at -1, the walk towards draft finds nothing and the result is 0.
  MODEL_DESCRIPTION none = Read("QualityType=-1,-1,-1,-1\n", "");
  EXPECT_EQ(ResolutionForQuality(none, -4, -3), 0);
  // Medium's entry 99 lies past the resolution table, and the lookup gives 0 instead of walking on
  // to low.
  MODEL_DESCRIPTION bad = Read("QualityType=3,99,1,0\n", "");
  EXPECT_EQ(ResolutionForQuality(bad, -3, -3), 0) << "an entry past the resolution table offers nothing";
}

TEST_F(ModelDescriptionTest, True1200MediumWithTheVariantGivesThe1200LineFlag) {
  // Both models give medium entry 2. Only `true1200` has the True1200 flag set.
  MODEL_DESCRIPTION plain = Read("QualityType=5,2,1,0\n", "");
  MODEL_DESCRIPTION true1200 = Read("QualityType=5,2,1,0\nTrue1200=Yes\n", "");
  // The last argument selects the variant. The 1200-line flag appears only with True1200, the
  // medium code and variant 1. Otherwise the entry's own flags, 0x1, are returned.
  EXPECT_EQ(VariantFlagsForQuality(true1200, -3, -3, 1), kVariant1200Lines);
  EXPECT_EQ(VariantFlagsForQuality(true1200, -3, -3, 0), 0x1u);
  EXPECT_EQ(VariantFlagsForQuality(plain, -3, -3, 1), 0x1u);
  EXPECT_EQ(VariantFlagsForQuality(true1200, -4, -3, 1), 0u) << "only the medium resolution has the variant";
}

}  // namespace
}  // namespace vdcore
