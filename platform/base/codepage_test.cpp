// Conversions at their edges: ask-size calls, the terminator of -1 lengths, short buffers,
// invalid input, characters a code page lacks, and the profile's ANSI code page.
#include "platform/base/codepage.h"

#include <string>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "testing/driver_fixture.h"

namespace {

using namespace std::string_literals;
using CodePageTest = vdtesting::PlatformTest;

// Ask-size calls (NULL output, size 0) return the units the conversion needs; with a length of -1
// the input's terminator is converted and counted too, so "abc" needs 4.
TEST_F(CodePageTest, AskSizeThenConvertCountsTheTerminatorOfMinusOne) {
  const char* text = "abc";
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 4);
  // With an explicit length of 3 no terminator is read or counted, so the same text needs one unit
  // less.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 3, nullptr, 0), 3);
  // The '#' fill shows that the converting call overwrites all four slots, the last one with the
  // terminator.
  WCHAR wide[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 4), 4);
  EXPECT_EQ(std::u16string(wide, 4), u"abc\0"s);

  // U+00E9 takes two UTF-8 bytes, so 2 + 1 + 2 plus the terminator makes 6.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9t\u00E9", -1, nullptr, 0, nullptr, nullptr), 6);
  char narrow[6];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9t\u00E9", -1, narrow, 6, nullptr, nullptr), 6);
  EXPECT_EQ(std::string(narrow, 6), "\xC3\xA9t\xC3\xA9\0"s);
}

TEST_F(CodePageTest, ShortBufferFailsWithInsufficientBuffer) {
  WCHAR wide[3];
  SetLastError(0);
  // With -1 the text needs 4 units, terminator included; a 3-unit buffer makes the call fail with
  // 0 rather than write a truncated result.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char narrow[2];
  SetLastError(0);
  // Three characters need three bytes, so two is too short even with no terminator involved.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(CodePageTest, BadArgumentsAreRefused) {
  WCHAR wide[4];
  struct Case {
    const char* name;
    UINT codePage;
    LPCSTR input;
    int inputLength;
    LPWSTR output;
    int outputLength;
  };
  // Each row breaks one argument rule and must fail with ERROR_INVALID_PARAMETER; a zero input
  // length counts as a bad argument here, not as empty text.
  const Case cases[] = {
      {"zero input length", CP_UTF8, "a", 0, wide, 4},     {"NULL input", CP_UTF8, nullptr, -1, wide, 4},
      {"negative output size", CP_UTF8, "a", 1, wide, -1}, {"NULL output with a size", CP_UTF8, "a", 1, nullptr, 4},
      {"unknown code page", 12345, "a", 1, wide, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.input, c.inputLength, c.output, c.outputLength), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  BOOL used = FALSE;
  // Asking for the used-default flag with CP_UTF8 is refused, even on an ask-size call.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, InvalidUtf8IsReplacedOrRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string replaced;
  };
  // Replacement follows the maximal-subpart rule: a cut-off sequence that was valid so far gives
  // one U+FFFD, while each byte that no valid sequence could continue from gives its own, hence
  // three for the encoded surrogate.
  const Case cases[] = {
      {"overlong slash",
       "a\xC0\xAF"
       "b",
       u"a\uFFFD\uFFFDb"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"cut-off sequence at the end", "x\xE6\x97", u"x\uFFFD"},
      {"stray continuation byte", "\x80z", u"\uFFFDz"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int length = static_cast<int>(c.bytes.size());
    WCHAR wide[16] = {};
    const int count = MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), length, wide, 16);
    // A failed call returns 0, and the guard makes that compare as an empty string instead of
    // building from a non-positive count.
    EXPECT_EQ(std::u16string(wide, count > 0 ? count : 0), c.replaced);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(), length, wide, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
  // A supplementary character is one surrogate pair.
  WCHAR pair[2];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, pair, 2), 2);
  EXPECT_EQ(std::u16string(pair, 2), u"\U0001F600");
}

TEST_F(CodePageTest, LoneSurrogatesAreReplacedOrRefusedInUtf8Output) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string utf8;  // without WC_ERR_INVALID_CHARS
    bool valid;        // converts with WC_ERR_INVALID_CHARS too
  };
  // A lone surrogate, high or low, becomes the three-byte UTF-8 form of U+FFFD; only a high-low
  // pair encodes as one four-byte character.
  const Case cases[] = {
      {"a pair is one character", u"a\U0001F600", "a\xF0\x9F\x98\x80", true},
      {"a high surrogate alone",
       u"a\xD800"
       u"b",
       "a\xEF\xBF\xBD"
       "b",
       false},
      {"a low surrogate first", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
      {"a high surrogate at the end", u"z\xDBFF", "z\xEF\xBF\xBD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int length = static_cast<int>(c.text.size());
    char narrow[16] = {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, c.text.data(), length, narrow, 16, nullptr, nullptr);
    EXPECT_EQ(std::string(narrow, count > 0 ? count : 0), c.utf8);
    SetLastError(0);
    const int strict =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, c.text.data(), length, narrow, 16, nullptr, nullptr);
    // Strict mode returns the full byte count for valid text and 0 for any lone surrogate.
    EXPECT_EQ(strict, c.valid ? static_cast<int>(c.utf8.size()) : 0);
    if (!c.valid) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    }
  }
}

TEST_F(CodePageTest, JapaneseRoundTripsThroughCodePage932) {
  // CP_ACP resolves through the shared machine profile, so setting it here makes every CP_ACP call
  // below use 932.
  vdplatform::Machine().ansiCodePage = 932;
  const std::u16string japanese = u"\u65E5\u672C\u8A9E\u30D7\u30EA\u30F3\u30BF\uFF71A\\";
  const std::string shiftJis =
      "\x93\xFA\x96\x7B\x8C\xEA\x83\x76\x83\x8A\x83\x93\x83\x5E\xB1"
      "A\\";
  char narrow[32];
  // Starting at TRUE proves that the call itself writes FALSE when every character maps.
  BOOL used = TRUE;
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, japanese.data(), static_cast<int>(japanese.size()), narrow, 32, nullptr, &used);
  EXPECT_EQ(std::string(narrow, bytes > 0 ? bytes : 0), shiftJis);
  EXPECT_FALSE(used);
  WCHAR wide[32];
  const int units = MultiByteToWideChar(CP_ACP, 0, narrow, bytes, wide, 32);
  EXPECT_EQ(std::u16string(wide, units > 0 ? units : 0), japanese);
  // A lead byte without its trail byte at the end is invalid.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\x93", 1, wide, 32), 0);
}

TEST_F(CodePageTest, MissingCharactersBecomeTheDefaultCharacter) {
  char narrow[8];
  // Starting at FALSE proves that the call sets the flag when it substitutes.
  BOOL used = FALSE;
  // The middle character has no byte in the ANSI code page in use, so it becomes '?', the default
  // when defaultChar is NULL.
  int bytes = WideCharToMultiByte(CP_ACP, 0, u"a\u65E5b", 3, narrow, 8, nullptr, &used);
  EXPECT_EQ(std::string(narrow, bytes > 0 ? bytes : 0), "a?b");
  EXPECT_TRUE(used);
  // A surrogate pair is one character, so it becomes a single copy of the given default '*', not
  // two.
  bytes = WideCharToMultiByte(1252, 0, u"\U0001F600", 2, narrow, 8, "*", &used);
  EXPECT_EQ(std::string(narrow, bytes > 0 ? bytes : 0), "*");
  bytes = WideCharToMultiByte(CP_UTF8, 0, u"\xD800x", 2, narrow, 8, nullptr, nullptr);
  EXPECT_EQ(std::string(narrow, bytes > 0 ? bytes : 0), "\xEF\xBF\xBDx");
}

TEST_F(CodePageTest, AnsiCodePageFollowsTheMachine) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string text;
  };
  // Each row sets the profile's ANSI code page, and MultiByteToWide with its default CP_ACP must
  // decode in that code page; the double-byte rows turn two bytes into one character.
  const Case cases[] = {
      {1252, "\xE9\x80\x81", u"\u00E9\u20AC\u0081"},  // an unassigned byte keeps its value
      {1251, "\xC6", u"\u0416"},
      {1250, "\xB3", u"\u0142"},
      {1253, "\xE1", u"\u03B1"},
      {936, "\xD6\xD0", u"\u4E2D"},
      {949, "\xB0\xA1", u"\uAC00"},
      {950, "\xA4\xA4", u"\u4E2D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    vdplatform::Machine().ansiCodePage = c.codePage;
    EXPECT_EQ(vdplatform::MultiByteToWide(c.bytes), c.text);
  }
}

}  // namespace
