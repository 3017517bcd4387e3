// Menus from templates: the sample menu's items, popups and states, and malformed templates.
#include "platform/user/menu.h"

#include <gtest/gtest.h>

#include "platform/resources/resources.h"
#include "platform/resources/script_compiler.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

// Every test must leave the live menu count as it found it. Any menu built, including the partial
// trees of failed builds, must be gone by TearDown.
class MenuTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    menusAtStart_ = LiveMenuCount();
  }
  void TearDown() override {
    EXPECT_EQ(LiveMenuCount(), menusAtStart_);
    PlatformTest::TearDown();
  }
  size_t menusAtStart_ = 0;
};

TEST_F(MenuTest, SampleMenuHasItsItemsAndPopups) {
  // Resource 200 is loaded from the test module, reached through a null module handle.
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(200));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1));  // a popup
  EXPECT_EQ(GetMenuItemID(menu, 1), 102u);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  // Found by command through the first popup, because Locate searches popups depth first.
  EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));  // found inside the popup
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), (3u << 8) | MF_POPUP);
  char text[16];
  EXPECT_EQ(GetMenuStringA(menu, 101, text, sizeof text, MF_BYCOMMAND), 5);
  EXPECT_STREQ(text, "E&xit");
  // Size 3 leaves room for two characters and the terminator.
  EXPECT_EQ(GetMenuStringA(menu, 0, text, 3, MF_BYPOSITION), 2);
  EXPECT_STREQ(text, "&F");
  EXPECT_EQ(GetMenuStringA(menu, 555, text, sizeof text, MF_BYCOMMAND), 0);
  EXPECT_TRUE(DestroyMenu(menu));
  // The popup's handle was destroyed along with its parent menu.
  EXPECT_FALSE(IsMenu(file));  // popups go with their menu
  // The second destroy fails because the handle is already gone and handles are never reused.
  EXPECT_FALSE(DestroyMenu(menu));
}

TEST_F(MenuTest, MalformedTemplatesAreRefused) {
  // The resource script is compiled, and the menu template is the first entry's data.
  const auto compiled = CompileResourceScript("menu 1 { popup \"a\" { item 1 \"b\" } item 2 \"c\" }", ".");
  const auto container = ResourceContainer::Parse(*compiled.container);
  const auto data = container->entries().front().data;
  HMENU whole = MenuFromTemplate(data);
  ASSERT_NE(whole, nullptr);
  DestroyMenu(whole);
  // Every strict prefix of the template is refused. TearDown then checks that none of the failed
  // builds left a menu behind.
  for (size_t length = 0; length < data.size(); ++length) {
    EXPECT_EQ(MenuFromTemplate(data.first(length)), nullptr) << length;
  }
  std::vector<BYTE> badVersion(data.begin(), data.end());
  // Byte 0 is the low byte of the version word, so the version becomes 1.
  badVersion[0] = 1;
  EXPECT_EQ(MenuFromTemplate(badVersion), nullptr);
  EXPECT_EQ(LoadMenuIndirectA(nullptr), nullptr);
  EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(201)), nullptr);
}

}  // namespace
}  // namespace vdplatform
