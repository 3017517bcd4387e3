// The data files we ship, read by the readers as the driver reads them: every model of the
// index file is complete and self-consistent, and the two models carry the capabilities the
// rest of the driver branches on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/colorinfo.h"
#include "core/datafile_defaults.h"
#include "core/datafile_global.h"
#include "core/datafile_model.h"
#include "core/datafile_model_tables.h"
#include "core/datafile_profile.h"
#include "core/datafile_syntax.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

namespace fs = std::filesystem;

// Each UTF-16 unit is narrowed to one char. This is used only for trace and failure messages.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

class ShippedDataTest : public vdtesting::PlatformTest {
 protected:
  // SetUp copies every regular file of the built driver folder into the host folder behind
  // kDriverFolder. It then requires the index VDRX.DAT to name InitDataFile2, so the tests read
  // the real data files.
  void SetUp() override {
    PlatformTest::SetUp();
    auto folder = vdplatform::HostPath(vdplatform::kDriverFolder);
    ASSERT_TRUE(folder);
    fs::create_directories(*folder);
    for (const auto& entry : fs::directory_iterator(vdtesting::BuiltDriverFolder())) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), *folder / entry.path().filename());
    }
    ASSERT_FALSE(Index(u"Common", u"InitDataFile2").empty());
  }
  static std::u16string InDriverFolder(const std::u16string& name) {
    // An empty name stays empty, so an entry missing from the index gives an empty path, which the
    // profile readers treat as a missing file.
    return name.empty() ? name : std::u16string(vdplatform::kDriverFolder) + u"\\" + name;
  }
  static std::u16string Index(const WCHAR* section, const WCHAR* key) {
    return ProfileString(InDriverFolder(u"VDRX.DAT").c_str(), section, key);
  }
  static std::vector<std::u16string> Models() {
    std::u16string index = InDriverFolder(u"VDRX.DAT");
    std::vector<WCHAR> names(4096);
    // The section names come back as a list of null-terminated strings ending with an empty one.
    // The walk advances past each name and its terminator, and every section other than Common and
    // General is a model.
    DWORD length = GetPrivateProfileSectionNamesW(names.data(), 4096, index.c_str());
    std::vector<std::u16string> models;
    for (size_t at = 0; at < length && names[at] != 0;) {
      std::u16string name(names.data() + at);
      if (name != u"Common" && name != u"General") models.push_back(name);
      at += name.size() + 1;
    }
    return models;
  }
};

TEST_F(ShippedDataTest, EveryModelIsCompleteAndConsistent) {
  GLOBAL_PAPER_TABLE papers;
  const std::u16string paperFile = InDriverFolder(Index(u"Common", u"InitDataFile2"));
  // The paper file must yield exactly one paper per entry of the paper-name list.
  ASSERT_EQ(ReadPaperTable(paperFile.c_str(), &papers), kPaperNameCount);
  for (size_t i = 0; i < papers.count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(papers.Papers[i].wPaperCode, kPaperNames[i].code) << "the table follows the paper-name order";
    EXPECT_GT(PaperWidthMm(papers.Papers[i]), 0);
    // The printable width plus the margin on each side must add up to the paper's width in dots.
    EXPECT_EQ(papers.Papers[i].Portrait.wPrintableWidth + 2 * papers.Papers[i].Portrait.wMarginX,
              papers.Papers[i].wWidthDots);
  }
  for (const WCHAR* key : {u"InitDataFile1", u"InitDataFile2", u"InitDataFile3"}) {
    std::u16string file = InDriverFolder(Index(u"Common", key));
    EXPECT_GT(ProfileInt(file.c_str(), u"VERSION", u"Ver", 0), 0) << Narrow(file);
  }

  const std::vector<std::u16string> models = Models();
  ASSERT_GE(models.size(), 2u);
  for (const std::u16string& name : models) {
    SCOPED_TRACE(Narrow(name));
    const std::u16string def = InDriverFolder(Index(name.c_str(), u"DefaultFile"));
    const std::u16string cus = InDriverFolder(Index(name.c_str(), u"CustomFile"));
    EXPECT_GT(ProfileInt(def.c_str(), u"VERSION", u"Ver", 0), 0);
    EXPECT_GT(ProfileInt(cus.c_str(), u"VERSION", u"Ver", 0), 0);

    // Country 1 chooses the inch list and 49 the millimetre list. A Japanese system makes
    // HeiseFont readable, so each model is checked with both lists.
    for (INT country : {1, 49}) {
      ModelReadEnvironment environment;
      environment.countryCode = country;
      environment.japaneseSystem = true;
      MODEL_DESCRIPTION model;
      ReadModelDescription(name.c_str(), def.c_str(), cus.c_str(), environment, &model);
      ASSERT_GT(model.wPaperCount, 0);
      EXPECT_LT(model.iPaperOrder, model.wPaperCount);
      // Every index in the paper list in use must fall within the global paper table.
      for (SHORT i = 0; i < model.wPaperCount; ++i) EXPECT_LT(static_cast<size_t>(model.PaperList[i]), papers.count);
      EXPECT_LT(model.iSourceOrder, model.wSourceCount);
      EXPECT_LT(model.iMediaTypeOrder, model.wMediaTypeCount);
      EXPECT_GT(ResolutionForQuality(model, -3, -3), 0);

      MODEL_DEFAULTS defaults;
      // The defaults are read twice into the same record, DefaultFile first and then CustomFile,
      // with the last argument distinguishing the two passes.
      ReadModelDefaults(model, papers, name.c_str(), def.c_str(), &defaults, false);
      ReadModelDefaults(model, papers, name.c_str(), cus.c_str(), &defaults, true);
      EXPECT_GT(defaults.dwFitPaperSize, 0);
      EXPECT_GT(defaults.wFitPaperWidth, 0);
    }

    // Every paper of the global table needs a PaperSourceType string that is non-empty and well
    // formed, taken from either file.
    for (size_t n = 1; n <= papers.count; ++n) {
      std::u16string key;
      for (char c : std::to_string(n)) key += static_cast<char16_t>(c);
      std::u16string value = CustomThenDefault(cus.c_str(), def.c_str(), u"PaperSourceType", key.c_str());
      bool wellFormed = false;
      ParseCapabilityString(value, &wellFormed);
      EXPECT_FALSE(value.empty()) << "paper " << n;
      EXPECT_TRUE(wellFormed) << "paper " << n << ": " << Narrow(value);
    }
    // Media values are checked for form only; an empty value is not flagged here.
    for (size_t n = 1; n <= kMediaCount; ++n) {
      std::u16string key;
      for (char c : std::to_string(n)) key += static_cast<char16_t>(c);
      std::u16string value = CustomThenDefault(cus.c_str(), def.c_str(), u"AllMediatype", key.c_str());
      bool wellFormed = false;
      ParseCapabilityString(value, &wellFormed);
      EXPECT_TRUE(wellFormed) << "media " << n << ": " << Narrow(value);
    }
    bool finisherWellFormed = false;
    ParseFinisherType(CustomThenDefault(cus.c_str(), def.c_str(), u"PRINTERINFO", u"wFinisherType"),
                      &finisherWellFormed);
    EXPECT_TRUE(finisherWellFormed);

    // Every colour-matching preset must give non-negative record counts nt and nv.
    for (INT preset = 0; preset < kPresetCount; ++preset) {
      PresetRecords records = ReadColorMatchingPreset(def.c_str(), cus.c_str(), preset);
      EXPECT_GE(records.nt, 0) << "preset " << preset;
      EXPECT_GE(records.nv, 0) << "preset " << preset;
    }
  }
}

TEST_F(ShippedDataTest, TheTwoModelsReachTheRulesTheDriverBranchesOn) {
  struct Case {
    const char16_t* model;
    DWORD flagsSet;
    DWORD flagsClear;
    size_t substitutions;
  };
  // These flag sets are the bits the rest of the driver branches on. The substitution counts are
  // the number of SUBSTTABLE keys each model's files provide, read consecutively from "1".
  const Case kCases[] = {
      {u"VD Rastix C2300",
       kFlagResidentFont | kFlagDuplex | kFlagDuplexOption | kFlagOptionTray | kFlagFontSubstitution,
       kFlagJapan | kFlagA3Printer | kFlagTrue1200 | kFlagMKK | kFlagFinisher | kFlagMonochrome, 10},
      {u"VD Rastix C3500",
       kFlagA3Printer | kFlagFinisher | kFlagTrue1200 | kFlagMKK | kFlagWideUserDefinePaper | kFlagJapan |
           kFlagHeiseFont | kFlagReversePortrait | kFlagMPT_Duplex | kFlagDirectRaster,
       kFlagMonochrome | kFlagFontSubstitution, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.model));
    const std::u16string def = InDriverFolder(Index(c.model, u"DefaultFile"));
    const std::u16string cus = InDriverFolder(Index(c.model, u"CustomFile"));
    ModelReadEnvironment japanese;
    japanese.japaneseSystem = true;
    MODEL_DESCRIPTION model;
    ReadModelDescription(c.model, def.c_str(), cus.c_str(), japanese, &model);
    EXPECT_EQ(model.PrinterInfoFlags & c.flagsSet, c.flagsSet);
    EXPECT_EQ(model.PrinterInfoFlags & c.flagsClear, 0u);
    SUBST_ENTRY entries[kSubstitutionCapacity];
    EXPECT_EQ(ReadSubstitutionTable(def.c_str(), cus.c_str(), entries, kSubstitutionCapacity), c.substitutions);

    const std::u16string cap = InDriverFolder(u"VDRX.CAP");
    // The colour-matching file of each model is named by the CCMInfoFile key in VDRX.CAP.
    const std::u16string ccm = InDriverFolder(CapabilityModelValue(cap.c_str(), c.model, u"CCMInfoFile"));
    ASSERT_FALSE(ccm.empty());
    for (const WCHAR* section : {u"Color", u"Gamma"}) {
      // In both the Color and Gamma sections, each set reported by index must have a CCMNT<name>
      // key in the same section. Asking for index `count` must fail.
      INT count = ColorSetCountIn(ccm.c_str(), section);
      EXPECT_GT(count, 0);
      for (INT i = 0; i < count; ++i) {
        WCHAR name[64];
        INT id = -1;
        ASSERT_TRUE(ColorSetIn(ccm.c_str(), section, i, name, 64, &id));
        EXPECT_FALSE(ProfileString(ccm.c_str(), section, (u"CCMNT" + std::u16string(name)).c_str()).empty());
      }
      EXPECT_FALSE(ColorSetIn(ccm.c_str(), section, count, nullptr, 0, nullptr));
    }
  }
}

}  // namespace
}  // namespace vdcore
