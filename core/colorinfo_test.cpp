// Colour information files: which dependent file is the capability file, the set lookups of
// the colour-matching information file, the same lookups through a printer handle, and the
// colour-matching presets.
#include "core/colorinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/datafile_index.h"
#include "core/datafile_profile.h"
#include "core/datafile_test_files.h"
#include "platform/kernel/virtual_drive.h"
#include "host/install/driver_install.h"
#include "platform/spooler/install.h"
#include "platform/spooler/printers.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::Write;

// A double-NUL-terminated list from names separated by '|'.
std::u16string DependentFiles(std::u16string_view names) {
  // "A.CAP|B.CAP" becomes "A.CAP", NUL, "B.CAP", NUL, NUL; an empty string becomes just the two
  // NULs.
  std::u16string list(names);
  for (char16_t& c : list) {
    if (c == u'|') c = 0;
  }
  list.push_back(0);
  list.push_back(0);
  return list;
}

TEST(CapabilityFileTest, FirstNameEndingInDotCapInAnyCase) {
  struct Case {
    const char* name;
    std::u16string_view names;
    std::optional<std::u16string> expected;
  };
  // The length check counts the whole path: ".CAP" has four characters and is refused, while
  // "x.cap" has five and is taken.
  const Case kCases[] = {
      {"a DLL and a lower-case cap", u"C:\\D\\VDRX_UI.DLL|C:\\D\\vdc23.cap", u"C:\\D\\vdc23.cap"},
      {"the first of two", u"A.CAP|B.CAP", u"A.CAP"},
      {"mixed case", u"X\\model.CaP", u"X\\model.CaP"},
      {"four characters are not enough", u".CAP|ab.txt", std::nullopt},
      {"five characters are", u"x.cap", u"x.cap"},
      {"cap without the dot", u"VDRXCAP", std::nullopt},
      {"cap inside the name", u"A.CAP.DLL", std::nullopt},
      {"empty list", u"", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::u16string list = DependentFiles(c.names);
    // The string's full length, terminators included, is passed as the bound.
    EXPECT_EQ(PickCapabilityFile(list.c_str(), list.size()), c.expected);
  }
}

TEST(CapabilityFileTest, ListWithoutItsTerminatorEndsAtTheGivenLength) {
  const std::u16string list = u"AB.DLLXY.CAP";
  // With a bound of 6 only "AB.DLL" is seen. The scan stops at the bound, so "XY.CAP" behind it is
  // never reached.
  EXPECT_EQ(PickCapabilityFile(list.data(), 6), std::nullopt);
  // A null list gives nothing, whatever the bound.
  EXPECT_EQ(PickCapabilityFile(nullptr, 10), std::nullopt);
}

class ColorInfoTest : public vdtesting::PlatformTest {};

TEST_F(ColorInfoTest, CapabilityFileNamesTheModelsSection) {
  // The model's entry names section C2300, and both keys are read from there.
  const char16_t* cap =
      Write(u"C:\\DRV\\M.CAP", "[Capability]\nVD Rastix C2300=C2300\n[C2300]\nCCMInfoFile=M.CCM\nJobInfoWMK=J.DLL\n");
  EXPECT_EQ(CapabilityModelValue(cap, u"VD Rastix C2300", u"CCMInfoFile"), u"M.CCM");
  // The driver name matches in any case.
  EXPECT_EQ(CapabilityModelValue(cap, u"vd rastix c2300", u"JobInfoWMK"), u"J.DLL");
  // An unknown model has no section and gives empty; a known model without the key gives empty as
  // well.
  EXPECT_EQ(CapabilityModelValue(cap, u"VD Rastix C3500", u"CCMInfoFile"), u"");
  EXPECT_EQ(CapabilityModelValue(cap, u"VD Rastix C2300", u"SuperColor"), u"");
}

TEST_F(ColorInfoTest, ColorSetsAreListedUntilTheFirstMissingIdentifier) {
  const char16_t* ccm = Write(u"C:\\DRV\\M.CCM",
                              "[Color]\nSettingNum=3\nSettingID0=4\nSettingID1=9\nSettingID3=1\n"
                              "SettingName4=Blue\nSettingName9=Skin\n[Gamma]\nSettingID0=2\n");
  // SettingNum is returned as written, 3, even though SettingID2 is missing. Gamma has no
  // SettingNum and gives the default 0.
  EXPECT_EQ(ColorSetCountIn(ccm, u"Color"), 3);
  EXPECT_EQ(ColorSetCountIn(ccm, u"Gamma"), 0);
  struct Case {
    INT index;
    BOOL found;
    INT id;
    std::u16string name;
  };
  // Index 2 has no SettingID2, so the call fails, the identifier keeps its -7 and the name is
  // emptied. Index -1 fails before any read.
  const Case kCases[] = {{0, TRUE, 4, u"Blue"}, {1, TRUE, 9, u"Skin"}, {2, FALSE, -7, u""}, {-1, FALSE, -7, u""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    // The "junk" start shows that even a failed call clears the name.
    WCHAR name[8] = u"junk";
    INT id = -7;
    EXPECT_EQ(ColorSetIn(ccm, u"Color", c.index, name, 8, &id), c.found);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(std::u16string(name), c.name);
  }
  WCHAR shortName[3];
  INT id = 0;
  // A size of 3 holds two characters and the terminator, so the set name is cut rather than
  // refused.
  EXPECT_TRUE(ColorSetIn(ccm, u"Color", 0, shortName, 3, &id));
  EXPECT_EQ(std::u16string(shortName), u"Bl");
}

std::u16string InDriverFolder(std::u16string_view name) {
  return std::u16string(vdplatform::kDriverFolder) + u"\\" + std::u16string(name);
}

// Opens a printer; null (and a failed test) when it cannot.
HANDLE OpenNamedPrinter(std::u16string name) {
  HANDLE printer = nullptr;
  // A failure to open is recorded as a test failure, and null is returned for the caller to assert
  // on.
  EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  return printer;
}

// A driver of one model whose dependent files are a module, the colour-matching information
// file and a capability file with a lower-case extension; the test module, loaded from the
// driver folder under the settings library's name, is the library the file names are relative to.
constexpr char16_t kModel[] = u"VD Rastix C2300";
class ColorInfoByPrinterTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const std::filesystem::path source = root_ / "driver-source";
    std::filesystem::create_directories(source);
    // The model's files are a capability file with a lower-case extension whose model section is
    // C23, and a colour file with Update=1, two colour sets and one gamma set.
    const std::pair<const char*, const char*> kFiles[] = {
        {"VDRX.DAT", "[Common]\n[General]\n[VD Rastix C2300]\nDefaultFile=D.INI\n"},
        {"VDRX_UM.so", "renderer"},
        {"VDRXSQMU.so", "a module among the dependent files"},
        {"vdc23.cap", "[Capability]\nVD Rastix C2300=C23\n[C23]\nCCMInfoFile=VDC23CCM.CCM\nJobInfoWMK=VDJIWMK.DLL\n"},
        {"VDC23CCM.CCM",
         "[Config]\nUpdate=1\n[Color]\nSettingNum=2\nSettingID0=7\nSettingID1=3\nSettingName7=Corporate Blue\n"
         "SettingName3=Skin\n[Gamma]\nSettingNum=1\nSettingID0=1\nSettingName1=Gamma 1.8\n"},
    };
    for (const auto& [name, text] : kFiles) std::ofstream(source / name) << text;
    ASSERT_TRUE(vdplatform::InstallDriverFiles(source));
    // The test module becomes the data-file module, so the relative names from the capability file
    // are joined to the driver folder.
    module_ = testfiles::LoadTestModuleAs(InDriverFolder(u"VDRX_UI.DLL"));
    ASSERT_NE(module_, nullptr);
    SetDataFileModule(module_);
    ASSERT_TRUE(vdinstall::InstallModelDriver(kModel));
    // The printer uses the model's driver and prints to FILE:; it is opened as printer_.
    ASSERT_TRUE(vdplatform::AddLocalPrinter(u"Office", kModel, u"FILE:"));
    printer_ = OpenNamedPrinter(u"Office");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    // The data-file module is unset before the library is freed, so the registered handle never
    // refers to a freed library.
    if (printer_ != nullptr) ClosePrinter(printer_);
    SetDataFileModule(nullptr);
    if (module_ != nullptr) FreeLibrary(module_);
    PlatformTest::TearDown();
  }

  HMODULE module_ = nullptr;
  HANDLE printer_ = nullptr;
};

TEST_F(ColorInfoByPrinterTest, TheLowerCaseCapabilityFileBesideTheModulesIsFound) {
  struct Case {
    const char* name;
    BOOL fullPath;
    DWORD size;
    BOOL found;
    std::u16string expected;
  };
  const std::u16string full = InDriverFolder(u"vdc23.cap");
  // "vdc23.cap" is nine characters. Size 10 holds it with the terminator; size 9 is refused and
  // the name is left empty rather than cut.
  const Case kCases[] = {
      {"full path", TRUE, MAX_PATH, TRUE, full},
      {"bare name", FALSE, MAX_PATH, TRUE, u"vdc23.cap"},
      {"bare name that just fits", FALSE, 10, TRUE, u"vdc23.cap"},
      {"a buffer one short is no cut name", FALSE, 9, FALSE, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WCHAR name[MAX_PATH] = u"junk";
    EXPECT_EQ(FindCapabilityFile(printer_, name, c.size, c.fullPath), c.found);
    EXPECT_EQ(std::u16string(name), c.expected);
  }
  WCHAR name[MAX_PATH] = u"junk";
  // A null printer fails and still empties the name.
  EXPECT_FALSE(FindCapabilityFile(nullptr, name, MAX_PATH, TRUE));
  EXPECT_EQ(name[0], 0);
}

TEST_F(ColorInfoByPrinterTest, ModelFilesAreNamedRelativeToTheLibrarysFolder) {
  using Lookup = DWORD (*)(HANDLE, const WCHAR*, WCHAR*, DWORD, BOOL);
  struct Case {
    const char* name;
    Lookup lookup;
    const char16_t* model;
    BOOL fullPath;
    std::u16string expected;
  };
  // The bare and full cases read the same capability entry and differ only in the folder in front.
  const Case kCases[] = {
      {"colour file, full", FindColorInfoFile, kModel, TRUE, InDriverFolder(u"VDC23CCM.CCM")},
      {"colour file, bare", FindColorInfoFile, kModel, FALSE, u"VDC23CCM.CCM"},
      {"job-information module, full", FindJobInfoModule, kModel, TRUE, InDriverFolder(u"VDJIWMK.DLL")},
      {"job-information module, bare", FindJobInfoModule, kModel, FALSE, u"VDJIWMK.DLL"},
      {"a model the file does not name", FindColorInfoFile, u"VD Rastix C3500", FALSE, u""},
      {"no model", FindJobInfoModule, nullptr, FALSE, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WCHAR path[MAX_PATH] = u"junk";
    // The returned count is the number of characters without the terminator, so it equals the
    // expected string's length, and 0 when nothing is found.
    EXPECT_EQ(c.lookup(printer_, c.model, path, MAX_PATH, c.fullPath), c.expected.size());
    EXPECT_EQ(std::u16string(path), c.expected);
  }
}

TEST_F(ColorInfoByPrinterTest, ColorSetsAreReadAndTheUpdateFlagClearedThroughThePrinter) {
  // Color has two sets and Gamma one, from the SettingNum values written in SetUp.
  EXPECT_EQ(ReadColorSetCount(printer_, kModel, u"Color"), 2);
  EXPECT_EQ(ReadColorSetCount(printer_, kModel, u"Gamma"), 1);
  WCHAR name[32];
  INT id = -1;
  // Index 1 reads SettingID1=3 and then SettingName3, "Skin".
  ASSERT_TRUE(ReadColorSet(printer_, kModel, u"Color", 1, name, 32, &id));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(std::u16string(name), u"Skin");
  // Only indices 0 and 1 exist.
  EXPECT_FALSE(ReadColorSet(printer_, kModel, u"Color", 2, name, 32, &id));

  const std::u16string ccm = InDriverFolder(u"VDC23CCM.CCM");
  ASSERT_EQ(ProfileString(ccm.c_str(), u"Config", u"Update"), u"1");
  // Only Update changes; the sets can still be read afterwards.
  EXPECT_TRUE(ClearColorUpdate(printer_, kModel));
  EXPECT_EQ(ProfileString(ccm.c_str(), u"Config", u"Update"), u"0");
  EXPECT_EQ(ColorSetCountIn(ccm.c_str(), u"Color"), 2) << "the rest of the file stays";
}

TEST_F(ColorInfoByPrinterTest, WithoutACapabilityFileEveryLookupIsEmpty) {
  // The driver registered again once the capability file is gone from its folder.
  auto cap = vdplatform::HostPath(InDriverFolder(u"vdc23.cap"));
  ASSERT_TRUE(cap);
  std::filesystem::remove(*cap);
  ASSERT_TRUE(vdinstall::InstallModelDriver(kModel));
  WCHAR text[MAX_PATH] = u"junk";
  // The -7 shows that the identifier is left alone.
  INT id = -7;
  EXPECT_FALSE(FindCapabilityFile(printer_, text, MAX_PATH, TRUE));
  EXPECT_EQ(FindColorInfoFile(printer_, kModel, text, MAX_PATH, TRUE), 0u);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(FindJobInfoModule(printer_, kModel, text, MAX_PATH, FALSE), 0u);
  EXPECT_EQ(ReadColorSetCount(printer_, kModel, u"Color"), 0);
  EXPECT_FALSE(ReadColorSet(printer_, kModel, u"Color", 0, text, MAX_PATH, &id));
  EXPECT_EQ(id, -7);
  EXPECT_FALSE(ClearColorUpdate(printer_, kModel));
  // The flag stays 1, because without a capability file ClearColorUpdate never reaches the colour
  // file.
  EXPECT_EQ(ProfileString(InDriverFolder(u"VDC23CCM.CCM").c_str(), u"Config", u"Update"), u"1");
}

// The shipped driver: every model's printer reaches its own colour sets.
class ShippedColorInfoTest : public vdtesting::DriverTest {
 protected:
  void TearDown() override {
    SetDataFileModule(nullptr);
    if (module_ != nullptr) FreeLibrary(module_);
    DriverTest::TearDown();
  }
  HMODULE module_ = nullptr;
};

TEST_F(ShippedColorInfoTest, EveryModelsPrinterFindsItsOwnColorSets) {
  module_ = testfiles::LoadTestModuleAs(InDriverFolder(u"VDRX_UI.DLL"));
  ASSERT_NE(module_, nullptr);
  // The test module is registered as the data-file module here, and TearDown unsets it before
  // freeing the library.
  SetDataFileModule(module_);
  ASSERT_GE(models_.size(), 2u);
  // Each model's printer is opened by the model's name and must name a colour file with at least
  // one colour set and one gamma set.
  for (const std::u16string& model : models_) {
    SCOPED_TRACE(std::string(model.begin(), model.end()));
    HANDLE printer = OpenNamedPrinter(model);
    ASSERT_NE(printer, nullptr);
    WCHAR path[MAX_PATH];
    EXPECT_GT(FindColorInfoFile(printer, model.c_str(), path, MAX_PATH, FALSE), 0u);
    EXPECT_GT(ReadColorSetCount(printer, model.c_str(), u"Color"), 0);
    EXPECT_GT(ReadColorSetCount(printer, model.c_str(), u"Gamma"), 0);
    ClosePrinter(printer);
  }
}

TEST_F(ColorInfoTest, PresetWordsResolveThroughTheFileSectionCustomFileFirst) {
  // DefaultFile refers to Vivid and sRGB by words, and its COLORMATCHING_FILE gives Vivid 2, sRGB
  // 8 and Light 4.
  const char16_t* def = Write(u"C:\\DRV\\DEF.INI",
                              "[COLORMATCHING]\nStdMonitor_NT=0\nStdMonitor_NV=1\nVivid_NT=Vivid\nVivid_NV=3\n"
                              "sRGB_NT=SRGB\nsRGB_NV=Cloudy\n"
                              "[COLORMATCHING_FILE]\nVivid=2\nsRGB=8\nLight=4\n");
  struct Case {
    const char* name;
    const char* custom;
    INT preset;
    INT nt;
    INT nv;
  };
  // "vivid" in CustomFile matches the word Vivid in any case. Its record comes from CustomFile's
  // Vivid=12 when that exists, and otherwise from DefaultFile's Vivid=2. Vivid_NV exists only in
  // DefaultFile, so it stays 3. For sRGB, SRGB resolves to 8 and Cloudy is no word, so it gives
  // -1.
  const Case kCases[] = {
      {"numbers from DefaultFile", "", kPresetStdMonitor, 0, 1},
      {"vivid through CustomFile's record", "[COLORMATCHING]\nVivid_NT=vivid\n[COLORMATCHING_FILE]\nVivid=12\n",
       kPresetVivid, 12, 3},
      {"vivid through DefaultFile's record", "[COLORMATCHING]\nVivid_NT=vivid\n", kPresetVivid, 2, 3},
      {"CustomFile's number wins", "[COLORMATCHING]\nVivid_NT=20 ; own record\n", kPresetVivid, 20, 3},
      {"a word that names no record", "", kPresetSRGB, 8, -1},
      {"a preset with no keys", "", kPresetAuto, -1, -1},
      {"a preset number out of range", "", kPresetCount, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case writes CUS.INI with a comment line followed by its own text; a case with no text
    // leaves only the comment.
    const char16_t* custom = Write(u"C:\\DRV\\CUS.INI", std::string("; custom\n") + c.custom);
    PresetRecords records = ReadColorMatchingPreset(def, custom, c.preset);
    EXPECT_EQ(records.nt, c.nt);
    EXPECT_EQ(records.nv, c.nv);
  }
}

}  // namespace
}  // namespace vdcore
