// The picture of a sheet built from the test resource module, probed at pixels whose colour
// follows from the controls' geometry and state (not compared with a stored image, so font
// changes do not break it).
#include "platform/user/dialog_picture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/gdi.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/resources/resources.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/property_sheet.h"
#include "platform/user/robot.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

namespace fs = std::filesystem;

// Counts WM_PAINT calls to the custom control; the first picture must produce exactly one.
int gPaints = 0;

// The custom class paints a red square at client 5..15 through BeginPaint. Finding it at the
// control's offset in the picture shows that the picture DC and origin are used.
LRESULT CALLBACK PictureControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  ++gPaints;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc) {
    RECT inner = {5, 5, 15, 15};  // client coordinates of the control
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &inner, red);
    DeleteObject(red);
  }
  EndPaint(window, &paint);
  return 0;
}

INT_PTR CALLBACK Page(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  // On WM_INITDIALOG, lParam is the page's PROPSHEETPAGEW, and its lParam (1 or 2, set in SetUp)
  // chooses which page's controls are filled.
  if (reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam == 1) {
    SendDlgItemMessageW(page, 112, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4"));
    SendDlgItemMessageW(page, 112, CB_SETCURSEL, 0, 0);
    // Page 1 state the test probes: combo shows "A4", radio 231 is checked and 232 is not, box 254
    // is checked, edit 227 is disabled.
    CheckRadioButton(page, 231, 232, 231);
    CheckDlgButton(page, 254, BST_CHECKED);
    EnableWindow(GetDlgItem(page, 227), FALSE);
  } else {
    for (const char16_t* entry : {u"(none)", u"Draft"}) {
      SendDlgItemMessageW(page, 911, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    // Page 2: a two-row list with row 1 selected.
    SendDlgItemMessageW(page, 911, LB_SETCURSEL, 1, 0);
  }
  return TRUE;
}

class DialogPictureTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const auto system = HostPath(u"C:\\WINDOWS\\system32");
    const auto fonts = HostPath(u"C:\\WINDOWS\\Fonts");
    ASSERT_TRUE(system && fonts);
    fs::create_directories(*system);
    fs::create_directories(*fonts);
    // The test module and the DejaVu font are copied into the platform's drive before the module
    // is loaded.
    fs::copy_file(fs::path(VD_TEST_MODULE_DIR) / "VDUSHEET.so", *system / "VDUSHEET.so");
    const fs::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(fs::exists(dejaVu)) << "fonts-dejavu-core is not installed";
    fs::copy_file(dejaVu, *fonts / "DejaVuSans.ttf");
    module_ = LoadLibraryW(u"VDUSHEET.DLL");
    ASSERT_NE(module_, nullptr);
    WNDCLASSW picture = {};
    picture.lpfnWndProc = PictureControl;
    picture.hInstance = module_;
    picture.lpszClassName = u"VdPicture";
    // The VdPicture class is registered before the sheet is built; control 60's red probe depends
    // on this procedure.
    ASSERT_TRUE(RegisterClassW(&picture));
    std::vector<HPROPSHEETPAGE> pages;
    for (int index = 1; index <= 2; ++index) {
      PROPSHEETPAGEW page = {};
      page.dwSize = sizeof page;
      page.dwFlags = PSP_USETITLE;
      page.hInstance = module_;
      // Page templates 100 and 200, titles from string IDs 10 and 11.
      page.pszTemplate = MAKEINTRESOURCEW(index * 100);
      page.pszTitle = MAKEINTRESOURCEW(9 + index);
      page.pfnDlgProc = Page;
      page.lParam = index;
      pages.push_back(CreatePropertySheetPageW(&page));
    }
    sheet_ = CreateSheetWindow(pages, SheetOptions{u"Test printer Properties", nullptr, true, 0});
    ASSERT_NE(sheet_, nullptr);
  }
  void TearDown() override {
    // The sheet goes first, then the class, then the module that registered it.
    DestroyWindow(sheet_);
    UnregisterClassW(u"VdPicture", module_);
    FreeLibrary(module_);
    PlatformTest::TearDown();
  }
  // A control's rectangle in the picture.
  RECT InPicture(int id) {
    HWND control = Robot(sheet_).Find(id);
    RECT rect;
    GetClientRect(control, &rect);
    // Treats the RECT as two POINTs, so both corners are mapped into sheet coordinates.
    MapWindowPoints(control, sheet_, reinterpret_cast<POINT*>(&rect), 2);
    // Shifts down by the caption band, matching RenderDialogPicture's layout.
    OffsetRect(rect, 0, kPictureCaptionHeight);
    return rect;
  }
  static void OffsetRect(RECT& rect, int dx, int dy) {
    rect.left += dx, rect.right += dx, rect.top += dy, rect.bottom += dy;
  }
  static size_t Count(const DialogPicture& picture, const RECT& rect, uint32_t colour) {
    size_t found = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) found += picture.At(x, y) == colour ? 1 : 0;
    }
    return found;
  }
  static size_t Dark(const DialogPicture& picture, const RECT& rect) {
    size_t found = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
      // "Dark" means a blue channel below 0x60, which counts anti-aliased text pixels as well as
      // pure black.
      for (int x = rect.left; x < rect.right; ++x) found += (picture.At(x, y) & 0xFF) < 0x60 ? 1 : 0;
    }
    return found;
  }

  HMODULE module_ = nullptr;
  HWND sheet_ = nullptr;
};

TEST_F(DialogPictureTest, ProbesFollowTheControlsAndTheirState) {
  const auto picture = RenderDialogPicture(sheet_);
  ASSERT_TRUE(picture);
  RECT client;
  GetClientRect(sheet_, &client);
  EXPECT_EQ(picture->width, client.right);
  EXPECT_EQ(picture->height, client.bottom + kPictureCaptionHeight);
  // (2,2) lies inside the caption band.
  EXPECT_EQ(picture->At(2, 2), kPictureCaption);

  const RECT ok = InPicture(IDOK);
  // Across the OK button's left edge: the border at left, the default ring at left+1, then the
  // button fill.
  EXPECT_EQ(picture->At(ok.left, ok.top + 5), kPictureBorder);
  EXPECT_EQ(picture->At(ok.left + 1, ok.top + 5), kPictureSelection);  // the default button's ring
  EXPECT_EQ(picture->At(ok.left + 3, ok.top + 3), kPictureButton);
  EXPECT_GT(Dark(*picture, ok), 10u);  // "OK" is written on it

  // Radio buttons: the checked one has a dark dot in the middle of its circle.
  for (const auto& [id, dot] : {std::pair{231, true}, std::pair{232, false}}) {
    const RECT radio = InPicture(id);
    // The centre of the 13-pixel circle, which is centred vertically and 6 pixels in from the
    // left.
    const int cx = radio.left + 6, cy = (radio.top + radio.bottom - 13) / 2 + 6;
    EXPECT_EQ(picture->At(cx, cy) == kPictureText, dot) << id;
  }
  const RECT box = InPicture(254);
  // The 9x9 inside of the check box, excluding its frame.
  const RECT mark = {box.left + 2, (box.top + box.bottom - 13) / 2 + 2, box.left + 11,
                     (box.top + box.bottom - 13) / 2 + 11};
  EXPECT_GT(Count(*picture, mark, kPictureText), 4u);  // the check mark

  const RECT combo = InPicture(112);
  // A point within the 17-pixel arrow strip at the combo's right.
  EXPECT_EQ(picture->At(combo.right - 4, combo.top + 4), kPictureButton);  // the drop-down arrow
  EXPECT_GT(Dark(*picture, RECT{combo.left + 2, combo.top + 2, combo.right - 18, combo.top + 18}), 5u);  // "A4"
  const RECT copies = InPicture(227);
  // The probe sits past the 1-pixel frame, inside the edit's fill.
  EXPECT_EQ(picture->At(copies.left + 3, copies.top + 3), kPictureFace);  // disabled edit: no white field
  const RECT custom = InPicture(60);
  EXPECT_EQ(picture->At(custom.left + 8, custom.top + 8), 0xFF0000u);  // painted by its own WM_PAINT
  EXPECT_EQ(gPaints, 1);

  // The second page, after a switch: the selected list row is highlighted.
  ASSERT_TRUE(Robot(sheet_).SwitchPage(1));
  const auto second = RenderDialogPicture(sheet_);
  ASSERT_TRUE(second);
  const RECT list = InPicture(911);
  EXPECT_EQ(second->At(list.left + 3, list.top + 2), kPictureWindow);  // row 0
  // This band falls within row 1, the selected row, on the second page.
  EXPECT_GT(Count(*second, RECT{list.left + 1, list.top + 18, list.right - 1, list.top + 30}, kPictureSelection), 100u);
  // The same spot once held page 1's combo arrow; page 1 is now hidden and not drawn.
  EXPECT_NE(second->At(combo.right - 4, combo.top + 4), kPictureButton);  // the first page is hidden
}

TEST_F(DialogPictureTest, BadHandlesGiveNoPicture) {
  // A null handle and an invalid handle both fail GetClientRect.
  EXPECT_FALSE(RenderDialogPicture(nullptr));
  EXPECT_FALSE(RenderDialogPicture(reinterpret_cast<HWND>(0x12345)));
}

}  // namespace
}  // namespace vdplatform
