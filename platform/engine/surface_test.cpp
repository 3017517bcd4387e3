// Surfaces: pixel layout of every format, row order and stride, device surfaces, association,
// banding mark, erasing and the job-cancelled query.
#include "platform/engine/surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/engine_test_support.h"
#include "testing/driver_fixture.h"

namespace {

using vdtesting::TestBitmap;

struct LayoutCase {
  const char* name;
  ULONG format;
  std::vector<ULONG> pixels;  // row 0, from x = 0
  std::vector<BYTE> bytes;    // the row's first bytes in memory
};

// Each case sets the row's pixels one by one and checks the resulting bytes. At 1 bpp the pixels
// 1,0,1,1,0,0,0,0 make binary 10110000 (0xB0), and the ninth pixel starts the second byte.
const LayoutCase kLayouts[] = {
    {"1 bpp: leftmost pixel in the top bit", BMF_1BPP, {1, 0, 1, 1, 0, 0, 0, 0, 1}, {0xB0, 0x80}},
    {"4 bpp: leftmost pixel in the high nibble", BMF_4BPP, {0xA, 0x5, 0x3}, {0xA5, 0x30}},
    {"8 bpp: one byte each", BMF_8BPP, {0x12, 0xFE}, {0x12, 0xFE}},
    {"16 bpp: little-endian words", BMF_16BPP, {0x1234, 0xABCD}, {0x34, 0x12, 0xCD, 0xAB}},
    {"24 bpp: low byte first", BMF_24BPP, {0x123456, 0xABCDEF}, {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB}},
    {"32 bpp: little-endian", BMF_32BPP, {0x12345678}, {0x78, 0x56, 0x34, 0x12}},
};

TEST(EngineSurface, EraseWritesPixelValuesInEachFormatsLayout) {
  for (const auto& c : kLayouts) {
    SCOPED_TRACE(c.name);
    TestBitmap bitmap(c.format, 16, 2);
    for (size_t x = 0; x < c.pixels.size(); ++x) {
      // A 1x1 rectangle writes exactly one pixel, so neighbouring pixels in the same byte must
      // survive each write.
      RECTL one{static_cast<LONG>(x), 0, static_cast<LONG>(x) + 1, 1};
      ASSERT_TRUE(EngEraseSurface(bitmap.so(), &one, c.pixels[x]));
    }
    const auto* row = static_cast<const BYTE*>(bitmap.so()->pvScan0);
    EXPECT_EQ(std::vector<BYTE>(row, row + c.bytes.size()), c.bytes);
    // Row 1 untouched, and every value reads back.
    const auto* next = row + bitmap.so()->lDelta;
    EXPECT_EQ(next[0], 0);
    for (size_t x = 0; x < c.pixels.size(); ++x) {
      EXPECT_EQ(vdplatform::engine::ReadPixel(bitmap.so(), static_cast<LONG>(x), 0), c.pixels[x]);
    }
  }
}

TEST(EngineSurface, EraseFillsEveryRowOfTheAreaAndNothingAround) {
  for (const auto& c : kLayouts) {
    SCOPED_TRACE(c.name);
    // A value of unequal bytes, and all bits set (white on the colour formats).
    for (const ULONG value : {c.pixels.front(), vdplatform::engine::PixelValueMask(c.format)}) {
      // The unequal-byte value takes the memcpy path and the all-ones value the memset path in
      // whole-byte formats. Tying the row order to the value covers both orientations.
      const bool topDown = value == c.pixels.front();
      TestBitmap bitmap(c.format, 20, 6, topDown);
      RECTL area{3, 1, 14, 5};
      ASSERT_TRUE(EngEraseSurface(bitmap.so(), &area, value));
      for (LONG y = 0; y < 6; ++y) {
        for (LONG x = 0; x < 20; ++x) {
          const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
          EXPECT_EQ(vdplatform::engine::ReadPixel(bitmap.so(), x, y), inside ? value : 0u) << x << ", " << y;
        }
      }
    }
  }
}

TEST(EngineSurface, RowsArePaddedAndBottomUpBitmapsStartAtTheEnd) {
  TestBitmap topDown(BMF_24BPP, 5, 3, true);
  // 5 pixels at 24 bpp are 15 bytes, padded to 16, and 3 rows give 48 bytes.
  EXPECT_EQ(topDown.so()->lDelta, 16);  // 15 bytes padded to 16
  EXPECT_EQ(topDown.so()->cjBits, 48u);
  EXPECT_EQ(topDown.so()->pvScan0, topDown.so()->pvBits);
  EXPECT_EQ(topDown.so()->fjBitmap & BMF_TOPDOWN, BMF_TOPDOWN);

  TestBitmap bottomUp(BMF_1BPP, 33, 3, false);
  // 33 pixels at 1 bpp need 8 padded bytes. The bottom-up start is at the third row in memory, 2*8
  // = 16 bytes in.
  EXPECT_EQ(bottomUp.so()->lDelta, -8);
  EXPECT_EQ(static_cast<BYTE*>(bottomUp.so()->pvScan0), static_cast<BYTE*>(bottomUp.so()->pvBits) + 16);
  RECTL top{0, 0, 33, 1};
  ASSERT_TRUE(EngEraseSurface(bottomUp.so(), &top, 1));
  EXPECT_EQ(static_cast<BYTE*>(bottomUp.so()->pvBits)[16], 0xFF);  // row 0 is the last in memory
  EXPECT_EQ(static_cast<BYTE*>(bottomUp.so()->pvBits)[0], 0x00);
}

TEST(EngineSurface, CallersBitsAndStrideAreUsedInPlace) {
  std::vector<BYTE> bits(3 * 12, 0);
  // A stride of 12 exactly fits 4 pixels of 3 bytes, so the rows carry no padding.
  HBITMAP bitmap = EngCreateBitmap(SIZEL{4, 3}, 12, BMF_24BPP, BMF_TOPDOWN, bits.data());
  ASSERT_NE(bitmap, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  EXPECT_EQ(so->pvBits, bits.data());
  RECTL last{3, 2, 4, 3};
  ASSERT_TRUE(EngEraseSurface(so, &last, 0xFFFFFF));
  // Pixel (3,2) starts at 2*12 + 3*3 = 33. Byte 32 belongs to pixel 2 and stays 0.
  EXPECT_EQ(bits[2 * 12 + 9], 0xFF);
  EXPECT_EQ(bits[2 * 12 + 8], 0x00);
  EngUnlockSurface(so);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(bitmap)));
  EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(bitmap)));
}

TEST(EngineSurface, ImpossibleBitmapsAreRefused) {
  struct Case {
    const char* name;
    SIZEL size;
    LONG stride;
    ULONG format;
  };
  const Case cases[] = {
      {"zero width", {0, 4}, 0, BMF_8BPP},
      {"negative height", {4, -1}, 0, BMF_8BPP},
      {"compressed format", {4, 4}, 0, BMF_8RLE},
      {"stride shorter than a row", {4, 4}, 11, BMF_24BPP},
      {"absurd size", {1 << 20, 1 << 20}, 0, BMF_32BPP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EngCreateBitmap(c.size, c.stride, c.format, 0, nullptr), nullptr);
  }
}

class EngineSurfaceOnMachine : public vdtesting::PlatformTest {};

TEST_F(EngineSurfaceOnMachine, AllocationFailureFailsOnlyEngineOwnedBits) {
  vdplatform::Machine().faults.failAllAllocations = true;
  // With every allocation failing, only the engine-owned path is refused. The call with caller
  // bits below never asks for memory.
  EXPECT_EQ(EngCreateBitmap(SIZEL{8, 8}, 0, BMF_8BPP, 0, nullptr), nullptr);
  BYTE bits[64];
  HBITMAP bitmap = EngCreateBitmap(SIZEL{8, 8}, 8, BMF_8BPP, 0, bits);
  EXPECT_NE(bitmap, nullptr);
  EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
}

TEST(EngineSurface, DeviceSurfaceIsAssociatedWithItsDeviceAndHooks) {
  int pdev = 0;
  HSURF surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(&pdev), SIZEL{100, 50}, BMF_24BPP);
  ASSERT_NE(surface, nullptr);
  HDEV hdev = vdplatform::CreateEngineDevice(nullptr);
  vdplatform::DeviceFromHandle(hdev)->dhpdev = reinterpret_cast<DHPDEV>(&pdev);

  // A pointer that is not a registered device handle is refused.
  EXPECT_FALSE(EngAssociateSurface(surface, reinterpret_cast<HDEV>(&pdev), HOOK_BITBLT));  // not a device
  ASSERT_TRUE(EngAssociateSurface(surface, hdev, 0x24FB));
  SURFOBJ* so = EngLockSurface(surface);
  EXPECT_EQ(so->iType, STYPE_DEVICE);
  EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(&pdev));
  EXPECT_EQ(so->dhpdev, reinterpret_cast<DHPDEV>(&pdev));
  EXPECT_EQ(so->hdev, hdev);
  EXPECT_EQ(so->pvBits, nullptr);
  EXPECT_EQ(vdplatform::SurfaceFromHandle(surface)->hooks, 0x24FBu);
  // The device surface has no bits, so the engine cannot erase it.
  EXPECT_FALSE(EngEraseSurface(so, nullptr, 0));  // the engine cannot draw on it

  EXPECT_FALSE(vdplatform::SurfaceFromHandle(surface)->banding);
  EXPECT_TRUE(EngMarkBandingSurface(surface));
  EXPECT_TRUE(vdplatform::SurfaceFromHandle(surface)->banding);

  EngUnlockSurface(so);
  EXPECT_TRUE(EngDeleteSurface(surface));
  // After deletion, the handle is no longer found by lock or banding calls.
  EXPECT_EQ(EngLockSurface(surface), nullptr);
  EXPECT_FALSE(EngMarkBandingSurface(surface));
  vdplatform::DeleteEngineDevice(hdev);
}

TEST(EngineSurface, EraseIsLimitedToTheSurface) {
  TestBitmap bitmap(BMF_8BPP, 3, 2);
  // Clipped to the 3x2 surface, this rectangle reduces to the single pixel (2,0). A null rectangle
  // below covers the whole surface.
  RECTL beyond{2, -5, 10, 1};
  ASSERT_TRUE(EngEraseSurface(bitmap.so(), &beyond, 7));
  EXPECT_EQ(bitmap.Pixels(), (vdtesting::Grid{{0, 0, 7}, {0, 0, 0}}));
  ASSERT_TRUE(EngEraseSurface(bitmap.so(), nullptr, 9));
  EXPECT_EQ(bitmap.Pixels(), (vdtesting::Grid{{9, 9, 9}, {9, 9, 9}}));
}

TEST(EngineSurface, CheckAbortReportsTheDevicesCancelledJob) {
  TestBitmap bitmap(BMF_24BPP, 4, 4);
  // A surface with no associated device reports no abort. One whose device has cancelRequested set
  // does.
  EXPECT_FALSE(EngCheckAbort(bitmap.so()));  // no device
  HDEV hdev = vdplatform::CreateEngineDevice(nullptr);
  ASSERT_TRUE(EngAssociateSurface(bitmap.handle(), hdev, 0));
  EXPECT_FALSE(EngCheckAbort(bitmap.so()));
  vdplatform::DeviceFromHandle(hdev)->cancelRequested = true;
  EXPECT_TRUE(EngCheckAbort(bitmap.so()));
  EXPECT_FALSE(EngCheckAbort(nullptr));
  vdplatform::DeleteEngineDevice(hdev);
}

}  // namespace
