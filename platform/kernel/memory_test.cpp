// Global heap semantics the driver relies on: fixed handles are addresses, moveable blocks
// lock, move and zero-fill as Windows does, and faults and leaks are visible to tests.
#include "platform/kernel/memory.h"

#include <cstring>

#include "platform/base/last_error.h"
#include "testing/driver_fixture.h"

namespace {

using MemoryTest = vdtesting::PlatformTest;

// Exercises the global and local heap through its public calls: fixed and moveable blocks, lock
// counts in GlobalFlags, GlobalReAlloc growing, shrinking and moving, invalid handles, injected
// allocation faults and the live-block counters.
TEST_F(MemoryTest, FixedBlockHandleIsItsAddress) {
  HGLOBAL h = GlobalAlloc(GPTR, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalHandle(h), h);
  EXPECT_EQ(GlobalSize(h), 16u);
  const auto* bytes = static_cast<const unsigned char*>(h);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, MoveableBlockCountsLocksAndKeepsFlags) {
  HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 12);
  ASSERT_NE(h, nullptr);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  // A moveable block's handle is a separate record, so the locked data pointer differs from it,
  // and GlobalHandle maps the data back to the handle.
  EXPECT_NE(p, static_cast<void*>(h));
  EXPECT_EQ(GlobalLock(h), p);
  // The two locks show up as 2 in the low byte of the flags, next to the kept GMEM_DDESHARE.
  EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DDESHARE | 2));
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_TRUE(GlobalUnlock(h));
  // The unlock that brings the count to zero returns FALSE with NO_ERROR; one more unlock also
  // returns FALSE, but with ERROR_NOT_LOCKED.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, ReAllocGrowsMoveableBlockKeepingContentAndZeroingTheRest) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  std::memcpy(p, "abcd", 4);
  // Locked and not allowed to move: growing fails and the block stays as it was.
  EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GlobalSize(h), 4u);
  // GMEM_MOVEABLE lets the locked block move; the handle stays the same and only the data address
  // changes.
  HGLOBAL grown = GlobalReAlloc(h, 8, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_EQ(grown, h);
  auto* q = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(q, "abcd\0\0\0\0", 8), 0);
  // Two unlocks, one for each GlobalLock above.
  GlobalUnlock(h);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(MemoryTest, FixedBlockGrowsOnlyWhenAllowedToMove) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 4);
  // A fixed block without GMEM_MOVEABLE can shrink in place, getting the same handle back, but
  // cannot grow.
  EXPECT_EQ(GlobalReAlloc(h, 64, 0), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 2, 0), h);
  // A fixed block's handle is its address, so after the move h is stale and only the returned
  // handle is used.
  HGLOBAL moved = GlobalReAlloc(h, 64, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalSize(moved), 64u);
  EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST_F(MemoryTest, InvalidHandlesFailCleanly) {
  int local = 0;
  EXPECT_EQ(GlobalLock(&local), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalFlags(&local), static_cast<UINT>(GMEM_INVALID_HANDLE));
  // A failed free hands the handle back; freeing NULL returns NULL.
  EXPECT_EQ(GlobalFree(&local), static_cast<HGLOBAL>(&local));
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST_F(MemoryTest, InjectedFaultFailsExactlyTheNthAllocation) {
  // The second allocation fails even though it goes through LocalAlloc, since both calls share one
  // allocation path; the third succeeds again.
  vdplatform::Machine().faults.failAllocationAt = 2;
  HGLOBAL first = GlobalAlloc(GMEM_FIXED, 1);
  HGLOBAL second = LocalAlloc(LPTR, 1);
  HGLOBAL third = GlobalAlloc(GMEM_FIXED, 1);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_NE(third, nullptr);
  vdplatform::Machine().faults.failAllAllocations = true;
  EXPECT_EQ(GlobalAlloc(GHND, 1), nullptr);
  GlobalFree(first);
  GlobalFree(third);
}

TEST_F(MemoryTest, LeakAccountingSeesLiveBlocks) {
  // Counts are compared against a snapshot, since blocks from elsewhere may already be live.
  const auto before = vdplatform::CurrentMemoryCounts();
  HGLOBAL h = GlobalAlloc(GHND, 100);
  auto during = vdplatform::CurrentMemoryCounts();
  EXPECT_EQ(during.liveBlocks, before.liveBlocks + 1);
  EXPECT_EQ(during.liveBytes, before.liveBytes + 100);
  GlobalFree(h);
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, before.liveBlocks);
}

}  // namespace
