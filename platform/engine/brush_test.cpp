// Brush objects: what iSolidColor reports, and the driver's realization through
// BRUSHOBJ_pvGetRbrush and BRUSHOBJ_pvAllocRbrush.
#include "platform/engine/brush.h"

#include <gtest/gtest.h>

#include "platform/engine/device.h"
#include "platform/engine/engine_test_support.h"
#include "testing/driver_fixture.h"

namespace {

using vdtesting::TestBitmap;

// What the fake driver saw on its last call, plus two settings: whether it succeeds and how large
// a block it asks for.
struct RealizeCall {
  int calls = 0;
  BRUSHOBJ* pbo = nullptr;
  SURFOBJ* target = nullptr;
  SURFOBJ* pattern = nullptr;
  XLATEOBJ* xlate = nullptr;
  ULONG hatch = 0;
  bool succeed = true;
  ULONG blockBytes = 16;
};
RealizeCall gRealize;

// Records its arguments, then allocates the realization through BRUSHOBJ_pvAllocRbrush without
// setting pvRbrush. It writes 0xB0B0 into the block's first ULONG so a test can tell that this
// block came back.
BOOL FakeRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlate, ULONG hatch) {
  ++gRealize.calls;
  gRealize.pbo = pbo;
  gRealize.target = target;
  gRealize.pattern = pattern;
  gRealize.xlate = xlate;
  gRealize.hatch = hatch;
  if (!gRealize.succeed) return FALSE;
  auto* block = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, gRealize.blockBytes));
  if (block == nullptr) return FALSE;
  block[0] = 0xB0B0;
  return TRUE;
}

class EngineBrushRealize : public vdtesting::PlatformTest {
 protected:
  // Each test starts from a fresh RealizeCall and a device whose only hook is the fake
  // DrvRealizeBrush. The 8x8 24bpp target is associated with that device so BRUSHOBJ_pvGetRbrush
  // finds the hook.
  void SetUp() override {
    PlatformTest::SetUp();
    gRealize = RealizeCall{};
    DRVFN table[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&FakeRealizeBrush))}};
    DRVENABLEDATA data{DDI_DRIVER_VERSION_NT4, 1, table};
    hdev_ = vdplatform::CreateEngineDevice(&data);
    ASSERT_TRUE(EngAssociateSurface(target_.handle(), hdev_, 0));
  }
  void TearDown() override {
    vdplatform::DeleteEngineDevice(hdev_);
    PlatformTest::TearDown();
  }
  TestBitmap target_{BMF_24BPP, 8, 8};
  HDEV hdev_ = nullptr;
};

// reportSolid false hides the colour, and the hatch reaches the driver unchanged. The second
// BRUSHOBJ_pvGetRbrush returns the stored block without a second driver call.
TEST_F(EngineBrushRealize, DriverRealizesOnceAndItsBlockBecomesTheRealization) {
  vdplatform::BrushDescription dithered;
  dithered.solidColor = 0x123456;
  dithered.reportSolid = false;
  dithered.realizeHatch = RB_DITHERCOLOR | 0x563412;
  vdtesting::TestBrush brush(dithered, target_.so());
  EXPECT_EQ(brush.get()->iSolidColor, 0xFFFFFFFFu);

  auto* realized = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(brush.get()));
  ASSERT_NE(realized, nullptr);
  EXPECT_EQ(realized[0], 0xB0B0u);
  EXPECT_EQ(brush.get()->pvRbrush, realized);
  EXPECT_EQ(gRealize.pbo, brush.get());
  EXPECT_EQ(gRealize.target, target_.so());
  EXPECT_EQ(gRealize.pattern, nullptr);
  EXPECT_EQ(gRealize.hatch, RB_DITHERCOLOR | 0x563412);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.get()), realized);
  EXPECT_EQ(gRealize.calls, 1);
}

// A pattern alone makes iSolidColor read 0xFFFFFFFF, even with reportSolid left true.
TEST_F(EngineBrushRealize, PatternBrushPassesItsPatternAndTranslation) {
  TestBitmap pattern(BMF_1BPP, 8, 8);
  vdplatform::BrushDescription description;
  description.pattern = pattern.so();
  vdtesting::TestBrush brush(description, target_.so());
  ASSERT_NE(brush.get(), nullptr);
  EXPECT_EQ(brush.get()->iSolidColor, 0xFFFFFFFFu);
  ASSERT_NE(BRUSHOBJ_pvGetRbrush(brush.get()), nullptr);
  EXPECT_EQ(gRealize.pattern, pattern.so());
}

TEST_F(EngineBrushRealize, FailedRealizationGivesNull) {
  struct Case {
    const char* name;
    bool driverSucceeds;
    bool failAllocation;
  };
  const Case cases[] = {
      {"driver refuses", false, false},
      {"no memory for the block", true, true},
  };
  // The fake fails in one of two ways: it returns FALSE itself, or failAllAllocations makes
  // BRUSHOBJ_pvAllocRbrush return NULL so it returns FALSE. Either way pvRbrush must stay NULL.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gRealize.succeed = c.driverSucceeds;
    vdplatform::Machine().faults.failAllAllocations = c.failAllocation;
    vdtesting::TestBrush brush(0x00FF00, target_.so());
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.get()), nullptr);
    EXPECT_EQ(brush.get()->pvRbrush, nullptr);
    // Reset inside the loop so the flag does not carry into the next case or into later tests.
    vdplatform::Machine().faults.failAllAllocations = false;
  }
}

// Without the fixture no driver is set up for the target, so nothing realizes the brush. A
// BRUSHOBJ the engine never made is unknown to both calls.
TEST(EngineBrush, SurfaceWithoutDriverHasNoRealization) {
  TestBitmap target(BMF_8BPP, 4, 4);
  vdtesting::TestBrush brush(7, target.so());
  EXPECT_EQ(brush.get()->iSolidColor, 7u);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.get()), nullptr);
  EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(nullptr, 16), nullptr);
  BRUSHOBJ foreign{5, nullptr, 0};
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&foreign), nullptr);
  EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(&foreign, 16), nullptr);
}

}  // namespace
