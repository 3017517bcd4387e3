// The settings library's language modules: which module a pattern finds for the user's
// languages and the registry's choices, and strings read from registered modules. The built
// modules are in the root's driver folder; tests remove or copy them to shape the choice.
#include "ui/language_resources.h"

#include <filesystem>

#include "loader/language_core.h"
#include "platform/base/machine.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace vdui {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kKey[] = u"SOFTWARE\\Zavtech\\VDVNLG\\0.0";

class LanguageResourcesTest : public vdtesting::DriverTest {
 protected:
  void TearDown() override {
    ClearLanguageRegistrations();
    DriverTest::TearDown();
  }
  fs::path Folder() const { return *vdplatform::HostPath(vdplatform::kDriverFolder); }
  std::u16string Pattern() const { return std::u16string(vdplatform::kDriverFolder) + u"\\VDRXS%s.DLL"; }
  void Remove(const char* module) { fs::remove(Folder() / (std::string(module) + ".so")); }
  void Copy(const char* from, const char* to) {
    fs::copy_file(Folder() / (std::string(from) + ".so"), Folder() / (std::string(to) + ".so"),
                  fs::copy_options::overwrite_existing);
  }
  void SetValue(const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void UseLanguage(LCID lcid) {
    vdplatform::Machine().userDefaultLcid = lcid;
    vdplatform::Machine().threadLcid = lcid;
  }
  // The text of string 314 ("User Defined") of the module the pattern loads; empty when none.
  std::u16string Loaded(const std::u16string& pattern) {
    HMODULE module = LoadLanguageDll(pattern.c_str());
    const std::u16string text = LanguageString(module, 314);
    FreeLanguageDll(module);
    return text;
  }
};

TEST_F(LanguageResourcesTest, CandidateOrderOfFileNames) {
  struct Case {
    const char* name;
    LCID user;
    DWORD configured;  // "LanguageID", 0 for none
    std::vector<std::u16string> suffixes;
  };
  const Case cases[] = {
      {"English user", 0x0409, 0, {u"ENU", u"LOC"}},
      {"Japanese configured, German user", 0x0407, 0x0411, {u"JPN", u"LOC", u"DEU", u"ENU"}},
      {"Swiss German user", 0x0807, 0, {u"DES", u"LOC", u"DEU", u"ENU"}},
  };
  for (const Case& c : cases) {
    UseLanguage(c.user);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
    if (c.configured) SetValue(u"LanguageID", REG_DWORD, &c.configured, sizeof c.configured);
    std::vector<std::u16string> expected;
    for (const auto& suffix : c.suffixes) expected.push_back(u"VDRXS" + suffix + u".DLL");
    EXPECT_EQ(vdloader::LanguageFileNames(vdloader::kSettingsLibraryLanguageRules, u"VDRXS%s.DLL", false), expected)
        << c.name;
  }
}

TEST_F(LanguageResourcesTest, JapaneseConfiguredWithAGermanUser) {
  UseLanguage(0x0407);
  const DWORD japanese = 0x0411;
  SetValue(u"LanguageID", REG_DWORD, &japanese, sizeof japanese);
  EXPECT_EQ(Loaded(Pattern()), u"ユーザー定義") << "the configured language first";
  Remove("VDRXSJPN");
  Copy("VDRXSENU", "VDRXSLOC");
  EXPECT_EQ(Loaded(Pattern()), u"User Defined") << "then the local module";
  Remove("VDRXSLOC");
  EXPECT_EQ(Loaded(Pattern()), u"Benutzerdefiniert") << "then the user's language";
  Remove("VDRXSDEU");
  EXPECT_EQ(Loaded(Pattern()), u"User Defined") << "then English";
  Remove("VDRXSENU");
  EXPECT_EQ(LoadLanguageDll(Pattern().c_str()), nullptr);
}

TEST_F(LanguageResourcesTest, RegistryValueNamedByThePatternReplacesIt) {
  UseLanguage(0x0407);
  const std::u16string german = std::u16string(vdplatform::kDriverFolder) + u"\\VDRXSDEU.DLL";
  const std::u16string pattern = Pattern();
  SetValue(pattern.c_str(), REG_SZ, german.c_str(), static_cast<DWORD>(german.size() * 2));  // no terminator
  UseLanguage(0x0409);
  HMODULE module = LoadLanguageDll(pattern.c_str());
  ASSERT_NE(module, nullptr);
  // A module named without a placeholder is registered: one language, so offsets per candidate
  // (English at 0 finds the German module's own strings).
  EXPECT_EQ(LanguageString(module, 314), u"Benutzerdefiniert");
  EXPECT_EQ(LanguageString(module, 5), u"");
  FreeLanguageDll(module);
  // A one-byte value is no pattern.
  SetValue(pattern.c_str(), REG_SZ, "x", 1);
  EXPECT_EQ(Loaded(pattern), u"User Defined");
}

TEST_F(LanguageResourcesTest, RegisteredOffsetsComeFromTheRegistry) {
  UseLanguage(0x0411);
  const std::u16string german = std::u16string(vdplatform::kDriverFolder) + u"\\VDRXSDEU.DLL";
  // The module's own offsets: Japanese copies at -14 would put "User Defined" (314) at 300.
  HKEY key = nullptr;
  const std::u16string offsets = std::u16string(kKey) + u"\\" + german;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, offsets.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD shift = 14;
  RegSetValueExW(key, u"1041", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shift), sizeof shift);
  RegCloseKey(key);
  HMODULE module = LoadLanguageDll(german.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LanguageString(module, 300), u"Benutzerdefiniert");
  FreeLanguageDll(module);
}

}  // namespace
}  // namespace vdui
