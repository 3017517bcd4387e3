// Merging a caller's DEVMODE: what is taken from it, the repairs, the consistency rules, the
// differences between the two libraries, and inputs of any size and content.
#include "core/devmode_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/devmode_check.h"
#include "core/devmode_defaults.h"
#include "core/devmode_repair.h"
#include "core/devmode_test_model.h"

namespace vdcore {
namespace {

using testcheck::DevmodeRangeFault;
using testmodel::MakeTestModel;
using testmodel::TestModel;

const char16_t kModelName[] = u"VD Test Model";

class MergeTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeTestModel(model_); }

  DRIVER_DEVMODE Fresh(const DevmodeRules& rules, const char16_t* modelName = kModelName) {
    DRIVER_DEVMODE dm;
    EXPECT_EQ(BuildDefaultDevmode(&dm, model_.View(), u"Office", modelName, rules), TRUE);
    return dm;
  }
  DRIVER_DEVMODE Merge(const void* input, size_t bytes, const DevmodeRules& rules = SettingsLibraryRules(),
                       const char16_t* modelName = kModelName) {
    DRIVER_DEVMODE result = Fresh(rules, modelName);
    EXPECT_EQ(MergeDevmode(&result, input, bytes, model_.View(), rules), TRUE);
    return result;
  }
  // A DEVMODE as the driver hands it out: built and merged once.
  DRIVER_DEVMODE Own(const DevmodeRules& rules = SettingsLibraryRules(), const char16_t* modelName = kModelName) {
    DRIVER_DEVMODE dm = Fresh(rules, modelName);
    return Merge(&dm, sizeof(dm), rules, modelName);
  }
  // Our own DEVMODE with one change, merged back.
  template <typename Change>
  DRIVER_DEVMODE MergeOwn(Change change, const DevmodeRules& rules = SettingsLibraryRules()) {
    DRIVER_DEVMODE in = Own(rules);
    change(in);
    return Merge(&in, sizeof(in), rules);
  }
  // A public part only (220 bytes, no private part) with the fields `fields`.
  static DEVMODEW PublicOnly(DWORD fields) {
    DEVMODEW dm;
    std::memset(&dm, 0, sizeof(dm));
    dm.dmSpecVersion = 0x0401;
    dm.dmSize = 220;
    dm.dmFields = fields;
    return dm;
  }

  TestModel model_;
};

// Three inputs that must not pass their private part: a 188-byte record with no private part, our
// own private part under a wrong dmDriverExtra, and one whose model name differs. Each result must
// take copies 5 and TrueType option 1 from the public fields, yet keep a private part equal byte
// for byte to that of a plain Own().
TEST_F(MergeTest, ForeignOrPublicOnlyInputKeepsEveryPrivateDefault) {
  // Built once, before any case, so every case compares against the same private part.
  const DRIVER_DEVMODE reference = Own();
  struct Case {
    const char* name;
    std::vector<BYTE> (*make)(const DRIVER_DEVMODE& own);
  };
  const Case kCases[] = {
      {"188 bytes of an old record, garbage after them",
       [](const DRIVER_DEVMODE&) {
         // The buffer is 1724 bytes long, but only the 188-byte header may count. The 0xAB filler
         // after it must never be read as a private part.
         std::vector<BYTE> bytes(1724, 0xAB);
         DEVMODEW dm = PublicOnly(DM_COPIES | DM_TTOPTION);
         dm.dmSize = 188;
         dm.dmDriverExtra = 0;
         dm.dmCopies = 5;
         dm.dmTTOption = 1;
         std::memcpy(bytes.data(), &dm, 188);
         return bytes;
       }},
      {"our private part with dmDriverExtra 663",
       [](const DRIVER_DEVMODE& own) {
         DRIVER_DEVMODE dm = own;
         dm.dmPublic.dmFields = DM_COPIES | DM_TTOPTION;
         dm.dmPublic.dmCopies = 5;
         dm.dmPublic.dmTTOption = 1;
         // The bytes are our own private part, and only the extra size is wrong. The 200 in
         // wBandWidth_Nup would appear in the result if the part were taken anyway.
         dm.dmPublic.dmDriverExtra = 663;
         dm.dmPrivate.wBandWidth_Nup = 200;
         std::vector<BYTE> bytes(sizeof(dm));
         std::memcpy(bytes.data(), &dm, sizeof(dm));
         return bytes;
       }},
      {"the private part of another model",
       [](const DRIVER_DEVMODE& own) {
         DRIVER_DEVMODE dm = own;
         dm.dmPublic.dmFields = DM_COPIES | DM_TTOPTION;
         dm.dmPublic.dmCopies = 5;
         dm.dmPublic.dmTTOption = 1;
         // One character of the model name is enough to make the private part belong to another
         // model, so it is ignored as a whole.
         dm.dmPrivate.szModelName[12] = u'X';
         dm.dmPrivate.wBandWidth_Nup = 200;
         std::vector<BYTE> bytes(sizeof(dm));
         std::memcpy(bytes.data(), &dm, sizeof(dm));
         return bytes;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> input = c.make(reference);
    DRIVER_DEVMODE result = Merge(input.data(), input.size());
    EXPECT_EQ(result.dmPublic.dmCopies, 5);
    EXPECT_EQ(result.dmPublic.dmTTOption, 1);
    EXPECT_EQ(std::memcmp(&result.dmPrivate, &reference.dmPrivate, sizeof(DEVMODE_PRIVATE)), 0);
  }
}

// The merge reads a public field only when its bit is set in dmFields, then clamps it or replaces
// it. The copies cases show a range of 1 to 999, and the case without DM_COPIES keeps the default
// of 1 although the field holds 40.
TEST_F(MergeTest, PublicFieldsNamedByDmFields) {
  struct Case {
    const char* name;
    DWORD fields;
    void (*set)(DEVMODEW&);
    void (*expect)(const DRIVER_DEVMODE&);
  };
  const Case kCases[] = {
      {"copies 0 gives 1", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 0; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmCopies, 1); }},
      {"copies 1000 gives 999", DM_COPIES, [](DEVMODEW& d) { d.dmCopies = 1000; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmCopies, 999); }},
      {"copies without DM_COPIES are not read", 0, [](DEVMODEW& d) { d.dmCopies = 40; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmCopies, 1); }},
      {"orientation 3 gives portrait", DM_ORIENTATION, [](DEVMODEW& d) { d.dmOrientation = 3; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmOrientation, 1); }},
      {"quality -4 is kept", DM_PRINTQUALITY, [](DEVMODEW& d) { d.dmPrintQuality = -4; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -4); }},
      {"quality 600 (dpi) gives the model default", DM_PRINTQUALITY, [](DEVMODEW& d) { d.dmPrintQuality = 600; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -3); }},
      {"TrueType option 0 gives download", DM_TTOPTION, [](DEVMODEW& d) { d.dmTTOption = 0; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmTTOption, 2); }},
      {"monochrome turns colour printing off", DM_COLOR, [](DEVMODEW& d) { d.dmColor = 1; },
       [](const DRIVER_DEVMODE& r) {
         // Monochrome in the public part also switches off the private colour print and colour
         // mode, so the two parts cannot disagree.
         EXPECT_EQ(r.dmPublic.dmColor, 1);
         EXPECT_EQ(r.dmPrivate.wColorPrint, 0);
         EXPECT_EQ(r.dmPrivate.wColorMode, 0);
       }},
      {"colour 3 is no colour value", DM_COLOR, [](DEVMODEW& d) { d.dmColor = 3; },
       [](const DRIVER_DEVMODE& r) {
         // Only 1 and 2 are colour values. Here 3 falls back to 2, and the private colour print
         // stays on to match.
         EXPECT_EQ(r.dmPublic.dmColor, 2);
         EXPECT_EQ(r.dmPrivate.wColorPrint, 1);
       }},
      {"collate asked for", DM_COLLATE, [](DEVMODEW& d) { d.dmCollate = 1; },
       [](const DRIVER_DEVMODE& r) {
         // The public collate setting is copied into its private twin wCollate.
         EXPECT_EQ(r.dmPublic.dmCollate, 1);
         EXPECT_EQ(r.dmPrivate.wCollate, 1);
       }},
      {"source 4 becomes the front feeder", DM_DEFAULTSOURCE, [](DEVMODEW& d) { d.dmDefaultSource = 4; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmDefaultSource, 257); }},
      {"source 262 is not offered", DM_DEFAULTSOURCE, [](DEVMODEW& d) { d.dmDefaultSource = 262; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmDefaultSource, 7); }},
      {"a paper type is a source", DM_DEFAULTSOURCE, [](DEVMODEW& d) { d.dmDefaultSource = 513; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmDefaultSource, 513); }},
      {"duplex 3 with the unit installed", DM_DUPLEX, [](DEVMODEW& d) { d.dmDuplex = 3; },
       [](const DRIVER_DEVMODE& r) {
         // With the duplex unit in the default options, duplex 3 is kept and DM_DUPLEX stays set.
         // The two-sided test below clears wOptions to show the opposite.
         EXPECT_EQ(r.dmPublic.dmDuplex, 3);
         EXPECT_NE(r.dmPublic.dmFields & DM_DUPLEX, 0u);
       }},
      {"duplex 9 gives simplex", DM_DUPLEX, [](DEVMODEW& d) { d.dmDuplex = 9; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmDuplex, 1); }},
      {"an unlisted paper gives the default paper", DM_PAPERSIZE, [](DEVMODEW& d) { d.dmPaperSize = 70; },
       [](const DRIVER_DEVMODE& r) {
         // Paper 70 is not in the model's list, so paper 9 (A4) takes its place, and the length is
         // taken from A4 (2970 tenths of a millimetre) as well.
         EXPECT_EQ(r.dmPublic.dmPaperSize, 9);
         EXPECT_EQ(r.dmPublic.dmPaperLength, 2970);
       }},
      {"Letter takes its size from the paper record", DM_PAPERSIZE, [](DEVMODEW& d) { d.dmPaperSize = 1; },
       [](const DRIVER_DEVMODE& r) {
         // A listed paper gets its width and length from the paper record. The custom-size bits
         // are cleared, because a listed paper has no free size.
         EXPECT_EQ(r.dmPublic.dmPaperWidth, 2159);
         EXPECT_EQ(r.dmPublic.dmPaperLength, 2794);
         EXPECT_EQ(r.dmPublic.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), 0u);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a zeroed header that names only its own field.
    DEVMODEW in = PublicOnly(c.fields);
    // Values a caller leaves at zero that the merge reads anyway.
    in.dmDuplex = 1;
    c.set(in);
    c.expect(Merge(&in, sizeof(in)));
  }
}

// The scale is clamped to 25..400, and 0 becomes 100. The private zoom preset wExpand follows the
// value: 141 gives 1, 70 gives 5, 0 gives 0, and 120 or any clamped value gives 6.
TEST_F(MergeTest, ScaleSetsTheZoomPreset) {
  struct Case {
    SHORT scale;
    SHORT expectScale;
    SHORT expectExpand;
  };
  const Case kCases[] = {{141, 141, 1}, {120, 120, 6}, {70, 70, 5}, {0, 100, 0}, {10, 25, 6}, {900, 400, 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.scale);
    DEVMODEW in = PublicOnly(DM_SCALE);
    in.dmDuplex = 1;
    in.dmScale = c.scale;
    DRIVER_DEVMODE r = Merge(&in, sizeof(in));
    EXPECT_EQ(r.dmPublic.dmScale, c.expectScale);
    EXPECT_EQ(r.dmPrivate.wExpand, c.expectExpand);
  }
}

// A custom size (paper 256) is kept only within the model's limits; otherwise both sizes fall back
// to 2100 x 2970. The private custom size keeps the short side first. For example, 2000 x 1500
// stays in the public fields but is stored privately as 1500 x 2000.
TEST_F(MergeTest, CustomSizeMustLieWithinTheModelsLimits) {
  struct Case {
    const char* name;
    SHORT width, length;
    bool finisher;
    SHORT expectWidth, expectLength, expectCustomWidth, expectCustomLength;
  };
  const Case kCases[] = {
      {"50 x 50 mm is below the minimum", 500, 500, false, 2100, 2970, 2100, 2970},
      {"within the limits", 1500, 2000, false, 1500, 2000, 1500, 2000},
      {"wider than long: short side first", 2000, 1500, false, 2000, 1500, 1500, 2000},
      {"longer than the free-size limit", 2000, 5000, false, 2100, 2970, 2100, 2970},
      {"the finisher's limits of an A3 model admit it", 2800, 5000, true, 2800, 5000, 2800, 5000},
  };
  // Set once for all cases. The case "the finisher's limits of an A3 model" relies on it: 2800 x
  // 5000 is admitted only when the model is A3 and the finisher bit is set.
  model_.description.PrinterInfoFlags |= kFlagA3Printer;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE r = MergeOwn([&](DRIVER_DEVMODE& in) {
      in.dmPublic.dmPaperSize = 256;
      in.dmPublic.dmPaperWidth = c.width;
      in.dmPublic.dmPaperLength = c.length;
      in.dmPublic.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      // The two values differ only in bit 0x01, which is the finisher case of the table. Bit 0x08
      // is present in both.
      in.dmPrivate.wOptions = static_cast<WORD>(c.finisher ? 0x09 : 0x08);
    });
    EXPECT_EQ(r.dmPublic.dmPaperSize, 256);
    EXPECT_EQ(r.dmPublic.dmPaperWidth, c.expectWidth);
    EXPECT_EQ(r.dmPublic.dmPaperLength, c.expectLength);
    EXPECT_EQ(r.dmPrivate.wCustomWidth, c.expectCustomWidth);
    EXPECT_EQ(r.dmPrivate.wCustomLength, c.expectCustomLength);
    // At least one of the two custom-size bits must stay set, even when the size itself was
    // replaced.
    EXPECT_EQ((r.dmPublic.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) != 0, true);
    // The finisher choice is recorded in the model for every user of the record.
    EXPECT_EQ((model_.description.wFinisherType & kFinisherChoiceBit) != 0, c.finisher);
  }
}

// Booklet mode (dwFinishingMode 1) needs a paper with two sides. For example, A5 with no
// fit-to-page comes out as fit-to-page (0x1) onto A4 (9). Bit 0x10 is dropped in each case: 0x11
// and 0x10 both end as 0x1.
TEST_F(MergeTest, BookletPrintsOnAPaperThatHasTwoSides) {
  struct Case {
    const char* name;
    SHORT paper;
    DWORD fitFlags;
    DWORD fitPaper;
    DWORD expectFitFlags;
    DWORD expectFitPaper;
  };
  const Case kCases[] = {
      {"A5 has no second side: fit-to-page on A4", 11, 0x0, 9, 0x1, 9},
      {"fit-to-page onto A5 becomes A4", 9, 0x11, 11, 0x1, 9},
      {"A5 with fit-to-page onto A5", 11, 0x10, 11, 0x1, 9},
      {"A4 prints on both sides", 9, 0x0, 9, 0x0, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE r = MergeOwn([&](DRIVER_DEVMODE& in) {
      in.dmPrivate.dwFinishingMode = 1;
      in.dmPublic.dmPaperSize = c.paper;
      in.dmPublic.dmDuplex = 2;
      in.dmPrivate.dwFitPageFlags = c.fitFlags;
      in.dmPrivate.dwFitPaperSize = c.fitPaper;
    });
    EXPECT_EQ(r.dmPrivate.dwFitPageFlags, c.expectFitFlags);
    EXPECT_EQ(r.dmPrivate.dwFitPaperSize, c.expectFitPaper);
    EXPECT_EQ(r.dmPublic.dmDuplex, 2);  // no duplex test in booklet mode
  }
}

// The paper that decides two-sided printing is the fit-to-page target when bit 0x1 is set, and
// dmPaperSize otherwise. A5 gives simplex in both roles, while A5 fitted onto A4 stays two-sided.
// User paper 300 as the target counts as the custom size, which allows it.
TEST_F(MergeTest, TwoSidedPrintingNeedsAPaperThatHasTwoSides) {
  struct Case {
    const char* name;
    SHORT paper;
    DWORD fitFlags;
    DWORD fitPaper;
    SHORT expectDuplex;
  };
  const Case kCases[] = {
      {"A4", 9, 0, 9, 2},
      {"A5", 11, 0, 11, 1},
      {"A4 fitted onto A5", 9, 1, 11, 1},
      {"A5 fitted onto A4", 11, 1, 9, 2},
      {"a user paper counts as the custom size", 9, 1, 300, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE r = MergeOwn([&](DRIVER_DEVMODE& in) {
      in.dmPublic.dmPaperSize = c.paper;
      in.dmPublic.dmDuplex = 2;
      in.dmPrivate.dwFitPageFlags = c.fitFlags;
      in.dmPrivate.dwFitPaperSize = c.fitPaper;
    });
    EXPECT_EQ(r.dmPublic.dmDuplex, c.expectDuplex);
  }
  // Without the duplex unit there is no two-sided printing at all.
  DRIVER_DEVMODE r = MergeOwn([](DRIVER_DEVMODE& in) {
    in.dmPublic.dmDuplex = 2;
    // With no installed options there is no duplex unit. The result is simplex, and DM_DUPLEX is
    // cleared from dmFields as well.
    in.dmPrivate.wOptions = 0;
  });
  EXPECT_EQ(r.dmPublic.dmDuplex, 1);
  EXPECT_EQ(r.dmPublic.dmFields & DM_DUPLEX, 0u);
}

// Each row gives paper, source, bin, media and options plus finishing, then the expected source,
// bin, media and finishing. A bin, a medium or a finishing that the paper, source or bin cannot
// take is replaced. For example, bin 17 on A5 becomes 0 with the finisher and 1 without it, thick
// media 0x11 from tray 1 becomes 0x00, and stapling into bin 0 loses its finishing.
TEST_F(MergeTest, OutputBinSourceMediaAndFinishingFollowThePaper) {
  struct Case {
    const char* name;
    SHORT paper, source, bin;
    WORD media, options;
    DWORD finishing;
    SHORT expectSource, expectBin;
    WORD expectMedia;
    DWORD expectFinishing;
  };
  const Case kCases[] = {
      {"bin 17 on A5 with a finisher", 11, 7, 17, 0x00, 0x09, 0, 7, 0, 0x00, 0},
      {"bin 17 on A5 without one", 11, 7, 17, 0x00, 0x08, 0, 7, 1, 0x00, 0},
      {"bin 18 on A5 with a finisher", 11, 7, 18, 0x00, 0x09, 0, 7, 17, 0x00, 0},
      {"bin 17 on A4", 9, 7, 17, 0x00, 0x08, 0, 7, 17, 0x00, 0},
      {"thick media from tray 1 falls back to plain", 9, 1, 1, 0x11, 0x08, 0, 1, 1, 0x00, 0},
      {"thick media from the front feeder", 9, 257, 1, 0x11, 0x08, 0, 257, 1, 0x11, 0},
      {"thick media cannot go to bin 0", 9, 257, 0, 0x11, 0x08, 0, 257, 1, 0x11, 0},
      {"stapling into bin 17", 9, 7, 17, 0x00, 0x08, 0x10000, 7, 17, 0x00, 0x10000},
      {"stapling into bin 0 is not possible", 9, 7, 0, 0x00, 0x08, 0x10000, 7, 0, 0x00, 0},
      {"punching into bin 18", 9, 7, 18, 0x00, 0x08, 0x100001, 7, 18, 0x00, 0x100001},
      {"no bin-18 capability for this finishing", 9, 7, 18, 0x00, 0x08, 0x20000, 7, 18, 0x00, 0},
      {"finishing the paper cannot have", 1, 7, 17, 0x00, 0x08, 0x200000, 7, 17, 0x00, 0},
  };
  // Clearing the bit affects only this test's fresh model, so the last row's Letter can no longer
  // have finishing 0x200000 and loses it.
  model_.paperCapabilities[testmodel::kLetter] &= ~0x4000000u;  // Letter: no 0x200000 finishing
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE r = MergeOwn([&](DRIVER_DEVMODE& in) {
      in.dmPublic.dmPaperSize = c.paper;
      in.dmPublic.dmDefaultSource = c.source;
      in.dmPrivate.wOutputBin = c.bin;
      in.dmPrivate.wMediaType = c.media;
      in.dmPrivate.wOptions = c.options;
      in.dmPrivate.dwFinishing = c.finishing;
    });
    EXPECT_EQ(r.dmPublic.dmDefaultSource, c.expectSource);
    EXPECT_EQ(r.dmPrivate.wOutputBin, c.expectBin);
    EXPECT_EQ(r.dmPrivate.wMediaType, c.expectMedia);
    EXPECT_EQ(r.dmPrivate.dwFinishing, c.expectFinishing);
  }
}

// A source that the paper's capabilities exclude is replaced by the front feeder 257, and not by
// the model's default source 7.
TEST_F(MergeTest, SourceThePaperCannotUseBecomesTheFrontFeeder) {
  model_.paperCapabilities[testmodel::kA5] &= ~0x02u;  // A5 not from tray 2 (259)
  DRIVER_DEVMODE r = MergeOwn([](DRIVER_DEVMODE& in) {
    in.dmPublic.dmPaperSize = 11;
    in.dmPublic.dmDefaultSource = 259;
  });
  EXPECT_EQ(r.dmPublic.dmDefaultSource, 257);
}

// With the front feeder as source, bit 0x2 of wPaperFlags follows the output: it is set for bin 18
// or finishing 0x10000 and cleared for 0x20000. When there is nothing to finish it is left as it
// came in. Bit 0x1 is never touched.
TEST_F(MergeTest, LongEdgeFeedFollowsFinishingFromTheFeeder) {
  struct Case {
    const char* name;
    SHORT bin;
    DWORD finishing;
    WORD flagsIn, flagsOut;
  };
  const Case kCases[] = {
      {"bin 18 gains long-edge feed", 18, 0, 0x1, 0x3},
      {"stapling 0x10000 gains it", 17, 0x10000, 0x1, 0x3},
      {"stapling 0x20000 loses it", 17, 0x20000, 0x3, 0x1},
      {"nothing to finish keeps it", 1, 0, 0x3, 0x3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE r = MergeOwn([&](DRIVER_DEVMODE& in) {
      in.dmPublic.dmDefaultSource = 257;
      in.dmPrivate.wOutputBin = c.bin;
      in.dmPrivate.dwFinishing = c.finishing;
      in.dmPrivate.wPaperFlags = c.flagsIn;
    });
    EXPECT_EQ(r.dmPrivate.wPaperFlags, c.flagsOut);
  }
}

// Each case puts one private field out of its range in our own record. It checks the replacement,
// and checks that the range check then finds nothing. The replacement is either a fixed value or a
// value derived from another field, never simply the old default.
TEST_F(MergeTest, OutOfRangeFieldsTakeTheirReplacement) {
  struct Case {
    const char* name;
    void (*change)(DRIVER_DEVMODE&);
    void (*expect)(const DRIVER_DEVMODE&);
  };
  const Case kCases[] = {
      {"wBandWidth_Nup 500", [](DRIVER_DEVMODE& d) { d.dmPrivate.wBandWidth_Nup = 500; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wBandWidth_Nup, 0); }},
      {"page order with two landscape bits is kept", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPageOrder = 0x00030001; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.dwPageOrder, 0x00030001u); }},
      {"page order bit 20", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPageOrder = 0x00100001; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.dwPageOrder, 0x00020001u); }},
      {"mono tone 300", [](DRIVER_DEVMODE& d) { d.dmPrivate.wMonoTone1 = 300; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wMonoTone1, 128); }},
      {"dithering bytes 6 and 4", [](DRIVER_DEVMODE& d) { d.dmPrivate.wDizaling = 0x0604; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wDizaling, 0xFD01); }},
      {"dithering 0xFE03 is kept", [](DRIVER_DEVMODE& d) { d.dmPrivate.wDizaling = 0xFE03; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wDizaling, 0xFE03); }},
      {"page border 9",
       [](DRIVER_DEVMODE& d) {
         // Page border 9 is out of range and becomes 1. The separate wPageBorder, already 1, is
         // kept as it is.
         d.dmPrivate.dwPageBorder = 9;
         d.dmPrivate.wPageBorder = 1;
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPrivate.dwPageBorder, 1);
         EXPECT_EQ(r.dmPrivate.wPageBorder, 1);
       }},
      {"N-up choice 9 and stale geometry",
       [](DRIVER_DEVMODE& d) {
         // The N-up choice 9 is out of range and becomes 0. The page count is then derived from
         // that choice (1 page), so the stale 9 in dwNupPages does not survive.
         d.dmPrivate.dwMultiPage = 9;
         d.dmPrivate.dwNupPages = 9;
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPrivate.dwMultiPage, 0);
         EXPECT_EQ(r.dmPrivate.dwNupPages, 1);
       }},
      {"N-up geometry follows the choice", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwMultiPage = 5; },
       [](const DRIVER_DEVMODE& r) {
         // The geometry is not read from the input. Choice 5 alone yields 9 pages in 3 columns by
         // 3 rows.
         EXPECT_EQ(r.dmPrivate.dwNupPages, 9);
         EXPECT_EQ(r.dmPrivate.dwNupColumns, 3);
         EXPECT_EQ(r.dmPrivate.dwNupRows, 3);
       }},
      {"poster size 7",
       [](DRIVER_DEVMODE& d) {
         // Enlarge 7 becomes 0, and the tile count is derived from 0 as 2, ignoring the 9 given.
         // The next case shows that enlarge 3 derives -1, a custom grid.
         d.dmPrivate.dwEnlarge = 7;
         d.dmPrivate.dwPosterTiles = 9;
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPrivate.dwEnlarge, 0);
         EXPECT_EQ(r.dmPrivate.dwPosterTiles, 2);
       }},
      {"custom poster grid", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwEnlarge = 3; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.dwPosterTiles, -1); }},
      {"poster flag bit 8", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x100; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.dwPosterFlags, 0x8000000Fu); }},
      {"watermark flags 0x4",
       [](DRIVER_DEVMODE& d) {
         // Watermark flag 0x4 is not accepted. Both the flags and the setting name are cleared, so
         // no name is left behind without its flag.
         d.dmPrivate.wSettingFlags = 0x4;
         d.dmPrivate.szSettingName[0] = u'W';
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPrivate.wSettingFlags, 0);
         EXPECT_EQ(r.dmPrivate.szSettingName[0], 0);
       }},
      {"colour mode 9", [](DRIVER_DEVMODE& d) { d.dmPrivate.wColorMode = 9; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wColorMode, 3); }},
      {"portrait direction 5 takes the ReversePortrait flag", [](DRIVER_DEVMODE& d) { d.dmPrivate.wPortDirect = 5; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wPortDirect, 0); }},
      {"font substitution 3 takes the model's flag", [](DRIVER_DEVMODE& d) { d.dmPrivate.wFontSubst = 3; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wFontSubst, 1); }},
      {"resolution option at 600 dpi", [](DRIVER_DEVMODE& d) { d.dmPrivate.wResOption = 1; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wResOption, 0); }},
      {"resolution option at 300 dpi is kept",
       [](DRIVER_DEVMODE& d) {
         // Resolution option 1 survives only together with print quality -1. The case before it,
         // at the default quality, resets it to 0.
         d.dmPrivate.wResOption = 1;
         d.dmPublic.dmPrintQuality = -1;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wResOption, 1); }},
      {"detail flag 0x0004", [](DRIVER_DEVMODE& d) { d.dmPrivate.wDetailFlags = 0x0005; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wDetailFlags, 0x8018); }},
      {"black finish 0x08 on a model without MKK", [](DRIVER_DEVMODE& d) { d.dmPrivate.wBlackFinish = 0x08; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wBlackFinish, 0); }},
      {"image thinning -3 from the data file", [](DRIVER_DEVMODE& d) { d.dmPrivate.wImageThinOut = -3; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wImageThinOut, 100); }},
      {"registration colour with a top byte", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwRegistColor = 0xFF123456; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.dwRegistColor, 0x123456u); }},
      {"media nibble 14",
       [](DRIVER_DEVMODE& d) {
         // Only the high nibble 14 is out of range, and it is dropped to leave 0x02. The front
         // feeder is chosen as source, so no media rule tied to the source interferes.
         d.dmPrivate.wMediaType = 0xE2;
         d.dmPublic.dmDefaultSource = 257;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wMediaType, 0x02); }},
      {"image option 5 bytes 2 and 5", [](DRIVER_DEVMODE& d) { d.dmPrivate.wImageOption5 = 0x0205; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wImageOption5, 0x0001); }},
      {"job type option 9", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwJobTypeOption = 9; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.dwJobTypeOption, 1u); }},
      {"user-defined paper flag on a model listing paper 264", [](DRIVER_DEVMODE& d) { d.dmPrivate.wUserDefPaper = 1; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wUserDefPaper, 1); }},
      {"print density 0", [](DRIVER_DEVMODE& d) { d.dmPrivate.wPrDensity = 0; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wPrDensity, -3); }},
      {"layout mode 5 and fit flag 0x4",
       [](DRIVER_DEVMODE& d) {
         // Layout mode 5 becomes 0, and with it the whole fit flag value 0x5 becomes 0, not only
         // its 0x4 bit.
         d.dmPrivate.dwFinishingMode = 5;
         d.dmPrivate.dwFitPageFlags = 0x5;
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPrivate.dwFinishingMode, 0);
         EXPECT_EQ(r.dmPrivate.dwFitPageFlags, 0u);
       }},
      {"installed options 0xFF", [](DRIVER_DEVMODE& d) { d.dmPrivate.wOptions = 0xFF; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wOptions, 0x2B); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE r = MergeOwn(c.change);
    c.expect(r);
    // An empty string from DevmodeRangeFault means every field of the record lies within its
    // range.
    EXPECT_EQ(DevmodeRangeFault(r), "");
  }
}

// DeriveBlackFinish works on a bare private part and derives three fields from wBlackFinish,
// wColorMode and wHalftone. For example, 0x004 in colour mode 3 yields black mode 0 and
// wBlackFinish2 3. The 0x000 rows keep whatever black mode came in, 0 or 1.
TEST(BlackFinishTest, DerivedFieldsFollowTheFinishChoice) {
  struct Case {
    WORD finish;
    SHORT colorMode, halftone, blackModeBefore;
    SHORT resVariant, blackMode, blackFinish2;
  };
  const Case kCases[] = {
      {0x001, 3, 0, 0, 0, 1, 1}, {0x004, 3, 0, 1, 0, 0, 3},
      {0x101, 3, 0, 0, 1, 1, 0},  // raster operation: low nibble 1 counts as 2
      {0x001, 0, 2, 0, 1, 1, 0},  // monochrome mode with halftone 2 adds 0x100
      {0x012, 3, 0, 0, 0, 2, 0}, {0x024, 3, 0, 1, 0, 0, 3},
      {0x000, 3, 0, 0, 0, 0, 0},  // no choice leaves the black mode as it was
      {0x000, 3, 0, 1, 0, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.finish);
    // Value-initialised, so every field the case does not set is zero for the derivation.
    DEVMODE_PRIVATE p{};
    p.wBlackFinish = c.finish;
    p.wColorMode = c.colorMode;
    p.wHalftone = c.halftone;
    p.wBlackMode = c.blackModeBefore;
    DeriveBlackFinish(p);
    EXPECT_EQ(p.wResVariant, c.resVariant);
    EXPECT_EQ(p.wBlackMode, c.blackMode);
    EXPECT_EQ(p.wBlackFinish2, c.blackFinish2);
    EXPECT_EQ(p.wBlackFinish, c.finish);  // the stored choice itself is not changed
  }
}

// NupLayout maps the N-up choice, the page order and the orientation to one arrangement number.
// For example, choice 1 with order low bits 0x4 or 0x8 in portrait gives 4, but gives 1 with 0x2.
// Choice 0 gives 0.
TEST(NupLayoutTest, ArrangementFromPagesAndOrder) {
  struct Case {
    INT multiPage;
    DWORD order;
    SHORT orientation;
    SHORT layout;
  };
  const Case kCases[] = {
      {0, 0x00010002, 1, 0}, {1, 0x00010004, 1, 4}, {1, 0x00010008, 1, 4}, {1, 0x00010002, 1, 1}, {1, 0x00040004, 2, 1},
      {2, 0x00010002, 1, 3}, {3, 0x00040001, 2, 5}, {6, 0x00010008, 1, 6}, {4, 0x00010001, 1, 2},
  };
  for (const Case& c : kCases) {
    // The order is printed in hex so that its bit groups can be read in a failing trace.
    SCOPED_TRACE(testing::Message() << c.multiPage << " " << std::hex << c.order << " " << c.orientation);
    EXPECT_EQ(NupLayout(c.multiPage, c.order, c.orientation), c.layout);
  }
}

// In poster mode (dwFinishingMode 2), bit 0x2 of dwPosterFlags is the portrait result. Without bit
// 0x1 the given direction is kept whatever the orientation. With 0x1, the direction giving the
// larger scale wins: portrait A4 on 3 x 1 stays portrait, while on 1 x 3 it turns to landscape.
TEST_F(MergeTest, PosterTilesTurnToTheLargerScale) {
  struct Case {
    const char* name;
    DWORD flags;
    SHORT orientation;
    INT columns, rows;
    bool portrait;
  };
  const Case kCases[] = {
      {"fixed portrait", 0x2, 2, 2, 2, true},
      {"fixed landscape", 0x0, 1, 2, 2, false},
      {"automatic, portrait A4 on 2 x 2", 0x1, 1, 2, 2, true},
      {"automatic, landscape A4 on 2 x 2", 0x3, 2, 2, 2, false},
      {"automatic, portrait A4 on 3 x 1", 0x1, 1, 3, 1, true},
      {"automatic, portrait A4 on 1 x 3", 0x3, 1, 1, 3, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE r = MergeOwn([&](DRIVER_DEVMODE& in) {
      in.dmPrivate.dwFinishingMode = 2;
      in.dmPrivate.dwPosterFlags = c.flags;
      in.dmPublic.dmOrientation = c.orientation;
      in.dmPrivate.dwPosterColumns = c.columns;
      in.dmPrivate.dwPosterRows = c.rows;
      // Zero overlap keeps the overlap out of the scale comparison, so only the grid and the page
      // decide.
      in.dmPrivate.dwOverlapWidth = 0;
    });
    EXPECT_EQ((r.dmPrivate.dwPosterFlags & 0x2) != 0, c.portrait);
  }
  // A custom page without area has no scale: the rule answers without dividing by it.
  DRIVER_DEVMODE dm = Own();
  dm.dmPublic.dmPaperSize = 256;
  dm.dmPublic.dmPaperWidth = 0;
  dm.dmPrivate.dwPosterFlags = 0x1;
  EXPECT_TRUE(PosterDirectionIsPortrait(dm, ModelFacts(model_.View())));
}

// User-defined papers of a settings-library table: 300 (narrow), 301 (wide), 302 (too large).
bool LookUpUserPaper(void*, SHORT code, UserPaper* out) {
  // Codes not in the table return false. The settings library then treats the paper as unknown: in
  // the case below, 303 becomes A4 (9) under the settings rules.
  switch (code) {
    case 300:
      *out = {1800, 2500, false};
      return true;
    case 301:
      *out = {2000, 1500, true};
      return true;
    case 302:
      *out = {5000, 9000, false};
      return true;
    default:
      return false;
  }
}

// Each case is merged once with the settings library's rules and once with the renderer's. Where
// they differ: only the settings library takes user paper sizes from its table (1800 x 2500 over
// the record's 1700 x 2400). Only the renderer forces fit-to-page for A3, drops duplex in poster
// mode and clears manual colour tones. The renderer also lowers 1200 dpi to -3 for pages too long
// at that resolution.
TEST_F(MergeTest, TheTwoLibrariesDifferWhereTheirRulesSay) {
  struct Case {
    const char* name;
    void (*change)(DRIVER_DEVMODE&);
    void (*settings)(const DRIVER_DEVMODE&);
    void (*renderer)(const DRIVER_DEVMODE&);
  };
  const Case kCases[] = {
      {"user paper 300",
       [](DRIVER_DEVMODE& d) {
         d.dmPublic.dmPaperSize = 300;
         d.dmPublic.dmPaperWidth = 1700;
         d.dmPublic.dmPaperLength = 2400;
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPublic.dmPaperSize, 300);
         EXPECT_EQ(r.dmPublic.dmPaperWidth, 1800);
         EXPECT_EQ(r.dmPrivate.wCustomLength, 2500);
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPublic.dmPaperSize, 300);
         EXPECT_EQ(r.dmPublic.dmPaperWidth, 1700);
         EXPECT_EQ(r.dmPrivate.wCustomLength, 2400);
       }},
      {"user paper 303 is in no table",
       [](DRIVER_DEVMODE& d) {
         d.dmPublic.dmPaperSize = 303;
         d.dmPublic.dmPaperWidth = 1700;
         d.dmPublic.dmPaperLength = 2400;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPaperSize, 9); },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPaperSize, 303); }},
      {"user paper 302 is larger than the model prints",
       [](DRIVER_DEVMODE& d) {
         d.dmPublic.dmPaperSize = 302;
         d.dmPublic.dmPaperWidth = 5000;
         d.dmPublic.dmPaperLength = 9000;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPaperSize, 9); },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPaperSize, 9); }},
      {"a wide user paper counts as paper 264",
       [](DRIVER_DEVMODE& d) {
         d.dmPublic.dmPaperSize = 301;
         d.dmPublic.dmPaperWidth = 2000;
         d.dmPublic.dmPaperLength = 1500;
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPublic.dmPaperSize, 301);
         EXPECT_EQ(r.dmPrivate.wUserDefPaper, 1);
       },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPublic.dmPaperSize, 301);
         EXPECT_EQ(r.dmPrivate.wUserDefPaper, 0);
       }},
      {"A3 needs fit-to-page", [](DRIVER_DEVMODE& d) { d.dmPublic.dmPaperSize = 8; },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.dwFitPageFlags & 0x1, 0u); },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.dwFitPageFlags & 0x1, 1u); }},
      {"poster with two-sided printing",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.dwFinishingMode = 2;
         d.dmPublic.dmDuplex = 2;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmDuplex, 2); },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmDuplex, 1); }},
      {"colour mode 3 with manual adjustment",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wColorMode = 3;
         d.dmPrivate.wColorTone1 = 40;
         d.dmPrivate.wColorTone2 = -20;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPrivate.wColorTone1, 40); },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPrivate.wColorTone1, 0);
         EXPECT_EQ(r.dmPrivate.wColorTone2, 0);
       }},
      {"A3 at 1200 dpi is longer than the limit",
       [](DRIVER_DEVMODE& d) {
         d.dmPublic.dmPaperSize = 8;
         d.dmPublic.dmPrintQuality = -4;
         d.dmPrivate.dwFitPageFlags = 0;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -4); },
       // The renderer's own rule switched fit-to-page on for A3: the limit then no longer applies.
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -4); }},
      {"custom 3500 long at 1200 dpi",
       [](DRIVER_DEVMODE& d) {
         d.dmPublic.dmPaperSize = 256;
         d.dmPublic.dmPaperWidth = 2000;
         d.dmPublic.dmPaperLength = 3500;
         d.dmPublic.dmPrintQuality = -4;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -4); },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -3); }},
      {"Letter at 1200 dpi fits",
       [](DRIVER_DEVMODE& d) {
         d.dmPublic.dmPaperSize = 1;
         d.dmPublic.dmPrintQuality = -4;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -4); },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -4); }},
      {"a 4-tile poster of A4 at 1200 dpi is two pages long",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.dwFinishingMode = 2;
         d.dmPrivate.dwEnlarge = 1;
         d.dmPublic.dmPrintQuality = -4;
         d.dmPrivate.wResOption = 1;
       },
       [](const DRIVER_DEVMODE& r) { EXPECT_EQ(r.dmPublic.dmPrintQuality, -4); },
       [](const DRIVER_DEVMODE& r) {
         EXPECT_EQ(r.dmPublic.dmPrintQuality, -3);
         EXPECT_EQ(r.dmPrivate.wResOption, 0);
       }},
  };
  // Only the settings rules get the user-paper table; the renderer rules take no lookup at all.
  const DevmodeRules settings = SettingsLibraryRules(LookUpUserPaper, nullptr);
  const DevmodeRules renderer = RendererRules();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("settings library");
      // Each pass starts from a fresh Own() built with the same rules, so the two results cannot
      // influence each other.
      c.settings(MergeOwn(c.change, settings));
    }
    {
      SCOPED_TRACE("renderer");
      c.renderer(MergeOwn(c.change, renderer));
    }
  }
}

// The stored name ends in a lower-case e-acute and the target's name in the upper-case one. The
// settings library folds this case, accepts the private part and keeps the 200. The renderer does
// not fold it, so the private part falls back to its default of 0.
TEST_F(MergeTest, ModelNameCaseOutsideAsciiOnlyTheSettingsLibraryFolds) {
  const char16_t upper[] = u"VD Drucker \u00C9";
  for (bool renderer : {false, true}) {
    SCOPED_TRACE(renderer ? "renderer" : "settings library");
    const DevmodeRules rules = renderer ? RendererRules() : SettingsLibraryRules();
    // The record is built under the lower-case name and then merged into a default built under the
    // upper-case name.
    DRIVER_DEVMODE in = Own(rules, u"VD Drucker \u00E9");
    in.dmPrivate.wBandWidth_Nup = 200;
    DRIVER_DEVMODE r = Merge(&in, sizeof(in), rules, upper);
    EXPECT_EQ(r.dmPrivate.wBandWidth_Nup, renderer ? 0 : 200);
  }
}

// A record the driver has already merged must come through a second merge byte for byte unchanged,
// for both rules. Each setting below is therefore chosen to be in range and consistent, so no
// repair takes place.
TEST_F(MergeTest, DriverWrittenDevmodeRoundTripsUnchanged) {
  for (bool renderer : {false, true}) {
    SCOPED_TRACE(renderer ? "renderer" : "settings library");
    const DevmodeRules rules = renderer ? RendererRules() : SettingsLibraryRules(LookUpUserPaper, nullptr);
    DRIVER_DEVMODE in = Own(rules);
    // Settings of a real job, each in range and consistent with the model.
    in.dmPublic.dmOrientation = 2;
    in.dmPublic.dmCopies = 7;
    in.dmPublic.dmColor = 1;
    in.dmPublic.dmDuplex = 3;
    in.dmPublic.dmDefaultSource = 259;
    in.dmPrivate.wColorPrint = 0;
    in.dmPrivate.wColorMode = 0;
    in.dmPrivate.dwMultiPage = 2;
    in.dmPrivate.dwPageOrder = 0x00040002;
    in.dmPrivate.dwPageBorder = 3;
    in.dmPrivate.wSettingFlags = 0x1;
    std::memcpy(in.dmPrivate.szWatermarkText, u"Draft", sizeof(u"Draft"));
    in.dmPrivate.wOutputBin = 0;
    in.dmPrivate.wBandWidth_Nup = 120;
    in.dmPrivate.wColorTone1 = 30;
    in.dmPrivate.dwJobPassword = 1234;
    // dmFormName is a display field that the merge clears, as the last test shows. It must not
    // make the second merge differ from the first.
    in.dmPublic.dmFormName[0] = u'A';
    DRIVER_DEVMODE once = Merge(&in, sizeof(in), rules);
    DRIVER_DEVMODE twice = Merge(&once, sizeof(once), rules);
    EXPECT_EQ(std::memcmp(&once, &twice, sizeof(once)), 0);
    EXPECT_EQ(once.dmPublic.dmCopies, 7);
    // Choice 2 (four pages) with order 0x00040002 derives layout 5, matching the NupLayout table
    // above for choice 3 in landscape.
    EXPECT_EQ(once.dmPrivate.wNupLayout, 5);  // four pages, landscape order 0x4
    EXPECT_EQ(once.dmPrivate.dwJobPassword, 1234u);
    EXPECT_EQ(DevmodeRangeFault(once), "");
  }
}

TEST_F(MergeTest, InputsOfAnySizeAndContentComeOutValid) {
  // A fixed seed makes every round the same on each run, so a failing round can be reproduced.
  std::mt19937 random(1724);
  auto fill = [&](BYTE* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(random());
  };
  // The sizes sit on the edges the merge has to respect: empty input, less than and exactly a
  // 72-byte header, the 188- and 220-byte public parts, and 1723, 1724 and 1725 bytes around 220
  // plus 1504.
  const size_t kSizes[] = {0, 1, 71, 72, 188, 220, 883, 884, 1723, 1724, 1725, 65536};
  for (bool renderer : {false, true}) {
    const DevmodeRules rules = renderer ? RendererRules() : SettingsLibraryRules(LookUpUserPaper, nullptr);
    const DRIVER_DEVMODE own = Own(rules);
    for (int round = 0; round < 200; ++round) {
      SCOPED_TRACE(testing::Message() << (renderer ? "renderer" : "settings") << " round " << round);
      // Garbage of every size, with a header that sometimes claims exactly what it holds.
      const size_t size = kSizes[round % std::size(kSizes)];
      auto bytes = std::make_unique<BYTE[]>(size + 1);  // +1: a zero-size array still has an address
      fill(bytes.get(), size);
      // At 72 bytes or more both dmSize and dmDriverExtra lie inside the buffer, so every third
      // round they can be overwritten without writing past it.
      if (size >= 72 && round % 3 == 0) {
        auto* header = reinterpret_cast<DEVMODEW*>(bytes.get());
        header->dmSize = 220;
        header->dmDriverExtra = 1504;  // claims more than it holds for the short sizes
      }
      DRIVER_DEVMODE r = Merge(bytes.get(), size, rules);
      EXPECT_EQ(DevmodeRangeFault(r), "");

      // Our own header and model name over a private part of garbage: accepted and repaired.
      DRIVER_DEVMODE garbage = own;
      fill(reinterpret_cast<BYTE*>(&garbage.dmPrivate), sizeof(garbage.dmPrivate));
      std::memcpy(garbage.dmPrivate.szModelName, own.dmPrivate.szModelName, sizeof(own.dmPrivate.szModelName));
      fill(reinterpret_cast<BYTE*>(&garbage.dmPublic.dmOrientation), 40);
      garbage.dmPublic.dmFields = static_cast<DWORD>(random());
      r = Merge(&garbage, sizeof(garbage), rules);
      EXPECT_EQ(DevmodeRangeFault(r), "");
      // The model name is restored before the merge, so it must come out exactly as the name the
      // model was built with.
      EXPECT_EQ(std::u16string(r.dmPrivate.szModelName), u"VD Test Model");
    }
  }
}

// A null result is refused with FALSE, and nothing is read from the input.
TEST_F(MergeTest, NoResultNoMerge) {
  DRIVER_DEVMODE in = Own();
  EXPECT_FALSE(MergeDevmode(nullptr, &in, sizeof(in), model_.View(), SettingsLibraryRules()));
  // A missing input is an input of no bytes: only the display fields are cleared.
  DRIVER_DEVMODE r = Own();
  r.dmPublic.dmFormName[0] = u'A';
  // With a null input the byte count of 500 is not used. Only dmFormName is cleared, and the
  // private part still equals that of a fresh Own().
  EXPECT_EQ(MergeDevmode(&r, nullptr, 500, model_.View(), SettingsLibraryRules()), TRUE);
  EXPECT_EQ(r.dmPublic.dmFormName[0], 0);
  EXPECT_EQ(std::memcmp(&r.dmPrivate, &in.dmPrivate, sizeof(in.dmPrivate)), 0);
}

}  // namespace
}  // namespace vdcore
