// The resource container: what is written is read back in enumeration order, and damaged
// bytes are refused rather than followed.
#include "platform/resources/container.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vdplatform {
namespace {

// Copies the characters without a terminator, so Bytes("") is empty data.
std::vector<BYTE> Bytes(std::string_view text) { return std::vector<BYTE>(text.begin(), text.end()); }

// The items are out of order and mix string and number keys, so reading back exercises the
// writer's sort. No two share a slot, so the dereference holds.
std::vector<BYTE> SampleContainer() {
  std::vector<ResourceItem> items;
  items.push_back({ResourceKey::Number(6), ResourceKey::Number(2), 0x0409, Bytes("english")});
  items.push_back({ResourceKey::Number(6), ResourceKey::Number(2), 0x0407, Bytes("deutsch")});
  items.push_back({ResourceKey::Number(5), ResourceKey::Text(u"Main"), 0x0409, Bytes("dlg")});
  items.push_back({ResourceKey::Text(u"papers"), ResourceKey::Number(1), 0, Bytes("")});
  items.push_back({ResourceKey::Number(6), ResourceKey::Number(1), 0x0409, Bytes("x")});
  return *BuildResourceContainer(items);
}

TEST(ResourceContainer, ReadsBackWhatWasWrittenInEnumerationOrder) {
  const auto bytes = SampleContainer();
  const auto container = ResourceContainer::Parse(bytes);
  ASSERT_TRUE(container);

  const auto types = container->Types();
  ASSERT_EQ(types.size(), 3u);
  // "papers" is stored upper-cased and sorts before the numeric types 5 and 6.
  EXPECT_EQ(types[0], ResourceKey::Text(u"PAPERS"));  // named types first, upper-cased
  EXPECT_EQ(types[1], ResourceKey::Number(5));
  EXPECT_EQ(types[2], ResourceKey::Number(6));
  EXPECT_EQ(container->Names(ResourceKey::Number(6)),
            (std::vector<ResourceKey>{ResourceKey::Number(1), ResourceKey::Number(2)}));
  // The languages come back ascending, although 0x0409 was added before 0x0407.
  EXPECT_EQ(container->Languages(ResourceKey::Number(6), ResourceKey::Number(2)), (std::vector<WORD>{0x0407, 0x0409}));

  const ResourceEntry* german = container->Find(ResourceKey::Number(6), ResourceKey::Number(2), 0x0407);
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(std::string(german->data.begin(), german->data.end()), "deutsch");
  // Data offsets are multiples of 4, so each resource keeps the buffer's own alignment modulo 4.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(german->data.data()) % 4, reinterpret_cast<uintptr_t>(bytes.data()) % 4);
  // The mixed-case lookup finds "Main" because both keys are upper-cased.
  const ResourceEntry* dialog = container->Find(ResourceKey::Number(5), ResourceKey::Text(u"mAiN"), 0x0409);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->data.size(), 3u);
  // Find has no language fallback, so a missing language gives nullptr.
  EXPECT_EQ(container->Find(ResourceKey::Number(6), ResourceKey::Number(2), 0x0411), nullptr);
  EXPECT_EQ(container->Find(ResourceKey::Number(7), ResourceKey::Number(2), 0x0409), nullptr);
}

TEST(ResourceContainer, WriterRefusesTwoResourcesInOneSlot) {
  std::vector<ResourceItem> items;
  items.push_back({ResourceKey::Number(6), ResourceKey::Text(u"a"), 0x0409, Bytes("1")});
  // "a" and "A" become one key, so both items fall into one slot until the language differs.
  items.push_back({ResourceKey::Number(6), ResourceKey::Text(u"A"), 0x0409, Bytes("2")});
  EXPECT_FALSE(BuildResourceContainer(items));
  items[1].language = 0x0407;
  EXPECT_TRUE(BuildResourceContainer(items));
}

// Overwrites one u32 field of an otherwise valid container in place.
void Put32(std::vector<BYTE>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

TEST(ResourceContainer, DamagedBytesAreRefused) {
  const auto good = SampleContainer();
  ASSERT_TRUE(ResourceContainer::Parse(good));
  // The first entry's fields sit at 16 (type key), 20 (name key), 28 (offset), 32 (size).
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  };
  // An offset of size+1 exceeds total. A size of good.size() exceeds total - offset for any offset
  // past the header. A count of 0x10000000 exceeds (total - 16) / 20.
  const Case cases[] = {
      {"wrong magic", 0, 0x43524457},
      {"unknown version", 4, 2},
      {"entry count beyond the bytes", 8, 0x10000000},
      {"total larger than the bytes", 12, static_cast<uint32_t>(good.size() + 4)},
      {"total smaller than the header", 12, 8},
      {"numeric key above 16 bits", 16, 0x12345},
      {"string key past the end", 16, 0x80000000u | static_cast<uint32_t>(good.size())},
      {"string key at an odd offset", 16, 0x80000001u},
      {"data offset past the end", 28, static_cast<uint32_t>(good.size() + 1)},
      {"data size past the end", 32, static_cast<uint32_t>(good.size())},
      {"data size wrapping around", 32, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    Put32(bytes, c.at, c.value);
    EXPECT_FALSE(ResourceContainer::Parse(bytes)) << c.name;
  }
  // Every cut leaves fewer bytes than the header or than the recorded total, so each prefix must
  // fail.
  for (size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(ResourceContainer::Parse(std::span<const BYTE>(good.data(), length))) << "cut at " << length;
  }
}

}  // namespace
}  // namespace vdplatform
