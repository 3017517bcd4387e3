// Profile reads of the data-file readers, over GetPrivateProfileStringW/IntW.
#include "core/datafile_profile.h"

#include <vector>

#include "platform/kernel/profile.h"

namespace vdcore {

std::u16string ProfileString(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
  // A null or empty file name, or a null section or key, gives an empty string without reading
  // anything.
  if (file == nullptr || file[0] == 0 || section == nullptr || key == nullptr) return {};
  // Grow the buffer until the value fits (GetPrivateProfileStringW returns size - 1 when it
  // had to cut), up to the readers' limit.
  for (DWORD size = 512;; size *= 2) {
    std::vector<WCHAR> buffer(size, 0);
    DWORD length = GetPrivateProfileStringW(section, key, u"", buffer.data(), size, file);
    if (length + 1 < size || size >= kMaxProfileValue) {
      // At the 16384 limit, the length is clamped to size - 1, so a longer value is returned cut.
      if (length >= size) length = size - 1;
      return std::u16string(buffer.data(), length);
    }
  }
}

INT ProfileInt(const WCHAR* file, const WCHAR* section, const WCHAR* key, INT defaultValue) {
  if (file == nullptr || file[0] == 0 || section == nullptr || key == nullptr) return defaultValue;
  return static_cast<INT>(GetPrivateProfileIntW(section, key, defaultValue, file));
}

std::u16string CustomThenDefault(const WCHAR* customFile, const WCHAR* defaultFile, const WCHAR* section,
                                 const WCHAR* key) {
  // An empty value in CustomFile counts as missing, so the lookup falls through to DefaultFile.
  std::u16string value = ProfileString(customFile, section, key);
  if (!value.empty()) return value;
  return ProfileString(defaultFile, section, key);
}

size_t CopyTerminated(std::u16string_view text, WCHAR* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  // One slot is kept for the terminator: a capacity of 1 yields an empty string, and a
  // 10-character text in 8 slots copies 7.
  size_t count = text.size() < capacity - 1 ? text.size() : capacity - 1;
  for (size_t i = 0; i < count; ++i) out[i] = text[i];
  out[count] = 0;
  return count;
}

}  // namespace vdcore
