// The hive file form: what is written reads back the same, volatile keys stay out, and any
// damaged file is refused whole rather than half-read.
#include "platform/kernel/registry_hive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vdplatform::ParseHive;
using vdplatform::RegistryKey;
using vdplatform::SerializeHive;

std::vector<BYTE> Bytes(std::initializer_list<int> list) {
  std::vector<BYTE> out;
  for (int b : list) out.push_back(static_cast<BYTE>(b));
  return out;
}

RegistryKey SampleTree() {
  RegistryKey root;
  RegistryKey* software = root.AddSubkey(u"SOFTWARE");
  software->SetValue(u"", REG_SZ, Bytes({'d', 0}));
  RegistryKey* vendor = software->AddSubkey(u"Vendor");
  vendor->SetValue(u"LanguageID", REG_DWORD, Bytes({0x11, 0x04, 0, 0}));
  vendor->SetValue(u"Odd", REG_BINARY, Bytes({1, 2, 3}));
  vendor->lastWrite = 0x0102030405060708ull;
  root.AddSubkey(u"SYSTEM")->AddSubkey(u"Volatile")->isVolatile = true;
  return root;
}

TEST(RegistryHive, RoundTripKeepsNamesValuesOrderAndTimes) {
  RegistryKey tree = SampleTree();
  std::unique_ptr<RegistryKey> back = ParseHive(SerializeHive(tree));
  ASSERT_NE(back, nullptr);
  RegistryKey* vendor = back->FindSubkey(u"software")->FindSubkey(u"VENDOR");
  ASSERT_NE(vendor, nullptr);
  EXPECT_EQ(vendor->name, u"Vendor");
  EXPECT_EQ(vendor->lastWrite, 0x0102030405060708ull);
  ASSERT_EQ(vendor->values.size(), 2u);
  EXPECT_EQ(vendor->values[0].name, u"LanguageID");
  EXPECT_EQ(vendor->values[0].type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(vendor->values[0].data, Bytes({0x11, 0x04, 0, 0}));
  EXPECT_EQ(vendor->values[1].data, Bytes({1, 2, 3}));
  ASSERT_NE(back->FindSubkey(u"SYSTEM"), nullptr);
  EXPECT_EQ(back->FindSubkey(u"SYSTEM")->FindSubkey(u"Volatile"), nullptr);
}

TEST(RegistryHive, SubkeysStaySortedWithoutRegardToCase) {
  RegistryKey key;
  for (const char16_t* name : {u"beta", u"Alpha", u"GAMMA", u"aardvark"}) key.AddSubkey(name);
  std::vector<std::u16string> names;
  for (const auto& subkey : key.subkeys) names.push_back(subkey->name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"aardvark", u"Alpha", u"beta", u"GAMMA"}));
  EXPECT_TRUE(key.RemoveSubkey(u"ALPHA"));
  EXPECT_FALSE(key.RemoveSubkey(u"Alpha"));
}

TEST(RegistryHive, DamagedFilesAreRefused) {
  const std::vector<BYTE> good = SerializeHive(SampleTree());
  // Every cut of a good file is refused, as is any extra byte.
  for (size_t size = 0; size < good.size(); ++size) {
    EXPECT_EQ(ParseHive(std::span(good.data(), size)), nullptr) << "cut at " << size;
  }
  std::vector<BYTE> longer = good;
  longer.push_back(0);
  EXPECT_EQ(ParseHive(longer), nullptr);

  std::vector<BYTE> badSignature = good;
  badSignature[0] = 'X';
  EXPECT_EQ(ParseHive(badSignature), nullptr);

  // A root claiming four billion values.
  std::vector<BYTE> hugeCount = Bytes({'V', 'D', 'R', 'E', 'G', 'H', 'V', '1', 0, 0, 0, 0});
  for (int i = 0; i < 8; ++i) hugeCount.push_back(0);
  for (int b : {0xFF, 0xFF, 0xFF, 0xFF}) hugeCount.push_back(static_cast<BYTE>(b));
  EXPECT_EQ(ParseHive(hugeCount), nullptr);

  // Two values whose names differ in case only: write "a" and "b", then turn "b" into "A".
  RegistryKey duplicate;  // lastWrite 0, so the only 'b' unit in the file is the name's
  duplicate.SetValue(u"a", REG_NONE, {});
  duplicate.SetValue(u"b", REG_NONE, {});
  std::vector<BYTE> twice = SerializeHive(duplicate);
  for (size_t i = 0; i + 1 < twice.size(); ++i) {
    if (twice[i] == 'b' && twice[i + 1] == 0) twice[i] = 'A';
  }
  EXPECT_EQ(ParseHive(twice), nullptr);
}

TEST(RegistryHive, NestingBeyondTheLimitIsRefused) {
  auto build = [](size_t depth) {
    RegistryKey root;
    RegistryKey* key = &root;
    for (size_t i = 0; i < depth; ++i) key = key->AddSubkey(u"k");
    return SerializeHive(root);
  };
  EXPECT_NE(ParseHive(build(vdplatform::kMaxHiveDepth)), nullptr);
  EXPECT_EQ(ParseHive(build(vdplatform::kMaxHiveDepth + 1)), nullptr);
}

TEST(RegistryHive, KeysWithManyValuesReadBackWholeAndInOrder) {
  // Forty thousand values in one key (their parse time is measured in bench/), the last
  // one's name then turned into a case variant of the first.
  constexpr int kValues = 40000;
  RegistryKey key;
  for (int i = 0; i < kValues; ++i) {
    std::u16string name = u"v";
    for (char c : std::to_string(i)) name.push_back(static_cast<char16_t>(c));
    key.values.push_back(vdplatform::RegistryValue{name, REG_DWORD, Bytes({i & 0xFF, 0, 0, 0})});
  }
  std::unique_ptr<RegistryKey> back = ParseHive(SerializeHive(key));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->values.size(), static_cast<size_t>(kValues));
  EXPECT_EQ(back->values[12345].name, u"v12345");
  EXPECT_EQ(back->values[12345].data, Bytes({12345 & 0xFF, 0, 0, 0}));
  key.values.back().name = u"V0";
  EXPECT_EQ(ParseHive(SerializeHive(key)), nullptr);
}

}  // namespace
