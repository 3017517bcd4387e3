// Finding the resource section in a built module, and refusing damaged images cleanly.
#include "platform/resources/elf_section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/resources/container.h"

namespace vdplatform {
namespace {

const std::filesystem::path kSampleModule = std::filesystem::path(VD_TEST_MODULE_DIR) / "VDRSAMPLE.so";

std::vector<BYTE> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ElfSection, FindsTheResourceContainerOfABuiltModule) {
  const auto section = ReadElfSection(kSampleModule, kResourceSectionName);
  ASSERT_TRUE(section);
  const auto container = ResourceContainer::Parse(*section);
  ASSERT_TRUE(container);
  EXPECT_NE(container->Find(ResourceKey::Number(5), ResourceKey::Number(101), 0x0407), nullptr);

  EXPECT_FALSE(ReadElfSection(kSampleModule, "vdrsr"));  // a prefix of the name is not the name
  EXPECT_FALSE(ReadElfSection(kSampleModule.string() + ".missing", kResourceSectionName));
}

TEST(ElfSection, DamagedImagesFailCleanly) {
  const auto image = ReadAll(kSampleModule);
  ASSERT_GT(image.size(), 64u);
  ASSERT_TRUE(FindElfSection(image, kResourceSectionName));

  // The section header table sits at the end of the file: every cut removes part of it.
  uint64_t tableOffset = 0;
  std::memcpy(&tableOffset, image.data() + 0x28, 8);
  for (size_t length : {size_t{0}, size_t{4}, size_t{63}, static_cast<size_t>(tableOffset), image.size() - 1}) {
    EXPECT_FALSE(FindElfSection(std::span<const BYTE>(image.data(), length), kResourceSectionName)) << length;
  }
  struct Case {
    const char* name;
    size_t at;
    BYTE value;
  };
  const Case cases[] = {
      {"not ELF", 1, 'X'},
      {"32-bit class", 4, 1},
      {"big-endian", 5, 2},
      {"table offset far away", 0x2F, 0x7F},
      {"names index beyond the table", 0x3F, 0xFF},
      {"header size too small", 0x3A, 8},
  };
  for (const Case& c : cases) {
    auto bytes = image;
    bytes[c.at] = c.value;
    EXPECT_FALSE(FindElfSection(bytes, kResourceSectionName)) << c.name;
  }
}

}  // namespace
}  // namespace vdplatform
