// Transform images: copying and relocation, the emptied cache, and refusal of images whose
// sizes, stages, offsets or tables do not hold together.
#include "color/transform_image.h"

#include <cstring>
#include <functional>

#include "color/color_fixture.h"

namespace vdcolortest {
namespace {

using TransformImageTest = ColorTest;

// Words are read and written with memcpy because the offsets need not be aligned.
uint32_t Word(const uint8_t* image, size_t offset) {
  uint32_t v;
  std::memcpy(&v, image + offset, 4);
  return v;
}
void SetWord(std::vector<uint8_t>& image, size_t offset, uint32_t v) { std::memcpy(image.data() + offset, &v, 4); }

TEST_F(TransformImageTest, NullImageGivesNullAndAllocatesNothing) {
  const auto before = vdplatform::CurrentMemoryCounts().allocations;
  EXPECT_EQ(vdcolor::CopyTransformImage(nullptr, 0), nullptr);
  // A refused image must not leave an allocation behind.
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().allocations, before);
}

TEST_F(TransformImageTest, CopyRelocatesEverySlotAndEmptiesTheCache) {
  TransformBuilder builder;
  StageSpec first = ComplementStage();
  first.entryWidth = 2;
  first.outChannels = 3;
  first.withMemo = true;
  StageSpec last = ComplementStage(33);
  last.withMemo = true;
  builder.AddStage(first).AddStage(last);
  builder.header().useMemo = 1;
  std::vector<uint8_t> image = builder.Build();
  // Both the cache bytes and the pointer slots get junk, so the test shows the copy overwrites
  // them.
  std::memset(image.data() + 564, 0xA5, kEnhanceCacheBytes);  // stale cache from outside
  SetWord(image, 2712, 0xDEADBEEF);                           // stale pointer slots
  SetWord(image, 2720, 0x12345678);

  HANDLE h = Make(image);
  ASSERT_NE(h, nullptr);
  const auto* copy = static_cast<const uint8_t*>(GlobalLock(h));
  ASSERT_NE(copy, nullptr);

  // lut0 is 17^3 nodes * 4 entries * 2 bytes = 39304, and lut1 is 33^3 * 4 = 143748.
  const uint32_t lut0 = 17 * 17 * 17 * 4 * 2;
  const uint32_t lut1 = 33 * 33 * 33 * 4;
  // The tables start after the 4780-byte header and two 104-byte stage records, at 4988.
  const uint32_t tables = 4780 + 2 * 104;
  const uint32_t memos = tables + lut0 + lut1;
  // Each memo is 5 entries of 12 bytes, because both stages are ends of a two-stage chain.
  const uint32_t tail = memos + 60 + 60;
  struct Slot {
    const char* name;
    size_t offset;
    uint32_t expected;
  } slots[] = {
      {"cyan curve", 536, 2732},
      {"magenta curve", 540, 2988},
      {"yellow curve", 544, 3244},
      {"black curve", 548, 3500},
      {"black generation", 552, 3756},
      {"ink limit", 556, 4268},
      {"stages", 2712, 4780},
      {"chain", 2720, 0},
      {"scratchA", 2724, tail},
      {"scratchB", 2728, tail + 19200},
      {"stage 0 table", 4780 + 4, tables},
      {"stage 0 memo", 4780 + 92, memos},
      {"stage 0 work", 4780 + 100, tail + 38400},
      {"stage 1 table", 4884 + 4, tables + lut0},
      {"stage 1 memo", 4884 + 92, memos + 60},
      {"stage 1 work", 4884 + 100, tail + 38400},
  };
  for (const Slot& s : slots) EXPECT_EQ(Word(copy, s.offset), s.expected) << s.name;
  // The tail holds two 19200-byte scratch areas and a 38400-byte work area, so totalSize is tail
  // plus 76800.
  EXPECT_EQ(Word(copy, 0), tail + 76800u);
  for (uint32_t i = 0; i < kEnhanceCacheBytes; ++i) ASSERT_EQ(copy[564 + i], 0) << i;
  // Everything else is the image as it came.
  EXPECT_EQ(std::memcmp(copy + tables, image.data() + tables, lut0 + lut1), 0);
  EXPECT_EQ(std::memcmp(copy + 20, image.data() + 20, 512), 0);
  GlobalUnlock(h);
}

TEST_F(TransformImageTest, StageWithoutTableGetsNoTableSlot) {
  TransformBuilder builder;
  StageSpec stage = ComplementStage();
  stage.withTable = false;
  builder.AddStage(stage);
  HANDLE h = Make(builder.Build());
  ASSERT_NE(h, nullptr);
  const auto* copy = static_cast<const uint8_t*>(GlobalLock(h));
  EXPECT_EQ(Word(copy, 4780 + 4), 0u);
  EXPECT_EQ(Word(copy, 4780 + 92), 0u);
  // Without a table or memo, the tail follows straight after the single record at 4780+104.
  EXPECT_EQ(Word(copy, 2724), 4780u + 104u);
  GlobalUnlock(h);
}

TEST_F(TransformImageTest, FreeReturnsNullAndReleasesTheBlock) {
  TransformBuilder builder;
  builder.AddStage(ComplementStage());
  std::vector<uint8_t> image = builder.Build();
  HGLOBAL h = vdcolor::CopyTransformImage(image.data(), image.size());
  ASSERT_NE(h, nullptr);
  // FreeTransform passes back GlobalFree's result, which is null on success.
  EXPECT_EQ(vdcolor::FreeTransform(h), nullptr);
}

TEST_F(TransformImageTest, FailedAllocationGivesNull) {
  TransformBuilder builder;
  builder.AddStage(ComplementStage());
  std::vector<uint8_t> image = builder.Build();
  // The first allocation fails, so CopyTransformImage must give null rather than use the block.
  vdplatform::Machine().faults.failAllocationAt = 1;
  EXPECT_EQ(vdcolor::CopyTransformImage(image.data(), image.size()), nullptr);
}

TEST_F(TransformImageTest, MalformedImagesAreRefused) {
  TransformBuilder builder;
  StageSpec stage = ComplementStage();
  stage.withMemo = true;
  builder.AddStage(stage);
  const std::vector<uint8_t> good = builder.Build();
  // Within a record, the table size is at +0, entry width at +8, input and output channels at +12
  // and +16, grid points at +20, vertex offsets from +32 and memo size at +96.
  const size_t rec = StageRecordOffset(0);
  using Change = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* name;
    Change change;
  } cases[] = {
      {"total size one short", [](auto& im) { SetWord(im, 0, Word(im.data(), 0) - 1); }},
      {"total size one over",
       [](auto& im) {
         // The extra byte keeps totalSize within available, so only the exact-end rule can refuse
         // it.
         SetWord(im, 0, Word(im.data(), 0) + 1);
         im.push_back(0);
       }},
      {"total size beyond the block", [](auto& im) { SetWord(im, 0, Word(im.data(), 0) + 4); }},
      {"no stages", [](auto& im) { SetWord(im, 2708, 0); }},
      {"more stages than the image holds", [](auto& im) { SetWord(im, 2708, 2); }},
      {"absurd stage count", [](auto& im) { SetWord(im, 2708, 0x40000000); }},
      {"table size not grid^3 x 4", [=](auto& im) { SetWord(im, rec, Word(im.data(), rec) - 4); }},
      {"table size of 16-bit entries", [=](auto& im) { SetWord(im, rec + 8, 2); }},
      {"two input channels", [=](auto& im) { SetWord(im, rec + 12, 2); }},
      {"five output channels", [=](auto& im) { SetWord(im, rec + 16, 5); }},
      {"grid of 16 points", [=](auto& im) { SetWord(im, rec + 20, 16); }},
      {"vertex offset past the table", [=](auto& im) { SetWord(im, rec + 32 + 6 * 4, 17 * 17 * 4 + 17 * 4 + 8); }},
      {"huge vertex offset", [=](auto& im) { SetWord(im, rec + 32, 0xFFFFFFF0u); }},
      {"memo of the wrong size", [=](auto& im) { SetWord(im, rec + 96, 60); }},
      {"memo variant without memo",
       [=](auto& im) {
         // The memo and its 40 bytes are removed and the sizes are kept consistent, so only the
         // useMemo flag at 2716 is left to refuse the image.
         SetWord(im, rec + 96, 0);
         SetWord(im, 0, Word(im.data(), 0) - 40);
         im.resize(im.size() - 40);
         SetWord(im, 2716, 1);
       }},
  };
  ASSERT_NE(Make(good), nullptr);
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.change(image);
    EXPECT_FALSE(vdcolor::ValidateTransformImage(image.data(), image.size())) << c.name;
    EXPECT_EQ(vdcolor::CopyTransformImage(image.data(), image.size()), nullptr) << c.name;
  }
  // 4780 bytes hold the header alone, far less than the totalSize it claims.
  EXPECT_FALSE(vdcolor::ValidateTransformImage(good.data(), 4780)) << "image cut short";
}

}  // namespace
}  // namespace vdcolortest
