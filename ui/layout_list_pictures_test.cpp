// The border and page-order pictures drawn into a bitmap and probed: each border style frames
// the pages its own way, each order starts at its own page and goes its own way, the portrait
// sheet stands and the landscape sheet lies, and a selected entry has its band and text.
#include "ui/layout_list_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace vdui {
namespace {

constexpr RECT kItem = {0, 0, 200, kLayoutListItemHeight};

// A 32-bit canvas the size of one entry.
class Canvas {
 public:
  Canvas() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kItem.right;
    info.bmiHeader.biHeight = -kItem.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const {
    const uint32_t pixel = static_cast<const uint32_t*>(bits_)[y * kItem.right + x];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// Texts are drawn with a font of the root.
class LayoutListPicturesTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const auto fonts = vdplatform::HostPath(u"C:\\WINDOWS\\Fonts");
    const std::filesystem::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(fonts && std::filesystem::exists(dejaVu)) << "fonts-dejavu-core is not installed";
    std::filesystem::create_directories(*fonts);
    std::filesystem::copy_file(dejaVu, *fonts / "DejaVuSans.ttf", std::filesystem::copy_options::skip_existing);
  }
};

// The two pages of a border entry lie at x 6..14 and 19..27, y 5..14 of the 30 x 16 picture
// placed 2 pixels into the entry; their text lines are grey rows at y 8, 11 and 14.
TEST_F(LayoutListPicturesTest, EachBorderStyleFramesThePages) {
  const struct {
    const char* name;
    int index;
    bool dot, edge, secondRing, innerRing, cropMark;
  } cases[] = {
      // name, index, left edge at (6, 9), at (6, 10), ring at (7, 10), inner ring at (8, 10), mark at (4, 4)
      {"none", 0, false, false, false, false, false}, {"thin", 1, true, true, false, false, false},
      {"thick", 2, true, true, true, false, false},   {"dotted", 3, true, false, false, false, false},
      {"double", 4, true, true, false, true, false},  {"crop marks", 5, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    DrawLayoutListEntry(canvas.dc(), kItem, LayoutList::kBorder, c.index, u"", false);
    EXPECT_EQ(canvas.At(6, 9) == kListBorderColour, c.dot);
    EXPECT_EQ(canvas.At(6, 10) == kListBorderColour, c.edge);
    EXPECT_EQ(canvas.At(7, 10) == kListBorderColour, c.secondRing);
    EXPECT_EQ(canvas.At(8, 10) == kListBorderColour, c.innerRing);
    EXPECT_EQ(canvas.At(4, 4) == kListBorderColour, c.cropMark);
    EXPECT_EQ(canvas.At(19, 10) == kListBorderColour, c.edge) << "the second page alike";
    EXPECT_EQ(canvas.At(21, 10) == kListBorderColour, c.innerRing) << "the second page alike";
    EXPECT_EQ(canvas.At(10, 8), kListPageColour) << "a line of the page's text";
  }
}

// The portrait sheet stands at x 11..22 with page middles (14, 6), (19, 6), (14, 13), (19, 13).
// The start square covers 2 pixels up and left of the first page's middle; the first step's
// line runs between the first two pages; one point between two pages lies off the path.
TEST_F(LayoutListPicturesTest, EachOrderStartsAndRunsItsOwnWay) {
  const struct {
    const char* name;
    int index;
    POINT start, otherTop, firstStep, offPath;
  } cases[] = {
      {"across", 0, {12, 4}, {17, 4}, {17, 6}, {14, 10}},
      {"down", 1, {12, 4}, {17, 4}, {14, 10}, {17, 6}},
      {"across from the right", 2, {17, 4}, {12, 4}, {16, 6}, {19, 10}},
      {"down from the right", 3, {17, 4}, {12, 4}, {19, 10}, {16, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    DrawLayoutListEntry(canvas.dc(), kItem, LayoutList::kPortraitOrder, c.index, u"", false);
    EXPECT_EQ(canvas.At(c.start.x, c.start.y), kListOrderColour);
    EXPECT_NE(canvas.At(c.otherTop.x, c.otherTop.y), kListOrderColour);
    EXPECT_EQ(canvas.At(c.firstStep.x, c.firstStep.y), kListOrderColour);
    EXPECT_NE(canvas.At(c.offPath.x, c.offPath.y), kListOrderColour);
  }
}

TEST_F(LayoutListPicturesTest, LandscapeSheetLiesAndSelectionShows) {
  Canvas portrait, landscape;
  DrawLayoutListEntry(portrait.dc(), kItem, LayoutList::kPortraitOrder, 0, u"", true);
  DrawLayoutListEntry(landscape.dc(), kItem, LayoutList::kLandscapeOrder, 0, u"Across", true);
  // At x 8 the lying sheet (x 5..28) has begun and the standing one (x 11..22) has not.
  EXPECT_EQ(portrait.At(8, 10), kListSelectionColour);
  EXPECT_EQ(landscape.At(8, 10), kListSheetColour);
  EXPECT_EQ(landscape.At(8, 6), kListPageColour);
  // The text is written after the picture, in white on the band.
  int written = 0;
  for (int y = 0; y < kItem.bottom; ++y) {
    for (int x = kLayoutListPictureWidth; x < 100; ++x) written += landscape.At(x, y) == RGB(255, 255, 255);
  }
  EXPECT_GT(written, 10);
  EXPECT_EQ(landscape.At(150, 10), kListSelectionColour);
  // An index outside the list draws no picture.
  Canvas outside;
  DrawLayoutListEntry(outside.dc(), kItem, LayoutList::kBorder, 6, u"", false);
  EXPECT_EQ(outside.At(10, 10), kListSheetColour);
  EXPECT_EQ(outside.At(2, 2), kListSheetColour);
}

}  // namespace
}  // namespace vdui
