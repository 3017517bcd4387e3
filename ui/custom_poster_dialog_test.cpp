// The custom poster dialog opened from the layout options dialog: the grid stored as entry + 1,
// the direction radios usable only without the automatic direction, Cancel's restore of the
// three fields, and its help context.
#include "ui/custom_poster_dialog.h"

#include "platform/user/help_and_shell.h"
#include "ui/layout_options_dialog.h"
#include "ui/page_conventions.h"
#include "ui/setup_page.h"
#include "ui/sheet_test_support.h"

namespace vdui {
namespace {

class CustomPosterTest : public SheetTest {
 protected:
  // The sheet with the poster layout, the layout options dialog with the custom size, the
  // custom poster dialog running `inPoster`, then OK on the layout dialog and on the sheet.
  SheetRun RunCustomPoster(Action inPoster) {
    Script({[](vdplatform::Robot& r) {
              EXPECT_TRUE(r.SelectText(kSetupLayout, u"Poster"));
              EXPECT_TRUE(r.Click(kSetupLayoutOptions));
              r.Ok();
            },
            [](vdplatform::Robot& r) {
              EXPECT_FALSE(r.Enabled(kLayoutCustomPoster)) << "only for the custom size";
              EXPECT_TRUE(r.Select(kLayoutPosterSize, 3));
              EXPECT_TRUE(r.Click(kLayoutCustomPoster));
              r.Ok();
            },
            inPoster});
    return RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  }
};

TEST_F(CustomPosterTest, GridAndDirectionOnOkAndRestoredOnCancel) {
  LONG answer = 0;
  const vdcore::DEVMODE_PRIVATE before = Silent(A4Printer(), DM_COPY, nullptr, &answer).dmPrivate;
  const struct {
    const char* name;
    int columnsEntry, rowsEntry;
    int direction;  // radio clicked after clearing the automatic direction
    bool accept;
    INT columns, rows;
    DWORD directionBits;  // dwPosterFlags bits 0 and 1
  } cases[] = {
      {"OK, 3 x 4 portrait", 2, 3, kPosterPortrait, true, 3, 4, kPosterDirectionPortrait},
      {"OK, 1 x 2 landscape", 0, 1, kPosterLandscape, true, 1, 2, 0},
      {"Cancel after changing rows", 0, 0, kPosterPortrait, false, before.dwPosterColumns, before.dwPosterRows,
       before.dwPosterFlags & 0x3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string title;
    bool radiosWhileAuto = true, radiosByHand = false;
    const SheetRun run = RunCustomPoster([&](vdplatform::Robot& r) {
      WCHAR text[64] = {};
      GetWindowTextW(r.window(), text, 64);
      title = text;
      EXPECT_TRUE(r.Select(kPosterColumns, c.columnsEntry));
      EXPECT_TRUE(r.Select(kPosterRows, c.rowsEntry));
      EXPECT_TRUE(r.Check(kPosterAutoDirection, true));
      radiosWhileAuto = r.Enabled(kPosterPortrait) || r.Enabled(kPosterLandscape);
      EXPECT_FALSE(r.Click(kPosterPortrait)) << "a person cannot pick a disabled radio";
      EXPECT_TRUE(r.Check(kPosterAutoDirection, false));
      radiosByHand = r.Enabled(kPosterPortrait) && r.Enabled(kPosterLandscape);
      EXPECT_TRUE(r.Click(c.direction));
      EXPECT_TRUE(r.Checked(c.direction));
      c.accept ? r.Ok() : r.Cancel();
    });
    EXPECT_EQ(title, u"Custom Poster");
    EXPECT_FALSE(radiosWhileAuto);
    EXPECT_TRUE(radiosByHand);
    const vdcore::DEVMODE_PRIVATE& p = run.out.dmPrivate;
    EXPECT_EQ(p.dwFinishingMode, 2);
    EXPECT_EQ(p.dwEnlarge, 3);
    EXPECT_EQ(p.dwPosterTiles, -1);
    EXPECT_EQ(p.dwPosterColumns, c.columns);
    EXPECT_EQ(p.dwPosterRows, c.rows);
    EXPECT_EQ(p.dwPosterFlags & 0x3, c.directionBits);
    EXPECT_EQ(p.dwPosterFlags & ~0x3u, before.dwPosterFlags & ~0x3u) << "marks and overlap untouched";
  }
}

// Every change reaches the working DEVMODE at once (what the preview draws); with the
// automatic direction the portrait bit and the radios follow the direction computed for the
// grid: A4 pages on 2 x 3 A4 sheets are enlarged more with lying tiles, on 2 x 2 with standing
// ones. Help asks for the dialog's context.
TEST_F(CustomPosterTest, ChangesReachTheWorkingDevmodeAtOnce) {
  vdplatform::ClearHelpAndShellRequests();
  INT rowsWhileOpen = 0;
  DWORD threeRows = 0, twoRows = 0;
  bool portraitShownForTwoRows = false;
  RunCustomPoster([&](vdplatform::Robot& r) {
    SheetContext* context = PageContext(r.window());
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(r.Check(kPosterAutoDirection, true));
    EXPECT_TRUE(r.Select(kPosterColumns, 1));
    EXPECT_TRUE(r.Select(kPosterRows, 2));
    rowsWhileOpen = context->workingPrivate->dwPosterRows;
    threeRows = context->workingPrivate->dwPosterFlags;
    EXPECT_TRUE(r.Select(kPosterRows, 1));
    twoRows = context->workingPrivate->dwPosterFlags;
    portraitShownForTwoRows = r.Checked(kPosterPortrait) && !r.Checked(kPosterLandscape);
    EXPECT_TRUE(r.Click(kHelpButton));
    r.Ok();
  });
  EXPECT_EQ(rowsWhileOpen, 3);
  EXPECT_EQ(threeRows & 0x3, kPosterDirectionAuto);
  EXPECT_EQ(twoRows & 0x3, kPosterDirectionAuto | kPosterDirectionPortrait);
  EXPECT_TRUE(portraitShownForTwoRows);
  const auto requests = vdplatform::HelpRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_CONTEXT));
  ASSERT_FALSE(requests[0].data.empty());
  EXPECT_EQ(requests[0].data[0], 5340u);
}

// The dialog comes from the person's language module: title and texts in English, German and
// Japanese.
TEST_F(CustomPosterTest, EachLanguageHasTheDialog) {
  const struct {
    LCID locale;
    const char16_t* title;
    const char16_t* automatic;
    const char16_t* poster;  // the layout entry
  } cases[] = {
      {0x0409, u"Custom Poster", u"Automatic", u"Poster"},
      {0x0407, u"Benutzerdefiniertes Poster", u"Automatisch", u"Poster"},
      {0x0411, u"カスタムポスター", u"自動", u"ポスター"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    vdplatform::Machine().userDefaultLcid = c.locale;
    vdplatform::Machine().threadLcid = c.locale;
    std::u16string title, automatic;
    bool gridShown = false;
    Script({[&](vdplatform::Robot& r) {
              EXPECT_TRUE(r.SelectText(kSetupLayout, c.poster));
              EXPECT_TRUE(r.Click(kSetupLayoutOptions));
              r.Cancel();
            },
            [](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Select(kLayoutPosterSize, 3));
              EXPECT_TRUE(r.Click(kLayoutCustomPoster));
              r.Cancel();
            },
            [&](vdplatform::Robot& r) {
              WCHAR text[64] = {};
              GetWindowTextW(r.window(), text, 64);
              title = text;
              automatic = r.Text(kPosterAutoDirection);
              gridShown = r.Items(kPosterColumns).size() == 4 && r.Items(kPosterRows).size() == 4;
              r.Cancel();
            }});
    RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(automatic, c.automatic);
    EXPECT_TRUE(gridShown);
  }
}

}  // namespace
}  // namespace vdui
