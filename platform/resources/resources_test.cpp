// The Windows resource functions over the program's own resources (module handle NULL; the
// test program carries the sample script): lookup by thread language, enumeration, strings in
// both widths, and failures with their error codes.
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

// Each test uses the driver fixture, so that module handle NULL resolves to this test program and
// its compiled sample script.
class ResourcesTest : public vdtesting::PlatformTest {};

// The dialog exists in 0x0409 and 0x0407 only. The other two locales match neither language, nor
// the neutral forms of their own primary languages. Because the dialog has more than one language,
// the lookup fails with LANG_NOT_FOUND instead of returning one of them.
TEST_F(ResourcesTest, FindsLoadsAndSizesByThreadLanguage) {
  struct Case {
    LCID thread;
    const char16_t* caption;
  };
  const Case cases[] = {{0x0409, u"Sample settings"}, {0x0407, u"Beispiel"}, {0x0807, nullptr}, {0x0411, nullptr}};
  for (const Case& c : cases) {
    Machine().threadLcid = c.thread;
    HRSRC dialog = FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_DIALOG);
    if (!c.caption) {
      EXPECT_EQ(dialog, nullptr) << c.thread;
      EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
      continue;
    }
    ASSERT_NE(dialog, nullptr) << c.thread;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, dialog)));
    ASSERT_NE(bytes, nullptr);
    const DWORD size = SizeofResource(nullptr, dialog);
    std::u16string caption;
    // The caption starts at byte 22 of the dialog template: style 4, exStyle 4, control count 2,
    // four coordinates 8, menu 2 and class 2. It is read as little-endian UTF-16 up to its
    // terminator.
    for (size_t at = 22; at + 1 < size && (bytes[at] | bytes[at + 1]); at += 2) {
      caption.push_back(static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8)));
    }
    EXPECT_EQ(caption, c.caption);
    // Loaded resources belong to the module, so FreeResource reports FALSE every time.
    EXPECT_FALSE(FreeResource(LoadResource(nullptr, dialog)));
  }
  Machine().threadLcid = 0x0411;
  // Menu 200 exists in a single language, so step 4 of the selection serves it even to a thread
  // whose language it lacks.
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(200), RT_MENUA), nullptr);  // English only: every thread
  EXPECT_NE(FindResourceA(nullptr, "a4", "papers"), nullptr);                   // names without case
  EXPECT_NE(FindResourceA(nullptr, "#300", MAKEINTRESOURCEA(2)), nullptr);      // "#n" is the number n
  // An explicit language bypasses the thread locale: 0x0407 exists, and 0x0411 is refused even
  // though the thread runs under 0x0411.
  EXPECT_NE(FindResourceExW(nullptr, RT_DIALOG, MAKEINTRESOURCEW(101), 0x0407), nullptr);
  EXPECT_EQ(FindResourceExW(nullptr, RT_DIALOG, MAKEINTRESOURCEW(101), 0x0411), nullptr);
}

TEST_F(ResourcesTest, MissingResourcesAndBadHandlesFailWithTheirError) {
  struct Case {
    const char* name;
    LPCSTR resource;
    LPCSTR type;
    DWORD error;
  };
  // Each failure maps to its own error: an unknown type, a known type with an unknown name, and
  // NULL or "" keys that become nullopt.
  const Case cases[] = {
      {"no such type", MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(9), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"no such name", MAKEINTRESOURCEA(999), RT_DIALOGA, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"NULL name", nullptr, RT_DIALOGA, ERROR_INVALID_PARAMETER},
      {"empty type", MAKEINTRESOURCEA(1), "", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FindResourceA(nullptr, c.resource, c.type), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  int local = 0;
  // The address of a local int lies outside the container's entry array, so EntryOf rejects it.
  const HRSRC foreign = reinterpret_cast<HRSRC>(&local);
  EXPECT_EQ(LoadResource(nullptr, foreign), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, foreign), 0u);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
}

// Collects what the enumeration callbacks report; stopAfter lets OnType end the enumeration early.
struct Seen {
  std::vector<std::string> items;
  size_t stopAfter = 100;
};

BOOL CALLBACK OnType(HMODULE, LPSTR type, LONG_PTR param) {
  auto* seen = reinterpret_cast<Seen*>(param);
  seen->items.push_back(IS_INTRESOURCE(type) ? std::to_string(reinterpret_cast<ULONG_PTR>(type)) : type);
  // Returning FALSE once stopAfter items are collected stops EnumTypes; with stopAfter 2, exactly
  // two types are seen.
  return seen->items.size() < seen->stopAfter;
}
BOOL CALLBACK OnName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  auto* seen = reinterpret_cast<Seen*>(param);
  seen->items.push_back(IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
  return TRUE;
}
BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  reinterpret_cast<Seen*>(param)->items.push_back(std::to_string(language));
  return TRUE;
}

TEST_F(ResourcesTest, EnumeratesTypesNamesAndLanguages) {
  Seen types;
  EXPECT_TRUE(EnumResourceTypesA(nullptr, OnType, reinterpret_cast<LONG_PTR>(&types)));
  // The expected order lists the string type "PAPERS", upper-cased, ahead of the numbered types in
  // ascending order.
  EXPECT_EQ(types.items, (std::vector<std::string>{"PAPERS", "2", "3", "4", "5", "6", "14", "16", "24"}));
  Seen firstTwo;
  firstTwo.stopAfter = 2;
  EXPECT_TRUE(EnumResourceTypesA(nullptr, OnType, reinterpret_cast<LONG_PTR>(&firstTwo)));
  EXPECT_EQ(firstTwo.items.size(), 2u);

  Seen strings;
  EXPECT_TRUE(EnumResourceNamesA(nullptr, RT_STRINGA, OnName, reinterpret_cast<LONG_PTR>(&strings)));
  // String blocks are numbered id / 16 + 1, so the strings 5, 17 and 1005 land in blocks 1, 2 and
  // 63.
  EXPECT_EQ(strings.items, (std::vector<std::string>{"1", "2", "63"}));
  Seen languages;
  EXPECT_TRUE(EnumResourceLanguagesW(nullptr, RT_DIALOG, MAKEINTRESOURCEW(101), OnLanguage,
                                     reinterpret_cast<LONG_PTR>(&languages)));
  EXPECT_EQ(languages.items, (std::vector<std::string>{"1031", "1033"}));

  Seen none;
  EXPECT_FALSE(EnumResourceNamesA(nullptr, MAKEINTRESOURCEA(9), OnName, reinterpret_cast<LONG_PTR>(&none)));
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_FALSE(EnumResourceTypesA(nullptr, nullptr, 0));
}

// Both widths must return the same count. Size 3 cuts "Ready" to "Re". Size 1 leaves room only for
// the terminator. Id 6 is an empty string and counts as absent. Id 99999 has no block.
TEST_F(ResourcesTest, LoadStringCopiesCutsAndTerminates) {
  struct Case {
    LCID thread;
    UINT id;
    int size;
    const char* text;
    int result;
  };
  const Case cases[] = {
      {0x0409, 5, 64, "Ready", 5},
      {0x0407, 5, 64, "Bereit", 6},
      {0x0407, 17, 64, "Paper jam in tray 2", 19},
      {0x0409, 5, 3, "Re", 2},
      {0x0409, 5, 1, "", 0},
      {0x0409, 6, 64, "", 0},
      {0x0409, 99999, 64, "", 0},
      {0x0409, 1005, 64, "Bereit (offset copy)", 20},
  };
  for (const Case& c : cases) {
    Machine().threadLcid = c.thread;
    char narrow[64];
    std::memset(narrow, 'x', sizeof narrow);
    EXPECT_EQ(LoadStringA(nullptr, c.id, narrow, c.size), c.result) << c.id << "/" << c.size;
    EXPECT_STREQ(narrow, c.text) << c.id << "/" << c.size;
    WCHAR wide[64];
    EXPECT_EQ(LoadStringW(nullptr, c.id, wide, c.size), c.result) << c.id << "/" << c.size;
  }
  Machine().threadLcid = 0x0409;
  LPCWSTR direct = nullptr;
  // Size 0 returns a pointer to the unterminated text, so only its first five units are compared.
  EXPECT_EQ(LoadStringW(nullptr, 17, reinterpret_cast<LPWSTR>(&direct), 0), 19);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(std::u16string(direct, 5), u"Paper");
  EXPECT_EQ(LoadStringA(nullptr, 5, nullptr, 10), 0);
}

}  // namespace
}  // namespace vdplatform
