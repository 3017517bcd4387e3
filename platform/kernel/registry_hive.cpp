// A registry hive in memory and its checked file form.
#include "platform/kernel/registry_hive.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/base/unicode.h"

namespace vdplatform {

namespace {

// Keeps a registry hive as a tree of keys and turns it into bytes and back. Each key's subkeys
// stay sorted by name without regard to case, and its values keep the order they were added.
// SerializeHive writes an eight-byte signature, then the root key depth-first: name, last-write
// time, values, then non-volatile subkeys, with every number little-endian and every name as
// UTF-16 units after a 32-bit unit count. ParseHive accepts only bytes that parse whole with
// nothing left over. RecoverHive keeps what parsed whole before the first break and reports
// whether the file was whole.
constexpr char kSignature[8] = {'V', 'D', 'R', 'E', 'G', 'H', 'V', '1'};

// Smallest encodings, used to refuse counts that the remaining bytes cannot hold.
constexpr size_t kMinValueBytes = 4 + 4 + 4;
// Name count 4 + last-write time 8 + value count 4 + subkey count 4: an empty-named key with no
// values or subkeys takes 20 bytes.
constexpr size_t kMinKeyBytes = 4 + 8 + 4 + 4;

// Tells lower_bound whether a stored key sorts before the searched name, so the search lands on
// the first key not below it, which is the match if one exists.
auto SubkeyLess() {
  return [](const std::unique_ptr<RegistryKey>& key, std::u16string_view name) {
    return CompareNoCase(key->name, name) < 0;
  };
}

}  // namespace

RegistryKey* RegistryKey::FindSubkey(std::u16string_view subkeyName) const {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subkeyName, SubkeyLess());
  if (it != subkeys.end() && EqualNoCase((*it)->name, subkeyName)) return it->get();
  return nullptr;
}

// Inserts at the sorted position without checking for an existing key of the same name, so callers
// must look with FindSubkey first.
RegistryKey* RegistryKey::AddSubkey(std::u16string_view subkeyName) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subkeyName, SubkeyLess());
  auto key = std::make_unique<RegistryKey>();
  key->name = std::u16string(subkeyName);
  key->lastWrite = CurrentFileTimeTicks();
  return subkeys.insert(it, std::move(key))->get();
}

bool RegistryKey::RemoveSubkey(std::u16string_view subkeyName) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subkeyName, SubkeyLess());
  if (it == subkeys.end() || !EqualNoCase((*it)->name, subkeyName)) return false;
  subkeys.erase(it);
  return true;
}

// A linear search, because values are kept in insertion order rather than sorted.
RegistryValue* RegistryKey::FindValue(std::u16string_view valueName) {
  for (RegistryValue& value : values) {
    if (EqualNoCase(value.name, valueName)) return &value;
  }
  return nullptr;
}

// An existing value keeps its position and its stored name's case; only type and data change.
// Adding a value may move the vector, so earlier pointers from FindValue no longer hold.
void RegistryKey::SetValue(std::u16string_view valueName, DWORD type, std::span<const BYTE> data) {
  RegistryValue* value = FindValue(valueName);
  if (value == nullptr) {
    values.push_back(RegistryValue{std::u16string(valueName), type, {}});
    value = &values.back();
  }
  value->type = type;
  value->data.assign(data.begin(), data.end());
}

bool RegistryKey::RemoveValue(std::u16string_view valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (EqualNoCase(it->name, valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

// Converts the system clock to 100-nanosecond ticks since the FILETIME epoch. For example, one
// second after the Unix epoch gives 116444736000000000 + 10000000.
ULONGLONG CurrentFileTimeTicks() {
  using namespace std::chrono;
  const auto sinceUnixEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  constexpr ULONGLONG kUnixEpochInTicks = 116444736000000000ull;
  return kUnixEpochInTicks + static_cast<ULONGLONG>(sinceUnixEpoch / 100);
}

namespace {

class Writer {
 public:
  // Lowest byte first: 0x12345678 is written as 78 56 34 12.
  void U32(DWORD v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  void U64(ULONGLONG v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  // The count is in UTF-16 units, not bytes, and no terminator is written.
  void Name(const std::u16string& name) {
    U32(static_cast<DWORD>(name.size()));
    for (WCHAR c : name) {
      bytes_.push_back(static_cast<BYTE>(c));
      bytes_.push_back(static_cast<BYTE>(c >> 8));
    }
  }
  void Bytes(const std::vector<BYTE>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  void Key(const RegistryKey& key) {
    Name(key.name);
    U64(key.lastWrite);
    U32(static_cast<DWORD>(key.values.size()));
    for (const RegistryValue& value : key.values) {
      Name(value.name);
      U32(value.type);
      U32(static_cast<DWORD>(value.data.size()));
      Bytes(value.data);
    }
    // Volatile subkeys, and everything beneath them, stay out of the file. The count is written
    // before the subkeys, so it must count only the ones that are kept.
    DWORD kept = 0;
    for (const auto& subkey : key.subkeys) kept += subkey->isVolatile ? 0 : 1;
    U32(kept);
    for (const auto& subkey : key.subkeys) {
      if (!subkey->isVolatile) Key(*subkey);
    }
  }
  void Signature() {
    for (char c : kSignature) bytes_.push_back(static_cast<BYTE>(c));
  }
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

class Reader {
 public:
  // With `salvage`, a key that breaks off keeps what was read whole before the break (its
  // values and subkeys so far), so a damaged file yields everything in front of the damage.
  Reader(std::span<const BYTE> bytes, bool salvage) : bytes_(bytes), salvage_(salvage) {}

  size_t Remaining() const { return bytes_.size() - offset_; }
  bool U32(DWORD& v) {
    if (Remaining() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<DWORD>(bytes_[offset_ + i]) << (8 * i);
    offset_ += 4;
    return true;
  }
  bool U64(ULONGLONG& v) {
    if (Remaining() < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<ULONGLONG>(bytes_[offset_ + i]) << (8 * i);
    offset_ += 8;
    return true;
  }
  bool Name(std::u16string& name) {
    DWORD units = 0;
    // Refuses a count the remaining bytes cannot hold before resizing, so a damaged count never
    // makes a huge allocation. With 5 bytes left, at most 2 units pass.
    if (!U32(units) || units > Remaining() / 2) return false;
    name.resize(units);
    for (DWORD i = 0; i < units; ++i) {
      name[i] = static_cast<WCHAR>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
      offset_ += 2;
    }
    return true;
  }
  bool Bytes(size_t size, std::vector<BYTE>& out) {
    if (size > Remaining()) return false;
    out.assign(bytes_.begin() + offset_, bytes_.begin() + offset_ + size);
    offset_ += size;
    return true;
  }
  // Checks the start of the buffer rather than the current offset, so it only works as the first
  // read.
  bool Signature() {
    if (Remaining() < sizeof(kSignature) || std::memcmp(bytes_.data(), kSignature, sizeof(kSignature)) != 0)
      return false;
    offset_ += sizeof(kSignature);
    return true;
  }

  bool Key(RegistryKey& key, size_t depth) {
    // Bounds recursion, so deeply nested input cannot exhaust the stack.
    if (depth > kMaxHiveDepth) return false;
    DWORD valueCount = 0;
    if (!Name(key.name) || !U64(key.lastWrite) || !U32(valueCount)) return false;
    // With 100 bytes left, at most 8 values (100 / 12) pass; anything more is refused.
    if (valueCount > Remaining() / kMinValueBytes) return false;
    key.values.reserve(valueCount);
    // Names seen so far, case-folded: a repeated name (in any case) is not our file.
    std::unordered_set<std::u16string> seen;
    seen.reserve(valueCount);
    for (DWORD i = 0; i < valueCount; ++i) {
      RegistryValue value;
      DWORD size = 0;
      if (!Name(value.name) || !U32(value.type) || !U32(size) || !Bytes(size, value.data)) return false;
      std::u16string folded = value.name;
      for (char16_t& c : folded) c = WideToUpper(c);
      if (!seen.insert(std::move(folded)).second) return false;
      key.values.push_back(std::move(value));
    }
    DWORD subkeyCount = 0;
    if (!U32(subkeyCount) || subkeyCount > Remaining() / kMinKeyBytes) return false;
    key.subkeys.reserve(subkeyCount);
    for (DWORD i = 0; i < subkeyCount; ++i) {
      auto subkey = std::make_unique<RegistryKey>();
      const bool whole = Key(*subkey, depth + 1);
      // Written in sorted order; anything else (or a duplicate) is not our file.
      if (!key.subkeys.empty() && CompareNoCase(key.subkeys.back()->name, subkey->name) >= 0) return false;
      // In salvage mode, a subkey that broke off is still kept. The failure then returns upward,
      // so each enclosing key stops too and keeps only what it already had.
      if (whole || salvage_) key.subkeys.push_back(std::move(subkey));
      if (!whole) return false;
    }
    return true;
  }

 private:
  std::span<const BYTE> bytes_;
  bool salvage_ = false;
  size_t offset_ = 0;
};

}  // namespace

std::vector<BYTE> SerializeHive(const RegistryKey& root) {
  Writer writer;
  writer.Signature();
  writer.Key(root);
  return writer.Take();
}

std::unique_ptr<RegistryKey> ParseHive(std::span<const BYTE> bytes) {
  Reader reader(bytes, false);
  if (!reader.Signature()) return nullptr;
  auto root = std::make_unique<RegistryKey>();
  // Bytes left after the root key make the whole file rejected.
  if (!reader.Key(*root, 0) || reader.Remaining() != 0) return nullptr;
  return root;
}

RecoveredHive RecoverHive(std::span<const BYTE> bytes) {
  RecoveredHive recovered;
  recovered.root = std::make_unique<RegistryKey>();
  Reader reader(bytes, true);
  // Without the signature, an empty root comes back and whole keeps its default.
  if (!reader.Signature()) return recovered;
  recovered.whole = reader.Key(*recovered.root, 0) && reader.Remaining() == 0;
  return recovered;
}

}  // namespace vdplatform
