// Language modules for companion programs: the candidate order, the search for a module by
// pattern, registration as an offset module or a multi-language module, dialogs from language
// modules, and the status texts read through the module loaded at attach. The built
// status-string modules are installed into each test root's system folder.
#include "loader/language_loader.h"

#include <gtest/gtest.h>

#include "loader/status_strings.h"
#include "platform/base/codepage.h"
#include "platform/base/machine.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/resources/resources.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "testing/driver_fixture.h"

namespace vdloader {
namespace {

namespace fs = std::filesystem;

// Fixture for the loader tests. SetUp gives each test a system folder to install modules into and
// an English user and thread language. TearDown calls DetachProcess and ClearRegistrations before
// the platform teardown, so a module one test registers or loads at attach does not reach the next
// test.
class LoaderTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The dereference assumes HostPath resolves the system folder. The tests then load installed
    // modules with LoadLibraryA by file name alone.
    folder_ = *vdplatform::HostPath(vdplatform::kSystemFolder);
    fs::create_directories(folder_);
    // Every test starts with user and thread language 0x0409. Tests that need another language
    // call UseLanguage again.
    UseLanguage(0x0409);
  }
  void TearDown() override {
    // gtest runs TearDown even after a failed ASSERT, so this cleanup also happens when a test
    // stops midway.
    DetachProcess();
    ClearRegistrations();
    PlatformTest::TearDown();
  }
  // Installs a built module under a name of its own ("VDM01LOC" as "VDM01DE" -> VDM01DE.so).
  void Install(const std::string& built, const std::string& name,
               const fs::path& from = vdtesting::BuiltDriverFolder()) {
    // overwrite_existing keeps copy_file from throwing when the target name is already in the
    // folder.
    fs::copy_file(from / (built + ".so"), folder_ / (name + ".so"), fs::copy_options::overwrite_existing);
  }
  // Installs a module under its own name, e.g. Install("VDM01ENU") puts VDM01ENU.so in the folder.
  void Install(const std::string& built) { Install(built, built); }
  void SetValue(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // Creates kLanguageKey if it is missing, or opens it. An ASSERT failure here returns only from
    // this helper, and the calling test goes on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kLanguageKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is written as given, so the caller decides whether the terminator counts: 13 for
    // "STATUSDE.DLL" is 12 characters plus the terminator, and 5 for "1041" is 4 plus the
    // terminator.
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Stores a 4-byte REG_DWORD, the type and size a language value must have to be read as a
  // language.
  void SetDword(const char* name, DWORD value) { SetValue(name, REG_DWORD, &value, sizeof value); }
  void UseLanguage(LCID lcid) {
    auto& machine = vdplatform::Machine();
    // User default and thread language are set together so both sources of candidates agree. The
    // code page is 932 for 0x0411 and 1252 for any other language.
    machine.userDefaultLcid = lcid;
    machine.threadLcid = lcid;
    machine.ansiCodePage = lcid == 0x0411 ? 932 : 1252;
  }
  // Reads with a 512-byte buffer and checks that the returned count matches the text actually
  // written. The tests expect an empty text for a missing string.
  std::string Text(HMODULE module, UINT id) {
    char buffer[512];
    const int length = LoadLanguageString(module, id, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer).size(), static_cast<size_t>(length));
    return buffer;
  }
  // Converts a UTF-16 expected text to multibyte so it compares with what LoadLanguageString
  // writes, as in the Japanese cases.
  static std::string Ansi(std::u16string_view text) { return vdplatform::WideToMultiByte(text); }

  fs::path folder_;
};

// Each expected list starts with the pattern itself. Then come the three-letter names of the
// candidates in order, their two-letter names in the same order, and finally LOC; duplicates are
// kept. A German user with no values gives DEU, DEU, ENU, then DE, DE, EN. A configured LanguageID
// comes before the user's language, DefaultLanguageID comes after it and ahead of English, and an
// unknown language such as 0x7777 adds no name.
TEST_F(LoaderTest, CandidateOrderFollowsRegistryUserLocaleAndEnglish) {
  struct Case {
    const char* name;
    LCID user;
    std::vector<std::pair<const char*, DWORD>> registry;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"German user, no registry values",
       0x0407,
       {},
       {"VDM01%s.DLL", "VDM01DEU.DLL", "VDM01DEU.DLL", "VDM01ENU.DLL", "VDM01DE.DLL", "VDM01DE.DLL", "VDM01EN.DLL",
        "VDM01LOC.DLL"}},
      {"configured Japanese before the German user",
       0x0407,
       {{"LanguageID", 0x0411}},
       {"VDM01%s.DLL", "VDM01JPN.DLL", "VDM01JPN.DLL", "VDM01DEU.DLL", "VDM01DEU.DLL", "VDM01ENU.DLL", "VDM01JP.DLL",
        "VDM01JP.DLL", "VDM01DE.DLL", "VDM01DE.DLL", "VDM01EN.DLL", "VDM01LOC.DLL"}},
      {"Swiss German user and a default language",
       0x0807,
       {{"DefaultLanguageID", 0x040C}},
       {"VDM01%s.DLL", "VDM01DES.DLL", "VDM01DEU.DLL", "VDM01FRA.DLL", "VDM01ENU.DLL", "VDM01DE.DLL", "VDM01DE.DLL",
        "VDM01FR.DLL", "VDM01EN.DLL", "VDM01LOC.DLL"}},
      {"unknown configured language left out",
       0x0409,
       {{"LanguageID", 0x7777}},
       {"VDM01%s.DLL", "VDM01ENU.DLL", "VDM01ENU.DLL", "VDM01ENU.DLL", "VDM01EN.DLL", "VDM01EN.DLL", "VDM01EN.DLL",
        "VDM01LOC.DLL"}},
  };
  // The key is deleted before each case so values from the previous case are gone. The result is
  // ignored because the key may not exist yet.
  for (const Case& c : cases) {
    UseLanguage(c.user);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLanguageKey);
    for (const auto& [value, data] : c.registry) SetDword(value, data);
    EXPECT_EQ(LanguageFileNames("VDM01%s.DLL", true), c.files) << c.name;
  }
  // A value of the wrong type or size is no language.
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLanguageKey);
  UseLanguage(0x0409);
  // A REG_SZ holding digits is not read as a language, even though its text is a number.
  SetValue("LanguageID", REG_SZ, "1041", 5);
  const WORD shortValue = 0x0411;
  // Two bytes of REG_BINARY fail both the type check and the size check, so no default language is
  // added either.
  SetValue("DefaultLanguageID", REG_BINARY, &shortValue, sizeof shortValue);
  EXPECT_EQ(CandidateLanguages(), (std::vector<LCID>{0x0409, 0x0409, 0x0409}));
}

// The German user's DEU and DE names are absent at first, so the first installed name in the
// candidate order decides which module loads.
TEST_F(LoaderTest, LoadsTheFirstModuleOfTheCandidateOrder) {
  UseLanguage(0x0407);
  EXPECT_EQ(LoadLanguageDll("VDM01%s.DLL"), nullptr);  // nothing installed
  // A null pattern yields no module rather than a name to search for.
  EXPECT_EQ(LoadLanguageDll(nullptr), nullptr);
  Install("VDM01LOC");
  // VDM01ENU is installed under the two-letter name VDM01EN, which the order places before
  // VDM01LOC.
  Install("VDM01ENU", "VDM01EN");
  HMODULE english = LoadLanguageDll("VDM01%s.DLL");
  EXPECT_EQ(Text(english, 10001), "Ready");  // the two-letter English form comes before LOC
  FreeLanguageDll(english);
  // A copy of the LOC module named VDM01DE comes before VDM01EN in the order, so it is now the one
  // loaded.
  Install("VDM01LOC", "VDM01DE");
  HMODULE german = LoadLanguageDll("VDM01%s.DLL");
  EXPECT_EQ(Text(german, 10001), "Bereit");  // several languages, the thread's is German
  FreeLanguageDll(german);
}

// A value under kLanguageKey whose name equals the pattern supplies the file name to use in place
// of the pattern, as long as it fits.
TEST_F(LoaderTest, RegistryValueNamedByThePatternReplacesIt) {
  Install("VDM01ENU");
  Install("VDM01LOC", "STATUSDE");
  UseLanguage(0x0407);
  const char replacement[] = "STATUS%.2s";  // only "%s" is ever replaced
  // The German text read next shows that STATUSDE.DLL was loaded instead of a VDM01 name.
  SetValue("VDM01%s.DLL", REG_SZ, "STATUSDE.DLL", 13);
  HMODULE replaced = LoadLanguageDll("VDM01%s.DLL");
  EXPECT_EQ(Text(replaced, 10001), "Bereit");
  FreeLanguageDll(replaced);
  SetValue("VDM01%s.DLL", REG_SZ, replacement, sizeof replacement);
  EXPECT_EQ(LanguageFileNames(replacement, true).back(), "STATUS%.2s");  // no %s: the name as it stands
  const std::string tooLong(80, 'A');
  SetValue("VDM01%s.DLL", REG_SZ, tooLong.c_str(), static_cast<DWORD>(tooLong.size() + 1));
  // With the pattern kept, DEU and DE are absent and VDM01ENU loads, so the text is English.
  HMODULE fallback = LoadLanguageDll("VDM01%s.DLL");
  EXPECT_EQ(Text(fallback, 10001), "Ready");  // too long to fit: the pattern is kept
  FreeLanguageDll(fallback);
}

// Once registered with a name, a module that holds only shifted strings answers the unshifted
// identifiers. String, block and resource identifiers are moved by the offset in selectors[0].
TEST_F(LoaderTest, RegisteredOffsetModuleServesShiftedIdentifiers) {
  UseLanguage(0x0411);
  Install("VDM02JPN");
  HMODULE module = LoadLibraryA("VDM02JPN.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Text(module, 1005), "");  // unregistered: no string 1005
  ASSERT_EQ(SetMultiinfTable(module, "VDM02"), module);
  const auto entry = FindRegistration(module);
  ASSERT_TRUE(entry.has_value());
  // Kind 0 is the offset registration. The multi-language test sees kind 1 when the name is null.
  EXPECT_EQ(entry->kind, 0u);
  // With offset 1000, identifier 1005 reads string 2005.
  EXPECT_EQ(entry->selectors[0], 1000);
  EXPECT_EQ(entry->selectors[2], 0);               // English
  EXPECT_EQ(Text(module, 1005), Ansi(u"レター"));  // string 1005 served as 2005
  EXPECT_EQ(Text(module, 10001), Ansi(u"印刷可能"));
  // A string block holds 16 identifiers, so its number is id / 16 + 1. Block numbers are shifted
  // by the same 1000, so block 1 becomes 1001, which this module lacks.
  EXPECT_EQ(FindFirstResource(module, MAKEINTRESOURCEA(1), RT_STRINGA), 0u);       // block 1001 does not exist
  // 21001 / 16 + 1 = 1313, so block 313 plus 1000 is found.
  EXPECT_EQ(FindFirstResource(module, MAKEINTRESOURCEA(313), RT_STRINGA), 1313u);  // block of 21001
  EXPECT_EQ(GetLanguageResourceId(module, 313, RT_STRINGA), 1313u);
  EXPECT_EQ(GetLanguageResourceId(module, 3, RT_STRINGA), 3u);  // nowhere: unchanged
  // FreeLanguageDll succeeds for a registered module and removes its entry.
  EXPECT_TRUE(FreeLanguageDll(module));
  EXPECT_FALSE(FindRegistration(module));
}

// An offset stored in the registry under the registration name's key replaces the built-in 1000.
// The value is named by the language in decimal: 1041 is 0x0411.
TEST_F(LoaderTest, RegistryOffsetsComeBeforeTheBuiltInOnes) {
  UseLanguage(0x0411);
  Install("VDM02JPN");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zavtech\\VDRCL010\\0.0\\STATUS", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD offset = 3000;
  RegSetValueExA(key, "1041", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&offset), sizeof offset);
  RegCloseKey(key);
  HMODULE module = LoadLibraryA("VDM02JPN.DLL");
  SetMultiinfTable(module, "STATUS");
  EXPECT_EQ(FindRegistration(module)->selectors[0], 3000);
  EXPECT_EQ(Text(module, 10001), "");  // 13001 does not exist, nor does English 10001 here
  FreeLanguageDll(module);
}

// A module registered with a null name holds several languages. Each candidate language is tried
// in order, and the first one that has the string supplies it.
TEST_F(LoaderTest, MultiLanguageModuleServesTheFirstCandidateThatHasTheString) {
  Install("VDM01LOC");
  struct Case {
    const char* name;
    LCID user;
    DWORD configured;  // 0: none
    std::u16string expected;
  };
  const Case cases[] = {
      {"German user", 0x0407, 0, u"Bereit"},
      {"Japanese user", 0x0411, 0, u"印刷可能"},
      {"French configured, absent: next candidate German", 0x0407, 0x040C, u"Bereit"},
      {"Italian user: English", 0x0410, 0, u"Ready"},
  };
  for (const Case& c : cases) {
    UseLanguage(c.user);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLanguageKey);
    // LanguageID is set only for a case that configures one, after the key was cleared.
    if (c.configured) SetDword("LanguageID", c.configured);
    HMODULE module = LoadLibraryA("VDM01LOC.DLL");
    ASSERT_EQ(SetMultiinfTable(module, nullptr), module) << c.name;
    EXPECT_EQ(FindRegistration(module)->kind, 1u) << c.name;
    // The thread locale is read before the lookup, so a switch left behind by the per-language
    // tries would show.
    const LCID before = GetThreadLocale();
    EXPECT_EQ(Text(module, 10001), Ansi(c.expected)) << c.name;
    EXPECT_EQ(GetThreadLocale(), before) << c.name;  // restored after each try
    FreeLanguageDll(module);
  }
}

TEST_F(LoaderTest, FullTableAndBadHandlesLeaveModulesUnregistered) {
  std::vector<HMODULE> modules;
  // Each copy gets its own file name, so every LoadLibraryA returns a separate module, one more
  // than the table holds.
  for (int i = 0; i < kMaxRegistered + 1; ++i) {
    const std::string name = "COPY" + std::to_string(i);
    Install("VDM01ENU", name);
    modules.push_back(LoadLibraryA((name + ".DLL").c_str()));
    ASSERT_NE(modules.back(), nullptr);
  }
  for (int i = 0; i < kMaxRegistered; ++i) EXPECT_EQ(SetMultiinfTable(modules[i], "T"), modules[i]);
  // The extra module finds no free entry, so nullptr is returned and the module stays
  // unregistered.
  EXPECT_EQ(SetMultiinfTable(modules.back(), "T"), nullptr);
  EXPECT_EQ(Text(modules.back(), 10001), "Ready");  // used as a plain module
  // A value that is no loaded module is refused as well.
  EXPECT_EQ(SetMultiinfTable(reinterpret_cast<HMODULE>(31), "T"), nullptr);
  FreeLanguageDll(modules[0]);
  EXPECT_EQ(SetMultiinfTable(modules.back(), "T"), modules.back());  // a freed entry is reused
  for (size_t i = 1; i < modules.size(); ++i) FreeLanguageDll(modules[i]);

  char buffer[4] = "xyz";
  // A null buffer or a size of 0 returns 0 without writing; the "xyz" text shows that nothing was
  // written.
  EXPECT_EQ(LoadLanguageString(nullptr, 1, nullptr, 10), 0);
  EXPECT_EQ(LoadLanguageString(nullptr, 1, buffer, 0), 0);
  EXPECT_STREQ(buffer, "xyz");
}

// Dialog procedure that ends with 500 + the clicked control.
INT_PTR CALLBACK EndWithClick(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // A click on IDOK (1) ends the dialog with 501.
  if (message == WM_COMMAND) EndDialog(dialog, 500 + LOWORD(wParam));
  // TRUE only for WM_INITDIALOG, so the default focus is set.
  return message == WM_INITDIALOG;
}

TEST_F(LoaderTest, DialogsComeFromTheLanguageModule) {
  // VDRSAMPLE comes from the test module folder, not the built driver folder.
  Install("VDRSAMPLE", "VDRSAMPLE", VD_TEST_MODULE_DIR);
  UseLanguage(0x0407);
  HMODULE module = LoadLibraryA("VDRSAMPLE.DLL");
  ASSERT_NE(module, nullptr);
  // Template 101 is read from the module for the German user, so the caption is German.
  HWND dialog = LanguageCreateDialog(nullptr, module, MAKEINTRESOURCEA(101), nullptr, EndWithClick, 0);
  ASSERT_NE(dialog, nullptr);
  char caption[32];
  GetWindowTextA(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Beispiel");
  DestroyWindow(dialog);
  // The platform answers the next modal dialog with an IDOK click, which EndWithClick turns into
  // 501.
  vdplatform::Machine().dialogAnswers = {IDOK};
  EXPECT_EQ(LanguageDialogBox(nullptr, module, MAKEINTRESOURCEA(101), nullptr, EndWithClick, 0), 501);
  // For template 102 both calls fail: the modal one returns 0 and the modeless one nullptr.
  EXPECT_EQ(LanguageDialogBox(nullptr, module, MAKEINTRESOURCEA(102), nullptr, EndWithClick, 0), 0);
  EXPECT_EQ(LanguageCreateDialog(nullptr, module, MAKEINTRESOURCEA(102), nullptr, EndWithClick, 0), nullptr);
  HMENU menu = LoadLanguageMenu(module, MAKEINTRESOURCEA(200));
  EXPECT_NE(menu, nullptr);
  DestroyMenu(menu);
  FreeLibrary(module);
}

// AttachProcess loads VDM01ENU as the status-string module. In the cases, 47312 uses paper
// template 20383 with filler 1012, and 16013 uses unit template 20209 with filler 2004. 10006 uses
// colour template 20149 with the generic filler 3000, and 12345 takes the default row and plain
// 21300.
TEST_F(LoaderTest, StatusTextsFromTheModuleLoadedAtAttach) {
  Install("VDM01ENU");
  AttachProcess(nullptr);
  ASSERT_NE(StatusStringModule(), nullptr);
  struct Case {
    DWORD code;
    const char* shortText;
    const char* detail;
  };
  const Case cases[] = {
      {47312, "Load paper: tray 2", "Load Tabloid into tray 2."},
      {11005, "Load paper", "No further information is available. See the printer's display for details."},
      {11000, "Load paper", "Load the paper into the tray the job asks for."},
      {10006, "Unknown status",
       "A toner cartridge is not a genuine part (colour not reported); print quality is not assured."},
      {12345, "Unknown status", "No further information is available. See the printer's display for details."},
      {16013, "Tray 4 empty", "There is no paper in tray 4. Load paper to continue."},
      {0, "Ready", "The printer is ready to print."},
  };
  for (const Case& c : cases) {
    char buffer[256];
    EXPECT_EQ(LoadStatusString(c.code, buffer, sizeof buffer), static_cast<int>(strlen(c.shortText))) << c.code;
    EXPECT_STREQ(buffer, c.shortText) << c.code;
    EXPECT_EQ(LoadDetailStatusString(c.code, buffer, sizeof buffer), static_cast<int>(strlen(c.detail))) << c.code;
    EXPECT_STREQ(buffer, c.detail) << c.code;
  }
  // Small buffers: the full length, the text cut to size - 1.
  char small[8] = "xxxxxxx";
  // 25 is the length of "Load Tabloid into tray 2.". With size 1 only the terminator fits.
  EXPECT_EQ(LoadDetailStatusString(47312, small, 1), 25);
  EXPECT_STREQ(small, "");
  // Size 5 keeps 4 characters and still returns the full 25.
  EXPECT_EQ(LoadDetailStatusString(47312, small, 5), 25);
  EXPECT_STREQ(small, "Load");
  EXPECT_EQ(LoadDetailStatusString(10001, small, 1), 56);  // plain form
  EXPECT_EQ(LoadDetailStatusString(47312, nullptr, 10), 0);
  EXPECT_EQ(LoadDetailStatusString(47312, small, 0), 0);
  EXPECT_EQ(LoadStatusString(47312, nullptr, 10), 0);
  // Makes allocation fail, so the detail call gets no work area and returns 0.
  vdplatform::Machine().faults.failAllocationAt = 1;
  EXPECT_EQ(LoadDetailStatusString(47312, small, sizeof small), 0);
}

// With no module installed, attach leaves StatusStringModule null, and both calls clear the buffer
// and return 0.
TEST_F(LoaderTest, WithoutAStatusModuleTextsAreEmpty) {
  AttachProcess(nullptr);
  EXPECT_EQ(StatusStringModule(), nullptr);
  char buffer[64] = "x";
  EXPECT_EQ(LoadStatusString(47312, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadDetailStatusString(47312, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

// Only the first "%s" is filled, "%%" becomes "%", and any other "%" is kept as written, including
// one at the end.
TEST(ComposeTemplate, FillsTheFirstPlaceholderOnly) {
  EXPECT_EQ(ComposeTemplate("Load %s now", "A4"), "Load A4 now");
  EXPECT_EQ(ComposeTemplate("%s and %s and %d", "x"), "x and %s and %d");
  EXPECT_EQ(ComposeTemplate("100%% of %s", "toner"), "100% of toner");
  EXPECT_EQ(ComposeTemplate("ends in %", "x"), "ends in %");
}

}  // namespace
}  // namespace vdloader
