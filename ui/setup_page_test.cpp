// The Setup page driven by the robot as a person would: conflicts resolved or refused, the
// custom size checked twice, the layout entries without the duplex unit, the tray picture's
// regions, the defaults, and pictures of the page and the conflict dialog.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/printer_data.h"
#include "platform/user/dialog_picture.h"
#include "platform/user/messages.h"
#include "ui/conflict_dialog.h"
#include "ui/setup_page.h"
#include "ui/sheet_test_support.h"
#include "ui/tray_regions.h"

namespace vdui {
namespace {

constexpr SHORT kA4 = 9;
constexpr SHORT kA6 = 70;

class SetupPageTest : public SheetTest {
 protected:
  void SetOption(const char16_t* name, DWORD value) {
    HANDLE handle = Open(A4Printer());
    ASSERT_EQ(
        SetPrinterDataW(handle, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value),
        static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(handle);
  }
  static std::u16string Selected(vdplatform::Robot& r, int id) {
    const auto items = r.Items(id);
    const int at = r.Selection(id);
    return at >= 0 && static_cast<size_t>(at) < items.size() ? items[static_cast<size_t>(at)] : u"";
  }
  static int IndexStartingWith(vdplatform::Robot& r, int id, std::u16string_view start) {
    const auto items = r.Items(id);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].compare(0, start.size(), start) == 0) return static_cast<int>(i);
    }
    return -1;
  }
};

// Long edge first, then a paper that cannot be duplexed: the dialog proposes one fix (duplex
// off); OK takes both, Cancel keeps the old paper and duplex.
TEST_F(SetupPageTest, OneSidedPaperWithLongEdgeGivesOneFix) {
  SetOption(u"DeviceOption", 0x08);  // the duplex unit
  const struct {
    const char* name;
    bool accept;
    SHORT paper;
    SHORT duplex;
  } cases[] = {
      {"accepted: the paper, one-sided", true, kA6, 1},
      {"refused: the old paper, long edge", false, kA4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> fixes;
    std::u16string paperAfter;
    Script({[&](vdplatform::Robot& r) {
              EXPECT_TRUE(r.SelectText(kSetupDuplex, u"Long edge"));
              EXPECT_TRUE(r.SelectText(kSetupPaper, u"A6"));
              paperAfter = Selected(r, kSetupPaper);
              r.Ok();
            },
            [&, accept = c.accept](vdplatform::Robot& r) {
              fixes = r.Items(kConflictList);
              accept ? r.Ok() : r.Cancel();
            }});
    const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    EXPECT_EQ(fixes, std::vector<std::u16string>{u"Two-sided printing"});
    EXPECT_EQ(run.out.dmPublic.dmPaperSize, c.paper);
    EXPECT_EQ(run.out.dmPublic.dmDuplex, c.duplex);
    EXPECT_EQ(paperAfter, c.accept ? u"A6" : u"A4");
  }
}

// A custom size wider than tray 1 takes passes the first check (the old size) and is refused
// by the second; the old custom size and paper come back.
TEST_F(SetupPageTest, CustomSizeTooWideForTrayOneIsRefusedBySecondCheck) {
  LONG answer = 0;
  const vdcore::DRIVER_DEVMODE before = Silent(A4Printer(), DM_COPY, nullptr, &answer);
  std::vector<std::u16string> fixes;
  std::u16string paperAfter;
  Script({[&](vdplatform::Robot& r) {
            EXPECT_TRUE(r.SelectText(kSetupSource, u"Tray 1"));
            const int custom = IndexStartingWith(r, kSetupPaper, u"Custom");
            ASSERT_GE(custom, 0);
            EXPECT_TRUE(r.Select(kSetupPaper, custom));
            paperAfter = Selected(r, kSetupPaper);
            r.Ok();
          },
          [](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Type(kFreeSizeWidth, u"220"));
            EXPECT_TRUE(r.Type(kFreeSizeLength, u"297"));
            r.Ok();
          },
          [&](vdplatform::Robot& r) {
            fixes = r.Items(kConflictList);
            r.Cancel();
          }});
  const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  EXPECT_EQ(fixes, std::vector<std::u16string>{u"Paper source"}) << "the source to the manual feed";
  EXPECT_EQ(paperAfter, u"A4");
  EXPECT_EQ(run.out.dmPublic.dmPaperSize, kA4);
  EXPECT_EQ(run.out.dmPrivate.wCustomWidth, before.dmPrivate.wCustomWidth);
  EXPECT_EQ(run.out.dmPrivate.wCustomLength, before.dmPrivate.wCustomLength);
  EXPECT_EQ(run.out.dmPublic.dmDefaultSource, 1);
}

TEST_F(SetupPageTest, LayoutEntriesFollowTheDuplexUnit) {
  const struct {
    const char* name;
    DWORD options;
    size_t entries;
    bool booklet;
  } cases[] = {
      {"without the duplex unit", 0x00, 8, false},
      {"with the duplex unit", 0x08, 9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOption(u"DeviceOption", c.options);
    std::vector<std::u16string> items;
    int twoUp = -1;
    Script({[&](vdplatform::Robot& r) {
      items = r.Items(kSetupLayout);
      EXPECT_TRUE(r.SelectText(kSetupLayout, u"2 pages per sheet"));
      twoUp = r.Selection(kSetupLayout);
      r.Ok();
    }});
    const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    EXPECT_EQ(items.size(), c.entries);
    EXPECT_EQ(std::count(items.begin(), items.end(), u"Booklet") == 1, c.booklet);
    EXPECT_EQ(twoUp, c.booklet ? 3 : 2);
    EXPECT_EQ(run.out.dmPrivate.dwMultiPage, 1);
    EXPECT_EQ(run.out.dmPrivate.dwNupPages, 2);
  }
}

TEST_F(SetupPageTest, TrayRegionClickSelectsItsSource) {
  int selection = -1;
  bool outsideRefused = false;
  Script({[&](vdplatform::Robot& r) {
    // Inside tray 1's region, then on the automatic source's single point (never a click).
    EXPECT_TRUE(r.ClickAt(kSetupTrayPicture, 60, 52));
    selection = r.Selection(kSetupSource);
    r.ClickAt(kSetupTrayPicture, 31, 34);
    outsideRefused = r.Selection(kSetupSource) == selection;
    r.Ok();
  }});
  const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  EXPECT_EQ(selection, 1);
  EXPECT_TRUE(outsideRefused);
  EXPECT_EQ(run.out.dmPublic.dmDefaultSource, 1) << "entry 1 is tray 1";
}

TEST_F(SetupPageTest, DefaultsRestoreThePrintersSettings) {
  std::u16string paper, source;
  Script({[&](vdplatform::Robot& r) {
    const std::u16string firstSource = Selected(r, kSetupSource);
    EXPECT_TRUE(r.SelectText(kSetupPaper, u"A5"));
    EXPECT_TRUE(r.SelectText(kSetupSource, u"Tray 1"));
    EXPECT_TRUE(r.Click(kSetupDefaults));
    paper = Selected(r, kSetupPaper);
    source = Selected(r, kSetupSource) == firstSource ? u"restored" : Selected(r, kSetupSource);
    r.Ok();
  }});
  const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  EXPECT_EQ(paper, u"A4");
  EXPECT_EQ(source, u"restored");
  EXPECT_EQ(run.out.dmPublic.dmPaperSize, kA4);
}

// Pictures of the page and of the conflict dialog show their controls: the tray drawn under
// the region a click selects, the duplex picture, and the fixes' rows in the list.
TEST_F(SetupPageTest, PicturesShowTheControls) {
  // Texts are drawn with a font of the root.
  const auto fonts = vdplatform::HostPath(u"C:\\WINDOWS\\Fonts");
  const std::filesystem::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(fonts && std::filesystem::exists(dejaVu)) << "fonts-dejavu-core is not installed";
  std::filesystem::create_directories(*fonts);
  std::filesystem::copy_file(dejaVu, *fonts / "DejaVuSans.ttf", std::filesystem::copy_options::skip_existing);
  SetOption(u"DeviceOption", 0x08);
  std::optional<vdplatform::DialogPicture> page, conflict;
  POINT trayOrigin = {}, duplexOrigin = {};
  RECT listRect = {}, iconRect = {};
  Script({[&](vdplatform::Robot& r) {
            const HWND pageWindow = r.Page();
            POINT origin = {0, 0};
            MapWindowPoints(r.Find(kSetupTrayPicture), pageWindow, &origin, 1);
            trayOrigin = origin;
            origin = {0, 0};
            MapWindowPoints(r.Find(kSetupDuplexPicture), pageWindow, &origin, 1);
            duplexOrigin = origin;
            page = vdplatform::RenderDialogPicture(pageWindow);
            EXPECT_TRUE(r.SelectText(kSetupDuplex, u"Long edge"));
            EXPECT_TRUE(r.SelectText(kSetupPaper, u"A6"));
            r.Cancel();
          },
          [&](vdplatform::Robot& r) {
            conflict = vdplatform::RenderDialogPicture(r.window());
            GetWindowRect(r.Find(kConflictList), &listRect);
            MapWindowPoints(nullptr, r.window(), reinterpret_cast<POINT*>(&listRect), 2);
            GetWindowRect(r.Find(kConflictIcon), &iconRect);
            MapWindowPoints(nullptr, r.window(), reinterpret_cast<POINT*>(&iconRect), 2);
            r.Cancel();
          }});
  RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  ASSERT_TRUE(page.has_value());
  // Tray 1's region is filled with its tray colour where a click selects it.
  EXPECT_EQ(page->At(trayOrigin.x + 60, trayOrigin.y + 52), 0x42A5F5u);
  EXPECT_EQ(page->At(trayOrigin.x + 60, trayOrigin.y + 80), 0xFFA726u) << "tray 2's region";
  // The duplex picture (none): a white sheet in its middle.
  EXPECT_EQ(page->At(duplexOrigin.x + 20, duplexOrigin.y + 6), 0xFFFFFFu);
  ASSERT_TRUE(conflict.has_value());
  bool text = false;
  for (int y = listRect.top; y < listRect.bottom && !text; ++y) {
    for (int x = listRect.left; x < listRect.right && !text; ++x) {
      text = conflict->At(x, y + vdplatform::kPictureCaptionHeight) == vdplatform::kPictureText;
    }
  }
  EXPECT_TRUE(text) << "the fix's row is drawn";
  // The warning icon: yellow inside its triangle, the dialog's face where the icon is clear.
  const int iconTop = iconRect.top + vdplatform::kPictureCaptionHeight;
  EXPECT_EQ(conflict->At(iconRect.left + 8, iconTop + 24), 0xFFC107u);
  EXPECT_EQ(conflict->At(iconRect.left + 16, iconTop + 15), 0x303030u) << "the exclamation mark";
  EXPECT_EQ(conflict->At(iconRect.left + 2, iconTop + 3), vdplatform::kPictureFace) << "transparent corner";
}

}  // namespace
}  // namespace vdui
