// One registry hive in memory (a tree of keys holding typed values, byte for byte) and its file
// form. Key and value names compare without regard to case and keep the case they were made
// with; subkeys are kept sorted, values in the order they were first written.
//
// File form, little-endian throughout:
//   "VDREGHV1"                                   8-byte signature
//   key   := name, lastWrite u64, valueCount u32, value*, subkeyCount u32, key*
//   value := name, type u32, size u32, size bytes
//   name  := length u32 (UTF-16 units), units
// Volatile keys are left out. A file that breaks any rule (short, overlong count, duplicate
// name, nesting deeper than kMaxHiveDepth, trailing bytes) is refused as a whole.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

inline constexpr size_t kMaxHiveDepth = 512;

struct RegistryValue {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct RegistryKey {
  std::u16string name;
  bool isVolatile = false;
  ULONGLONG lastWrite = 0;  // FILETIME ticks
  std::vector<RegistryValue> values;
  std::vector<std::unique_ptr<RegistryKey>> subkeys;  // sorted by name, case-insensitively

  VD_PLATFORM_API RegistryKey* FindSubkey(std::u16string_view subkeyName) const;
  // Adds a subkey in its sorted place; the name must not exist yet.
  VD_PLATFORM_API RegistryKey* AddSubkey(std::u16string_view subkeyName);
  // Removes a subkey with its whole subtree; false when there is none of that name.
  VD_PLATFORM_API bool RemoveSubkey(std::u16string_view subkeyName);
  VD_PLATFORM_API RegistryValue* FindValue(std::u16string_view valueName);
  // Sets or replaces a value; a replaced value keeps its place and the case of its name.
  VD_PLATFORM_API void SetValue(std::u16string_view valueName, DWORD type, std::span<const BYTE> data);
  VD_PLATFORM_API bool RemoveValue(std::u16string_view valueName);
};

VD_PLATFORM_API std::vector<BYTE> SerializeHive(const RegistryKey& root);
// nullptr when the bytes are not a well-formed hive.
VD_PLATFORM_API std::unique_ptr<RegistryKey> ParseHive(std::span<const BYTE> bytes);

// What a damaged hive still holds: every key and value read whole in front of the first break
// (the file has no record boundaries to resume from after it).
struct RecoveredHive {
  std::unique_ptr<RegistryKey> root;  // never null
  bool whole = false;                 // the bytes were a well-formed hive
};
VD_PLATFORM_API RecoveredHive RecoverHive(std::span<const BYTE> bytes);

// The current time as FILETIME ticks (100 ns since 1601-01-01).
VD_PLATFORM_API ULONGLONG CurrentFileTimeTicks();

}  // namespace vdplatform
