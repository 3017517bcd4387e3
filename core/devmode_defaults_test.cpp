// The default DEVMODE built from a model: header and names, the values taken from the model's
// defaults, and the repairs a bad data file needs.
#include "core/devmode_defaults.h"

#include <gtest/gtest.h>

#include <string>

#include "core/devmode_test_model.h"

namespace vdcore {
namespace {

using testmodel::MakeTestModel;
using testmodel::TestModel;

// Fixture for the default record: every test starts from the model that MakeTestModel fills, then
// changes single fields of it before calling Build.
class BuildDefaultTest : public ::testing::Test {
 protected:
  // Refilling model_ before each test keeps one test's changes to the defaults or flags from
  // reaching the next.
  void SetUp() override { MakeTestModel(model_); }

  // Uses the settings-library rule set and the fixture model's view. EXPECT_EQ rather than ASSERT
  // means a FALSE return is reported but the test goes on checking the record.
  DRIVER_DEVMODE Build(const char16_t* printer = u"Office", const char16_t* modelName = u"VD Test Model") {
    DRIVER_DEVMODE dm;
    EXPECT_EQ(BuildDefaultDevmode(&dm, model_.View(), printer, modelName, SettingsLibraryRules()), TRUE);
    return dm;
  }

  TestModel model_;
};

TEST_F(BuildDefaultTest, HeaderNamesAndStamp) {
  // The printer name has more than 31 characters, so only its first 31 may appear in dmDeviceName.
  // The model name is short enough to be kept whole.
  DRIVER_DEVMODE dm = Build(u"A printer name of more than thirty-one characters", u"VD Test Model");
  EXPECT_EQ(dm.dmPublic.dmSpecVersion, 0x0401);
  EXPECT_EQ(dm.dmPublic.dmDriverVersion, 0x0500);
  EXPECT_EQ(dm.dmPublic.dmSize, 220);
  // The public part of 220 bytes plus 1504 bytes of driver extra gives the 1724 bytes the builder
  // fills.
  EXPECT_EQ(dm.dmPublic.dmDriverExtra, 1504);
  EXPECT_EQ(std::u16string(dm.dmPublic.dmDeviceName), u"A printer name of more than thi");
  EXPECT_EQ(std::u16string(dm.dmPrivate.szModelName), u"VD Test Model");
  // The data-file stamp of the test model's view, which must be copied element by element into
  // wDataVersion.
  const SHORT stamp[4] = {3, 2, 4, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dm.dmPrivate.wDataVersion[i], stamp[i]);
  // A null output is the one input for which the builder returns 0.
  EXPECT_FALSE(BuildDefaultDevmode(nullptr, model_.View(), u"x", u"y", SettingsLibraryRules()));
}

TEST_F(BuildDefaultTest, ValuesOfTheBuiltInDefaults) {
  DRIVER_DEVMODE dm = Build();
  const DEVMODEW& d = dm.dmPublic;
  const DEVMODE_PRIVATE& p = dm.dmPrivate;
  // Public part: A4 from tray "automatic", colour, 600 dpi, the duplex unit installed.
  EXPECT_EQ(d.dmFields, static_cast<DWORD>(0x0F03 | DM_COLLATE | DM_DUPLEX | DM_SCALE));
  EXPECT_EQ(d.dmPaperSize, 9);
  EXPECT_EQ(d.dmPaperWidth, 2100);
  EXPECT_EQ(d.dmPaperLength, 2970);
  EXPECT_EQ(d.dmDefaultSource, 7);
  EXPECT_EQ(d.dmPrintQuality, -3);  // "UDPrintQuality" 1 is no DMRES code
  EXPECT_EQ(d.dmColor, DMCOLOR_COLOR);
  EXPECT_EQ(d.dmDuplex, 1);
  EXPECT_EQ(d.dmTTOption, DMTT_DOWNLOAD);
  EXPECT_EQ(d.dmCollate, 0);
  EXPECT_EQ(d.dmScale, 100);
  // Private part.
  EXPECT_EQ(p.dwPageOrder, 0x00010001u);
  EXPECT_EQ(p.dwPosterFlags, 0xFu);
  EXPECT_EQ(p.dwPosterTiles, 2);
  EXPECT_EQ(p.dwFitPaperSize, 9u);
  EXPECT_EQ(p.wCustomWidth, 2100);  // 0 is below the minimum, so the default paper's size
  EXPECT_EQ(p.wCustomLength, 2970);
  EXPECT_EQ(p.wFitPaperWidth, 2100);
  EXPECT_EQ(p.wFitPaperLength, 2970);
  EXPECT_EQ(p.wColorPrint, 1);
  EXPECT_EQ(p.wColorMode, 3);
  EXPECT_EQ(p.wBlackFinish, 0);
  EXPECT_EQ(p.wBlackMode, 1);
  EXPECT_EQ(p.wBlackFinish2, 0);
  EXPECT_EQ(p.wOptions, 0x08);
  EXPECT_EQ(p.dwJobTypeOption, 3u);
  EXPECT_EQ(p.wDetailFlags, 0x0001);
  EXPECT_EQ(p.wLandDirect, 1);
  EXPECT_EQ(p.wPaperFlags, 0x1);  // size check; long-edge feed needs an A3Printer model
  EXPECT_EQ(p.wPrintMode, 0);
  EXPECT_EQ(p.wPrintMode2, 2);
  EXPECT_EQ(p.wFontSubst, 1);
  EXPECT_EQ(p.dwMemoryValue, 2996u);  // 600 dpi with resident fonts
  EXPECT_EQ(p.wMediaType, 0);
  EXPECT_EQ(p.wReserved6, 1);
  EXPECT_EQ(p.wReserved8, 1);
  EXPECT_EQ(p.wMonoTone1, 128);
  EXPECT_EQ(p.wImageOption2, 1);
  EXPECT_EQ(p.wImageThinOut, -3);  // kept as the data file says; the merge repairs it
}

// Table-driven cases: each one names a change to the model and the fields it must alter. Every
// other field goes unchecked in that case.
TEST_F(BuildDefaultTest, ModelDefaultsAndFlagsDecideFields) {
  struct Case {
    const char* name;
    void (*change)(TestModel&);
    void (*expect)(const DRIVER_DEVMODE&);
  };
  const Case kCases[] = {
      {"booklet without the duplex unit becomes normal",
       [](TestModel& m) {
         m.defaults.dwFinishingMode = 1;
         m.defaults.wDuplexUnit = 0;
       },
       [](const DRIVER_DEVMODE& dm) { EXPECT_EQ(dm.dmPrivate.dwFinishingMode, 0); }},
      {"booklet with the unit takes the booklet binding margin",
       [](TestModel& m) {
         m.defaults.dwFinishingMode = 1;
         m.defaults.wBandArea_BookLet = 3;
         m.defaults.wBandWidth_BookLet = 120;
         // The N-up binding width differs from the booklet width, so the expected 120 shows that
         // booklet mode chose the booklet value.
         m.defaults.wBandWidth_Nup = 50;
       },
       [](const DRIVER_DEVMODE& dm) {
         EXPECT_EQ(dm.dmPrivate.dwFinishingMode, 1);
         EXPECT_EQ(dm.dmPrivate.wBandArea, 3);
         EXPECT_EQ(dm.dmPrivate.wBandWidth, 120);
       }},
      {"a model without duplex has no duplex value",
       [](TestModel& m) {
         // With the duplex flag cleared, the default of 2 must not reach dmDuplex, which stays 0.
         m.description.PrinterInfoFlags &= ~kFlagDuplex;
         m.defaults.wDuplex = 2;
       },
       [](const DRIVER_DEVMODE& dm) { EXPECT_EQ(dm.dmPublic.dmDuplex, 0); }},
      {"monochrome model prints black only, mode 0",
       [](TestModel& m) { m.description.PrinterInfoFlags |= kFlagMonochrome; },
       [](const DRIVER_DEVMODE& dm) {
         EXPECT_EQ(dm.dmPrivate.wColorPrint, 0);
         EXPECT_EQ(dm.dmPrivate.wColorMode, 0);
       }},
      {"colour mode default 2 gives a monochrome DEVMODE", [](TestModel& m) { m.defaults.wColorModeDefault = 2; },
       [](const DRIVER_DEVMODE& dm) {
         EXPECT_EQ(dm.dmPublic.dmColor, DMCOLOR_MONOCHROME);
         EXPECT_EQ(dm.dmPrivate.wColorPrint, 0);
       }},
      {"MKK model: black finish 2 gives 4 and the derived fields",
       [](TestModel& m) {
         m.description.PrinterInfoFlags |= kFlagMKK;
         m.defaults.wBlackFinish = 2;
         m.defaults.wAlMatte = 1;
       },
       [](const DRIVER_DEVMODE& dm) {
         EXPECT_EQ(dm.dmPrivate.wBlackFinish, 0x24);
         EXPECT_EQ(dm.dmPrivate.wBlackMode, 0);
         EXPECT_EQ(dm.dmPrivate.wBlackFinish2, 3);
       }},
      {"page orders 2 and 3",
       [](TestModel& m) {
         // Portrait order 2 gives 0x0004 in the low half and landscape order 3 gives 0x0008 in the
         // high half, so 0x00080004.
         m.defaults.dwMultiPort = 2;
         m.defaults.dwMultiLand = 3;
       },
       [](const DRIVER_DEVMODE& dm) { EXPECT_EQ(dm.dmPrivate.dwPageOrder, 0x00080004u); }},
      {"a page order outside 0..3 sets no bit", [](TestModel& m) { m.defaults.dwMultiPort = 4; },
       [](const DRIVER_DEVMODE& dm) { EXPECT_EQ(dm.dmPrivate.dwPageOrder, 0x00010000u); }},
      {"zoom preset 2 is 115 percent", [](TestModel& m) { m.defaults.wExpand = 2; },
       [](const DRIVER_DEVMODE& dm) { EXPECT_EQ(dm.dmPublic.dmScale, 115); }},
      {"zoom preset outside the table means none",
       [](TestModel& m) {
         // Preset 9 lies outside the zoom table, so wExpand becomes -1 and dmScale falls back to
         // the model's wScale of 90.
         m.defaults.wExpand = 9;
         m.defaults.wScale = 90;
       },
       [](const DRIVER_DEVMODE& dm) {
         EXPECT_EQ(dm.dmPrivate.wExpand, -1);
         EXPECT_EQ(dm.dmPublic.dmScale, 90);
       }},
      {"scale field off clears DM_SCALE", [](TestModel& m) { m.defaults.wScaleField = 0; },
       [](const DRIVER_DEVMODE& dm) { EXPECT_EQ(dm.dmPublic.dmFields & DM_SCALE, 0u); }},
      {"300 dpi default without resident fonts",
       [](TestModel& m) {
         // Quality -1 without resident fonts changes the memory value from the 2996 of the
         // built-in defaults to 3336. Both print modes become 1.
         m.defaults.wPrintQuality = -1;
         m.description.PrinterInfoFlags &= ~kFlagResidentFont;
       },
       [](const DRIVER_DEVMODE& dm) {
         EXPECT_EQ(dm.dmPrivate.dwMemoryValue, 3336u);
         EXPECT_EQ(dm.dmPrivate.wPrintMode, 1);
         EXPECT_EQ(dm.dmPrivate.wPrintMode2, 1);
       }},
      {"default source from the paper-type list",
       [](TestModel& m) {
         // With no entry chosen from the source list, the default source comes from the paper-type
         // list, which gives 513 in the test model.
         m.description.iSourceOrder = -1;
         m.description.iPaperTypeOrder = 1;
       },
       [](const DRIVER_DEVMODE& dm) { EXPECT_EQ(dm.dmPublic.dmDefaultSource, 513); }},
      {"bad values of a data file are repaired",
       [](TestModel& m) {
         // Most of these values lie outside their ranges and are expected back at fixed values.
         // wPrDensity 0 is the exception: it stays 0 because it is the model's own default.
         m.defaults.wOrientation = 7;
         m.defaults.wCopies = 0;
         m.defaults.wHbrMode = 9;
         m.defaults.wPrDensity = 0;
         m.defaults.wDizaling = 0x0709;
         m.defaults.wTonerSave = 5;
       },
       [](const DRIVER_DEVMODE& dm) {
         EXPECT_EQ(dm.dmPublic.dmOrientation, 1);
         EXPECT_EQ(dm.dmPublic.dmCopies, 1);
         EXPECT_EQ(dm.dmPrivate.wHbrMode, 1);
         EXPECT_EQ(dm.dmPrivate.wHbrMode2, 1);
         EXPECT_EQ(dm.dmPrivate.wPrDensity, 0);  // the model default, bad as it is
         EXPECT_EQ(dm.dmPrivate.wDizaling, 0xFD01);
         EXPECT_EQ(dm.dmPrivate.wTonerSave, 0);
       }},
      {"an A3Printer model with long-edge feed",
       [](TestModel& m) {
         // An A3Printer model with wIntraySize 1 adds two bits to wPaperFlags on top of the
         // size-check bit, giving 0x7 instead of 0x1.
         m.description.PrinterInfoFlags |= kFlagA3Printer;
         m.defaults.wIntraySize = 1;
       },
       [](const DRIVER_DEVMODE& dm) { EXPECT_EQ(dm.dmPrivate.wPaperFlags, 0x7); }},
  };
  // MakeTestModel runs again for each case so that changes never add up across cases. SCOPED_TRACE
  // labels any failure with the case name.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeTestModel(model_);
    c.change(model_);
    c.expect(Build());
  }
}

TEST_F(BuildDefaultTest, DefaultCustomPaperTakesTheCustomSize) {
  // A model whose default paper is the custom size and whose minimum admits 0 x 0 keeps 0 x 0.
  model_.description.iPaperOrder = testmodel::kCustom;
  DRIVER_DEVMODE dm = Build();
  EXPECT_EQ(dm.dmPublic.dmPaperSize, 256);
  EXPECT_EQ(dm.dmPublic.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH),
            static_cast<DWORD>(DM_PAPERWIDTH | DM_PAPERLENGTH));
  EXPECT_EQ(dm.dmPublic.dmPaperWidth, dm.dmPrivate.wCustomWidth);

  // New portrait free-size limits whose minimum admits 0 x 0. The custom size of 0 then passes the
  // check and is kept, instead of being replaced by the default paper's 2100 x 2970.
  testmodel::SetLimits(model_.limits[kLimitsFreeSizePortrait], 2159, 3556, 0, 0);
  dm = Build();
  EXPECT_EQ(dm.dmPrivate.wCustomWidth, 0);
  EXPECT_EQ(dm.dmPublic.dmPaperWidth, 0);
}

TEST_F(BuildDefaultTest, EmptyModelStillGivesAWholeRecord) {
  // A default-constructed model gives the builder no defaults and no tables. The repairs alone
  // must still produce a full header, portrait orientation, one copy and quality -3, here under
  // the renderer's rules.
  DevmodeModel empty;
  DRIVER_DEVMODE dm;
  ASSERT_EQ(BuildDefaultDevmode(&dm, empty, u"P", u"M", RendererRules()), TRUE);
  EXPECT_EQ(dm.dmPublic.dmSize, 220);
  EXPECT_EQ(dm.dmPublic.dmOrientation, 1);
  EXPECT_EQ(dm.dmPublic.dmCopies, 1);
  EXPECT_EQ(dm.dmPublic.dmPrintQuality, -3);
}

}  // namespace
}  // namespace vdcore
