// Clip objects: banded regions, enumeration in batches under a limit and a buffer size, the
// enumeration orders, and the bounds limiting what is enumerated.
#include "platform/engine/clip.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/rect.h"
#include "platform/engine/region.h"

namespace {

using vdplatform::engine::operator==;

// Owns a clip for one test. The clip is created by EngCreateClip, given a region when built from
// rectangles, and deleted at scope end.
struct Clip {
  Clip() : pco(EngCreateClip()) {}
  explicit Clip(const std::vector<RECTL>& rects) : Clip() {
    vdplatform::SetClipRegion(pco, rects.data(), static_cast<ULONG>(rects.size()));
  }
  ~Clip() { EngDeleteClip(pco); }
  CLIPOBJ* pco;
};

// Every batch of an enumeration, buffers holding `room` rectangles.
std::vector<std::vector<RECTL>> Batches(CLIPOBJ* pco, size_t room, std::vector<BOOL>* more = nullptr) {
  // Holds the count plus room RECTLs (four ULONGs each) and four spare ULONGs. The cj passed to
  // CLIPOBJ_bEnum excludes the spare.
  std::vector<ULONG> buffer(1 + room * 4 + 4, 0xDEAD);
  std::vector<std::vector<RECTL>> batches;
  // guard caps the loop at 1000 batches, so an enumeration that never returns FALSE cannot hang
  // the test.
  for (int guard = 0; guard < 1000; ++guard) {
    const BOOL again = CLIPOBJ_bEnum(pco, static_cast<ULONG>(sizeof(ULONG) * (1 + room * 4)), buffer.data());
    auto* rects = reinterpret_cast<ENUMRECTS*>(buffer.data());
    // Copies the c rectangles that follow the count.
    batches.emplace_back(reinterpret_cast<RECTL*>(buffer.data() + 1),
                         reinterpret_cast<RECTL*>(buffer.data() + 1) + rects->c);
    if (more) more->push_back(again);
    if (!again) break;
  }
  return batches;
}

bool Same(const std::vector<RECTL>& a, const std::vector<RECTL>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

TEST(EngineRegion, OverlappingRectanglesBecomeBands) {
  // Two overlapping squares: a band of the top one, a band of their union, a band of the bottom one.
  const std::vector<RECTL> in = {{0, 0, 4, 4}, {2, 2, 6, 6}, {10, 10, 10, 20}};
  // The zero-width {10,10,10,20} has no area and is dropped.
  EXPECT_TRUE(Same(vdplatform::NormalizeRegion(in), {{0, 0, 4, 2}, {0, 2, 6, 4}, {2, 4, 6, 6}}));
  // Bands with the same spans are merged, touching spans joined.
  EXPECT_TRUE(Same(vdplatform::NormalizeRegion({{0, 0, 2, 1}, {2, 0, 5, 1}, {0, 1, 5, 3}, {7, 0, 8, 3}}),
                   {{0, 0, 5, 3}, {7, 0, 8, 3}}));
}

// One rectangle is DC_RECT and two are DC_COMPLEX, both with box bounds. An empty region is
// DC_RECT with empty bounds, so ClipRectangles gives nothing. A fresh clip stays DC_TRIVIAL, and a
// pointer the engine never made is refused.
TEST(EngineClip, RegionSetsComplexityAndBounds) {
  Clip one({{1, 2, 3, 4}});
  EXPECT_EQ(one.pco->iDComplexity, DC_RECT);
  EXPECT_TRUE(one.pco->rclBounds == (RECTL{1, 2, 3, 4}));
  Clip two({{0, 0, 2, 2}, {5, 5, 9, 7}});
  EXPECT_EQ(two.pco->iDComplexity, DC_COMPLEX);
  EXPECT_TRUE(two.pco->rclBounds == (RECTL{0, 0, 9, 7}));
  Clip none(std::vector<RECTL>{});
  EXPECT_EQ(none.pco->iDComplexity, DC_RECT);
  EXPECT_TRUE(vdplatform::engine::ClipRectangles(none.pco, RECTL{0, 0, 100, 100}).empty());
  Clip fresh;
  EXPECT_EQ(fresh.pco->iDComplexity, DC_TRIVIAL);
  int notAClip[8] = {};
  EXPECT_FALSE(vdplatform::SetClipRegion(reinterpret_cast<CLIPOBJ*>(notAClip), nullptr, 0));
}

TEST(EngineClip, EnumerationComesInBatchesOfTheLimit) {
  std::vector<RECTL> rects;
  for (LONG i = 0; i < 120; ++i) rects.push_back(RECTL{2 * i, 0, 2 * i + 1, 1});  // 120 separate pixels
  Clip clip(rects);

  // 120 exceeds 50, so the count is 0xFFFFFFFF. Batches are capped at 50 even though the buffer
  // holds 64, giving 50, 50 and 20, with TRUE until the last. The last rectangle is i = 119,
  // {238,0,239,1}.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.pco, FALSE, CT_RECTANGLES, CD_ANY, 50), 0xFFFFFFFFu);
  std::vector<BOOL> more;
  auto batches = Batches(clip.pco, 64, &more);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 50u);
  EXPECT_EQ(batches[1].size(), 50u);
  EXPECT_EQ(batches[2].size(), 20u);
  EXPECT_EQ(more, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
  EXPECT_TRUE(batches[2].back() == (RECTL{238, 0, 239, 1}));

  // With no limit the count is exact, and the 7-rectangle buffer alone bounds each batch.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.pco, FALSE, CT_RECTANGLES, CD_ANY, 0), 120u);
  batches = Batches(clip.pco, 7);
  size_t total = 0;
  for (const auto& b : batches) {
    EXPECT_LE(b.size(), 7u);
    total += b.size();
  }
  EXPECT_EQ(total, 120u);
  // A limit equal to the count is not exceeded, so the exact count comes back.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.pco, FALSE, CT_RECTANGLES, CD_ANY, 120), 120u);

  // An enumeration that has ended keeps answering with empty batches.
  more.clear();
  // The first call drains all 120 in one batch and ends. The second finds next at the end and gets
  // an empty batch with FALSE.
  batches = Batches(clip.pco, 200, &more);
  batches = Batches(clip.pco, 200, &more);
  EXPECT_TRUE(batches.back().empty());
}

TEST(EngineClip, EnumerationFollowsTheDirection) {
  const RECTL a{0, 0, 1, 1}, b{2, 0, 3, 1}, c{0, 2, 1, 3}, d{2, 2, 3, 3};
  // Listed in reverse. a and b share top 0, c and d share top 2, so each expected order comes from
  // the direction sort.
  Clip clip({d, c, b, a});
  struct Case {
    const char* name;
    ULONG direction;
    std::vector<RECTL> order;
  };
  const Case cases[] = {
      {"right and down", CD_RIGHTDOWN, {a, b, c, d}},
      {"left and down", CD_LEFTDOWN, {b, a, d, c}},
      {"right and up", CD_RIGHTUP, {c, d, a, b}},
      {"left and up", CD_LEFTUP, {d, c, b, a}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    // Each start makes a fresh copy and resets next, so every case counts 4 from the beginning.
    EXPECT_EQ(CLIPOBJ_cEnumStart(clip.pco, TRUE, CT_RECTANGLES, item.direction, 0), 4u);
    EXPECT_TRUE(Same(Batches(clip.pco, 10).at(0), item.order));
  }
}

TEST(EngineClip, BoundsPulledInLimitTheRectangles) {
  Clip complex({{0, 0, 10, 2}, {0, 4, 10, 6}});
  complex.pco->rclBounds = RECTL{5, 0, 10, 3};  // a driver narrowing the clip
  // The second band {0,4,10,6} cut to {5,0,10,3} is empty (top 4 is below bottom 3) and dropped.
  // The first becomes {5,0,10,2}, so one rectangle remains.
  EXPECT_EQ(CLIPOBJ_cEnumStart(complex.pco, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 1u);
  EXPECT_TRUE(Same(Batches(complex.pco, 4).at(0), {{5, 0, 10, 2}}));

  Clip rect({{0, 0, 10, 10}});
  // DC_RECT clips by rclBounds alone, and a NULL clip passes the whole area.
  EXPECT_TRUE(Same(vdplatform::engine::ClipRectangles(rect.pco, RECTL{5, 5, 20, 20}), {{5, 5, 10, 10}}));
  EXPECT_TRUE(Same(vdplatform::engine::ClipRectangles(nullptr, RECTL{5, 5, 20, 20}), {{5, 5, 20, 20}}));
}

TEST(EngineClip, BadEnumerationCallsFailCleanly) {
  Clip clip({{0, 0, 1, 1}});
  // A type other than CT_RECTANGLES gives 0 and starts no enumeration.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.pco, FALSE, 1 /* not rectangles */, CD_ANY, 0), 0u);
  ULONG small = 0xDEAD;
  // 2 bytes cannot hold the count, so the call returns FALSE and the buffer keeps its fill.
  EXPECT_FALSE(CLIPOBJ_bEnum(clip.pco, 2, &small));
  EXPECT_EQ(small, 0xDEADu);
  ASSERT_EQ(CLIPOBJ_cEnumStart(clip.pco, FALSE, CT_RECTANGLES, CD_ANY, 0), 1u);
  ULONG countOnly = 0xDEAD;
  EXPECT_TRUE(CLIPOBJ_bEnum(clip.pco, sizeof(ULONG), &countOnly));  // no room: nothing taken yet
  EXPECT_EQ(countOnly, 0u);
  // A pointer the engine never made gives 0.
  int notAClip[8] = {};
  EXPECT_EQ(CLIPOBJ_cEnumStart(reinterpret_cast<CLIPOBJ*>(notAClip), FALSE, CT_RECTANGLES, CD_ANY, 0), 0u);
}

}  // namespace
