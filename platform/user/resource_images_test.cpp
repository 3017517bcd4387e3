// Bitmaps and icons from the program's resources.
#include "platform/user/resource_images.h"

#include <gtest/gtest.h>

#include "platform/resources/resources.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

class ResourceImagesTest : public vdtesting::PlatformTest {};

uint32_t U32(std::span<const BYTE> d, size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24; }

TEST_F(ResourceImagesTest, BitmapIsThePackedDib) {
  HBITMAP bitmap = LoadBitmapW(nullptr, MAKEINTRESOURCEW(300));
  ASSERT_NE(bitmap, nullptr);
  const auto dib = ResourceBitmapData(bitmap);
  ASSERT_EQ(dib.size(), 64u);
  EXPECT_EQ(U32(dib, 4), 4u);  // width
  EXPECT_EQ(U32(dib, 8), 2u);  // height
  EXPECT_EQ(dib[40], 255);     // first pixel of the bottom row: blue
  EXPECT_TRUE(FreeResourceBitmap(bitmap));
  EXPECT_TRUE(ResourceBitmapData(bitmap).empty());
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(301)), nullptr);
}

TEST_F(ResourceImagesTest, IconPicksTheImageClosestToThirtyTwoPixels) {
  HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(400));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(U32(ResourceIconData(icon), 4), 32u);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(300)), nullptr);  // a bitmap is no icon group
}

}  // namespace
}  // namespace vdplatform
