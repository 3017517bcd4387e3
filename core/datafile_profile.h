// Profile reads as the data-file readers use them: whole values of any length (bounded), an
// empty result for a missing file, section or key, and the "CustomFile first" lookup.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace vdcore {

// The longest value the readers take from a data file; longer values are cut here.
inline constexpr DWORD kMaxProfileValue = 16384;

// The value of `key`, or empty when the file, section or key is missing or `file` is null.
std::u16string ProfileString(const WCHAR* file, const WCHAR* section, const WCHAR* key);

// The integer value of `key`, `defaultValue` when missing or `file` is null.
INT ProfileInt(const WCHAR* file, const WCHAR* section, const WCHAR* key, INT defaultValue);

// CustomFile's value when it has a non-empty one, else DefaultFile's (possibly empty).
std::u16string CustomThenDefault(const WCHAR* customFile, const WCHAR* defaultFile, const WCHAR* section,
                                 const WCHAR* key);

// Copies `text` into `out` of `capacity` characters, cut to fit and always terminated.
// Returns the characters copied without the terminator.
size_t CopyTerminated(std::u16string_view text, WCHAR* out, size_t capacity);

}  // namespace vdcore
