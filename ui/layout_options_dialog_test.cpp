// The layout options dialog driven from the Setup page: the N-up fields on OK and their restore
// on Cancel, the width ranges and the U.S. unit, and the poster fields with the mark colour.
#include "ui/layout_options_dialog.h"

#include "platform/base/machine.h"
#include "platform/user/message_box.h"
#include "ui/setup_page.h"
#include "ui/sheet_test_support.h"

namespace vdui {
namespace {

class LayoutOptionsTest : public SheetTest {
 protected:
  // Opens the dialog from the Setup page (after `onPage`), runs `inDialog`, then OK on the sheet.
  SheetRun RunLayoutOptions(Action inDialog, Action onPage = nullptr) {
    Script({[onPage](vdplatform::Robot& r) {
              if (onPage) onPage(r);
              EXPECT_TRUE(r.Click(kSetupLayoutOptions));
              r.Ok();
            },
            inDialog});
    return RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  }
  static std::u16string Title(vdplatform::Robot& r) {
    WCHAR title[64] = {};
    GetWindowTextW(r.window(), title, 64);
    return title;
  }
};

TEST_F(LayoutOptionsTest, NupFieldsOnOkAndRestoredOnCancel) {
  LONG answer = 0;
  const vdcore::DRIVER_DEVMODE before = Silent(A4Printer(), DM_COPY, nullptr, &answer);
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    std::u16string title;
    const SheetRun run = RunLayoutOptions([&](vdplatform::Robot& r) {
      title = Title(r);
      EXPECT_TRUE(r.SelectText(kLayoutPagesPerSheet, u"4"));
      EXPECT_TRUE(r.Select(kLayoutBorder, 2));
      EXPECT_TRUE(r.Select(kLayoutPortraitOrder, 1));
      EXPECT_TRUE(r.Select(kLayoutLandscapeOrder, 2));
      EXPECT_TRUE(r.SelectText(kLayoutBindingSide, u"Left"));
      EXPECT_TRUE(r.Type(kLayoutBindingWidth, u"50"));
      EXPECT_FALSE(r.Visible(kLayoutPosterSize)) << "poster controls are hidden for N-up";
      accept ? r.Ok() : r.Cancel();
    });
    EXPECT_EQ(title, u"Normal");
    const vdcore::DEVMODE_PRIVATE& p = run.out.dmPrivate;
    const vdcore::DEVMODE_PRIVATE& b = before.dmPrivate;
    if (accept) {
      EXPECT_EQ(p.dwMultiPage, 2);
      EXPECT_EQ(p.dwNupPages, 4);
      EXPECT_EQ(p.dwNupColumns, 2);
      EXPECT_EQ(p.dwNupRows, 2);
      EXPECT_EQ(p.dwPageBorder, 2);
      EXPECT_EQ(p.dwPageOrder, 0x2u | 0x40000u);
      EXPECT_EQ(p.wBandArea_Nup, 0x11);
      EXPECT_EQ(p.wBandArea, 0x11);
      EXPECT_EQ(p.wBandWidth_Nup, 50);
      EXPECT_EQ(p.wBandWidth, 50);
    } else {
      EXPECT_EQ(p.dwMultiPage, b.dwMultiPage);
      EXPECT_EQ(p.dwPageBorder, b.dwPageBorder);
      EXPECT_EQ(p.dwPageOrder, b.dwPageOrder);
      EXPECT_EQ(p.wBandArea_Nup, b.wBandArea_Nup);
      EXPECT_EQ(p.wBandWidth_Nup, b.wBandWidth_Nup);
    }
  }
}

// OK with nothing touched changes nothing, the model's binding side without its bit included.
TEST_F(LayoutOptionsTest, OkUntouchedKeepsTheFields) {
  LONG answer = 0;
  const vdcore::DRIVER_DEVMODE before = Silent(A4Printer(), DM_COPY, nullptr, &answer);
  const SheetRun run = RunLayoutOptions([](vdplatform::Robot& r) { r.Ok(); });
  const vdcore::DEVMODE_PRIVATE& p = run.out.dmPrivate;
  const vdcore::DEVMODE_PRIVATE& b = before.dmPrivate;
  EXPECT_EQ(p.wBandArea_Nup, b.wBandArea_Nup);
  EXPECT_EQ(p.wBandArea, b.wBandArea);
  EXPECT_EQ(p.wBandWidth_Nup, b.wBandWidth_Nup);
  EXPECT_EQ(p.dwMultiPage, b.dwMultiPage);
  EXPECT_EQ(p.dwPageBorder, b.dwPageBorder);
  EXPECT_EQ(p.dwPageOrder, b.dwPageOrder);
}

// A width outside its range is refused at OK with the range in the person's unit; in U.S.
// units the typed hundredths of an inch are stored as 0.1 mm.
TEST_F(LayoutOptionsTest, BindingWidthRangeAndUnit) {
  const struct {
    const char* name;
    LCID locale;
    const char16_t* typed;
    const char16_t* refusal;  // null when accepted
    SHORT stored;
  } cases[] = {
      {"metric, 301 refused", 0x0809, u"301", u"Number error\nBinding width: 0 -- 300", 0},
      {"metric, 300 kept", 0x0809, u"300", nullptr, 300},
      {"U.S., 119 refused", 0x0409, u"119", u"Number error\nBinding width: 0 -- 118", 0},
      {"U.S., 118 is 299", 0x0409, u"118", nullptr, 299},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vdplatform::Machine().userDefaultLcid = c.locale;
    LONG answer = 0;
    const vdcore::DRIVER_DEVMODE before = Silent(A4Printer(), DM_COPY, nullptr, &answer);
    vdplatform::ClearMessageBoxes();
    const SheetRun run = RunLayoutOptions([&](vdplatform::Robot& r) {
      EXPECT_TRUE(r.Type(kLayoutBindingWidth, c.typed));
      r.Ok();
      if (c.refusal) r.Cancel();  // the refused dialog is still open
    });
    const auto boxes = vdplatform::ShownMessageBoxes();
    if (c.refusal) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.refusal);
      EXPECT_EQ(run.out.dmPrivate.wBandWidth_Nup, before.dmPrivate.wBandWidth_Nup);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(run.out.dmPrivate.wBandWidth_Nup, c.stored);
    }
  }
}

TEST_F(LayoutOptionsTest, PosterSizeOverlapAndMarkColour) {
  vdplatform::ClearMessageBoxes();
  vdplatform::Machine().colorAnswers.push_back(0x123456);
  std::u16string title;
  bool bindingShown = true;
  const SheetRun run = RunLayoutOptions(
      [&](vdplatform::Robot& r) {
        title = Title(r);
        bindingShown = r.Visible(kLayoutBindingWidth);
        EXPECT_TRUE(r.Select(kLayoutPosterSize, 2));
        EXPECT_TRUE(r.Check(kLayoutRegistrationMarks, true));
        EXPECT_TRUE(r.Check(kLayoutOverlap, true));
        EXPECT_TRUE(r.Click(kLayoutMarkColour));
        EXPECT_TRUE(r.Type(kLayoutOverlapWidth, u"250"));
        r.Ok();  // refused: above 200
        EXPECT_TRUE(r.Type(kLayoutOverlapWidth, u"120"));
        r.Ok();
      },
      [](vdplatform::Robot& r) { EXPECT_TRUE(r.SelectText(kSetupLayout, u"Poster")); });
  EXPECT_EQ(title, u"Poster");
  EXPECT_FALSE(bindingShown);
  const auto boxes = vdplatform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Number error\nOverlap width: 0 -- 200");
  const vdcore::DEVMODE_PRIVATE& p = run.out.dmPrivate;
  EXPECT_EQ(p.dwFinishingMode, 2);
  EXPECT_EQ(p.dwEnlarge, 2);
  EXPECT_EQ(p.dwPosterTiles, 9);
  EXPECT_EQ(p.dwPosterFlags & 0xC, 0xCu);
  EXPECT_EQ(p.dwOverlapWidth, 120);
  EXPECT_EQ(p.dwRegistColor, 0x123456u);
}

}  // namespace
}  // namespace vdui
