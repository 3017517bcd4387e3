// INI file rules the driver's data-file reader and settings code depend on: lookup, trimming,
// defaults, truncation counts, lists, encodings, and edits that keep the rest of the file.
#include "platform/kernel/profile.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Fixture whose helpers work on raw files in the virtual drive's Windows folder. This is where a
// bare name such as "sample.ini" given to the profile calls ends up, so a test can write bytes
// there and read them back through the API.
class ProfileTest : public vdtesting::PlatformTest {
 protected:
  fs::path WindowsFile(const char* name) const { return root_ / "WINDOWS" / name; }
  // Binary mode with truncation keeps CR, LF, NUL and BOM bytes exactly as given and drops
  // whatever the previous case left in the file.
  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Reads the whole file byte for byte, so the write tests can check encoding, BOM and line ends
  // exactly.
  static std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Each line exercises one lookup rule. The "\\x00" text is a backslash followed by letters, not a
// NUL byte. Lines end in CRLF up to "[ Second ]", then in LF only, and the last line has no line
// end at all.
const char kSample[] =
    "; settings of the sample\r\n"
    "[General]\r\n"
    "Name = Value with spaces   \r\n"
    "  Padded\t=\t x \r\n"
    "Empty=\r\n"
    "Quoted=\"\\x00\\x01\"\r\n"
    "Single='abc'\r\n"
    "Inner=1, \"A4\", 2\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "NoEquals\r\n"
    ";Commented=1\r\n"
    "[general]\r\n"
    "Late=1\r\n"
    "[ Second ]\n"
    "A=1\n"
    "B=2";  // no line end on the last line

TEST_F(ProfileTest, ReadsValuesByTheWindowsRules) {
  WriteBytes(WindowsFile("sample.ini"), kSample);
  // size is the buffer length passed to the call. written is the exact prefix the call must leave,
  // including every NUL. count is the return value, which never includes the final NUL.
  struct Case {
    const char* name;
    const char16_t* section;
    const char16_t* key;
    const char16_t* defaultValue;
    DWORD size;
    std::u16string written;  // everything written, terminators included
    DWORD count;
  };
  // Truncation example: "Value with spaces" with size 6 copies "Value" and a NUL and returns 5.
  // Lists keep two NULs, so size 10 leaves room for 8 characters ("General" plus its NUL) and
  // returns 8. Size 13 leaves 11, which cuts "Second" to "Sec". The General key list counts 4+1,
  // 6+1, 5+1, 6+1, 6+1, 5+1, 3+1, 3+1 and 8+1, which is 55. It lists both Dup and dup, although a
  // lookup returns only the first. The later "[general]" section is not reachable, so Late gives
  // the default.
  const Case cases[] = {
      {"value trimmed at both ends", u"General", u"Name", u"d", 64, u"Value with spaces\0"s, 17},
      {"key and value blanks trimmed", u"General", u"Padded", u"d", 64, u"x\0"s, 1},
      {"section and key ignore case", u"GENERAL", u"nAmE", u"d", 64, u"Value with spaces\0"s, 17},
      {"section name inside brackets trimmed", u"second", u"B", u"d", 64, u"2\0"s, 1},
      {"empty value is found, not the default", u"General", u"Empty", u"d", 64, u"\0"s, 0},
      {"double quotes kept for the data reader", u"General", u"Quoted", u"d", 64, u"\"\\x00\\x01\"\0"s, 10},
      {"single quotes kept", u"General", u"Single", u"d", 64, u"'abc'\0"s, 5},
      {"quotes inside a list untouched", u"General", u"Inner", u"d", 64, u"1, \"A4\", 2\0"s, 10},
      {"first of two keys wins", u"General", u"DUP", u"d", 64, u"first\0"s, 5},
      {"first of two sections wins", u"general", u"Late", u"d", 64, u"d\0"s, 1},
      {"comment line is no key", u"General", u";Commented", u"d", 64, u"d\0"s, 1},
      {"line without '=' has no value", u"General", u"NoEquals", u"d", 64, u"d\0"s, 1},
      {"missing key: default, trailing blanks cut", u"General", u"Nope", u"  dflt  ", 64, u"  dflt\0"s, 6},
      {"missing key, NULL default: empty", u"General", u"Nope", nullptr, 64, u"\0"s, 0},
      {"missing section: default", u"Absent", u"Name", u"d", 64, u"d\0"s, 1},
      {"value truncated to size-1", u"General", u"Name", u"d", 6, u"Value\0"s, 5},
      {"exact fit of value and NUL", u"General", u"Quoted", u"d", 11, u"\"\\x00\\x01\"\0"s, 10},
      {"one character short", u"General", u"Quoted", u"d", 10, u"\"\\x00\\x01\0"s, 9},
      {"default truncated too", u"General", u"Nope", u"default", 4, u"def\0"s, 3},
      {"size 1 gives an empty string", u"General", u"Name", u"d", 1, u"\0"s, 0},
      {"section names, duplicates once", nullptr, u"ignored", u"d", 64, u"General\0Second\0\0"s, 15},
      {"section names truncated to size-2", nullptr, nullptr, u"d", 10, u"General\0\0\0"s, 8},
      {"section names cut inside a name", nullptr, nullptr, u"d", 13, u"General\0Sec\0\0"s, 11},
      {"keys of a section", u"Second", nullptr, u"d", 64, u"A\0B\0\0"s, 4},
      {"keys include lines without '='", u"General", nullptr, u"d", 64,
       u"Name\0Padded\0Empty\0Quoted\0Single\0Inner\0Dup\0dup\0NoEquals\0\0"s, 55},
      {"keys of a missing section: empty list", u"Absent", nullptr, u"d", 64, u"\0\0"s, 0},
      {"key list truncated to size-2", u"Second", nullptr, u"d", 4, u"A\0\0\0"s, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 80 '#' sentinels are more than the largest size used (64), so buffer[c.size] stays inside
    // the string and shows any write past the stated size.
    std::u16string buffer(80, u'#');
    // The path spells both the folder and the file name in a different case from the file on disk,
    // so the lookup must match them case-insensitively.
    const DWORD count =
        GetPrivateProfileStringW(c.section, c.key, c.defaultValue, buffer.data(), c.size, u"C:\\Windows\\SAMPLE.INI");
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(buffer.substr(0, c.written.size()), c.written);
    // The character at index size must still be '#': no case may write at or beyond the size it
    // was given.
    EXPECT_EQ(buffer[c.size], u'#') << "wrote past the buffer";
  }
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndEmptyLists) {
  // Only the first three characters are '#'; the rest are zero, so std::u16string stops at the
  // first NUL the call writes.
  char16_t buffer[16] = {u'#', u'#', u'#'};
  // A missing file still yields the default and its length (4).
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"dflt", buffer, 16, u"C:\\nowhere\\none.ini"), 4u);
  EXPECT_EQ(std::u16string(buffer), u"dflt");
  // The last error is set even though the call succeeds in returning the default.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A section-name listing of a missing file ignores the default and writes an empty double-NUL
  // list with count 0.
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"dflt", buffer, 16, u"none.ini"), 0u);
  EXPECT_EQ(buffer[0], u'\0');
  EXPECT_EQ(buffer[1], u'\0');
  // A null buffer gives a count of 0 and nothing to write into.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"dflt", nullptr, 16, u"none.ini"), 0u);
}

TEST_F(ProfileTest, IntegersTakeLeadingDigitsAndSign) {
  WriteBytes(WindowsFile("int.ini"),
             "[N]\nplain=42\nneg=-3\nplus=+7\ntail=12abc\nword=abc\nempty=\nhex=0x10\nspaced = 5 \n");
  struct Case {
    const char16_t* key;
    UINT expected;
  };
  // A value with no leading digits ("abc", "0x10" after its "0") stops at the first non-digit:
  // "abc" gives 0, not the default. An empty value gives the default 99. "-3" comes back as the
  // UINT 4294967293. " 5 " is trimmed before parsing.
  const Case cases[] = {
      {u"plain", 42},   {u"neg", static_cast<UINT>(-3)},
      {u"plus", 7},     {u"tail", 12},
      {u"word", 0},     {u"empty", 99},
      {u"hex", 0},      {u"spaced", 5},
      {u"missing", 99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPrivateProfileIntW(u"N", c.key, 99, u"int.ini"), c.expected) << vdplatform::Utf16ToUtf8(c.key);
  }
  // With no such file the integer default comes back, even for a key that exists in int.ini.
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"neg", 99, u"C:\\no\\such.ini"), 99u);
  // The ANSI variant matches section "n" and key "PLAIN" case-insensitively, as the wide one does.
  EXPECT_EQ(GetPrivateProfileIntA("n", "PLAIN", 1, "int.ini"), 42u);
}

TEST_F(ProfileTest, ReadsEveryFileEncoding) {
  struct Case {
    const char* name;
    UINT codePage;
    std::string bytes;
    std::u16string expected;
  };
  const std::u16string greeting = u"Gr\u00FC\u00DFe";
  // The same text is stored as ANSI, UTF-8 with and without a BOM, and UTF-16LE with a BOM. One
  // case uses a double-byte code page, so its value needs the code page set for that case.
  const Case cases[] = {
      {"ANSI 1252", 1252,
       "[S]\r\nK=Gr\xFC\xDF"
       "e\r\n",
       greeting},
      {"UTF-8 without mark", 1252,
       "[S]\r\nK=Gr\xC3\xBC\xC3\x9F"
       "e\r\n",
       greeting},
      {"UTF-8 with mark", 1252,
       "\xEF\xBB\xBF[S]\r\nK=Gr\xC3\xBC\xC3\x9F"
       "e\r\n",
       greeting},
      {"UTF-16LE with mark", 1252, "\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0G\0r\0\xFC\0\xDF\0e\0\r\0\n\0"s, greeting},
      {"ANSI 932", 932, "[S]\r\nK=\x93\xFA\x96\x7B\r\n", u"\u65E5\u672C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The code page only affects files read as ANSI, so it is set before the file is written and
    // read.
    vdplatform::Machine().ansiCodePage = c.codePage;
    // Every case rewrites the same file name, so each read must pick up the new content rather
    // than the previous case's parse.
    WriteBytes(WindowsFile("enc.ini"), c.bytes);
    char16_t buffer[32] = {};
    // An empty default makes a miss read as "", which fails the comparison with the expected text.
    GetPrivateProfileStringW(u"S", u"K", u"", buffer, 32, u"enc.ini");
    EXPECT_EQ(std::u16string(buffer), c.expected);
  }
}

TEST_F(ProfileTest, OddFilesReadWithoutHarm) {
  struct Case {
    const char* name;
    std::string bytes;
    const char16_t* section;
    const char16_t* key;
    std::u16string expected;
  };
  // A trailing odd byte of a UTF-16 file is dropped without harm. Invalid UTF-8 falls back to the
  // ANSI code page. A bare CR ends a line. A header with no ']' still opens section S. A key
  // before any header belongs to no section. An "=5" line does not hide later keys. A file with no
  // bytes yields the default.
  const Case cases[] = {
      {"UTF-16 with an odd last byte", "\xFF\xFE[\0S\0]\0\n\0K\0=\0v\0X"s, u"S", u"K", u"v"},
      {"broken UTF-8 is taken as ANSI", "[S]\nK=\xC3(\n", u"S", u"K", u"\u00C3("},
      {"old Mac line ends", "[S]\rA=1\rK=2\r", u"S", u"K", u"2"},
      {"header without closing bracket", "[S\nK=3\n", u"S", u"K", u"3"},
      {"key before any section is ignored", "K=1\n[S]\n", u"S", u"K", u"dflt"},
      {"empty key name", "[S]\n=5\nK=6\n", u"S", u"K", u"6"},
      {"NUL inside a value ends it for the caller", "[S]\nK=ab\0cd\n"s, u"S", u"K", u"ab"},
      {"empty file", "", u"S", u"K", u"dflt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(WindowsFile("odd.ini"), c.bytes);
    // Zero-filled, so a value containing a NUL reads back only up to that NUL.
    char16_t buffer[32] = {};
    GetPrivateProfileStringW(c.section, c.key, u"dflt", buffer, 32, u"odd.ini");
    EXPECT_EQ(std::u16string(buffer), c.expected);
  }
}

TEST_F(ProfileTest, WritesCreateReplaceAndDelete) {
  const fs::path file = WindowsFile("new.ini");
  // The first write creates the file, the section header and the key.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Alpha", u"One", u"1", u"new.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Alpha", u"Two", u"2", u"new.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Beta", u"X", u"y", u"new.ini"));
  // A created file is ANSI with CRLF line ends, and sections appear in the order they were first
  // written.
  EXPECT_EQ(ReadBytes(file), "[Alpha]\r\nOne=1\r\nTwo=2\r\n[Beta]\r\nX=y\r\n");

  // Section and key match case-insensitively. The key line takes the new spelling "one", while the
  // header keeps "Alpha".
  ASSERT_TRUE(WritePrivateProfileStringW(u"ALPHA", u"one", u"uno", u"new.ini"));
  // A null value removes just that key line.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Alpha", u"Two", nullptr, u"new.ini"));
  EXPECT_EQ(ReadBytes(file), "[Alpha]\r\none=uno\r\n[Beta]\r\nX=y\r\n");

  // A null key removes the whole section, its header included.
  ASSERT_TRUE(WritePrivateProfileStringW(u"alpha", nullptr, nullptr, u"new.ini"));
  EXPECT_EQ(ReadBytes(file), "[Beta]\r\nX=y\r\n");

  // Deleting what is not there, and the flush call, succeed without touching the file.
  EXPECT_TRUE(WritePrivateProfileStringW(u"Beta", u"Nope", nullptr, u"new.ini"));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Gamma", nullptr, nullptr, u"new.ini"));
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, u"new.ini"));
  // None of the three calls above changed a byte of the file.
  EXPECT_EQ(ReadBytes(file), "[Beta]\r\nX=y\r\n");
}

TEST_F(ProfileTest, EditsKeepCommentsLineEndsAndOtherSections) {
  const fs::path file = WindowsFile("keep.ini");
  // LF-only line ends, a comment and a blank line inside [A], and no line end after "z=9".
  WriteBytes(file, "; top\n[A]\nk=1\n; note\n\n[B]\nz=9");
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"2", u"C:\\WINDOWS\\keep.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"new", u"3", u"C:\\WINDOWS\\keep.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"w", u"8", u"C:\\WINDOWS\\keep.ini"));
  // The replaced line keeps its LF. new=3 goes straight after A's last key, before the comment and
  // the blank line, and gets CRLF. "z=9" first gains a CRLF so that "w=8" can follow it on its own
  // line.
  EXPECT_EQ(ReadBytes(file), "; top\n[A]\nk=2\nnew=3\r\n; note\n\n[B]\nz=9\r\nw=8\r\n");
}

TEST_F(ProfileTest, WritingKeepsTheFileEncoding) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // The added ü takes each file's form: two bytes in UTF-8, one 16-bit unit in UTF-16LE, and one
  // byte in the ANSI code page. The BOM and the existing LF lines stay as they were.
  const Case cases[] = {
      {"UTF-8 with mark", "\xEF\xBB\xBF[S]\nK=\xC3\xA9\n", "\xEF\xBB\xBF[S]\nK=\xC3\xA9\nN=\xC3\xBC\r\n"},
      {"UTF-16LE", "\xFF\xFE[\0S\0]\0\n\0"s, "\xFF\xFE[\0S\0]\0\n\0N\0=\0\xFC\0\r\0\n\0"s},
      {"ANSI", "[S]\n", "[S]\nN=\xFC\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(WindowsFile("keepenc.ini"), c.before);
    // The same wide value is written in every case; only the file's existing encoding decides its
    // bytes.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"N", u"\u00FC", u"keepenc.ini"));
    EXPECT_EQ(ReadBytes(WindowsFile("keepenc.ini")), c.after);
  }
}

// A value the ANSI code page cannot hold makes a new file UTF-16LE with a BOM, rather than losing
// the character.
TEST_F(ProfileTest, CharactersOutsideTheCodePageSwitchToUtf16) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"\u65E5", u"wide.ini"));
  // Every character, including the header and the CRLF, is stored as a 16-bit unit with the low
  // byte first.
  EXPECT_EQ(ReadBytes(WindowsFile("wide.ini")), "\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xE5\x65\r\0\n\0"s);
  char16_t buffer[8] = {};
  // Reading the UTF-16 file back returns the same single character.
  GetPrivateProfileStringW(u"S", u"K", u"", buffer, 8, u"wide.ini");
  EXPECT_EQ(std::u16string(buffer), u"\u65E5");
}

TEST_F(ProfileTest, SeesChangesMadeBehindItsBack) {
  const fs::path file = WindowsFile("live.ini");
  WriteBytes(file, "[S]\nK=aaa\n");
  char16_t buffer[8] = {};
  GetPrivateProfileStringW(u"S", u"K", u"", buffer, 8, u"live.ini");
  EXPECT_EQ(std::u16string(buffer), u"aaa");
  // The second read must return "bbb" even though only the bytes changed, so the reader cannot
  // rely on the size alone to decide whether the file changed.
  WriteBytes(file, "[S]\nK=bbb\n");  // same size, same moment
  GetPrivateProfileStringW(u"S", u"K", u"", buffer, 8, u"live.ini");
  EXPECT_EQ(std::u16string(buffer), u"bbb");
  // Once the file is deleted, the read must fall back to the default instead of returning the last
  // parsed value.
  fs::remove(file);
  GetPrivateProfileStringW(u"S", u"K", u"gone", buffer, 8, u"live.ini");
  EXPECT_EQ(std::u16string(buffer), u"gone");
}

TEST_F(ProfileTest, WriteFailures) {
  const fs::path locked = WindowsFile("locked.ini");
  WriteBytes(locked, "[S]\nK=old\n");
  // Removing every write bit makes the file read-only to this process.
  fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"new", u"locked.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The failed write left the file's bytes exactly as they were.
  EXPECT_EQ(ReadBytes(locked), "[S]\nK=old\n");
  // Restores write access with a precise mode, so the check below can tell whether the rewrite
  // kept it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"new", u"locked.ini"));
  // After a successful rewrite the file still has exactly owner read and write, and no other
  // permission bits.
  EXPECT_EQ(fs::status(locked).permissions(), fs::perms::owner_read | fs::perms::owner_write) << "permissions kept";

  // A write does not create missing folders; it fails with the path error.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", u"C:\\NoSuchFolder\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A drive letter other than C: fails.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", u"D:\\x.ini"));
  // A null section with a key is refused rather than treated as a flush.
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"K", u"v", u"x.ini"));
}

TEST_F(ProfileTest, SectionListingAndNamesCalls) {
  WriteBytes(WindowsFile("sect.ini"), "[S]\nA = 1\n;c\nB\n[T]\n");
  char16_t buffer[32];
  // Section listing: blanks around '=' are removed, the comment line is dropped and "B" stays as
  // written. The count is 3+1+1+1 = 6, without the final NUL.
  const DWORD count = GetPrivateProfileSectionW(u"s", buffer, 32, u"sect.ini");
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(std::u16string(buffer, 7), u"A=1\0B\0\0"s);
  // Size 5 keeps two characters for the double NUL, which leaves room for "A=1" only. The call
  // returns 3 and B is left out.
  EXPECT_EQ(GetPrivateProfileSectionW(u"S", buffer, 5, u"sect.ini"), 3u);
  EXPECT_EQ(std::u16string(buffer, 5), u"A=1\0\0"s);
  // The empty section T is still listed; "S\0T\0" counts 4.
  EXPECT_EQ(GetPrivateProfileSectionNamesW(buffer, 32, u"sect.ini"), 4u);
  EXPECT_EQ(std::u16string(buffer, 5), u"S\0T\0\0"s);
}

TEST_F(ProfileTest, AnsiFunctionsConvertThroughTheCodePage) {
  vdplatform::Machine().ansiCodePage = 932;
  // The double-byte value fits the 932 code page, so the file is created as ANSI with the bytes
  // unchanged.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "\x93\xFA\x96\x7B", "ansi.ini"));
  EXPECT_EQ(ReadBytes(WindowsFile("ansi.ini")), "[S]\r\nK=\x93\xFA\x96\x7B\r\n");
  char16_t wide[8] = {};
  GetPrivateProfileStringW(u"S", u"K", u"", wide, 8, u"ansi.ini");
  EXPECT_EQ(std::u16string(wide), u"\u65E5\u672C");
  char narrow[8] = {};
  // The ANSI count is in bytes: the two double-byte characters give 4.
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", narrow, 8, "ansi.ini"), 4u);
  EXPECT_EQ(std::string(narrow), "\x93\xFA\x96\x7B");
  // A 3-byte buffer holds 2 bytes plus the NUL, and the call returns 2.
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", narrow, 3, "ansi.ini"), 2u);
}

}  // namespace
