// The job texts: limits in characters and bytes, characters never split at a limit (double-byte
// code page 932 and UTF-8 sequences), and the characters a quoted PJL value cannot carry.
#include "ui/job_strings.h"

#include <gtest/gtest.h>

#include "platform/base/machine.h"
#include "testing/driver_fixture.h"

namespace vdui {
namespace {

// Tests that call the conversions set vdplatform::Machine().ansiCodePage first, because a
// Japanese-model case converts through CP_ACP and the expected bytes depend on that code page.
class JobStringsTest : public vdtesting::PlatformTest {};

// Two overloads: the UTF-16 one builds inputs and the byte one builds expected outputs, so long
// cases stay readable.
std::u16string Repeat(std::u16string_view piece, size_t times) {
  std::u16string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}
std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(JobStringsTest, AccountingTextsAreCutOnWholeCharacters) {
  struct Case {
    const char* name;
    UINT codePage;
    bool ansi;  // a Japanese model
    std::u16string in;
    std::string out;
  };
  // Byte-limit cases traced: "ab" plus 26 three-byte sequences is 2 + 78 = 80 bytes, and a 27th
  // would make 83, so it is dropped whole. 40 double-byte characters fill exactly 80 bytes. After
  // a leading "a", 39 of them make 79 bytes, and a 40th would make 81, so the result ends one byte
  // short rather than with a lone lead byte.
  const Case kCases[] = {
      {"plain name", 1252, false, u"report.pdf", "report.pdf"},
      {"quotes become spaces", 1252, false, u"say \"hi\"", "say  hi "},
      {"ends at a control character", 1252, false, u"abc\ndef", "abc"},
      {"TAB is kept", 1252, false, u"a\tb", "a\tb"},
      {"Latin letters in UTF-8", 1252, false, u"caf\u00e9", "caf\xc3\xa9"},
      {"the watermark-off mark whole in UTF-8", 1252, false, u"WM\u30aa\u30d5/doc", "WM\xe3\x82\xaa\xe3\x83\x95/doc"},
      {"the watermark-off mark in code page 932", 932, true, u"WM\u30aa\u30d5/doc", "WM\x83\x49\x83\x74/doc"},
      {"80 bytes at most", 1252, false, Repeat(u"x", 100), Repeat("x", 80)},
      {"a UTF-8 sequence is never split", 1252, false, u"ab" + Repeat(u"\u3042", 30),
       "ab" + Repeat("\xe3\x81\x82", 26)},
      {"double-byte characters fill 80 bytes", 932, true, Repeat(u"\u3042", 41), Repeat("\x82\xa0", 40)},
      {"a lead byte is never left alone", 932, true, u"a" + Repeat(u"\u3042", 41), "a" + Repeat("\x82\xa0", 39)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case sets the code page before converting, so a 932 case cannot leak into the next 1252
    // case.
    vdplatform::Machine().ansiCodePage = c.codePage;
    EXPECT_EQ(AccountingText(c.in, c.ansi), c.out);
  }
}

TEST_F(JobStringsTest, JobInformationTextsAreCutOnWholeCharacters) {
  struct Case {
    const char* name;
    bool ansi;
    std::u16string in;
    std::string out;
  };
  const std::u16string face = u"\U0001F600";  // four bytes in UTF-8
  // The face is one surrogate pair, counted as one character. 48 of them make 192 bytes. With a
  // leading "a", 47 make 189, and the 48th would reach 193. 64 backslashes double to 128 bytes, so
  // the 64-character limit ends that case, not the byte limit.
  const Case kCases[] = {
      {"backslashes doubled", false, u"\\\\PC1\\queue", "\\\\\\\\PC1\\\\queue"},
      {"quotes and control characters become spaces", false, u"a\"b\nc\x7f", "a b c "},
      {"UTF-8", false, u"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"64 characters at most", false, Repeat(u"\u3042", 70), Repeat("\xe3\x81\x82", 64)},
      {"192 bytes at most", false, Repeat(face, 50), Repeat("\xf0\x9f\x98\x80", 48)},
      {"a sequence is never split", false, u"a" + Repeat(face, 50), "a" + Repeat("\xf0\x9f\x98\x80", 47)},
      {"doubled backslashes count twice", false, Repeat(u"\\", 64), Repeat("\\", 128)},
      {"ANSI code page on a Japanese model", true, u"\u65e5\u672c", "\x93\xfa\x96\x7b"},
  };
  // Set once for the whole loop; only the last case passes ansi and reaches code page 932.
  vdplatform::Machine().ansiCodePage = 932;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JobInfoText(c.in, c.ansi), c.out);
  }
}

TEST_F(JobStringsTest, ComputerNameAndTime) {
  EXPECT_EQ(BareComputerName(u"\\\\PC1"), u"PC1");
  EXPECT_EQ(BareComputerName(u"PC1"), u"PC1");
  // Only a leading pair of backslashes is removed, so a single one stays.
  EXPECT_EQ(BareComputerName(u"\\PC1"), u"\\PC1");
  // SYSTEMTIME order is year, month, day of week, day, hour, minute, second, milliseconds; the day
  // of week (2 here) never appears in the text.
  const SYSTEMTIME time = {2026, 3, 2, 7, 9, 5, 4, 0};
  EXPECT_EQ(ReceptionTimeText(time), "09:05:04 2026/03/07");
}

}  // namespace
}  // namespace vdui
