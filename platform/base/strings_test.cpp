// String calls and wsprintf: bounded copies, word order, case mapping, the formatter's subset
// in both widths and its 1024-character limit.
#include "platform/base/strings.h"

#include <string>

#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "testing/driver_fixture.h"

namespace {

using namespace std::string_literals;
using StringsTest = vdtesting::PlatformTest;

// Each case copies u"abcdef" into eight '#' units and checks the written prefix with its NUL. With
// maxLength 3 only "ab" fits before the NUL. With 20, which is larger than the buffer, the copy
// ends at the source's own NUL after seven units, so eight units still suffice.
TEST_F(StringsTest, BoundedCopyAlwaysTerminates) {
  struct Case {
    int maxLength;
    std::u16string written;  // including the NUL
  };
  const Case cases[] = {
      {1, u"\0"s},
      {3, u"ab\0"s},
      {6, u"abcde\0"s},
      {20, u"abcdef\0"s},
  };
  for (const auto& c : cases) {
    std::u16string buffer(8, u'#');
    EXPECT_EQ(lstrcpynW(buffer.data(), u"abcdef", c.maxLength), buffer.data());
    EXPECT_EQ(buffer.substr(0, c.written.size()), c.written) << c.maxLength;
    // Every case writes at most seven units, so this always checks that the unit after the NUL is
    // still '#'.
    if (c.written.size() < buffer.size()) {
      EXPECT_EQ(buffer[c.written.size()], u'#');
    }
  }
  char narrow[4] = {'#', '#', '#', '#'};
  // A maxLength of 0 leaves no room even for the NUL, so nothing is written.
  lstrcpynA(narrow, "xyz", 0);
  EXPECT_EQ(narrow[0], '#');
  // A NULL source fails with NULL instead of producing an empty string.
  EXPECT_EQ(lstrcpynA(narrow, nullptr, 4), nullptr);
}

TEST_F(StringsTest, CopyConcatenateAndLength) {
  WCHAR wide[16];
  lstrcpyW(wide, u"Zav");
  lstrcatW(wide, u"tech");
  EXPECT_EQ(std::u16string(wide), u"Zavtech");
  EXPECT_EQ(lstrlenW(wide), 7);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  char narrow[16];
  lstrcpyA(narrow, "VD");
  EXPECT_EQ(lstrcatA(narrow, "RX"), narrow);
  EXPECT_EQ(std::string(narrow), "VDRX");
  EXPECT_EQ(lstrlenA(narrow), 4);
}

TEST_F(StringsTest, ComparisonsSortLikeWords) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int exact;   // lstrcmpW
    int noCase;  // lstrcmpiW
  };
  const Case cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"a", u"B", -1, -1},  // letters before case
      {u"a", u"A", -1, 0},   // lower case first when only case differs
      {u"Ab", u"ab", 1, 0},
      {u"abc", u"abcd", -1, -1},
      {u"_x", u"a", -1, -1},  // marks sort before letters
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", -1, 0},
      {u"\u0416", u"\u0436", 1, 0},
      {nullptr, u"", -1, -1},
      {nullptr, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lstrcmpW(c.a, c.b), c.exact);
    // Swapping the operands must negate the result, which checks that exact order is
    // antisymmetric; for the NULL pair -0 is 0.
    EXPECT_EQ(lstrcmpW(c.b, c.a), -c.exact);
    EXPECT_EQ(lstrcmpiW(c.a, c.b), c.noCase);
  }
  // The narrow case-insensitive compare treats "%s" and "%S" as equal too, since they differ only
  // in case.
  EXPECT_EQ(lstrcmpiA("VDRXS%s.DLL", "vdrxs%S.dll"), 0);
  EXPECT_EQ(lstrcmpA("b", "a"), 1);
}

TEST_F(StringsTest, CaseMappingInPlaceAndForSingleCharacters) {
  WCHAR text[] = u"Gr\u00FC\u00DF \u0436 stra\u00DFe";
  EXPECT_EQ(CharUpperW(text), text);
  EXPECT_EQ(std::u16string(text), u"GR\u00DC\u00DF \u0416 STRA\u00DFE");
  CharLowerW(text);
  EXPECT_EQ(std::u16string(text), u"gr\u00FC\u00DF \u0436 stra\u00DFe");
  // A value below 0x10000 passed as the pointer is one character, and the mapped character comes
  // back in the pointer's bits.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(u'q')))),
            static_cast<ULONG_PTR>(u'Q'));
  // 0x141 lies in the Latin Extended-A stretch where odd points are upper case, so its lower case
  // is the next point, 0x142.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(0x141)))), 0x142u);
}

// Formats in both widths must agree.
std::u16string FormatWide(const char16_t* format, ...) {
  // Larger than the formatter's 1024-character limit, so that limit stops the output before the
  // buffer ends.
  WCHAR buffer[1100];
  va_list arguments;
  va_start(arguments, format);
  const int count = wvsprintfW(buffer, format, arguments);
  va_end(arguments);
  // The returned count must equal the length up to the written NUL.
  EXPECT_EQ(static_cast<size_t>(count), std::u16string(buffer).size());
  return std::u16string(buffer, static_cast<size_t>(count));
}

TEST_F(StringsTest, FormatterSubset) {
  struct Case {
    const char* name;
    std::u16string got;
    std::u16string expected;
  };
  // In the wide formatter %s and %ls take wide strings while %S and %hs take narrow ones. %hu
  // keeps the low 16 bits, so 0x12345 prints as 0x2345, which is 9029. In "%05d" of -12 the sign
  // comes first and zeros fill the rest of the width.
  const Case cases[] = {
      {"strings of both widths", FormatWide(u"%s|%S|%ls|%hs", u"wide", "narrow", u"l", "h"), u"wide|narrow|l|h"},
      {"character", FormatWide(u"[%c%c]", u'\u00E9', u'x'), u"[\u00E9x]"},
      {"signed", FormatWide(u"%d %i %ld", -42, 7, -2147483647 - 1), u"-42 7 -2147483648"},
      {"unsigned and hex", FormatWide(u"%u %x %X %lx", 4294967295u, 255u, 0xABCDu, 0xDEADBEEFu),
       u"4294967295 ff ABCD deadbeef"},
      {"short", FormatWide(u"%hu %hd", 0x12345u, 0xFFFF), u"9029 -1"},
      {"zero fill", FormatWide(u"%02d:%02d %08X", 5, 30, 0xBEEFu), u"05:30 0000BEEF"},
      {"width and left align", FormatWide(u"[%-5s][%5s][%-3d]", u"ab", u"cd", 7), u"[ab   ][   cd][7  ]"},
      {"precision of strings", FormatWide(u"%.3s|%.3S", u"abcdef", "uvwxyz"), u"abc|uvw"},
      {"precision of numbers", FormatWide(u"%.4d", 12), u"0012"},
      {"negative zero fill", FormatWide(u"%05d", -12), u"-0012"},
      {"alternate hex", FormatWide(u"%#x", 26u), u"0x1a"},
      {"percent and unknown", FormatWide(u"100%% %y"), u"100% y"},
      {"NULL string", FormatWide(u"<%s>", static_cast<const char16_t*>(nullptr)), u"<(null)>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST_F(StringsTest, NarrowFormatterSwapsStringWidthsAndUsesTheCodePage) {
  // Sets the code page the narrow formatter uses to turn the wide %S argument into bytes.
  vdplatform::Machine().ansiCodePage = 932;
  char buffer[64];
  // In the narrow formatter %s takes a narrow string and %S a wide one, the reverse of the wide
  // formatter. The count is in bytes: two, a dash, two, a dash and one digit make 7.
  EXPECT_EQ(wsprintfA(buffer, "%s-%S-%d", "\x93\xFA", u"\u672C", 3), 7);
  EXPECT_EQ(std::string(buffer), "\x93\xFA-\x96\x7B-3");
  // The loader's template form: a template with one %s and a filler string.
  EXPECT_EQ(wsprintfA(buffer, "Paper jam in %s.", "Tray 2"), 20);
  EXPECT_EQ(std::string(buffer), "Paper jam in Tray 2.");
}

TEST_F(StringsTest, OutputStopsAt1023CharactersAndTheNul) {
  const std::u16string longText(2000, u'x');
  std::u16string buffer(1100, u'#');
  // The 2004 characters of output are cut to 1023 and a NUL, so buffer[1024] keeps its '#'.
  EXPECT_EQ(wsprintfW(buffer.data(), u"%s%s", longText.c_str(), u"tail"), 1023);
  EXPECT_EQ(buffer[1022], u'x');
  EXPECT_EQ(buffer[1023], u'\0');
  EXPECT_EQ(buffer[1024], u'#');
  std::string narrow(1100, '#');
  // A field width beyond the limit is cut the same way.
  EXPECT_EQ(wsprintfA(narrow.data(), "%2000d", 1), 1023);
  EXPECT_EQ(narrow[1024], '#');
}

}  // namespace
