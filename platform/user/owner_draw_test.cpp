// Owner-drawn combo and list boxes: the heights asked of the parent when they are made, and
// their items drawn by the parent into the dialog picture, with the item's state.
#include "platform/user/owner_draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/controls.h"
#include "platform/user/dialog_picture.h"
#include "platform/user/messages.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

struct Drawn {
  UINT type, id, item, state;
  RECT rect;
};
std::vector<MEASUREITEMSTRUCT> gMeasured;
std::vector<Drawn> gDrawn;

// The item's own colour: a green that grows with its index.
COLORREF ItemColour(UINT item) { return RGB(0, 0x40 * (item + 1), 0); }

LRESULT CALLBACK Owner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    measure->itemHeight = measure->itemID == static_cast<UINT>(-1) ? 24 : 18;
    gMeasured.push_back(*measure);
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    gDrawn.push_back({draw->CtlType, draw->CtlID, draw->itemID, draw->itemState, draw->rcItem});
    HBRUSH brush = CreateSolidBrush(ItemColour(draw->itemID));
    RECT wider = draw->rcItem;
    wider.right += 40;  // the clip keeps the drawing inside the item
    FillRect(draw->hDC, &wider, brush);
    DeleteObject(brush);
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class OwnerDrawTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    gMeasured.clear();
    gDrawn.clear();
    WNDCLASSW owner = {};
    owner.lpfnWndProc = Owner;
    owner.lpszClassName = u"VdOwnerTest";
    ASSERT_TRUE(RegisterClassW(&owner));
    parent_ = CreateWindowExW(0, u"VdOwnerTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 160, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    UnregisterClassW(u"VdOwnerTest", nullptr);
    PlatformTest::TearDown();
  }
  HWND Child(const char16_t* kind, DWORD style, int id, int y, int height) {
    return CreateWindowExW(0, kind, u"", WS_CHILD | WS_VISIBLE | style, 10, y, 120, height, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  HWND parent_ = nullptr;
};

TEST_F(OwnerDrawTest, ParentMeasuresAndDrawsTheItems) {
  const HWND combo = Child(u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 41, 10, 100);
  const HWND list = Child(u"ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 42, 60, 80);
  const HWND plain = Child(u"ComboBox", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 43, 130, 100);
  ASSERT_TRUE(combo && list && plain);
  // Asked once each when made: the combo box for its field (-1) and its items, the list for items.
  ASSERT_EQ(gMeasured.size(), 3u);
  EXPECT_EQ(gMeasured[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(gMeasured[0].CtlID, 41u);
  EXPECT_EQ(gMeasured[0].itemID, static_cast<UINT>(-1));
  EXPECT_EQ(gMeasured[1].itemID, 0u);
  EXPECT_EQ(gMeasured[2].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 18);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 18);
  EXPECT_FALSE(IsOwnerDrawnList(plain));

  for (const char16_t* text : {u"a", u"b", u"c"}) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(plain, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  SendMessageW(plain, CB_SETCURSEL, 0, 0);
  EnableWindow(combo, FALSE);

  const auto picture = RenderDialogPicture(parent_);
  ASSERT_TRUE(picture);
  // The combo box draws its selected item in its field; the list each row; the plain combo none.
  ASSERT_EQ(gDrawn.size(), 4u);
  EXPECT_EQ(gDrawn[0].id, 41u);
  EXPECT_EQ(gDrawn[0].item, 1u);
  EXPECT_EQ(gDrawn[0].state, static_cast<UINT>(ODS_COMBOBOXEDIT | ODS_DISABLED));
  EXPECT_EQ(gDrawn[0].rect.top, 3);
  EXPECT_EQ(gDrawn[0].rect.bottom, 27);  // the measured field height
  for (UINT row = 0; row < 3; ++row) {
    const Drawn& d = gDrawn[1 + row];
    EXPECT_EQ(d.id, 42u);
    EXPECT_EQ(d.item, row);
    EXPECT_EQ(d.state, row == 2 ? static_cast<UINT>(ODS_SELECTED) : 0u);
    EXPECT_EQ(d.rect.top, 1 + static_cast<LONG>(row) * 18);
  }
  // Probes: the owner's colours land in the items (control origin 10, 10 and 10, 60), and the
  // clip keeps them out of the combo box's arrow.
  const auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  EXPECT_EQ(picture->At(10 + 20, 10 + 10), rgb(ItemColour(1)));
  EXPECT_EQ(picture->At(10 + 120 - 4, 10 + 10), kPictureButton);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(picture->At(10 + 20, 60 + 1 + row * 18 + 9), rgb(ItemColour(row)));
}

}  // namespace
}  // namespace vdplatform
