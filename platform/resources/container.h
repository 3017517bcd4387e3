// The resource container a module carries inside its shared object: the binary layout, a
// bounds-checked reader and the writer the resource compiler uses. Resources are keyed by type,
// name (each a number or a case-insensitive string) and language.
//
// Layout (little-endian):
//   header   "VDRC", u32 version (1), u32 entry count, u32 total bytes
//   entries  u32 type key, u32 name key, u16 language, u16 reserved, u32 data offset, u32 size
//   strings  u16 length + UTF-16 units, at 2-byte alignment
//   data     each resource at 4-byte alignment
// A key below 0x10000 is a number; a key with the top bit set is the offset of a string.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

// Name of the ELF section that holds a module's container.
inline constexpr char kResourceSectionName[] = "vdrsrc";

// A resource type or name: a number, or a string kept upper-cased (names compare without case).
struct ResourceKey {
  bool isNumber = true;
  WORD number = 0;
  std::u16string text;

  static ResourceKey Number(WORD n) { return ResourceKey{true, n, {}}; }
  VD_PLATFORM_API static ResourceKey Text(std::u16string_view text);
  bool operator==(const ResourceKey& other) const {
    return isNumber == other.isNumber && (isNumber ? number == other.number : text == other.text);
  }
};

// Order of enumeration: string keys first (by text), then numbers ascending.
VD_PLATFORM_API bool KeyBefore(const ResourceKey& a, const ResourceKey& b);

struct ResourceEntry {
  ResourceKey type;
  ResourceKey name;
  WORD language = 0;
  std::span<const BYTE> data;  // inside the container's bytes
};

// A parsed view of container bytes; the bytes must outlive it.
class ResourceContainer {
 public:
  // nullopt when the bytes are not a well-formed container (every offset and size checked).
  VD_PLATFORM_API static std::optional<ResourceContainer> Parse(std::span<const BYTE> bytes);

  // Entries sorted by type, name, language (enumeration order); duplicates dropped.
  const std::vector<ResourceEntry>& entries() const { return entries_; }

  VD_PLATFORM_API const ResourceEntry* Find(const ResourceKey& type, const ResourceKey& name, WORD language) const;
  // Distinct types, names of a type, languages of a name, in enumeration order.
  VD_PLATFORM_API std::vector<ResourceKey> Types() const;
  VD_PLATFORM_API std::vector<ResourceKey> Names(const ResourceKey& type) const;
  VD_PLATFORM_API std::vector<WORD> Languages(const ResourceKey& type, const ResourceKey& name) const;

 private:
  std::vector<ResourceEntry> entries_;
};

// A resource to be written, owning its data.
struct ResourceItem {
  ResourceKey type;
  ResourceKey name;
  WORD language = 0;
  std::vector<BYTE> data;
};

// Serialises items into container bytes. nullopt when two items share type, name and language
// or the container would exceed 2 GiB.
VD_PLATFORM_API std::optional<std::vector<BYTE>> BuildResourceContainer(std::vector<ResourceItem> items);

}  // namespace vdplatform
