// Reading and writing the resource container.
#include "platform/resources/container.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

constexpr BYTE kMagic[4] = {'V', 'D', 'R', 'C'};
constexpr uint32_t kVersion = 1;
// The header holds four u32 fields (magic, version, count, total), so entry i starts at 16 + 20 *
// i.
constexpr size_t kHeaderBytes = 16;
// Each entry is type key 4, name key 4, language 2, reserved 2, data offset 4 and size 4 bytes.
constexpr size_t kEntryBytes = 20;
// With this bit set, the low 31 bits are the byte offset of a u16 length followed by that many
// UTF-16 units.
constexpr uint32_t kStringKeyFlag = 0x80000000u;

// These read little-endian values through unchecked span indexing, so every caller first proves
// that at plus the width fits.
uint16_t Read16(std::span<const BYTE> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
uint32_t Read32(std::span<const BYTE> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}
// These write into bytes that already exist and never grow the vector.
void Put16(std::vector<BYTE>& out, size_t at, uint16_t v) {
  out[at] = static_cast<BYTE>(v);
  out[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(std::vector<BYTE>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// Without the flag, only values up to 0xFFFF are numbers, so 0x12345 is refused. With the flag,
// the offset must be even and leave room for the length and its units. A zero length is refused,
// as the writer refuses empty names. The text goes back through Text, so it is upper-cased again.
std::optional<ResourceKey> ReadKey(std::span<const BYTE> bytes, uint32_t key) {
  if ((key & kStringKeyFlag) == 0) {
    if (key > 0xFFFF) return std::nullopt;
    return ResourceKey::Number(static_cast<WORD>(key));
  }
  const size_t at = key & ~kStringKeyFlag;
  if (at % 2 != 0 || at + 2 > bytes.size()) return std::nullopt;
  const size_t length = Read16(bytes, at);
  if (length == 0 || at + 2 + 2 * length > bytes.size()) return std::nullopt;
  std::u16string text(length, u'\0');
  for (size_t i = 0; i < length; ++i) text[i] = Read16(bytes, at + 2 + 2 * i);
  return ResourceKey::Text(text);
}

// Orders by type, then name, then language. This is the single order that Find, the enumeration
// methods and the writer share.
bool EntryBefore(const ResourceEntry& a, const ResourceEntry& b) {
  if (!(a.type == b.type)) return KeyBefore(a.type, b.type);
  if (!(a.name == b.name)) return KeyBefore(a.name, b.name);
  return a.language < b.language;
}

bool SameSlot(const ResourceEntry& a, const ResourceEntry& b) {
  return a.type == b.type && a.name == b.name && a.language == b.language;
}

}  // namespace

// Upper-casing every unit makes "Main" and "mAiN" equal keys, so == and KeyBefore can compare the
// text directly.
ResourceKey ResourceKey::Text(std::u16string_view text) {
  ResourceKey key;
  key.isNumber = false;
  key.text.reserve(text.size());
  for (WCHAR c : text) key.text.push_back(WideToUpper(c));
  return key;
}

bool KeyBefore(const ResourceKey& a, const ResourceKey& b) {
  // When exactly one key is a number, the string one sorts first. Strings compare by upper-cased
  // code units.
  if (a.isNumber != b.isNumber) return !a.isNumber;
  return a.isNumber ? a.number < b.number : a.text < b.text;
}

std::optional<ResourceContainer> ResourceContainer::Parse(std::span<const BYTE> bytes) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  if (Read32(bytes, 4) != kVersion) return std::nullopt;
  const size_t count = Read32(bytes, 8);
  const size_t total = Read32(bytes, 12);
  // The total bounds every later check. Bytes after it, such as section padding, are cut off and
  // ignored.
  if (total > bytes.size() || total < kHeaderBytes) return std::nullopt;
  bytes = bytes.first(total);
  // Dividing instead of multiplying keeps count * 20 from overflowing. A count of 0x10000000 fails
  // here for any small total.
  if (count > (total - kHeaderBytes) / kEntryBytes) return std::nullopt;

  ResourceContainer container;
  container.entries_.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kHeaderBytes + i * kEntryBytes;
    auto type = ReadKey(bytes, Read32(bytes, at));
    auto name = ReadKey(bytes, Read32(bytes, at + 4));
    if (!type || !name) return std::nullopt;
    const size_t offset = Read32(bytes, at + 12);
    const size_t size = Read32(bytes, at + 16);
    // offset <= total comes first, so total - offset cannot go below zero. Comparing with it
    // avoids offset + size wrapping, so a size of 0xFFFFFFFF is refused.
    if (offset > total || size > total - offset) return std::nullopt;
    // The reserved u16 at +10 is skipped. The data span points into the caller's bytes, which is
    // why they must outlive the container.
    container.entries_.push_back(
        ResourceEntry{std::move(*type), std::move(*name), Read16(bytes, at + 8), bytes.subspan(offset, size)});
  }
  auto& entries = container.entries_;
  // The sorted order lets Find binary-search and lets the enumeration methods find distinct keys
  // by looking at neighbours. The stable sort keeps file order within a slot, so unique keeps the
  // entry written first.
  std::stable_sort(entries.begin(), entries.end(), EntryBefore);
  entries.erase(std::unique(entries.begin(), entries.end(), SameSlot), entries.end());
  return container;
}

const ResourceEntry* ResourceContainer::Find(const ResourceKey& type, const ResourceKey& name, WORD language) const {
  // The probe's empty data plays no part in the ordering. lower_bound gives the first entry not
  // before it, and SameSlot confirms an exact match.
  const ResourceEntry probe{type, name, language, {}};
  auto it = std::lower_bound(entries_.begin(), entries_.end(), probe, EntryBefore);
  if (it != entries_.end() && SameSlot(*it, probe)) return &*it;
  return nullptr;
}

std::vector<ResourceKey> ResourceContainer::Types() const {
  std::vector<ResourceKey> types;
  for (const auto& entry : entries_) {
    // Comparing with the last key pushed is enough only because the entries are sorted by type
    // first.
    if (types.empty() || !(types.back() == entry.type)) types.push_back(entry.type);
  }
  return types;
}

std::vector<ResourceKey> ResourceContainer::Names(const ResourceKey& type) const {
  std::vector<ResourceKey> names;
  for (const auto& entry : entries_) {
    // The names of one type are contiguous and sorted, so a neighbour check removes repeats.
    if (entry.type == type && (names.empty() || !(names.back() == entry.name))) names.push_back(entry.name);
  }
  return names;
}

std::vector<WORD> ResourceContainer::Languages(const ResourceKey& type, const ResourceKey& name) const {
  std::vector<WORD> languages;
  for (const auto& entry : entries_) {
    // The languages come out ascending and without repeats, because Parse already dropped
    // duplicate slots.
    if (entry.type == type && entry.name == name) languages.push_back(entry.language);
  }
  return languages;
}

std::optional<std::vector<BYTE>> BuildResourceContainer(std::vector<ResourceItem> items) {
  // This is the same order as EntryBefore, so the entry table is written in the order the reader
  // sorts into.
  std::stable_sort(items.begin(), items.end(), [](const ResourceItem& a, const ResourceItem& b) {
    if (!(a.type == b.type)) return KeyBefore(a.type, b.type);
    if (!(a.name == b.name)) return KeyBefore(a.name, b.name);
    return a.language < b.language;
  });
  // After sorting, items in one slot sit next to each other. The writer refuses them, whereas the
  // reader would silently keep the first.
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i].type == items[i - 1].type && items[i].name == items[i - 1].name &&
        items[i].language == items[i - 1].language) {
      return std::nullopt;
    }
  }

  // The zeroed entry table is allocated first, so string and data offsets land after it and every
  // reserved field stays 0.
  std::vector<BYTE> out(kHeaderBytes + items.size() * kEntryBytes, 0);
  // Each distinct text is written once, and later keys with the same text reuse its flagged
  // offset.
  std::map<std::u16string, uint32_t> stringOffsets;
  auto keyValue = [&](const ResourceKey& key) -> uint32_t {
    if (key.isNumber) return key.number;
    auto found = stringOffsets.find(key.text);
    if (found != stringOffsets.end()) return found->second;
    // Padding to an even offset is needed because the reader refuses string keys at odd offsets.
    if (out.size() % 2) out.push_back(0);
    const uint32_t at = static_cast<uint32_t>(out.size()) | kStringKeyFlag;
    out.resize(out.size() + 2 + 2 * key.text.size());
    // The text length fits a u16 because the checks before the keyValue calls refuse texts longer
    // than 0xFFFF.
    Put16(out, (at & ~kStringKeyFlag), static_cast<uint16_t>(key.text.size()));
    for (size_t i = 0; i < key.text.size(); ++i) Put16(out, (at & ~kStringKeyFlag) + 2 + 2 * i, key.text[i]);
    stringOffsets.emplace(key.text, at);
    return at;
  };

  for (size_t i = 0; i < items.size(); ++i) {
    // Empty text is refused here because the reader rejects zero-length strings, which would make
    // the output unreadable.
    if (!items[i].type.isNumber && (items[i].type.text.empty() || items[i].type.text.size() > 0xFFFF))
      return std::nullopt;
    if (!items[i].name.isNumber && (items[i].name.text.empty() || items[i].name.text.size() > 0xFFFF))
      return std::nullopt;
    const size_t at = kHeaderBytes + i * kEntryBytes;
    // keyValue may grow out, but the entry fields lie in the table allocated earlier, so writing
    // them afterwards stays in range.
    const uint32_t type = keyValue(items[i].type);
    const uint32_t name = keyValue(items[i].name);
    Put32(out, at, type);
    Put32(out, at + 4, name);
    Put16(out, at + 8, items[i].language);
  }
  // The data follows all strings, padded to 4 bytes. For example, with five entries the table ends
  // at 116; if the strings end at 126, two zero bytes bring the next resource to 128.
  for (size_t i = 0; i < items.size(); ++i) {
    while (out.size() % 4) out.push_back(0);
    const size_t offset = out.size();
    // Keeping every data end at or below 0x7FFFFFFF lets the offset and size fit their u32 fields.
    if (offset + items[i].data.size() > 0x7FFFFFFFu) return std::nullopt;
    out.insert(out.end(), items[i].data.begin(), items[i].data.end());
    const size_t at = kHeaderBytes + i * kEntryBytes;
    Put32(out, at + 12, static_cast<uint32_t>(offset));
    Put32(out, at + 16, static_cast<uint32_t>(items[i].data.size()));
  }
  while (out.size() % 4) out.push_back(0);
  std::memcpy(out.data(), kMagic, 4);
  Put32(out, 4, kVersion);
  Put32(out, 8, static_cast<uint32_t>(items.size()));
  // The total, counted after the final padding, is written last. The reader cuts its view to this
  // length.
  Put32(out, 12, static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace vdplatform
