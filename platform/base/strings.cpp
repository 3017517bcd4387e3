// String copies, concatenation, comparison and case mapping of the kernel and USER.
#include "platform/base/strings.h"

#include <cstring>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

template <typename Char>
size_t Length(const Char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// maxLength counts the terminator: "hello" with 3 copies "he", 1 writes only the NUL, and 0 or
// less writes nothing and returns destination.
template <typename Char>
Char* CopyBounded(Char* destination, const Char* source, int maxLength) {
  if (!destination || !source) return nullptr;
  if (maxLength <= 0) return destination;
  int i = 0;
  for (; i < maxLength - 1 && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

// Sort weight of a character when case is ignored: ASCII letters weigh as lower case so that
// '_' and the other marks between 'Z' and 'a' sort before every letter.
WCHAR Fold(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 0x20);
  if (c >= u'a' && c <= u'z') return c;
  return WideToUpper(c);
}

int CompareFolded(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const WCHAR x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one string is a prefix of the other, the shorter sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareWords(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
  const int folded = CompareFolded(a, b);
  // The case pass runs only when the folded strings are equal, which implies equal lengths, so
  // indexing b by a's size stays in range.
  if (folded != 0 || ignoreCase) return folded;
  // Same letters: the first difference in case decides, lower case first.
  for (size_t i = 0; i < a.size(); ++i) {
    // Example: "abc" against "Abc" differs first at index 0, where 'a' is lower case, so the
    // result is -1.
    if (a[i] != b[i]) return WideToLower(a[i]) == a[i] ? -1 : 1;
  }
  return 0;
}

// Reached only when at least one side is NULL; a NULL string sorts before any other string and two
// NULLs are equal.
int CompareNullable(const void* a, const void* b) {
  if (!a && !b) return 0;
  return !a ? -1 : 1;
}

}  // namespace

WCHAR WideToLower(WCHAR c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 0x20) : c;
  // Latin-1 capitals move up by 0x20 except 0xD7, and 0x178 pairs with 0xFF outside that offset.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 0x20);
  if (c == 0x178) return 0xFF;
  // In this block case pairs sit side by side: a character that WideToUpper changes is already
  // lower case; otherwise, if c + 1 uppercases to c, c + 1 is its lower form, else c is returned
  // as is.
  if (c >= 0x100 && c <= 0x17F) {
    const WCHAR upper = WideToUpper(c);
    if (upper != c) return c;  // already lower case
    if (WideToUpper(static_cast<WCHAR>(c + 1)) == c) return static_cast<WCHAR>(c + 1);
    return c;
  }
  // The remaining blocks map by fixed offsets, for example 0x410 to 0x430 and 0x401 to 0x451.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<WCHAR>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<WCHAR>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<WCHAR>(c + 0x50);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<WCHAR>(c + 0x20);
  return c;
}

}  // namespace vdplatform

using vdplatform::CompareNullable;
using vdplatform::CompareWords;
using vdplatform::CopyBounded;
using vdplatform::Length;

// NULL measures as 0 instead of being read.
int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(Length(text)) : 0; }
int lstrlenA(LPCSTR text) { return text ? static_cast<int>(Length(text)) : 0; }

LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source) {
  if (!destination || !source) return nullptr;
  // memmove with the length plus one copies the terminator and tolerates overlapping buffers.
  std::memmove(destination, source, (Length(source) + 1) * sizeof(WCHAR));
  return destination;
}

LPSTR lstrcpyA(LPSTR destination, LPCSTR source) {
  if (!destination || !source) return nullptr;
  std::memmove(destination, source, Length(source) + 1);
  return destination;
}

LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int maxLength) {
  return CopyBounded(destination, source, maxLength);
}
LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int maxLength) { return CopyBounded(destination, source, maxLength); }

LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source) {
  if (!destination || !source) return nullptr;
  // Appends at the destination's current NUL, so the destination must have room for both strings
  // and the terminator.
  lstrcpyW(destination + Length(destination), source);
  return destination;
}

LPSTR lstrcatA(LPSTR destination, LPCSTR source) {
  if (!destination || !source) return nullptr;
  lstrcpyA(destination + Length(destination), source);
  return destination;
}

int lstrcmpW(LPCWSTR first, LPCWSTR second) {
  if (!first || !second) return CompareNullable(first, second);
  return CompareWords(vdplatform::WideView(first), vdplatform::WideView(second), false);
}

int lstrcmpiW(LPCWSTR first, LPCWSTR second) {
  if (!first || !second) return CompareNullable(first, second);
  return CompareWords(vdplatform::WideView(first), vdplatform::WideView(second), true);
}

int lstrcmpA(LPCSTR first, LPCSTR second) {
  if (!first || !second) return CompareNullable(first, second);
  // The ANSI forms convert both sides to UTF-16 through the ANSI code page, then compare exactly
  // as the wide forms do.
  return CompareWords(vdplatform::AnsiToWide(first), vdplatform::AnsiToWide(second), false);
}

int lstrcmpiA(LPCSTR first, LPCSTR second) {
  if (!first || !second) return CompareNullable(first, second);
  return CompareWords(vdplatform::AnsiToWide(first), vdplatform::AnsiToWide(second), true);
}

namespace {

template <WCHAR (*Map)(WCHAR)>
LPWSTR MapCase(LPWSTR text) {
  // A value whose bits above the low 16 are all zero is a single character passed in place of a
  // pointer; it is mapped and returned in the same form, and no memory is touched.
  const auto value = reinterpret_cast<ULONG_PTR>(text);
  if ((value >> 16) == 0) return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(Map(static_cast<WCHAR>(value))));
  // Otherwise the string is mapped in place up to its NUL and the same pointer is returned.
  for (WCHAR* p = text; *p; ++p) *p = Map(*p);
  return text;
}

}  // namespace

LPWSTR CharUpperW(LPWSTR text) { return MapCase<vdplatform::WideToUpper>(text); }
LPWSTR CharLowerW(LPWSTR text) { return MapCase<vdplatform::WideToLower>(text); }
