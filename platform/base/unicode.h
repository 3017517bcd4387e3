// UTF-16 helpers of our own: conversions to and from UTF-8 and the case-insensitive compare
// that file names, registry keys, INI sections and module names use.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace vdplatform {

VD_PLATFORM_API std::u16string Utf8ToUtf16(std::string_view utf8);
VD_PLATFORM_API std::string Utf16ToUtf8(std::u16string_view utf16);

// Length of a NUL-terminated UTF-16 string (0 for NULL).
VD_PLATFORM_API size_t WideLength(const WCHAR* text);
inline std::u16string_view WideView(const WCHAR* text) {
  return text ? std::u16string_view(text, WideLength(text)) : std::u16string_view();
}

// The code point starting at text[i] (i < count): a high and a low surrogate joined, any other
// unit as it stands. `units` receives how many units it took (1 or 2).
inline char32_t CodePointAt(const WCHAR* text, size_t count, size_t i, size_t* units = nullptr) {
  const char32_t unit = text[i];
  const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
  if (units != nullptr) *units = pair ? 2 : 1;
  return pair ? 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00) : unit;
}

// Simple upper-case mapping of one UTF-16 unit: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic basic letters; other units are their own upper case.
VD_PLATFORM_API WCHAR WideToUpper(WCHAR c);
// Case-insensitive three-way compare by WideToUpper of each unit (<0, 0, >0).
VD_PLATFORM_API int CompareNoCase(std::u16string_view a, std::u16string_view b);
inline bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
// The same for narrow strings, folding ASCII only.
VD_PLATFORM_API bool EqualNoCaseAscii(std::string_view a, std::string_view b);

}  // namespace vdplatform
