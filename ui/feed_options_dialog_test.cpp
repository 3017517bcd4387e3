// The paper-feed options dialog driven from the Setup page as a person would: fit to paper with
// its target and size, the cover controls, the checks, Cancel's restore, the defaults and the
// long-edge feed box that only hand-fed A3 models offer.
#include "ui/feed_options_dialog.h"

#include <algorithm>

#include "ui/setup_page.h"
#include "ui/sheet_test_support.h"

namespace vdui {
namespace {

constexpr SHORT kA4 = 9;
constexpr SHORT kA5 = 11;

class FeedOptionsTest : public SheetTest {
 protected:
  // Opens the dialog from the Setup page, runs `inDialog` there, then presses OK on the sheet.
  SheetRun RunFeedOptions(const std::u16string& printer, Action inDialog, Action onPage = nullptr) {
    Script({[onPage](vdplatform::Robot& r) {
              if (onPage) onPage(r);
              EXPECT_TRUE(r.Click(kSetupFeedOptions));
              r.Ok();
            },
            inDialog});
    return RunDocumentSheet(printer, DM_PROMPT | DM_COPY);
  }
};

// Every field the dialog edits reaches the DEVMODE on OK, and none of them on Cancel.
TEST_F(FeedOptionsTest, OkStoresTheFieldsAndCancelRestoresThem) {
  LONG answer = 0;
  const vdcore::DRIVER_DEVMODE before = Silent(A4Printer(), DM_COPY, nullptr, &answer);
  const vdcore::DEVMODE_PRIVATE& b = before.dmPrivate;
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    const SheetRun run = RunFeedOptions(A4Printer(), [accept, &b](vdplatform::Robot& r) {
      EXPECT_TRUE(r.Check(kFeedFitToPage, true));
      EXPECT_TRUE(r.SelectText(kFeedTarget, u"A4 -> A5"));
      EXPECT_TRUE(r.Check(kFeedCover, true));
      EXPECT_TRUE(r.SelectText(kFeedCoverSource, u"Tray 1"));
      EXPECT_TRUE(r.SelectText(kFeedCoverMedia, u"Thick Paper"));
      EXPECT_TRUE(r.Check(kFeedAutoTray, b.wAutoTray == 0));
      EXPECT_TRUE(r.Check(kFeedSizeCheck, !(b.wPaperFlags & 0x1)));
      EXPECT_TRUE(r.Check(kFeedTraySize, !(b.wPaperFlags & 0x4)));
      EXPECT_TRUE(r.Check(kFeedManualMultipurpose, b.wMPFisManual == 0));
      accept ? r.Ok() : r.Cancel();
    });
    const vdcore::DEVMODE_PRIVATE& p = run.out.dmPrivate;
    EXPECT_EQ(run.out.dmPublic.dmPaperSize, kA4);
    if (accept) {
      EXPECT_EQ(p.dwFitPageFlags & 0x11, 0x1u) << "on, A5 is no special target";
      EXPECT_EQ(p.dwFitPaperSize, static_cast<DWORD>(kA5));
      EXPECT_EQ(p.wFitPaperWidth, 1480);
      EXPECT_EQ(p.wFitPaperLength, 2100);
      EXPECT_EQ(p.wCoverPrint, 1);
      EXPECT_EQ(p.wSourceCover, 1);
      EXPECT_EQ(p.wCoverPrintThick & 0xF, (p.wCoverPrintThick >> 4) & 0xF) << "both nibbles";
      EXPECT_NE(p.wCoverPrintThick, b.wCoverPrintThick);
      EXPECT_EQ(p.wAutoTray != 0, b.wAutoTray == 0);
      EXPECT_EQ(p.wPaperFlags & 0x5, ~b.wPaperFlags & 0x5);
      EXPECT_EQ(p.wMPFisManual != 0, b.wMPFisManual == 0);
    } else {
      EXPECT_EQ(p.dwFitPageFlags, b.dwFitPageFlags);
      EXPECT_EQ(p.dwFitPaperSize, b.dwFitPaperSize);
      EXPECT_EQ(p.wCoverPrint, b.wCoverPrint);
      EXPECT_EQ(p.wSourceCover, b.wSourceCover);
      EXPECT_EQ(p.wCoverPrintThick, b.wCoverPrintThick);
      EXPECT_EQ(p.wAutoTray, b.wAutoTray);
      EXPECT_EQ(p.wPaperFlags, b.wPaperFlags);
      EXPECT_EQ(p.wMPFisManual, b.wMPFisManual);
    }
  }
}

// The target list names the current paper and each target; the user-defined row and the
// custom-size format are no targets. The cover's source and media show only with the cover.
TEST_F(FeedOptionsTest, ListsAndCoverControls) {
  std::vector<std::u16string> targets;
  bool coverShownBefore = true, coverShownAfter = false, targetEnabledBefore = true;
  RunFeedOptions(A4Printer(), [&](vdplatform::Robot& r) {
    targets = r.Items(kFeedTarget);
    targetEnabledBefore = r.Enabled(kFeedTarget);
    coverShownBefore = r.Visible(kFeedCoverSource) || r.Visible(kFeedCoverMedia);
    EXPECT_TRUE(r.Check(kFeedCover, true));
    coverShownAfter = r.Visible(kFeedCoverSource) && r.Visible(kFeedCoverMedia);
    r.Cancel();
  });
  ASSERT_FALSE(targets.empty());
  for (const std::u16string& item : targets) {
    EXPECT_EQ(item.compare(0, 6, u"A4 -> "), 0) << vdplatform::Utf16ToUtf8(item);
    EXPECT_EQ(item.find(u"User Defined"), std::u16string::npos);
    EXPECT_EQ(item.find(u"Custom"), std::u16string::npos);
  }
  EXPECT_NE(std::find(targets.begin(), targets.end(), u"A4 -> A5"), targets.end());
  EXPECT_FALSE(targetEnabledBefore) << "fit to paper is off by default";
  EXPECT_FALSE(coverShownBefore);
  EXPECT_TRUE(coverShownAfter);
}

// Defaults put back the model's own values of the dialog's fields, whatever was changed.
TEST_F(FeedOptionsTest, DefaultsRestoreTheModelsValues) {
  LONG answer = 0;
  const vdcore::DRIVER_DEVMODE before = Silent(A4Printer(), DM_COPY, nullptr, &answer);
  const SheetRun run = RunFeedOptions(A4Printer(), [&](vdplatform::Robot& r) {
    EXPECT_TRUE(r.Check(kFeedCover, true));
    EXPECT_TRUE(r.Check(kFeedAutoTray, before.dmPrivate.wAutoTray == 0));
    EXPECT_TRUE(r.Check(kFeedSizeCheck, !(before.dmPrivate.wPaperFlags & 0x1)));
    EXPECT_TRUE(r.Click(kFeedDefaults));
    EXPECT_EQ(r.Checked(kFeedCover), before.dmPrivate.wCoverPrint != 0);
    r.Ok();
  });
  EXPECT_EQ(run.out.dmPrivate.wCoverPrint, before.dmPrivate.wCoverPrint);
  EXPECT_EQ(run.out.dmPrivate.wAutoTray, before.dmPrivate.wAutoTray);
  EXPECT_EQ(run.out.dmPrivate.wPaperFlags, before.dmPrivate.wPaperFlags);
}

// The long-edge feed box: offered on an A3 model fed by hand with A4, not on an A4 model; on
// the A3 model ticking it sets the flag.
TEST_F(FeedOptionsTest, LongEdgeFeedOnlyForHandFedA3Models) {
  const struct {
    const char* name;
    const char16_t* model;
    bool offered;
  } cases[] = {
      {"A4 model", u"C2300", false},
      {"A3 model", u"C3500", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string printer = PrinterOf(c.model);
    ASSERT_FALSE(printer.empty());
    LONG answer = 0;
    const vdcore::DRIVER_DEVMODE before = Silent(printer, DM_COPY, nullptr, &answer);
    bool shown = !c.offered;
    const SheetRun run = RunFeedOptions(
        printer,
        [&](vdplatform::Robot& r) {
          shown = r.Visible(kFeedLongEdge);
          if (shown) {
            EXPECT_TRUE(r.Check(kFeedLongEdge, !(before.dmPrivate.wPaperFlags & 0x2)));
          }
          r.Ok();
        },
        [](vdplatform::Robot& r) {
          EXPECT_TRUE(r.SelectText(kSetupPaper, u"A4"));
          EXPECT_TRUE(r.SelectText(kSetupSource, u"Manual Feed"));
        });
    EXPECT_EQ(shown, c.offered);
    EXPECT_EQ(run.out.dmPublic.dmDefaultSource, 4);
    const WORD expected = c.offered ? (~before.dmPrivate.wPaperFlags & 0x2) : (before.dmPrivate.wPaperFlags & 0x2);
    EXPECT_EQ(run.out.dmPrivate.wPaperFlags & 0x2, expected);
  }
}

}  // namespace
}  // namespace vdui
