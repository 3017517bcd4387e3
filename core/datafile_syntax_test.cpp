// The value syntax of the data files, case by case.
#include "core/datafile_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdcore {
namespace {

// Each code unit is cut to a char. This is enough for trace labels of ASCII text, but not for
// anything else.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(ValueSyntaxTest, Numbers) {
  struct Case {
    std::u16string_view text;
    LONG signedValue;
    LONG unsignedValue;
  };
  // The signed and unsigned columns differ only in rows that contain a "-".
  const Case kCases[] = {
      {u"123", 123, 123},
      {u"-5", -5, 5},
      {u"5-", -5, 5},  // a minus anywhere before the end counts
      {u" 1 2 ", 12, 12},
      {u"0x1F", 31, 31},
      {u"0XfF", 255, 255},
      {u"0x0000FF", 255, 255},
      {u"-0x10", -16, 16},
      {u"12abc", 12, 12},
      {u"0xC0C0C0", 0xC0C0C0, 0xC0C0C0},
      {u"4294967295", -1, -1},  // wraps at 32 bits
      {u"17 ; seventeen", 17, 17},
      {u"; 17", 0, 0},
      {u"8,9", 8, 8},
      {u"", 0, 0},
      {u"abc", 0, 0},
  };
  // Every row is run through both readers, so a change to the handling of "-" shows up in both
  // columns.
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(ParseNumber(c.text, Sign::kSigned), c.signedValue);
    EXPECT_EQ(ParseNumber(c.text, Sign::kUnsigned), c.unsignedValue);
  }
}

TEST(ValueSyntaxTest, Lists) {
  struct Case {
    std::u16string_view text;
    Sign sign;
    size_t capacity;
    std::vector<LONG> expected;
  };
  // The first row is a long real-world list in non-sorted order; the order must be kept as
  // written.
  const Case kCases[] = {
      {u"0, 1, 2, 3, 5, 6, 7, 8, 9,10,11,12,13,14,15,16,20,17,18,33,34,19",
       Sign::kUnsigned,
       64,
       {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 17, 18, 33, 34, 19}},
      {u"3,-1,1,0", Sign::kSigned, 4, {3, -1, 1, 0}},
      {u"3,-1,1,0", Sign::kUnsigned, 4, {3, 1, 1, 0}},
      {u"1,2,3,4,5", Sign::kSigned, 4, {1, 2, 3, 4}},  // stops at capacity
      {u"1, 2 ; 3, 4", Sign::kUnsigned, 32, {1, 2}},
      {u"1,,2,", Sign::kUnsigned, 32, {1, 2}},
      {u"0x10, 7", Sign::kUnsigned, 32, {16, 7}},
      {u"", Sign::kUnsigned, 32, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    // The vector has one extra slot, filled with a marker value. The check below proves the parser
    // never wrote past `capacity`.
    std::vector<LONG> out(c.capacity + 1, 0x5A5A5A5A);
    size_t count = ParseList(c.text, out.data(), c.capacity, c.sign);
    // ASSERT stops the case when the count is off, before the slice below could use a wrong count.
    ASSERT_EQ(count, c.expected.size());
    EXPECT_EQ(std::vector<LONG>(out.begin(), out.begin() + count), c.expected);
    EXPECT_EQ(out[c.capacity], 0x5A5A5A5A) << "written past the capacity";
  }
}

TEST(ValueSyntaxTest, ListCapacitiesOfTheModelDescription) {
  std::u16string seventy;
  // Builds "7,7,...,7" with 70 elements, more than the largest capacity tried. The first element
  // has no leading comma.
  for (int i = 0; i < 70; ++i) seventy += std::u16string(i ? u"," : u"") + u"7";
  for (size_t capacity : {size_t{64}, size_t{32}, size_t{4}}) {
    std::vector<LONG> out(capacity + 1, -9);
    // No sign is passed, so the default unsigned reader is used. The list must be cut exactly at
    // each capacity.
    EXPECT_EQ(ParseList(seventy, out.data(), capacity), capacity);
    EXPECT_EQ(out[capacity], -9);
  }
}

TEST(ValueSyntaxTest, YesNo) {
  struct Case {
    std::u16string_view text;
    std::optional<bool> expected;
  };
  // "y", "ye" and "n" are too short for their word, so they give nullopt rather than a flag.
  const Case kCases[] = {
      {u"yes", true},       {u"YES", true},          {u"Yes ; comment", true}, {u"  yes", true},
      {u"no", false},       {u"NO", false},          {u"nO", false},           {u"maybe", std::nullopt},
      {u"y", std::nullopt}, {u"ye", std::nullopt},   {u"n", std::nullopt},     {u"", std::nullopt},
      {u"1", std::nullopt}, {u"true", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(ParseYesNo(c.text), c.expected);
  }
}

TEST(ValueSyntaxTest, QuotedStrings) {
  struct Case {
    std::u16string_view text;
    std::u16string expected;
  };
  // The rows with "\\xZZ", "\\x4" and "\\X41" show that an escape without a lower-case x and two
  // hexadecimal digits stays as written.
  const Case kCases[] = {
      {u"\"Arial\"", u"Arial"},
      {u"Arial", u"Arial"},  // the profile reader already took the enclosing quotes off
      {u"2, \"\\x01\\x02A\"", std::u16string{0x01, 0x02, u'A'}},
      {u"\"\\xfF\\x00\"", std::u16string{0xFF, 0x00}},
      {u"\"\\xZZ\"", u"\\xZZ"},
      {u"\"\\x4\"", u"\\x4"},
      {u"\"\\X41\"", u"\\X41"},
      {u"\"open", u"open"},
      {u"\"\"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(ParseQuoted(c.text), c.expected);
  }
}

TEST(ValueSyntaxTest, CapabilityStrings) {
  struct Case {
    const char* name;
    std::u16string_view text;
    DWORD expected;
    bool wellFormed;
  };
  // The default string traces as TRAY 0x1FF, STK 0x30000, FIN 0xC0000 and EJS 0x5F000000, which
  // together make 0x5F0F01FF.
  const Case kCases[] = {
      {"tray 1, A and M with stacker U", u"TRAY.1____AM___ + STK.U_", 0x10085, true},
      {"built-in default", kDefaultCapabilityString, 0x5F0F01FF, true},
      {"keywords in either case", u"tray.1_________+stk.U_+Fin._D+ejs2_L____", 0x1000000 | 0x80000 | 0x10000 | 0x1,
       true},
      {"duplex and fit marks", u"TRAY.________DF", 0x300, true},
      {"unknown tokens are skipped", u"FOO.12 TRAY.1_________", 0x1, false},
      {"empty", u"", 0, true},
      {"comment cuts the rest", u"TRAY.1_________ ; STK.U_", 0x1, true},
      // One row per error value.
      {"wrong tray character", u"STK.U_ + TRAY.1X________", 0x10000 | 0x1 | 0xFF, false},
      {"wrong tray character keeps D and F read before it", u"TRAY.________DX", 0x1FF, false},
      {"tray token too short", u"TRAY.12", 0xFF, false},
      {"lower-case position letter", u"TRAY._____a____", 0xFF, false},
      {"wrong stacker character", u"TRAY.1_________ + STK.X_", 0x30001, false},
      {"stacker token too long", u"STK.UD_", 0x30000, false},
      {"wrong finisher-bin character", u"FIN.U7", 0xC0000, false},
      {"wrong job-separator character", u"TRAY.1_________ + STK.U_ + EJS2_X____", 0x5F000000, false},
      {"job separator without its L", u"EJS23_23PS", 0x5F000000, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // `wellFormed` starts opposite to the expected value, so a parser that never writes it fails
    // the check.
    bool wellFormed = !c.wellFormed;
    EXPECT_EQ(ParseCapabilityString(c.text, &wellFormed), c.expected);
    EXPECT_EQ(wellFormed, c.wellFormed);
  }
}

TEST(ValueSyntaxTest, FinisherType) {
  struct Case {
    std::u16string_view text;
    WORD expected;
  };
  // "TRAY.1234" is one position short, so its token is wrong and all five tray bits are set.
  const Case kCases[] = {
      {kDefaultFinisherString, 0x1A1},   {u"PUNCH.234", 0x7},
      {u"PUNCH.__4 + TRAY.1____", 0x14}, {u"PUNCH.2X_", kFinisherPunchBits},
      {u"TRAY.1234", kFinisherTrayBits}, {u"", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    // No `wellFormed` pointer is passed here, so this path also covers the null case of the
    // parser.
    EXPECT_EQ(ParseFinisherType(c.text), c.expected);
  }
}

}  // namespace
}  // namespace vdcore
