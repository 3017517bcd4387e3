// The model record: a record read from data files has every block where the cache file and the
// saved-setting file expect it, and the save step turns a DEVMODE into the active pair.
#include "core/model_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/model_record_test_files.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::kModel;
using testfiles::WriteModelFiles;

template <typename T>
T At(const MODEL_RECORD& record, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&record) + offset, sizeof(value));
  return value;
}

class ModelRecordTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SetDataFileModule(nullptr);
    record_ = std::make_unique<MODEL_RECORD>();
    std::memset(&papers_, 0, sizeof(papers_));
  }
  void Build(const std::string& customText = "") {
    WriteModelFiles(customText);
    ASSERT_EQ(ReadGlobalDefinitions(&papers_), 3u);
    ASSERT_TRUE(BuildModelRecord(kModel, papers_, record_.get()));
  }
  std::unique_ptr<MODEL_RECORD> record_;
  GLOBAL_PAPER_TABLE papers_;
};

TEST_F(ModelRecordTest, ReadRecordPutsEveryBlockAtItsStoredOffset) {
  std::string subst = "[SUBSTTABLE]\n";
  for (int n = 1; n <= 40; ++n)
    subst += std::to_string(n) + "=\"Font" + std::to_string(n) + "\",\"TT\"," + std::to_string(n) + "\n";
  Build(subst);
  const MODEL_RECORD& r = *record_;

  EXPECT_EQ(At<DWORD>(r, 0), 1u);  // loaded
  EXPECT_EQ(At<SHORT>(r, 4), 3);   // stamp: paper file, user file, DefaultFile, CustomFile
  EXPECT_EQ(At<SHORT>(r, 6), 2);
  EXPECT_EQ(At<SHORT>(r, 8), 4);
  EXPECT_EQ(At<SHORT>(r, 10), 1);
  EXPECT_EQ(At<DWORD>(r, 12), 0u);
  EXPECT_EQ(At<WCHAR>(r, 16 + 2), u'V');               // model name in the description
  EXPECT_EQ(At<SHORT>(r, 16 + 396), 3);                // papers in the list in use
  EXPECT_EQ(At<INT>(r, 16 + 400), 1);                  // default position: A4
  EXPECT_EQ(At<WCHAR>(r, 1728), u'V');                 // model name in the defaults
  EXPECT_EQ(At<INT>(r, 1728 + 260), 9);                // default paper code
  EXPECT_EQ(At<SHORT>(r, 1728 + 264), 2100);           // A4 of 2480 x 3507 dots in 0.1 mm,
  EXPECT_EQ(At<SHORT>(r, 1728 + 266), 2970);           // the length with one added dot
  EXPECT_EQ(At<WCHAR>(r, 4120), u'F');                 // first substitution entry
  EXPECT_EQ(At<SHORT>(r, 4120 + 31 * 258 + 256), 32);  // the 32nd entry is key "32"
  EXPECT_EQ(At<SHORT>(r, 12376), 32);                  // capacity; keys 33..40 left out
  EXPECT_EQ(At<SHORT>(r, 12378 + 2 * 16), 2000);       // UDFreeSize_Portrait, third limit record
  EXPECT_EQ(At<SHORT>(r, 12378 + 2 * 16 + 14), 1654);
  EXPECT_EQ(At<SHORT>(r, 12474), 0);
  EXPECT_EQ(At<DWORD>(r, 12476 + 4), 0x00010001u);           // PaperSourceType key "2"
  EXPECT_EQ(At<DWORD>(r, 12476 + 3 * 4), 0u);                // no fourth paper in the table
  EXPECT_EQ(At<SHORT>(r, 12732 + 2 * 20), 2);                // media record 3: media code 2,
  EXPECT_EQ(At<DWORD>(r, 12732 + 2 * 20 + 4), 0x00010001u);  // its capability word
  EXPECT_EQ(At<SHORT>(r, 13372), 12);                        // media records filled
  EXPECT_EQ(std::memcmp(&r.ActiveDescription, &r.Description, sizeof(r.Description)), 0);
  EXPECT_EQ(std::memcmp(&r.ActiveDefaults, &r.Defaults, sizeof(r.Defaults)), 0);
}

TEST_F(ModelRecordTest, ANameLongerThanADriverNameBuildsNothing) {
  WriteModelFiles("");
  std::u16string name(65, u'M');
  record_->dwLoaded = 7;
  EXPECT_FALSE(BuildModelRecord(name.c_str(), papers_, record_.get()));
  EXPECT_EQ(record_->dwLoaded, 7u);
}

// The save step, from a DEVMODE that starts as a copy of the model's own defaults.
class SaveDevmodeTest : public ModelRecordTest {
 protected:
  void SetUp() override {
    ModelRecordTest::SetUp();
    Build();
    std::memset(&dm_, 0, sizeof(dm_));
    dm_.dmPublic.dmPaperSize = 9;
    dm_.dmPublic.dmDefaultSource = 7;
    dm_.dmPrivate.wColorPrint = 1;
    dm_.dmPrivate.wColorMode = 3;
  }
  const MODEL_DEFAULTS& Saved() {
    SaveDevmodeToActivePair(record_.get(), papers_, dm_);
    return record_->ActiveDefaults;
  }
  DRIVER_DEVMODE dm_;
};

TEST_F(SaveDevmodeTest, DefaultPositionsFollowTheDevmode) {
  struct Case {
    const char* name;
    SHORT paper, source;
    WORD media;
    SHORT fontSubst;
    INT paperOrder, sourceOrder, paperTypeOrder, mediaOrder;
    bool fontFlag;
  };
  // Lists of the fixture: papers Letter, A4, A5; sources 7, 4, 1; paper types 512, 517;
  // media codes 0, 1, 2. The model's own positions: paper 1, source 0, paper type 0, media 0.
  const Case kCases[] = {
      {"listed paper, source and media", 11, 1, 0x22, 1, 2, 2, 0, 2, true},
      {"unlisted paper keeps its code", 70, 4, 0x11, 0, 70, 1, 0, 1, false},
      {"paper-type code", 1, 517, 0x00, 0, 0, -1, 1, 0, false},
      {"unlisted source, paper type and media", 9, 262, 0x05, 0, 1, 0, 0, 0, false},
      {"unlisted paper type", 9, 520, 0x00, 0, 1, 0, 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    dm_.dmPublic.dmPaperSize = c.paper;
    dm_.dmPublic.dmDefaultSource = c.source;
    dm_.dmPrivate.wMediaType = c.media;
    dm_.dmPrivate.wFontSubst = c.fontSubst;
    SaveDevmodeToActivePair(record_.get(), papers_, dm_);
    const MODEL_DESCRIPTION& a = record_->ActiveDescription;
    EXPECT_EQ(a.iPaperOrder, c.paperOrder);
    EXPECT_EQ(a.iSourceOrder, c.sourceOrder);
    EXPECT_EQ(a.iPaperTypeOrder, c.paperTypeOrder);
    EXPECT_EQ(a.iMediaTypeOrder, c.mediaOrder);
    EXPECT_EQ((a.PrinterInfoFlags & kFlagFontSubstitution) != 0, c.fontFlag);
    // The data-file description is never touched.
    EXPECT_EQ(record_->Description.iPaperOrder, 1);
  }
}

TEST_F(SaveDevmodeTest, DerivedFieldsAreStoredInTheirSavedForm) {
  struct Case {
    const char* name;
    void (*set)(DRIVER_DEVMODE&);
    size_t offset;  // in the default-settings record
    size_t width;   // 2 or 4 bytes
    INT stored;
  };
  const Case kCases[] = {
      {"landscape direction 1 stores 0", [](DRIVER_DEVMODE& d) { d.dmPrivate.wLandDirect = 1; }, 280, 2, 0},
      {"landscape direction 0 stores 1", [](DRIVER_DEVMODE& d) { d.dmPrivate.wLandDirect = 0; }, 280, 2, 1},
      {"monochrome stores colour mode 2",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wColorPrint = 0;
         d.dmPrivate.wColorMode = 0;
       },
       404, 2, 2},
      {"colour in mode 0 stores 1",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wColorPrint = 1;
         d.dmPrivate.wColorMode = 0;
       },
       404, 2, 1},
      {"colour in mode 3 stores 0",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wColorPrint = 1;
         d.dmPrivate.wColorMode = 3;
       },
       404, 2, 0},
      {"black mode 0 with finish 3 stores 2",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wBlackMode = 0;
         d.dmPrivate.wBlackFinish2 = 3;
       },
       414, 2, 2},
      {"black mode 1 with finish 0 stores 1",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wBlackMode = 1;
         d.dmPrivate.wBlackFinish2 = 0;
       },
       414, 2, 1},
      {"black mode 1 with finish 1 stores 0",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wBlackMode = 1;
         d.dmPrivate.wBlackFinish2 = 1;
       },
       414, 2, 0},
      {"other black combination keeps the model's 1",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wBlackMode = 2;
         d.dmPrivate.wBlackFinish2 = 3;
       },
       414, 2, 1},
      {"portrait order 0x8 stores 3", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPageOrder = 0x00040008; }, 328, 4, 3},
      {"landscape order 0x40000 stores 2", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPageOrder = 0x00040008; }, 332, 4, 2},
      {"two portrait bits keep the model's 0", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPageOrder = 0x00010003; }, 328, 4,
       0},
      {"long-edge bit", [](DRIVER_DEVMODE& d) { d.dmPrivate.wPaperFlags = 0x2; }, 282, 2, 1},
      {"size check bit", [](DRIVER_DEVMODE& d) { d.dmPrivate.wPaperFlags = 0x2; }, 300, 2, 0},
      {"input tray size bit", [](DRIVER_DEVMODE& d) { d.dmPrivate.wPaperFlags = 0x4; }, 2378, 2, 1},
      {"job type option keeps bit 0x1 only", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwJobTypeOption = 6; }, 292, 4, 0},
      {"two-up booklet", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwBookletFlags = 0x22; }, 340, 4, 1},
      {"right to left", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwBookletFlags = 0x20; }, 344, 4, 0},
      {"registration marks", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x4; }, 352, 4, 1},
      {"overlap", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x8; }, 360, 4, 1},
      {"portrait tiles", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x8; }, 376, 4, 0},
      {"automatic direction", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x1; }, 380, 4, 1},
      {"spool as EMF", [](DRIVER_DEVMODE& d) { d.dmPrivate.wDetailFlags = 0x8000; }, 428, 2, 1},
      {"maintenance cycle", [](DRIVER_DEVMODE& d) { d.dmPrivate.wDetailFlags = 0x0020; }, 2360, 2, 1},
      {"raster operation for multicolour", [](DRIVER_DEVMODE& d) { d.dmPrivate.wBlackFinish = 0x101; }, 424, 2, 1},
      {"matte", [](DRIVER_DEVMODE& d) { d.dmPrivate.wBlackFinish = 0x21; }, 426, 2, 1},
      {"download as outline stores 0", [](DRIVER_DEVMODE& d) { d.dmPublic.dmTTOption = 4; }, 436, 2, 0},
      {"download stores 1", [](DRIVER_DEVMODE& d) { d.dmPublic.dmTTOption = 2; }, 436, 2, 1},
      {"scale field", [](DRIVER_DEVMODE& d) { d.dmPublic.dmFields = DM_SCALE; }, 2380, 2, 1},
      {"pattern enlargement from the user's choice", [](DRIVER_DEVMODE& d) { d.dmPrivate.wHbrMode2 = 2; }, 2370, 2, 2},
      {"document contents", [](DRIVER_DEVMODE& d) { d.dmPrivate.wReserved11 = 5; }, 580, 2, 5},
      {"overlay mode widened", [](DRIVER_DEVMODE& d) { d.dmPrivate.wOverlayMode = -1; }, 600, 4, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE saved = dm_;
    c.set(dm_);
    const MODEL_DEFAULTS& d = Saved();
    const BYTE* at = reinterpret_cast<const BYTE*>(&d) + c.offset;
    if (c.width == 4) {
      INT value;
      std::memcpy(&value, at, 4);
      EXPECT_EQ(value, c.stored);
    } else {
      SHORT value;
      std::memcpy(&value, at, 2);
      EXPECT_EQ(value, c.stored);
    }
    dm_ = saved;
  }
}

TEST_F(SaveDevmodeTest, KeptFieldsKeepTheModelsDefaults) {
  record_->Defaults.wSouceOption = 3;
  record_->Defaults.wDuplexUnit = 1;
  record_->Defaults.wWatermarkFontSize = 99;
  record_->Defaults.wJobInfo = 4;
  std::memset(&dm_.dmPrivate, 0x7F, sizeof(dm_.dmPrivate));
  dm_.dmPrivate.szSettingName[0] = u'W';
  const MODEL_DEFAULTS& d = Saved();
  EXPECT_EQ(std::u16string(d.szModelName), kModel);
  EXPECT_EQ(d.wSouceOption, 3);
  EXPECT_EQ(d.wDuplexUnit, 1);
  EXPECT_EQ(d.wWatermarkFontSize, 99);
  EXPECT_EQ(d.wJobInfo, 4);
  EXPECT_EQ(d.szSettingName[0], u'W');
  EXPECT_EQ(d.szSettingName[19], 0);  // terminated even when the DEVMODE's name is not
  EXPECT_EQ(d.wCopies, dm_.dmPublic.dmCopies);
  EXPECT_EQ(d.wOutputBin, 0x7F7F);
}

}  // namespace
}  // namespace vdcore
