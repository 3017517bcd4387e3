// The conflict check as a pure function: settings and change kind -> mask -> fixes -> DEVMODE.
#include "ui/setting_conflict.h"

#include <gtest/gtest.h>

#include <string>

#include "core/devmode_test_model.h"

namespace vdui {
namespace {

using vdcore::testmodel::TestModel;

// The test model: A4 (9) and Letter (1) duplex to every bin with every finishing class; A5 (11)
// one-sided, bins 1 and 0, no finishing; A3 (8) one-sided, fit-marked; sources automatic,
// tray 1, tray 259 and the front feeder; media 1 only from the feeder into bin 1.
struct Fixture {
  // MakeTestModel fills the model in place, then view is taken from it. Cases that tweak the model
  // do so later, before ModelFacts is built.
  TestModel model;
  vdcore::DevmodeModel view;
  Fixture() {
    vdcore::testmodel::MakeTestModel(model);
    view = model.View();
  }
};

// The base clashes with nothing: A4 from tray 1, one-sided, media 0, bin 1, no finishing. fitPaper
// 9 is the target the kFitTarget fix keeps.
ConflictSettings Plain() {
  ConflictSettings s;
  s.paper = 9;
  s.fitPaper = 9;
  s.source = kSourceTray1;
  s.media = 0;
  s.duplex = 1;
  s.outputBin = 1;
  return s;
}

using Tweak = void (*)(ConflictSettings&);
using ModelTweak = void (*)(TestModel&);

// One case: tweak edits Plain(), kind and value form the change, and mask and fixes are the
// expected results. trayClass defaults to 0 and modelTweak to none.
struct MaskCase {
  const char* name;
  Tweak tweak;
  WORD kind;
  WORD value;
  DWORD mask;
  std::vector<ConflictFix> fixes;
  int trayClass = 0;
  ModelTweak modelTweak = nullptr;
};

// Prints fixes as "(setting,value)" pairs for the failure message, with setting as the
// FixedSetting index; (2,4), for example, is the manual source.
std::string Describe(const std::vector<ConflictFix>& fixes) {
  std::string text;
  for (const ConflictFix& fix : fixes) {
    text += "(" + std::to_string(static_cast<int>(fix.setting)) + "," + std::to_string(fix.value) + ")";
  }
  return text;
}

// Each case runs SettingConflictMask, then SettingConflictFixes on that mask. The fixes depend on
// the kind, so some settings repeat with a different kind.
const MaskCase kMaskCases[] = {
    {"nothing clashes", [](ConflictSettings&) {}, kChangePaper, 9, 0, {}},
    {"long edge chosen with A3: one fix, paper to the default",
     [](ConflictSettings& s) {
       // A3 cannot duplex, which sets kConflictPaperDuplex. Its rule proposes the default paper
       // (skipped for kind 1) and duplex off (skipped for kind 4), so each case keeps one fix.
       s.paper = 8;
       s.duplex = 2;
     },
     kChangeDuplex,
     2,
     kConflictPaperDuplex,
     {{FixedSetting::kPaper, 9}}},
    {"A3 chosen with long edge on: one fix, duplex off",
     [](ConflictSettings& s) {
       s.paper = 8;
       s.duplex = 2;
     },
     kChangePaper,
     8,
     kConflictPaperDuplex,
     {{FixedSetting::kDuplex, 1}}},
    {"a feeder-only media from tray 1 asks for the manual source",
     [](ConflictSettings& s) { s.media = 1; },
     kChangeMedia,
     1,
     kConflictMediaSource,
     {{FixedSetting::kSource, kSourceManual}}},
    {"feeder-only media from the automatic source",
     [](ConflictSettings& s) {
       // Media 1 lacks the automatic source's bit. The manual-source fix is skipped for a source
       // change, which leaves media 0.
       s.media = 1;
       s.source = kSourceAutomatic;
     },
     kChangeSource,
     kSourceAutomatic,
     kConflictMediaSource,
     {{FixedSetting::kMedia, 0}}},
    {"booklet with a one-sided paper keeps a duplex-capable fit target",
     [](ConflictSettings& s) {
       // A5 is one-sided, so the booklet sets kConflictBookletPaper. The layout fix is skipped for
       // kind 6, and the fit-target fix keeps fitPaper 9 because A4 can duplex.
       s.paper = 11;
       s.layout = 1;
     },
     kChangeBooklet,
     1,
     kConflictBookletPaper,
     {{FixedSetting::kFitTarget, 9}}},
    {"booklet from the front feeder",
     [](ConflictSettings& s) {
       // Source 257 is hand-fed without the MPT duplex flag, so the booklet clashes. The
       // automatic-source fix is skipped for kind 2, and the layout fix gives 0 because duplex is
       // off.
       s.source = 257;
       s.layout = 1;
     },
     kChangeSource,
     257,
     kConflictManualBooklet,
     {{FixedSetting::kLayout, 0}}},
    {"duplex from the manual feed",
     [](ConflictSettings& s) {
       // The source fix is the automatic source; duplex off is skipped for kind 4.
       s.source = kSourceManual;
       s.duplex = 3;
     },
     kChangeDuplex,
     3,
     kConflictManualDuplex,
     {{FixedSetting::kSource, kSourceAutomatic}}},
    {"media 9 duplexed from the front feeder",
     [](ConflictSettings& s) {
       s.source = 257;
       // Bit 0x40 proposes source 7 and duplex 1. Bit 0x200's media fix is skipped for kind 3, and
       // its duplex fix is already named.
       s.media = 9;
       s.duplex = 2;
     },
     kChangeMedia,
     9,
     kConflictManualDuplex | kConflictMediaDuplex,
     {{FixedSetting::kSource, kSourceAutomatic}, {FixedSetting::kDuplex, 1}}},
    {"a 220 mm wide custom size from tray 1 of a class 0 model",
     [](ConflictSettings& s) {
       // Class 0's first row allows widths up to 2160, so 2200 fails. The paper fix is skipped for
       // kind 1, and kSourceForSize picks manual for custom code 256 from tray 1.
       s.paper = 256;
       s.width = 2200;
       s.length = 2970;
     },
     kChangePaper,
     256,
     kConflictPaperSource,
     {{FixedSetting::kSource, kSourceManual}}},
    {"the same size from tray 1 of a class 1 model",
     [](ConflictSettings& s) {
       // Class 1 skips the rows for classes 0 and 2 and meets the third row, widths up to 3280, so
       // nothing clashes.
       s.paper = 256;
       s.width = 2200;
       s.length = 2970;
     },
     kChangePaper,
     256,
     0,
     {},
     1},
    {"the same size from the automatic source (no tray limit)",
     [](ConflictSettings& s) {
       s.paper = 256;
       s.source = kSourceAutomatic;
       s.width = 2200;
       s.length = 2970;
     },
     kChangePaper,
     256,
     0,
     {}},
    {"a fit target too short for tray 259 of a class 16 model",
     [](ConflictSettings& s) {
       // Class 16 passes over the tray-1 row and reaches the tray-259 row, where length 2000 is
       // below its 2100 minimum. With kind 2 only the default-paper fix remains.
       s.source = 259;
       s.fitToPage = true;
       s.fitPaper = 11;
       s.width = 1480;
       s.length = 2000;
     },
     kChangeSource,
     259,
     kConflictPaperSource,
     {{FixedSetting::kPaper, 9}},
     16},
    {"poster with a custom size",
     [](ConflictSettings& s) {
       // The poster's layout fix is skipped for kind 11, leaving the default paper.
       s.paper = 256;
       s.width = 2100;
       s.length = 2970;
       s.layout = 2;
     },
     kChangePoster,
     2,
     kConflictPosterCustom,
     {{FixedSetting::kPaper, 9}}},
    {"poster with finishing",
     [](ConflictSettings& s) {
       // The layout fix is again skipped for kind 11, so finishing off remains.
       s.layout = 2;
       s.finishing = 0x20000;
     },
     kChangePoster,
     2,
     kConflictPosterFinishing,
     {{FixedSetting::kFinishing, 0}}},
    {"bin 18, front feeder, long-edge feed off: toggle the feed when the bin was chosen",
     [](ConflictSettings& s) {
       // Hand-fed into bin 18 without long-edge feed. Rule 0x80000 proposes the toggle (skipped
       // for kind 9) and the general bin (skipped for kind 5).
       s.source = 257;
       s.outputBin = 18;
     },
     kChangeOutputBin,
     18,
     kConflictBin18LongEdge,
     {{FixedSetting::kLongEdgeFeed, 0x2}}},
    {"the same clash when the feed was chosen: change the bin",
     [](ConflictSettings& s) {
       // With kind 9 the toggle is skipped, and without a finisher the general bin is 1.
       s.source = 257;
       s.outputBin = 18;
     },
     kChangeLongEdgeFeed,
     0,
     kConflictBin18LongEdge,
     {{FixedSetting::kOutputBin, 1}}},
    {"bin 18 with long-edge feed on is fine",
     [](ConflictSettings& s) {
       s.source = 257;
       s.outputBin = 18;
       // Bit 0x2 of paperFlags turns long-edge feed on, which removes the bin-18 clash.
       s.paperFlags = 0x2;
     },
     kChangeOutputBin,
     18,
     0,
     {}},
    {"bin 17 for a paper without finisher bins",
     [](ConflictSettings& s) {
       // A5 lacks the bin-17 bit but media 0 has the bin-0 bit, so only kConflictFinisherBinPaper
       // is set. Its bin fix is skipped for kind 5.
       s.paper = 11;
       s.outputBin = 17;
     },
     kChangeOutputBin,
     17,
     kConflictFinisherBinPaper,
     {{FixedSetting::kPaper, 9}}},
    {"bin 18 for a paper that goes only to bin 17 does not fit",
     [](ConflictSettings& s) { s.outputBin = 18; },
     kChangeOutputBin,
     18,
     kConflictPaperBin,
     {{FixedSetting::kPaper, 9}},
     0,
     [](TestModel& m) { m.paperCapabilities[vdcore::testmodel::kA4] &= ~0x80000u; }},
    {"an unknown bin takes neither paper nor media",
     [](ConflictSettings& s) { s.outputBin = 5; },
     kChangePaper,
     9,
     kConflictPaperBin | kConflictMediaBin,
     {{FixedSetting::kOutputBin, 1}, {FixedSetting::kMedia, 0}}},
    {"staple to bin 0 needs the finisher's bin",
     [](ConflictSettings& s) {
       // The staple class is present, so bin 0 sets kConflictFinishingBin. Change value 1 makes
       // kBinFinishing pick bin 18.
       s.outputBin = 0;
       s.finishing = 1;
     },
     kChangeFinishing,
     1,
     kConflictFinishingBin,
     {{FixedSetting::kOutputBin, 18}}},
    {"staple on a paper without the staple class",
     [](ConflictSettings& s) {
       // A5 lacks the staple class. The paper rule runs before the bin rule, and finishing off is
       // skipped for kind 10.
       s.paper = 11;
       s.outputBin = 0;
       s.finishing = 1;
     },
     kChangeFinishing,
     1,
     kConflictFinishingPaper | kConflictFinishingBin,
     {{FixedSetting::kPaper, 9}, {FixedSetting::kOutputBin, 18}}},
    {"staple with a feeder-only media that has no staple class",
     [](ConflictSettings& s) {
       // Table order settles the bin: rule 0x400 names bin 1 before rule 0x40000 could name 18.
       // The toggle comes from rule 0x20000.
       s.source = 257;
       s.media = 1;
       s.outputBin = 0;
       s.finishing = 1;
     },
     kChangeFinishing,
     1,
     kConflictMediaBin | kConflictFinishingMedia | kConflictLongEdgeFinishing | kConflictFinishingBin,
     {{FixedSetting::kMedia, 0}, {FixedSetting::kOutputBin, 1}, {FixedSetting::kLongEdgeFeed, 0x2}}},
    {"fifth-class finishing on a small paper asks for A3",
     [](ConflictSettings& s) {
       // 0x200000 is in the 0x2200000 group, so the missing class asks for A3. Change value 3 is
       // neither 1 nor 2, so the bin fix is the general bin 1.
       s.paper = 11;
       s.outputBin = 0;
       s.finishing = 0x200000;
     },
     kChangeFinishing,
     3,
     kConflictFinishingNeedsA3 | kConflictFinishingBin,
     {{FixedSetting::kPaper, vdui::kPaperA3}, {FixedSetting::kOutputBin, 1}}},
    {"front feeder, A4, staple with long-edge feed off; the finishing stays on a source change",
     [](ConflictSettings& s) {
       // Staple with short-edge feed on A4 from the feeder. Rule 0x20000 skips finishing off for
       // kinds 10 and 2, so a source change gets only the toggle.
       s.source = 257;
       s.finishing = 1;
     },
     kChangeSource,
     257,
     kConflictLongEdgeFinishing,
     {{FixedSetting::kLongEdgeFeed, 0x2}}},
    {"special source 512 does not take media 7",
     [](ConflictSettings& s) {
       // Source 512 takes media 0 to 6 only. The manual-source fix is skipped for kind 2.
       s.source = 512;
       s.media = 7;
     },
     kChangeSource,
     512,
     kConflictMediaSource,
     {{FixedSetting::kMedia, 0}}},
    {"special source 512 refuses paper 73",
     [](ConflictSettings& s) {
       // The model tweak gives Letter code 73, so EffectivePaper keeps 73 and the special sources'
       // refused list applies.
       s.source = 512;
       s.paper = 73;
     },
     kChangeSource,
     512,
     kConflictPaperSource,
     {{FixedSetting::kPaper, 9}},
     0,
     [](TestModel& m) { m.papers.Papers[vdcore::testmodel::kLetter].wPaperCode = 73; }},
    {"an unknown source takes nothing",
     [](ConflictSettings& s) { s.source = 300; },
     kChangeSource,
     300,
     kConflictPaperSource | kConflictMediaSource,
     {{FixedSetting::kPaper, 9}, {FixedSetting::kMedia, 0}}},
};

// A fresh fixture per case keeps one case's model tweak out of the next.
TEST(SettingConflict, MaskAndFixesOfEachCase) {
  for (const MaskCase& c : kMaskCases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // The model tweak runs before ModelFacts is built from view.
    if (c.modelTweak) c.modelTweak(f.model);
    const vdcore::ModelFacts facts(f.view);
    ConflictSettings s = Plain();
    c.tweak(s);
    const ConflictChange change{c.kind, c.value};
    // Fixes are computed from the mask actually produced, so a wrong mask shows in both
    // expectations.
    const DWORD mask = SettingConflictMask(facts, c.trayClass, s, change);
    EXPECT_EQ(mask, c.mask) << std::hex << mask;
    const std::vector<ConflictFix> fixes = SettingConflictFixes(facts, mask, change, s);
    EXPECT_EQ(fixes, c.fixes) << Describe(fixes);
  }
}

// Whatever the mask, no fix touches the setting of the kind being checked.
TEST(SettingConflict, NeverFixesTheSettingJustChanged) {
  Fixture f;
  const vdcore::ModelFacts facts(f.view);
  const struct {
    WORD kind;
    FixedSetting setting;
  } kKinds[] = {
      {kChangePaper, FixedSetting::kPaper},
      {kChangeSource, FixedSetting::kSource},
      {kChangeMedia, FixedSetting::kMedia},
      {kChangeDuplex, FixedSetting::kDuplex},
      {kChangeOutputBin, FixedSetting::kOutputBin},
      {kChangeBooklet, FixedSetting::kLayout},
      {kChangeLongEdgeFeed, FixedSetting::kLongEdgeFeed},
      {kChangeFinishing, FixedSetting::kFinishing},
      {kChangePoster, FixedSetting::kLayout},
  };
  for (const auto& k : kKinds) {
    for (int bit = 0; bit < 32; ++bit) {
      const DWORD mask = 1u << bit;
      // Every single bit is tried, named or not, with change value 1 and the plain settings; a bit
      // no rule lists gives no fixes.
      for (const ConflictFix& fix : SettingConflictFixes(facts, mask, {k.kind, 1}, Plain())) {
        EXPECT_NE(fix.setting, k.setting) << "kind " << k.kind << " mask " << std::hex << mask;
      }
    }
  }
}

TEST(SettingConflict, GeneralBinRuleFollowsTheFinisher) {
  Fixture f;
  const vdcore::ModelFacts facts(f.view);
  const struct {
    const char* name;
    WORD options;
    SHORT bin;
    LONG fixedBin;
  } kBins[] = {
      {"finisher installed, bin 17 becomes 0", 1, 17, 0},
      {"finisher installed, bin 1 becomes 17", 1, 1, 17},
      {"no finisher, any bin becomes 1", 0, 17, 1},
  };
  for (const auto& c : kBins) {
    SCOPED_TRACE(c.name);
    ConflictSettings s = Plain();
    s.options = c.options;
    s.outputBin = c.bin;
    // kConflictPaperBin proposes the default paper and the general bin. The paper fix is skipped
    // for kind 1, leaving only the bin.
    const auto fixes = SettingConflictFixes(facts, kConflictPaperBin, {kChangePaper, 9}, s);
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_EQ(fixes[0].setting, FixedSetting::kOutputBin);
    EXPECT_EQ(fixes[0].value, c.fixedBin);
  }
}

TEST(SettingConflict, FixesLandInTheDevmode) {
  Fixture f;
  const vdcore::ModelFacts facts(f.view);
  // Starts from a custom size in booklet mode, with duplex, finishing and paper flags set.
  vdcore::DRIVER_DEVMODE dm = {};
  dm.dmPublic.dmPaperSize = 256;
  dm.dmPublic.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  dm.dmPublic.dmDuplex = 2;
  dm.dmPrivate.dwFinishingMode = 1;
  dm.dmPrivate.dwNupPages = 1;
  dm.dmPrivate.wBandArea_Nup = 17;
  dm.dmPrivate.wBandArea_BookLet = 20;
  dm.dmPrivate.wPaperFlags = 0x1;
  dm.dmPrivate.dwFinishing = 0x10000;
  ApplyConflictFixes(facts,
                     {{FixedSetting::kPaper, 9},
                      {FixedSetting::kMedia, 2},
                      {FixedSetting::kLayout, 1},
                      {FixedSetting::kLongEdgeFeed, 0x3},
                      {FixedSetting::kFinishing, 0},
                      {FixedSetting::kSource, 7}},
                     &dm);
  // A4's size from the test model; the size flags are cleared because 9 is not the custom code.
  EXPECT_EQ(dm.dmPublic.dmPaperSize, 9);
  EXPECT_EQ(dm.dmPublic.dmPaperWidth, 2100);
  EXPECT_EQ(dm.dmPublic.dmPaperLength, 2970);
  EXPECT_EQ(dm.dmPublic.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), 0u);
  // Media 2 lands in both low nibbles.
  EXPECT_EQ(dm.dmPrivate.wMediaType, 0x22);
  EXPECT_EQ(dm.dmPrivate.dwFinishingMode, 0);
  // Entry 0 is not a booklet, so the N-up binding area 17 is copied, not 20.
  EXPECT_EQ(dm.dmPrivate.wBandArea, 17);
  // Duplex goes off through the layout fix's value 1, since the list has no duplex fix.
  EXPECT_EQ(dm.dmPublic.dmDuplex, 1);
  EXPECT_EQ(dm.dmPrivate.wPaperFlags, 0x3);
  EXPECT_EQ(dm.dmPrivate.dwFinishing, 0u);
  EXPECT_EQ(dm.dmPublic.dmDefaultSource, 7);

  // With fit to page on, a paper fix changes the fit target and leaves the paper alone.
  vdcore::DRIVER_DEVMODE fit = {};
  fit.dmPublic.dmPaperSize = 8;
  fit.dmPrivate.dwFitPageFlags = 1;
  fit.dmPrivate.dwFitPaperSize = 8;
  // Fit to page is on, so the paper fix lands in the fit target, with Letter's size.
  ApplyConflictFixes(facts, {{FixedSetting::kPaper, 1}}, &fit);
  EXPECT_EQ(fit.dmPublic.dmPaperSize, 8);
  EXPECT_EQ(fit.dmPrivate.dwFitPaperSize, 1u);
  EXPECT_EQ(fit.dmPrivate.wFitPaperWidth, 2159);
  EXPECT_EQ(fit.dmPrivate.wFitPaperLength, 2794);
}

TEST(SettingConflict, ChangeValuePacksValueHighKindLow) {
  const ConflictChange change{kChangeSource, 259};
  // 259 is 0x0103 in the high word, with kind 2 in the low word.
  EXPECT_EQ(change.Packed(), 0x01030002u);
  const ConflictChange back = ConflictChange::Unpack(0x01030002u);
  EXPECT_EQ(back.kind, kChangeSource);
  EXPECT_EQ(back.value, 259);
}

}  // namespace
}  // namespace vdui
