// ELF section lookup over an untrusted file image.
#include "platform/resources/elf_section.h"

#include <cstring>
#include <fstream>

namespace vdplatform {
namespace {

// All fixed header fields read below, which go up to 0x3F, lie inside these 64 bytes.
constexpr size_t kElfHeaderBytes = 64;
constexpr size_t kSectionHeaderBytes = 64;
constexpr uint32_t kSectionNoBits = 8;  // SHT_NOBITS: occupies no file space

// Reads from the highest byte down, so the first byte ends up least significant. The caller has
// checked the range.
uint64_t ReadLe(std::span<const BYTE> bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
  return value;
}

// Written as a subtraction so that offset + size cannot wrap, the same form the container reader
// uses.
bool InBounds(uint64_t offset, uint64_t size, size_t total) { return offset <= total && size <= total - offset; }

}  // namespace

std::optional<std::span<const BYTE>> FindElfSection(std::span<const BYTE> image, std::string_view name) {
  if (image.size() < kElfHeaderBytes || std::memcmp(image.data(),
                                                    "\x7F"
                                                    "ELF",
                                                    4) != 0)
    return std::nullopt;
  if (image[4] != 2 /* 64-bit */ || image[5] != 1 /* little-endian */) return std::nullopt;
  // These are the ELF64 fields e_shoff, e_shentsize, e_shnum and e_shstrndx.
  const uint64_t tableOffset = ReadLe(image, 0x28, 8);
  const uint64_t entrySize = ReadLe(image, 0x3A, 2);
  const uint64_t count = ReadLe(image, 0x3C, 2);
  const uint64_t namesIndex = ReadLe(image, 0x3E, 2);
  // An entry size of at least 64 keeps the fields at +0x18 and +0x20 inside each header, and the
  // names index must point into the table.
  if (entrySize < kSectionHeaderBytes || count == 0 || namesIndex >= count) return std::nullopt;
  // Both factors are at most 0xFFFF, so the product cannot overflow. After this check, header(i)
  // is in range for every i below count.
  if (!InBounds(tableOffset, entrySize * count, image.size())) return std::nullopt;

  auto header = [&](uint64_t index) { return static_cast<size_t>(tableOffset + index * entrySize); };
  const size_t namesHeader = header(namesIndex);
  // sh_offset and sh_size of the section that holds the section names.
  const uint64_t namesOffset = ReadLe(image, namesHeader + 0x18, 8);
  const uint64_t namesSize = ReadLe(image, namesHeader + 0x20, 8);
  if (!InBounds(namesOffset, namesSize, image.size())) return std::nullopt;
  const auto names = image.subspan(static_cast<size_t>(namesOffset), static_cast<size_t>(namesSize));

  for (uint64_t i = 0; i < count; ++i) {
    const size_t at = header(i);
    const uint64_t nameAt = ReadLe(image, at, 4);
    // The name plus its terminating NUL must fit inside the name table. "vdrsr" matches the first
    // bytes of "vdrsrc", but the next byte is 'c', not 0, so it is skipped.
    if (nameAt >= names.size() || names.size() - nameAt < name.size() + 1) continue;
    if (std::memcmp(names.data() + nameAt, name.data(), name.size()) != 0 || names[nameAt + name.size()] != 0) continue;
    // A NOBITS section has no bytes in the file, so it is refused. The first header with the name
    // decides the result.
    if (ReadLe(image, at + 4, 4) == kSectionNoBits) return std::nullopt;
    const uint64_t offset = ReadLe(image, at + 0x18, 8);
    const uint64_t size = ReadLe(image, at + 0x20, 8);
    // A matching section that lies out of bounds ends the search instead of continuing to later
    // headers.
    if (!InBounds(offset, size, image.size())) return std::nullopt;
    return image.subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
  }
  return std::nullopt;
}

std::optional<std::vector<BYTE>> ReadElfSection(const std::filesystem::path& file, std::string_view name) {
  // Opening at the end lets tellg report the file size.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // The file is read in one piece: modules are loaded again with every document.
  const std::streamoff size = in.tellg();
  if (size < 0 || !in.seekg(0)) return std::nullopt;
  std::vector<BYTE> image(static_cast<size_t>(size));
  // A short read fails the stream, and the function returns nullopt.
  if (!in.read(reinterpret_cast<char*>(image.data()), size)) return std::nullopt;
  auto section = FindElfSection(image, name);
  if (!section) return std::nullopt;
  // The section is copied because the span points into image, which dies on return.
  return std::vector<BYTE>(section->begin(), section->end());
}

}  // namespace vdplatform
