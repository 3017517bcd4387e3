// DrvQueryJobAttributes through the loaded library: pages per side and copies of the merged
// DEVMODE at each level, and the refusals.
#include <cstring>
#include <vector>

#include "core/devmode.h"
#include "ui/ui_test_support.h"

namespace vdui {
namespace {

class JobAttributesTest : public SettingsLibraryTest {
 protected:
  // Builds the first model's driver-default DEVMODE by calling convert_ with CDM_DRIVER_DEFAULT.
  // `size` is passed in and out as the buffer's byte count.
  vdcore::DRIVER_DEVMODE Default() {
    vdcore::DRIVER_DEVMODE dm = {};
    LONG size = sizeof dm;
    EXPECT_TRUE(
        convert_(const_cast<LPWSTR>(models_.front().c_str()), nullptr, &dm.dmPublic, &size, CDM_DRIVER_DEFAULT));
    return dm;
  }
};

TEST_F(JobAttributesTest, PagesPerSideAndCopies) {
  struct Case {
    const char* name;
    INT multiPage;  // dwMultiPage
    SHORT copies;
    DWORD level;
    DWORD pages;
  };
  // The cases imply the mapping from dwMultiPage to pages per side: 0 gives 1 page and 2 gives 4.
  // The copies case checks that dmCopies comes back unchanged, while the driver's own count stays
  // 999.
  const Case cases[] = {
      {"one page per side", 0, 1, 1, 1},
      {"4-up", 2, 1, 2, 4},
      {"4-up, level 3", 2, 1, 3, 4},
      {"copies", 0, 5, 1, 1},
  };
  HANDLE printer = Open(models_.front());
  for (const Case& c : cases) {
    vdcore::DRIVER_DEVMODE dm = Default();
    dm.dmPrivate.dwMultiPage = c.multiPage;
    dm.dmPublic.dmCopies = c.copies;
    // DM_COPIES marks dmCopies as valid, so the merge takes the test's copy count instead of the
    // default.
    dm.dmPublic.dmFields |= DM_COPIES;
    ATTRIBUTE_INFO_3 info;
    // The 0xEE fill shows which bytes the call left alone. At level 1, dwColorOptimization lies
    // past the level-1 record and must still hold the fill.
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_TRUE(jobAttributes_(printer, &dm.dmPublic, c.level, reinterpret_cast<LPBYTE>(&info))) << c.name;
    EXPECT_EQ(info.dwJobNumberOfPagesPerSide, c.pages) << c.name;
    EXPECT_EQ(info.dwDrvNumberOfPagesPerSide, c.pages) << c.name;
    EXPECT_EQ(info.dwJobNumberOfCopies, static_cast<DWORD>(c.copies)) << c.name;
    EXPECT_EQ(info.dwDrvNumberOfCopies, 999u) << c.name;
    EXPECT_EQ(info.dwNupBorderFlags | info.dwJobPageOrderFlags | info.dwDrvPageOrderFlags, 0u) << c.name;
    if (c.level >= 2) {
      EXPECT_EQ(info.dwColorOptimization, 0u) << c.name;
    }
    if (c.level == 1) {
      EXPECT_EQ(info.dwColorOptimization, 0xEEEEEEEEu) << c.name << ": level 1 wrote past its record";
    }
    if (c.level == 3) {
      EXPECT_EQ(info.dmPrintQuality, dm.dmPublic.dmPrintQuality) << c.name;
      EXPECT_EQ(info.dmYResolution, dm.dmPublic.dmYResolution) << c.name;
    }
  }
  // These are the refusals: levels 4 and 0, a null DEVMODE, a null buffer and a null printer each
  // return FALSE.
  vdcore::DRIVER_DEVMODE dm = Default();
  ATTRIBUTE_INFO_3 info = {};
  EXPECT_FALSE(jobAttributes_(printer, &dm.dmPublic, 4, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_FALSE(jobAttributes_(printer, &dm.dmPublic, 0, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_FALSE(jobAttributes_(printer, nullptr, 1, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_FALSE(jobAttributes_(printer, &dm.dmPublic, 1, nullptr));
  EXPECT_FALSE(jobAttributes_(nullptr, &dm.dmPublic, 1, reinterpret_cast<LPBYTE>(&info)));
  ClosePrinter(printer);
}

}  // namespace
}  // namespace vdui
