// The index file: where it is looked for, the file names and settings read from it, the data
// version stamp, and the machine facts the model reader takes.
#include "core/datafile_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/datafile_global.h"
#include "core/datafile_model.h"
#include "core/datafile_test_files.h"
#include "platform/base/machine.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::Write;

// Index text shared by several tests. Common names the paper and user files, General holds the
// settings, and the C2300 section names the model files and overrides only Help File.
constexpr const char kIndex[] =
    "[Common]\nInitDataFile2=P.INI\nInitDataFile3=U.INI\n"
    "[General]\nStringResDLL=VDRXS%s.DLL\nHelp File=VDRX.HLP\nVNSPOOL.DLL=VDSPOOL.DLL\n"
    "[VD Rastix C2300]\nDefaultFile=D.INI\nCustomFile=C.INI\nHelp File=C23.HLP\n";

// SetUp clears the data-file module, so each test starts with lookups in the system folder
// whatever an earlier test set.
class IndexFileTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SetDataFileModule(nullptr);
  }
};

// With no module, the fixture's system folder holds the index under the fallback name, and the
// folder keeps its trailing backslash.
TEST_F(IndexFileTest, WithoutTheLibrarysPathTheSystemFolderHoldsTheIndex) {
  EXPECT_EQ(IndexFilePath(nullptr), u"C:\\WINDOWS\\system32\\VDRX.DAT");
  EXPECT_EQ(DataFileFolder(nullptr), u"C:\\WINDOWS\\system32\\");
}

// The module is loaded as C:\Drv\TESTMOD.DLL, so the first four characters of its name make
// C:\Drv\TEST.DAT.
TEST_F(IndexFileTest, TheLibrarysFolderAndFileNameLocateTheIndex) {
  // Two index files naming different paper files: the name read shows which index was used.
  Write(u"C:\\WINDOWS\\system32\\VDRX.DAT", "[Common]\nInitDataFile2=SYSTEM.INI\n");
  Write(u"C:\\Drv\\TEST.DAT", "[Common]\nInitDataFile2=OWN.INI\n");
  HMODULE module = testfiles::LoadTestModuleAs(u"C:\\Drv\\TESTMOD.DLL");
  ASSERT_NE(module, nullptr);
  // The address of a local int serves as a handle with no module behind it. Its path cannot be
  // had, so it falls back to the system folder just as a null handle does.
  int notAModule = 0;
  struct Case {
    const char* name;
    HINSTANCE module;
    std::u16string index;
    std::u16string paperFile;
  };
  const Case kCases[] = {
      {"a loaded library", module, u"C:\\Drv\\TEST.DAT", u"C:\\Drv\\OWN.INI"},
      {"no library", nullptr, u"C:\\WINDOWS\\system32\\VDRX.DAT", u"C:\\WINDOWS\\system32\\SYSTEM.INI"},
      {"a handle that is no module", reinterpret_cast<HINSTANCE>(&notAModule), u"C:\\WINDOWS\\system32\\VDRX.DAT",
       u"C:\\WINDOWS\\system32\\SYSTEM.INI"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // FindDataFile reads the module set here, while IndexFilePath takes the handle directly. Each
    // case checks that both reach the same index.
    SetDataFileModule(c.module);
    EXPECT_EQ(IndexFilePath(c.module), c.index);
    WCHAR out[64] = u"junk";
    FindDataFile(u"Common", u"InitDataFile2", out, 64, TRUE);
    EXPECT_EQ(std::u16string(out), c.paperFile);
  }
  // The global is cleared before FreeLibrary so it never holds a freed handle.
  SetDataFileModule(nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(IndexFileTest, FindDataFilePutsTheFolderInFrontWhenAsked) {
  Write(u"C:\\WINDOWS\\system32\\VDRX.DAT", kIndex);
  struct Case {
    const char16_t* section;
    const char16_t* key;
    BOOL withFolder;
    DWORD size;
    std::u16string expected;
  };
  // Size 8 keeps seven characters plus the terminator. A missing key or a missing section both
  // return 0 and empty `out`.
  const Case kCases[] = {
      {u"Common", u"InitDataFile2", FALSE, 64, u"P.INI"},
      {u"Common", u"InitDataFile2", TRUE, 64, u"C:\\WINDOWS\\system32\\P.INI"},
      {u"Common", u"InitDataFile2", TRUE, 8, u"C:\\WIND"},  // cut to the buffer
      {u"Common", u"Missing", TRUE, 64, u""},
      {u"Nowhere", u"InitDataFile2", TRUE, 64, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key)));
    WCHAR out[64] = u"junk";
    // The returned count is the number of characters written, without the terminator.
    EXPECT_EQ(FindDataFile(c.section, c.key, out, c.size, c.withFolder), c.expected.size());
    EXPECT_EQ(std::u16string(out), c.expected);
  }
}

TEST_F(IndexFileTest, SettingsComeFromTheModelSectionThenGeneral) {
  Write(u"C:\\WINDOWS\\system32\\VDRX.DAT", kIndex);
  struct Case {
    UINT key;
    const char16_t* model;
    std::u16string expected;
  };
  // C2300 has its own Help File. C3500 has no section, and a null model skips straight to General.
  // StringResDLL is absent from the C2300 section and so comes from General. JBIG_W2k is named
  // nowhere. kDriverSettingKeyCount and 12345 are past the key table and give empty strings.
  const Case kCases[] = {
      {kSettingHelpFile, u"VD Rastix C2300", u"C23.HLP"}, {kSettingHelpFile, u"VD Rastix C3500", u"VDRX.HLP"},
      {kSettingHelpFile, nullptr, u"VDRX.HLP"},           {kSettingStringResDLL, u"VD Rastix C2300", u"VDRXS%s.DLL"},
      {kSettingVNSPOOL, nullptr, u"VDSPOOL.DLL"},         {kSettingJBIG_W2k, u"VD Rastix C2300", u""},
      {kDriverSettingKeyCount, u"VD Rastix C2300", u""},  {12345, nullptr, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    WCHAR out[64] = u"junk";
    EXPECT_EQ(GetDriverSetting(c.key, nullptr, c.model, out, 64), c.expected.size());
    EXPECT_EQ(std::u16string(out), c.expected);
  }
}

// No index file is written, so every name is empty, each stamp slot is 0 and the global paper
// table holds nothing.
TEST_F(IndexFileTest, MissingIndexGivesEmptyNamesAndTheBuiltInTables) {
  WCHAR out[16] = u"junk";
  EXPECT_EQ(FindDataFile(u"Common", u"InitDataFile2", out, 16, TRUE), 0u);
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(FindModelDataFiles(u"VD Rastix C2300").defaultFile.empty());
  DataVersionStamp stamp = ReadDataVersionStamp(u"VD Rastix C2300");
  for (SHORT version : stamp.version) EXPECT_EQ(version, 0);
  GLOBAL_PAPER_TABLE papers;
  EXPECT_EQ(ReadGlobalDefinitions(&papers), 0u);
}

TEST_F(IndexFileTest, VersionStampAndGlobalTableFollowTheIndex) {
  Write(u"C:\\WINDOWS\\system32\\VDRX.DAT", kIndex);
  // P.INI carries both the VERSION and AllPaper sections because, as InitDataFile2, it is read by
  // both ReadDataVersionStamp and ReadGlobalDefinitions. U.INI is never written.
  Write(u"C:\\WINDOWS\\system32\\P.INI", "[VERSION]\nVer=3\n[AllPaper]\nAllPaper1=9, \"A4\", 0, 0, 2480, 3507\n");
  Write(u"C:\\WINDOWS\\system32\\D.INI", "[VERSION]\nVer=4\n");
  Write(u"C:\\WINDOWS\\system32\\C.INI", "[VERSION]\nVer=-2\n");
  ModelDataFiles files = FindModelDataFiles(u"VD Rastix C2300");
  EXPECT_EQ(files.defaultFile, u"C:\\WINDOWS\\system32\\D.INI");
  EXPECT_EQ(files.customFile, u"C:\\WINDOWS\\system32\\C.INI");
  DataVersionStamp stamp = ReadDataVersionStamp(u"VD Rastix C2300");
  EXPECT_EQ(stamp.version[0], 3);
  EXPECT_EQ(stamp.version[1], 0) << "InitDataFile3 does not exist";
  EXPECT_EQ(stamp.version[2], 4);
  EXPECT_EQ(stamp.version[3], -2);
  GLOBAL_PAPER_TABLE papers;
  ASSERT_EQ(ReadGlobalDefinitions(&papers), 1u);
  EXPECT_EQ(papers.Papers[0].wPaperCode, 9);
}

// The facts are set on vdplatform::Machine() and read back through CurrentModelReadEnvironment.
// The last case shows that the country follows the user locale, not the UI language, and that a
// Japanese UI alone does not make a Japanese system.
TEST_F(IndexFileTest, MachineGivesTheCountryAndTheJapaneseSystem) {
  struct Case {
    LCID userLocale;
    LANGID uiLanguage;
    UINT codePage;
    INT country;
    bool japanese;
  };
  const Case kCases[] = {
      {0x0409, 0x0409, 1252, 1, false},
      {0x0407, 0x0407, 1252, 49, false},
      {0x0411, 0x0411, 932, 81, true},
      {0x0409, 0x0411, 1252, 1, false},  // a Japanese UI without the Japanese code page
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.userLocale);
    vdplatform::Machine().userDefaultLcid = c.userLocale;
    vdplatform::Machine().uiLanguage = c.uiLanguage;
    vdplatform::Machine().ansiCodePage = c.codePage;
    ModelReadEnvironment environment = CurrentModelReadEnvironment();
    EXPECT_EQ(environment.countryCode, c.country);
    EXPECT_EQ(environment.japaneseSystem, c.japanese);
  }
}

}  // namespace
}  // namespace vdcore
