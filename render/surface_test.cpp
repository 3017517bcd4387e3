// Band sizing in GDI-banding mode: the first band size for portrait and landscape pages, and the
// loop that adds bands while memory is scarce, down to its floor.
#include "render/surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace vdrender {
namespace {

// An allocator that refuses blocks above a limit and remembers every size it was asked for.
struct ScarceMemory {
  size_t limit;
  std::vector<size_t> asked;
  std::vector<void*> given;
  ~ScarceMemory() {
    for (void* block : given) std::free(block);
  }
};

void* Allocate(size_t bytes, void* context) {
  auto* memory = static_cast<ScarceMemory*>(context);
  memory->asked.push_back(bytes);
  if (bytes > memory->limit) return nullptr;
  void* block = std::calloc(1, bytes);
  memory->given.push_back(block);
  return block;
}

TEST(BandSizing, FirstBandPerOrientation) {
  struct Case {
    const char* name;
    LONG cx, cy;
    bool landscape;
    LONG bandCx, bandCy;
    DWORD count;
  };
  const Case kCases[] = {
      // A4 at 600 dpi: 6816 / 512 + 1 = 14, first try 15 bands of ceil8(6816 / 15) = 456 lines.
      {"A4 600 portrait", 4760, 6816, false, 4768, 456, 15},
      // Landscape: 6816 wide, 4760 high: 4760 / 512 + 2 = 11 bands of ceil8(6816 / 11) = 624 pixels.
      {"A4 600 landscape", 6816, 4760, true, 624, 4768, 11},
      {"A4 300 portrait", 2380, 3408, false, 2400, 432, 8},
      {"width rounded to 32", 1001, 512, false, 1024, 176, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScarceMemory memory{SIZE_MAX, {}, {}};
    const LONG height = c.landscape ? c.cx : c.cy;
    const BandLayout band = SizeBands(c.cx, c.cy, c.landscape ? c.cy : height, c.landscape, Allocate, &memory);
    ASSERT_NE(band.bits, nullptr);
    EXPECT_EQ(band.cx, c.bandCx);
    EXPECT_EQ(band.cy, c.bandCy);
    EXPECT_EQ(band.count, c.count);
    EXPECT_EQ(memory.asked.size(), 1u);
  }
}

TEST(BandSizing, ScarceMemoryAddsBandsUntilOneFits) {
  ScarceMemory memory{4768u * 3 * 200, {}, {}};
  const BandLayout band = SizeBands(4760, 6816, 6816, false, Allocate, &memory);
  ASSERT_NE(band.bits, nullptr);
  EXPECT_LE(static_cast<size_t>(band.cx) * band.cy * 3, memory.limit);
  EXPECT_GT(memory.asked.size(), 1u);
  // Every refused try was larger than the one that fitted.
  for (size_t i = 0; i + 1 < memory.asked.size(); ++i) EXPECT_GT(memory.asked[i], memory.asked.back());
  EXPECT_EQ(memory.given.size(), 1u);
}

TEST(BandSizing, NoMemoryStopsAtTheFloor) {
  struct Case {
    const char* name;
    LONG cx, cy;
    bool landscape;
  };
  const Case kCases[] = {{"portrait stops at 8 lines", 4760, 6816, false},
                         {"landscape stops at 32 pixels", 6816, 4760, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScarceMemory memory{0, {}, {}};
    const BandLayout band = SizeBands(c.cx, c.cy, c.landscape ? c.cy : c.cy, c.landscape, Allocate, &memory);
    EXPECT_EQ(band.bits, nullptr);
    EXPECT_TRUE(memory.given.empty());
    if (c.landscape) {
      EXPECT_EQ(band.cx, kMinBandWidth);
    } else {
      EXPECT_EQ(band.cy, kMinBandLines);
    }
  }
}

}  // namespace
}  // namespace vdrender
