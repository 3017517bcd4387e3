// The layout options dialog driven from the Setup page: the N-up fields on OK and their restore
// on Cancel, the width ranges and the U.S. unit, the widths followed while typed, the poster
// fields with the mark colour, the driver reduction option, and the pictures of the
// owner-drawn border and order lists in the dialog's picture.
#include "ui/layout_options_dialog.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/user/dialog_picture.h"
#include "platform/user/help_and_shell.h"
#include "platform/user/message_box.h"
#include "ui/layout_list_pictures.h"
#include "ui/page_conventions.h"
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

// In U.S. units a width the person left alone keeps its tenths of a millimetre: the overlap of
// 100 is shown as 39 hundredths of an inch, which read back would be 99.
TEST_F(LayoutOptionsTest, UntouchedWidthKeepsItsTenthsInUsUnits) {
  vdplatform::Machine().userDefaultLcid = 0x0409;
  LONG answer = 0;
  const vdcore::DRIVER_DEVMODE before = Silent(A4Printer(), DM_COPY, nullptr, &answer);
  ASSERT_EQ(before.dmPrivate.dwOverlapWidth, 100) << "the model default";
  std::u16string shown;
  const SheetRun run = RunLayoutOptions(
      [&](vdplatform::Robot& r) {
        shown = r.Text(kLayoutOverlapWidth);
        r.Ok();
      },
      [](vdplatform::Robot& r) { EXPECT_TRUE(r.SelectText(kSetupLayout, u"Poster")); });
  EXPECT_EQ(shown, u"39");
  EXPECT_EQ(run.out.dmPrivate.dwOverlapWidth, before.dmPrivate.dwOverlapWidth);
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

// While a width is typed, the working DEVMODE (what the preview draws) takes the typed value
// held to its range; the text stays as typed, so OK still refuses it.
TEST_F(LayoutOptionsTest, TypedWidthsFollowHeldToTheirRange) {
  const struct {
    const char* name;
    LCID locale;
    bool poster;
    int control;
    const char16_t* typed;
    int live;  // 0.1 mm while the dialog is open
    const char16_t* refusal;
  } cases[] = {
      {"U.S., 400 held to 300", 0x0409, false, kLayoutBindingWidth, u"400", 300,
       u"Number error\nBinding width: 0 -- 118"},
      {"U.S., 118 is 299", 0x0409, false, kLayoutBindingWidth, u"118", 299, nullptr},
      {"metric, 57 as typed", 0x0809, false, kLayoutBindingWidth, u"57", 57, nullptr},
      {"metric overlap, 250 held to 200", 0x0809, true, kLayoutOverlapWidth, u"250", 200,
       u"Number error\nOverlap width: 0 -- 200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vdplatform::Machine().userDefaultLcid = c.locale;
    LONG answer = 0;
    const vdcore::DRIVER_DEVMODE before = Silent(A4Printer(), DM_COPY, nullptr, &answer);
    vdplatform::ClearMessageBoxes();
    int live = -1;
    std::u16string shown;
    const SheetRun run = RunLayoutOptions(
        [&](vdplatform::Robot& r) {
          SheetContext* context = PageContext(r.window());
          ASSERT_NE(context, nullptr);
          EXPECT_TRUE(r.Type(c.control, c.typed));
          const vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
          live = c.poster ? p.dwOverlapWidth : p.wBandWidth_Nup;
          if (!c.poster) EXPECT_EQ(p.wBandWidth, p.wBandWidth_Nup);
          shown = r.Text(c.control);
          r.Ok();
          if (c.refusal) r.Cancel();
        },
        [&](vdplatform::Robot& r) {
          if (c.poster) EXPECT_TRUE(r.SelectText(kSetupLayout, u"Poster"));
        });
    EXPECT_EQ(live, c.live);
    EXPECT_EQ(shown, c.typed);
    const auto boxes = vdplatform::ShownMessageBoxes();
    const vdcore::DEVMODE_PRIVATE& p = run.out.dmPrivate;
    if (c.refusal) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.refusal);
      EXPECT_EQ(p.wBandWidth_Nup, before.dmPrivate.wBandWidth_Nup) << "Cancel restores the typed width";
      EXPECT_EQ(p.dwOverlapWidth, before.dmPrivate.dwOverlapWidth);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(p.wBandWidth_Nup, c.live);
    }
  }
}

// Help opens the help context of the layout the dialog shows.
TEST_F(LayoutOptionsTest, HelpContextFollowsTheLayout) {
  const struct {
    const char16_t* layout;
    DWORD context;
  } cases[] = {{u"Normal", 5080}, {u"Booklet", 5100}, {u"Poster", 5120}};
  // The duplex unit, for the booklet.
  HANDLE printer = Open(A4Printer());
  DWORD options = 0x08;
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"DeviceOption"), REG_DWORD, reinterpret_cast<LPBYTE>(&options),
                            sizeof options),
            static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(printer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context);
    vdplatform::ClearHelpAndShellRequests();
    RunLayoutOptions(
        [](vdplatform::Robot& r) {
          EXPECT_TRUE(r.Click(kHelpButton));
          r.Cancel();
        },
        [&](vdplatform::Robot& r) { EXPECT_TRUE(r.SelectText(kSetupLayout, c.layout)); });
    const auto requests = vdplatform::HelpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_CONTEXT));
    ASSERT_FALSE(requests[0].data.empty());
    EXPECT_EQ(requests[0].data[0], c.context);
  }
}

// The option is checked when the field is 1 and toggles it between 0 and 1; Cancel restores it.
TEST_F(LayoutOptionsTest, DriverReductionToggles) {
  const struct {
    const char* name;
    int clicks;
    bool accept;
    SHORT stored;
  } cases[] = {
      {"one click, OK", 1, true, 1},
      {"two clicks, OK", 2, true, 0},
      {"one click, Cancel", 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool checkedAtOpen = true;
    const SheetRun run = RunLayoutOptions([&](vdplatform::Robot& r) {
      checkedAtOpen = r.Checked(kLayoutDriverReduction);
      for (int i = 0; i < c.clicks; ++i) EXPECT_TRUE(r.Click(kLayoutDriverReduction));
      EXPECT_EQ(r.Checked(kLayoutDriverReduction), c.clicks % 2 == 1);
      c.accept ? r.Ok() : r.Cancel();
    });
    EXPECT_FALSE(checkedAtOpen) << "the model default is 0";
    EXPECT_EQ(run.out.dmPrivate.wColorOption4, c.stored);
  }
  // Stored as 1, the option opens checked and one click clears it.
  bool checkedAtOpen = false;
  Script({[](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Click(kSetupLayoutOptions));
            EXPECT_TRUE(r.Click(kSetupLayoutOptions));
            r.Ok();
          },
          [](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Click(kLayoutDriverReduction));
            r.Ok();
          },
          [&](vdplatform::Robot& r) {
            checkedAtOpen = r.Checked(kLayoutDriverReduction);
            EXPECT_TRUE(r.Click(kLayoutDriverReduction));
            r.Ok();
          }});
  const SheetRun twice = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  EXPECT_TRUE(checkedAtOpen);
  EXPECT_EQ(twice.out.dmPrivate.wColorOption4, 0);
}

// Each entry of the border and order lists is drawn by the dialog into the list's field: the
// pictures of all entries differ from each other, and the text follows the picture.
TEST_F(LayoutOptionsTest, OwnerDrawnListsDrawEachEntry) {
  const auto fonts = vdplatform::HostPath(u"C:\\WINDOWS\\Fonts");
  const std::filesystem::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(fonts && std::filesystem::exists(dejaVu)) << "fonts-dejavu-core is not installed";
  std::filesystem::create_directories(*fonts);
  std::filesystem::copy_file(dejaVu, *fonts / "DejaVuSans.ttf", std::filesystem::copy_options::skip_existing);
  struct List {
    int control;
    int entries;
    std::vector<std::vector<uint32_t>> pictures;  // the picture box of each entry
    std::vector<bool> written;                    // text pixels after the picture
  };
  std::vector<List> lists = {
      {kLayoutBorder, 6, {}, {}}, {kLayoutPortraitOrder, 4, {}, {}}, {kLayoutLandscapeOrder, 4, {}, {}}};
  RunLayoutOptions([&](vdplatform::Robot& r) {
    for (List& list : lists) {
      RECT field = {};
      GetWindowRect(r.Find(list.control), &field);
      MapWindowPoints(nullptr, r.window(), reinterpret_cast<POINT*>(&field), 2);
      // The item starts 3 pixels into the control, its picture 2 more.
      const int left = field.left + 5, top = field.top + vdplatform::kPictureCaptionHeight + 5;
      for (int entry = 0; entry < list.entries; ++entry) {
        EXPECT_TRUE(r.Select(list.control, entry));
        const auto picture = vdplatform::RenderDialogPicture(r.window());
        ASSERT_TRUE(picture.has_value());
        std::vector<uint32_t> box;
        for (int y = 0; y < static_cast<int>(kLayoutListItemHeight) - 4; ++y) {
          for (int x = 0; x < kLayoutListPictureWidth - 4; ++x) box.push_back(picture->At(left + x, top + y));
        }
        list.pictures.push_back(box);
        bool text = false;
        for (int y = 0; y < static_cast<int>(kLayoutListItemHeight) && !text; ++y) {
          for (int x = kLayoutListPictureWidth; x < kLayoutListPictureWidth + 40 && !text; ++x) {
            text = picture->At(left - 2 + x, top - 2 + y) == 0xFFFFFFu;  // white on the selection band
          }
        }
        list.written.push_back(text);
      }
    }
    r.Cancel();
  });
  for (const List& list : lists) {
    SCOPED_TRACE(list.control);
    ASSERT_EQ(list.pictures.size(), static_cast<size_t>(list.entries));
    const std::set<std::vector<uint32_t>> distinct(list.pictures.begin(), list.pictures.end());
    EXPECT_EQ(distinct.size(), list.pictures.size()) << "every entry has its own picture";
    for (bool written : list.written) EXPECT_TRUE(written);
    // The sheet of the picture is white, framed grey, on the selection band.
    const uint32_t sheet = 0xFFFFFF;
    EXPECT_NE(std::count(list.pictures[1].begin(), list.pictures[1].end(), sheet), 0);
  }
  EXPECT_NE(lists[1].pictures[0], lists[2].pictures[0]) << "the landscape sheet lies";
}

}  // namespace
}  // namespace vdui
