// Colour information files: which dependent file is the capability file, the set lookups of
// the colour-matching information file, and the colour-matching presets.
#include "core/colorinfo.h"

#include <gtest/gtest.h>

#include <string>

#include "core/datafile_test_files.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::Write;

// A double-NUL-terminated list from names separated by '|'.
std::u16string DependentFiles(std::u16string_view names) {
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
    EXPECT_EQ(PickCapabilityFile(list.c_str(), list.size()), c.expected);
  }
}

TEST(CapabilityFileTest, ListWithoutItsTerminatorEndsAtTheGivenLength) {
  const std::u16string list = u"AB.DLLXY.CAP";
  EXPECT_EQ(PickCapabilityFile(list.data(), 6), std::nullopt);
  EXPECT_EQ(PickCapabilityFile(nullptr, 10), std::nullopt);
}

class ColorInfoTest : public vdtesting::PlatformTest {};

TEST_F(ColorInfoTest, CapabilityFileNamesTheModelsSection) {
  const char16_t* cap = Write(u"C:\\DRV\\M.CAP",
                              "[Capability]\nVD Rastix C2300=C2300\n[C2300]\nCCMInfoFile=M.CCM\nJobInfoWMK=J.DLL\n");
  EXPECT_EQ(CapabilityModelValue(cap, u"VD Rastix C2300", u"CCMInfoFile"), u"M.CCM");
  EXPECT_EQ(CapabilityModelValue(cap, u"vd rastix c2300", u"JobInfoWMK"), u"J.DLL");
  EXPECT_EQ(CapabilityModelValue(cap, u"VD Rastix C3500", u"CCMInfoFile"), u"");
  EXPECT_EQ(CapabilityModelValue(cap, u"VD Rastix C2300", u"SuperColor"), u"");
}

TEST_F(ColorInfoTest, ColorSetsAreListedUntilTheFirstMissingIdentifier) {
  const char16_t* ccm = Write(u"C:\\DRV\\M.CCM",
                              "[Color]\nSettingNum=3\nSettingID0=4\nSettingID1=9\nSettingID3=1\n"
                              "SettingName4=Blue\nSettingName9=Skin\n[Gamma]\nSettingID0=2\n");
  EXPECT_EQ(ColorSetCountIn(ccm, u"Color"), 3);
  EXPECT_EQ(ColorSetCountIn(ccm, u"Gamma"), 0);
  struct Case {
    INT index;
    BOOL found;
    INT id;
    std::u16string name;
  };
  const Case kCases[] = {{0, TRUE, 4, u"Blue"}, {1, TRUE, 9, u"Skin"}, {2, FALSE, -7, u""}, {-1, FALSE, -7, u""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    WCHAR name[8] = u"junk";
    INT id = -7;
    EXPECT_EQ(ColorSetIn(ccm, u"Color", c.index, name, 8, &id), c.found);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(std::u16string(name), c.name);
  }
  WCHAR shortName[3];
  INT id = 0;
  EXPECT_TRUE(ColorSetIn(ccm, u"Color", 0, shortName, 3, &id));
  EXPECT_EQ(std::u16string(shortName), u"Bl");
}

TEST_F(ColorInfoTest, PresetWordsResolveThroughTheFileSectionCustomFileFirst) {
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
    const char16_t* custom = Write(u"C:\\DRV\\CUS.INI", std::string("; custom\n") + c.custom);
    PresetRecords records = ReadColorMatchingPreset(def, custom, c.preset);
    EXPECT_EQ(records.nt, c.nt);
    EXPECT_EQ(records.nv, c.nv);
  }
}

}  // namespace
}  // namespace vdcore
