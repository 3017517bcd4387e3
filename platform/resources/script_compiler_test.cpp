// The resource compiler: scripts become the Windows layouts the resource users read, and bad
// scripts fail with the line at fault.
#include "platform/resources/script_compiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/resources/lookup.h"
#include "platform/resources/resources.h"

namespace vdplatform {
namespace {

const std::filesystem::path kTestData = VD_RESOURCE_TESTDATA;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads a 16-bit little-endian value, low byte first, so bytes 0x09 0x04 give 0x0409; U32 joins
// two such halves the same way, so bytes C0 00 C8 80 give 0x80C800C0.
uint32_t U16(std::span<const BYTE> d, size_t at) { return d[at] | (d[at + 1] << 8); }
uint32_t U32(std::span<const BYTE> d, size_t at) { return U16(d, at) | (U16(d, at + 2) << 16); }
// Reads a NUL-terminated UTF-16 string and leaves `at` just past its terminator, so the caller's
// offset lands on the field that follows.
std::u16string TextAt(std::span<const BYTE> d, size_t& at) {
  std::u16string text;
  while (U16(d, at) != 0) {
    text.push_back(static_cast<char16_t>(U16(d, at)));
    at += 2;
  }
  at += 2;
  return text;
}

// Compiles sample.rc from the test data folder before each test and keeps the parsed container for
// lookups.
class CompiledSample : public ::testing::Test {
 protected:
  void SetUp() override {
    result_ = CompileResourceScript(ReadText(kTestData / "sample.rc"), kTestData);
    // A fatal failure here makes gtest skip the test body, so a failed compile never reaches the
    // dereference of an empty container below.
    ASSERT_TRUE(result_.container) << result_.error;
    container_ = *ResourceContainer::Parse(*result_.container);
  }
  // Looks up by numeric type, name and language; a missing entry is reported and yields an empty
  // span, so the caller's size checks fail instead of reading through null.
  std::span<const BYTE> Data(WORD type, WORD name, WORD language) {
    const ResourceEntry* entry = container_.Find(ResourceKey::Number(type), ResourceKey::Number(name), language);
    EXPECT_NE(entry, nullptr) << type << "/" << name << "/" << language;
    return entry ? entry->data : std::span<const BYTE>();
  }
  ResourceScriptResult result_;
  ResourceContainer container_;
};

// Strings are stored sixteen to a block, in block id/16+1 at slot id%16: id 5 is block 1 slot 5,
// id 17 is block 2 slot 1, and 1005 = 62*16+13 goes to block 63.
TEST_F(CompiledSample, StringsLandInSixteenStringBlocksPerLanguage) {
  struct Case {
    UINT id;
    LANGID language;
    const char16_t* text;
  };
  const Case cases[] = {
      {5, 0x0409, u"Ready"},
      {5, 0x0407, u"Bereit"},
      {17, 0x0409, u"Paper jam in tray 2"},
      {1005, 0x0409, u"Bereit (offset copy)"},  // block 63, slot 13
  };
  for (const Case& c : cases) {
    auto text = SelectString(container_, c.id, c.language);
    ASSERT_TRUE(text) << c.id;
    EXPECT_EQ(*text, c.text);
  }
  EXPECT_FALSE(SelectString(container_, 6, 0x0409));  // empty slot of a present block
  // Block 2 exists only in English, so a German thread is served the English text.
  EXPECT_EQ(SelectString(container_, 17, 0x0407).value_or(u""), u"Paper jam in tray 2");
  // Block 1 holds id 5 in both languages, and Languages lists them in ascending order.
  EXPECT_EQ(container_.Languages(ResourceKey::Number(VD_RT_STRING), ResourceKey::Number(1)),
            (std::vector<WORD>{0x0407, 0x0409}));
}

// The template starts with an 18-byte header: style, extended style, control count, then x, y, cx
// and cy as 16-bit values, followed by menu, class, caption and, because DS_SETFONT is set, the
// point size and face name.
TEST_F(CompiledSample, DialogTemplateHasTheWindowsLayout) {
  const auto d = Data(VD_RT_DIALOG, 101, 0x0409);
  ASSERT_GT(d.size(), 18u);
  // The script's default 0x80C80080 gains DS_SETFONT (0x40) because the sample gives a font.
  EXPECT_EQ(U32(d, 0), 0x80C800C0u);  // default style with DS_SETFONT
  EXPECT_EQ(U16(d, 8), 3u);           // controls
  EXPECT_EQ(U16(d, 10), 10u);
  EXPECT_EQ(U16(d, 12), 20u);
  EXPECT_EQ(U16(d, 14), 200u);
  EXPECT_EQ(U16(d, 16), 100u);
  size_t at = 18;
  EXPECT_EQ(U16(d, at), 0u);      // no menu
  EXPECT_EQ(U16(d, at + 2), 0u);  // standard class
  at += 4;
  EXPECT_EQ(TextAt(d, at), u"Sample settings");
  EXPECT_EQ(U16(d, at), 8u);
  at += 2;
  EXPECT_EQ(TextAt(d, at), u"Shell Dlg");
  // Each control starts on a 4-byte boundary: adding 3 and clearing the low two bits turns 58 into
  // 60 and leaves 60 as it is.
  at = (at + 3) & ~size_t{3};
  // A control holds style, extended style and four coordinates, which is why its identifier sits
  // at +16 and its class at +18, where 0xFFFF marks an ordinal class instead of a name.
  EXPECT_EQ(U32(d, at), 0x50000001u);  // WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON
  EXPECT_EQ(U16(d, at + 16), 1u);      // control identifier
  EXPECT_EQ(U16(d, at + 18), 0xFFFFu);
  EXPECT_EQ(U16(d, at + 20), 0x80u);  // BUTTON class ordinal
  at += 22;
  EXPECT_EQ(TextAt(d, at), u"OK");
}

// Each entry is a flags word, an identifier word unless it is a popup (0x10), then its text; 0x80
// marks the last entry of a level, so 0x81 is a grayed last item and a separator is identifier 0
// with empty text.
TEST_F(CompiledSample, MenuTemplateMarksPopupsAndLevelEnds) {
  const auto d = Data(VD_RT_MENU, 200, 0x0409);
  size_t at = 4;  // header
  struct Item {
    uint32_t flags;
    int id;  // -1 for popups (no identifier field)
    const char16_t* text;
  };
  const Item expected[] = {
      {0x10, -1, u"&File"}, {0x00, 100, u"&Open"}, {0x00, 0, u""}, {0x81, 101, u"E&xit"}, {0x80, 102, u"&Help"},
  };
  for (const Item& item : expected) {
    EXPECT_EQ(U16(d, at), item.flags) << static_cast<int>(at);
    at += 2;
    if (item.id >= 0) {
      EXPECT_EQ(static_cast<int>(U16(d, at)), item.id);
      at += 2;
    }
    EXPECT_EQ(TextAt(d, at), item.text);
  }
  // Every byte is accounted for, so nothing trails the last top-level entry.
  EXPECT_EQ(at, d.size());
}

TEST_F(CompiledSample, ImagesVersionAndNamedTypes) {
  const auto bitmap = Data(VD_RT_BITMAP, 300, 0x0409);
  // 78 bytes is the size of the BMP file.
  ASSERT_EQ(bitmap.size(), 78u - 14u);  // file header dropped
  EXPECT_EQ(U32(bitmap, 0), 40u);       // BITMAPINFOHEADER follows directly
  EXPECT_EQ(U32(bitmap, 4), 4u);

  // A group is a 6-byte header with the image count at offset 4, then one 14-byte entry per image
  // whose byte size is at +8 and whose icon identifier is at +12.
  const auto group = Data(VD_RT_GROUP_ICON, 400, 0x0409);
  ASSERT_EQ(group.size(), 6u + 2 * 14u);
  EXPECT_EQ(U16(group, 4), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const WORD id = static_cast<WORD>(U16(group, 6 + 14 * i + 12));
    const auto image = Data(VD_RT_ICON, id, 0x0409);
    EXPECT_EQ(image.size(), U32(group, 6 + 14 * i + 8));
    EXPECT_EQ(U32(image, 4), i == 0 ? 16u : 32u);  // width in the image's own header
  }

  // The first word is the block's total length; 52 is the size of the fixed file information,
  // which begins with its signature at 40, after the 6-byte header and the padded
  // "VS_VERSION_INFO" key.
  const auto version = Data(VD_RT_VERSION, 1, 0x0409);
  EXPECT_EQ(U16(version, 0), version.size());
  EXPECT_EQ(U16(version, 2), 52u);
  EXPECT_EQ(U32(version, 40), 0xFEEF04BDu);
  // Each version number packs two 16-bit parts, the more significant part in the high word.
  EXPECT_EQ(U32(version, 48), 0x00010002u);  // file version 1.2
  EXPECT_EQ(U32(version, 52), 0x00030004u);  // .3.4

  EXPECT_FALSE(container_.Names(ResourceKey::Number(VD_RT_MANIFEST)).empty());
  EXPECT_NE(container_.Find(ResourceKey::Text(u"papers"), ResourceKey::Text(u"a4"), 0x0409), nullptr);
  // Inputs are recorded once per read, so a file read twice appears twice.
  EXPECT_EQ(result_.inputs.size(), 4u);  // bitmap, icon, manifest twice
}

// Line numbers count from 1 at each newline; an error is matched by substring, so cases without a
// line prefix check only the message.
TEST(ResourceCompiler, BadScriptsNameTheLineAtFault) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"strings { 5 \"a\" }\nfrobnicate", "line 2: unknown statement 'frobnicate'"},
      {"strings { 5 \"a\"\n 5 \"b\" }", "line 2: string 5 defined twice"},
      {"strings { 70000 \"a\" }", "line 1: expected a string identifier or '}'"},
      {"strings { 5 \"open", "line 1: unterminated string"},
      {"strings { 5 \"\\q\" }", "line 1: unknown escape '\\q'"},
      {"language 0x1ffff", "line 1: expected a language identifier"},
      {"dialog 1 {\n control 1 WIDGET \"x\" 0 0 1 1 }", "line 2: unknown control class 'WIDGET'"},
      {"dialog 1 { rect 0 0 100 }", "line 1: expected a dialog coordinate"},
      {"menu 1 { }", "line 1: a menu level needs at least one entry"},
      {"menu 1 { item \"x\" }", "line 1: expected a menu item identifier"},
      {"bitmap 1 \"missing.bmp\"", "cannot read"},
      {"bitmap 1 \"sample.manifest\"", "is not a BMP file"},
      {"icon 1 \"sample.bmp\"", "is not an ICO file"},
      {"data 0 1 \"sample.bmp\"", "resource type 0 is not allowed"},
      {"strings { 1 \"a\" }\nlanguage 0x409 strings { 1 \"b\" }", "string 1 defined twice"},
      {"data 10 1 \"sample.bmp\" data 10 1 \"sample.bmp\"", "two resources share type, name and language"},
      {"strings { 5 0x10 }", "expected a quoted string"},
      {"dialog \"\" { }", "expected a dialog name"},
  };
  for (const Case& c : cases) {
    const auto result = CompileResourceScript(c.script, kTestData);
    EXPECT_FALSE(result.container) << c.script;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.script << " -> " << result.error;
  }
}

// Styles written as flag names are the sums of their flags, for the dialog, a control's style
// and its extended style; an unknown name fails at its line rather than being read as a field.
TEST(ResourceCompiler, NamedStyleFlagsAreSummed) {
  // Expected values are the Windows flag sums: WS_POPUP 0x80000000 + WS_CAPTION 0xC00000 +
  // DS_MODALFRAME 0x80 = 0x80C00080, and controls always gain WS_CHILD|WS_VISIBLE 0x50000000, so
  // WS_TABSTOP 0x10000 + CBS_DROPDOWNLIST 3 + CBS_HASSTRINGS 0x200 gives 0x50010203.
  const struct {
    const char* name;
    const char* script;
    uint32_t dialogStyle;  // with DS_SETFONT when a font is given
    uint32_t controlStyle;
    uint32_t controlExStyle;
  } cases[] = {
      {"names only",
       "dialog 1 { style WS_POPUP|WS_CAPTION|DS_MODALFRAME\n"
       " control 5 COMBOBOX \"\" 0 0 9 9 WS_TABSTOP|CBS_DROPDOWNLIST|CBS_HASSTRINGS WS_EX_CLIENTEDGE }",
       0x80C00080, 0x50010203, 0x200},
      {"names and numbers", "dialog 1 { style DS_CONTROL|0x40000000 control 5 STATIC \"\" 0 0 9 9 SS_BITMAP|0x100 }",
       0x40000400, 0x5000010E, 0},
      {"a single name, no extended style", "dialog 1 { style 0x80000000 control 5 BUTTON \"x\" 0 0 9 9 BS_GROUPBOX }",
       0x80000000, 0x50000007, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = CompileResourceScript(c.script, kTestData);
    ASSERT_TRUE(result.container) << result.error;
    const ResourceContainer container = *ResourceContainer::Parse(*result.container);
    const ResourceEntry* entry = container.Find(ResourceKey::Number(VD_RT_DIALOG), ResourceKey::Number(1), 0x0409);
    ASSERT_NE(entry, nullptr);
    const std::span<const BYTE> d = entry->data;
    EXPECT_EQ(U32(d, 0), c.dialogStyle);
    // No font is given, so the caption follows the 18-byte header and the menu and class words
    // directly at offset 22.
    size_t at = 22;
    TextAt(d, at);  // caption
    at = (at + 3) & ~size_t{3};
    EXPECT_EQ(U32(d, at), c.controlStyle);
    EXPECT_EQ(U32(d, at + 4), c.controlExStyle);
  }
  const struct {
    const char* script;
    const char* error;
  } bad[] = {
      {"dialog 1 {\n control 5 BUTTON \"x\" 0 0 9 9 WS_TABSTIP }", "line 2: unknown style flag 'WS_TABSTIP'"},
      {"dialog 1 { style WS_CHILD||WS_GROUP }", "line 1: empty part in style"},
      {"dialog 1 { style WS_CHILD|0x1FFFFFFFF }", "line 1: bad number '0x1FFFFFFFF'"},
      {"dialog 1 { control 5 BUTTON \"x\" 0 0 9 9 BS_GROUPBOX|frob }", "unknown style flag 'frob'"},
  };
  for (const auto& c : bad) {
    const auto result = CompileResourceScript(c.script, kTestData);
    EXPECT_FALSE(result.container) << c.script;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.script << " -> " << result.error;
  }
}

// Files the build generates lie in folders of their own: a name missing beside the script is
// looked for there, in order, and the folder where it was found is the input recorded.
TEST(ResourceCompiler, GeneratedFilesAreFoundInTheirFolders) {
  // The parent folder stands in as a base that lacks the sample files, so only the file folders
  // can supply them.
  const std::filesystem::path elsewhere = kTestData.parent_path();  // holds no sample.bmp
  const struct {
    const char* name;
    std::filesystem::path base;
    std::vector<std::filesystem::path> folders;
    bool found;
  } cases[] = {
      {"beside the script", kTestData, {}, true},
      {"only in a file folder", elsewhere, {elsewhere / "nowhere", kTestData}, true},
      {"in no folder", elsewhere, {elsewhere / "nowhere"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = CompileResourceScript("bitmap 1 \"sample.bmp\"", c.base, c.folders);
    EXPECT_EQ(result.container.has_value(), c.found) << result.error;
    if (c.found) {
      ASSERT_EQ(result.inputs.size(), 1u);
      // The recorded input is the path where the file was actually found, not one built from the
      // base folder.
      EXPECT_EQ(result.inputs[0], kTestData / "sample.bmp");
    }
  }
}

TEST(ResourceCompiler, CppSourcePlacesTheContainerInTheResourceSection) {
  const BYTE bytes[] = {1, 2, 255};
  const std::string source = ContainerAsCppSource(bytes, "x.rc");
  EXPECT_NE(source.find("section(\"vdrsrc\")"), std::string::npos);
  // The bytes are written in decimal, comma-separated, into an array sized by their count.
  EXPECT_NE(source.find("vd_resource_container[3] = {\n1,2,255,"), std::string::npos) << source;
}

}  // namespace
}  // namespace vdplatform
