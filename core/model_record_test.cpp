// The model record: a record read from data files has every block where the cache file and the
// saved-setting file expect it, and the save step turns a DEVMODE into the active pair.
#include "core/model_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/model_record_test_files.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::kModel;
using testfiles::WriteModelFiles;

// Reads one field of the saved default settings, widened to INT.
using SavedField = std::function<INT(const MODEL_DEFAULTS&)>;
// Turns a pointer to any MODEL_DEFAULTS member into a SavedField, so cases over WORD, SHORT and
// DWORD fields fit one table; the cast to INT lets a DWORD of all ones read back as -1, which the
// overlay-mode case relies on.
template <typename T>
SavedField Field(T MODEL_DEFAULTS::*member) {
  return [member](const MODEL_DEFAULTS& d) { return static_cast<INT>(d.*member); };
}

class ModelRecordTest : public vdtesting::PlatformTest {
 protected:
  // Clearing the data-file module makes the index file be looked for in the system folder, where
  // WriteModelFiles puts it. The record lives on the heap because it is 17,480 bytes. The paper
  // table is zeroed so a test that never reads the global definitions still passes a defined
  // table.
  void SetUp() override {
    PlatformTest::SetUp();
    SetDataFileModule(nullptr);
    record_ = std::make_unique<MODEL_RECORD>();
    std::memset(&papers_, 0, sizeof(papers_));
  }
  void Build(const std::string& customText = "") {
    WriteModelFiles(customText);
    // P.INI lists three papers. An ASSERT inside this void helper ends only Build, not the test,
    // so a caller goes on with whatever the record holds.
    ASSERT_EQ(ReadGlobalDefinitions(&papers_), 3u);
    ASSERT_TRUE(BuildModelRecord(kModel, papers_, record_.get()));
  }
  std::unique_ptr<MODEL_RECORD> record_;
  GLOBAL_PAPER_TABLE papers_;
};

TEST_F(ModelRecordTest, ReadRecordFillsEveryBlock) {
  // Forty substitution keys, more than the 32 entries the table holds, so the test also shows what
  // happens to the keys past the capacity.
  std::string subst = "[SUBSTTABLE]\n";
  for (int n = 1; n <= 40; ++n)
    subst += std::to_string(n) + "=\"Font" + std::to_string(n) + "\",\"TT\"," + std::to_string(n) + "\n";
  Build(subst);
  const MODEL_RECORD& r = *record_;

  EXPECT_EQ(r.dwLoaded, 1u);
  // Stamp: paper file, user file, DefaultFile, CustomFile.
  EXPECT_EQ(r.wDataVersion[0], 3);
  // Each value is the Ver line WriteModelFiles writes: P.INI 3, U.INI 2, D.INI 4 and C.INI 1.
  EXPECT_EQ(r.wDataVersion[1], 2);
  EXPECT_EQ(r.wDataVersion[2], 4);
  EXPECT_EQ(r.wDataVersion[3], 1);
  EXPECT_EQ(r.wDataVersionPad[0], 0);
  EXPECT_EQ(r.wDataVersionPad[1], 0);
  EXPECT_EQ(r.Description.szModelName[0], u'V');
  EXPECT_EQ(r.Description.wPaperCount, 3);  // papers in the list in use
  // PaperOrder_mm=1 of D.INI picks the second paper of the list 0,1,2.
  EXPECT_EQ(r.Description.iPaperOrder, 1);  // default position: A4
  EXPECT_EQ(r.Defaults.szModelName[0], u'V');
  EXPECT_EQ(r.Defaults.dwFitPaperSize, 9);      // default paper code
  EXPECT_EQ(r.Defaults.wFitPaperWidth, 2100);   // A4 of 2480 x 3507 dots in 0.1 mm,
  EXPECT_EQ(r.Defaults.wFitPaperLength, 2970);  // the length with one added dot
  EXPECT_EQ(r.SubstTable[0].szResidentFace[0], u'F');
  // Key n is written as "Fontn","TT",n, so the third value 32 of key "32" shows up in wFlags of
  // entry 31.
  EXPECT_EQ(r.SubstTable[31].wFlags, 32);  // the 32nd entry is key "32"
  EXPECT_EQ(r.wSubstCapacity, 32);         // keys 33..40 left out
  // The first and the last of the eight UDFreeSize_Portrait values land in wMaxWidth and
  // wMinLengthDots.
  EXPECT_EQ(r.Limits[2].wMaxWidth, 2000);  // UDFreeSize_Portrait
  EXPECT_EQ(r.Limits[2].wMinLengthDots, 1654);
  EXPECT_EQ(r.pad12474[0] | r.pad12474[1], 0);
  // Key "2" of PaperSourceType fills the second capability word, so key n goes to index n - 1.
  EXPECT_EQ(r.PaperCapabilities[1], 0x00010001u);  // PaperSourceType key "2"
  EXPECT_EQ(r.PaperCapabilities[3], 0u);           // no fourth paper in the table
  // Key "3" of AllMediatype fills the third media record. Its text is the same as that of paper
  // key "2", so its capability word is the same too.
  EXPECT_EQ(r.MediaRecords[2].wMediaCode, 2);
  EXPECT_EQ(r.MediaRecords[2].dwCapabilities, 0x00010001u);
  EXPECT_EQ(r.wMediaCount, 12);  // media records filled
  // Right after reading, the active pair must match the data-file pair byte for byte.
  EXPECT_EQ(std::memcmp(&r.ActiveDescription, &r.Description, sizeof(r.Description)), 0);
  EXPECT_EQ(std::memcmp(&r.ActiveDefaults, &r.Defaults, sizeof(r.Defaults)), 0);
}

TEST_F(ModelRecordTest, ANameLongerThanADriverNameBuildsNothing) {
  WriteModelFiles("");
  std::u16string name(65, u'M');
  // BuildModelRecord would never write 7 here, so finding it afterwards shows the record was left
  // alone.
  record_->dwLoaded = 7;
  EXPECT_FALSE(BuildModelRecord(name.c_str(), papers_, record_.get()));
  EXPECT_EQ(record_->dwLoaded, 7u);
}

// The save step, from a DEVMODE that starts as a copy of the model's own defaults.
class SaveDevmodeTest : public ModelRecordTest {
 protected:
  // Paper 9 is A4 and source 7 is the first source, which are the model's own positions 1 and 0. A
  // case therefore changes only the fields it sets.
  void SetUp() override {
    ModelRecordTest::SetUp();
    Build();
    std::memset(&dm_, 0, sizeof(dm_));
    dm_.dmPublic.dmPaperSize = 9;
    dm_.dmPublic.dmDefaultSource = 7;
    dm_.dmPrivate.wColorPrint = 1;
    dm_.dmPrivate.wColorMode = 3;
  }
  // Each call runs the save step again from the data-file pair. The returned reference stays valid
  // as long as record_ lives.
  const MODEL_DEFAULTS& Saved() {
    SaveDevmodeToActivePair(record_.get(), papers_, dm_);
    return record_->ActiveDefaults;
  }
  DRIVER_DEVMODE dm_;
};

TEST_F(SaveDevmodeTest, DefaultPositionsFollowTheDevmode) {
  // Tracing the first case: paper 11 is A5, third in the list, so 2. Source 1 is third of 7, 4, 1,
  // so 2. For the third case, 517 is the second paper-type code, so the paper type order becomes 1
  // and the source order -1.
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
    // dm_ is not reset between cases. The cases stay independent only because each save starts
    // again from the data-file pair.
    SaveDevmodeToActivePair(record_.get(), papers_, dm_);
    const MODEL_DESCRIPTION& a = record_->ActiveDescription;
    EXPECT_EQ(a.iPaperOrder, c.paperOrder);
    EXPECT_EQ(a.iSourceOrder, c.sourceOrder);
    EXPECT_EQ(a.iPaperTypeOrder, c.paperTypeOrder);
    EXPECT_EQ(a.iMediaTypeOrder, c.mediaOrder);
    // A nonzero wFontSubst sets the flag and zero clears it, whatever the model's own flag was.
    EXPECT_EQ((a.PrinterInfoFlags & kFlagFontSubstitution) != 0, c.fontFlag);
    // The data-file description is never touched.
    EXPECT_EQ(record_->Description.iPaperOrder, 1);
  }
}

TEST_F(SaveDevmodeTest, DerivedFieldsAreStoredInTheirSavedForm) {
  struct Case {
    const char* name;
    void (*set)(DRIVER_DEVMODE&);
    SavedField field;
    INT stored;
  };
  // One worked value: 0x00040008 carries the portrait bit 0x8, stored as 3, and the landscape bit
  // 0x40000, stored as 2. 0x00010003 sets two portrait bits at once, so dwMultiPort keeps the
  // model's 0.
  const Case kCases[] = {
      {"landscape direction 1 stores 0", [](DRIVER_DEVMODE& d) { d.dmPrivate.wLandDirect = 1; },
       Field(&MODEL_DEFAULTS::wLandDirect), 0},
      {"landscape direction 0 stores 1", [](DRIVER_DEVMODE& d) { d.dmPrivate.wLandDirect = 0; },
       Field(&MODEL_DEFAULTS::wLandDirect), 1},
      {"monochrome stores colour mode 2",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wColorPrint = 0;
         d.dmPrivate.wColorMode = 0;
       },
       Field(&MODEL_DEFAULTS::wColorModeDefault), 2},
      {"colour in mode 0 stores 1",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wColorPrint = 1;
         d.dmPrivate.wColorMode = 0;
       },
       Field(&MODEL_DEFAULTS::wColorModeDefault), 1},
      {"colour in mode 3 stores 0",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wColorPrint = 1;
         d.dmPrivate.wColorMode = 3;
       },
       Field(&MODEL_DEFAULTS::wColorModeDefault), 0},
      {"black mode 0 with finish 3 stores 2",
       [](DRIVER_DEVMODE& d) {
         // wBlackMode and wBlackFinish2 together choose the stored wBlackFinish. Only the three
         // pairs tested here change it.
         d.dmPrivate.wBlackMode = 0;
         d.dmPrivate.wBlackFinish2 = 3;
       },
       Field(&MODEL_DEFAULTS::wBlackFinish), 2},
      {"black mode 1 with finish 0 stores 1",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wBlackMode = 1;
         d.dmPrivate.wBlackFinish2 = 0;
       },
       Field(&MODEL_DEFAULTS::wBlackFinish), 1},
      {"black mode 1 with finish 1 stores 0",
       [](DRIVER_DEVMODE& d) {
         d.dmPrivate.wBlackMode = 1;
         d.dmPrivate.wBlackFinish2 = 1;
       },
       Field(&MODEL_DEFAULTS::wBlackFinish), 0},
      {"other black combination keeps the model's 1",
       [](DRIVER_DEVMODE& d) {
         // Mode 2 matches none of those pairs, so the value 1 read from the data files survives.
         d.dmPrivate.wBlackMode = 2;
         d.dmPrivate.wBlackFinish2 = 3;
       },
       Field(&MODEL_DEFAULTS::wBlackFinish), 1},
      {"portrait order 0x8 stores 3", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPageOrder = 0x00040008; },
       Field(&MODEL_DEFAULTS::dwMultiPort), 3},
      {"landscape order 0x40000 stores 2", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPageOrder = 0x00040008; },
       Field(&MODEL_DEFAULTS::dwMultiLand), 2},
      {"two portrait bits keep the model's 0", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPageOrder = 0x00010003; },
       Field(&MODEL_DEFAULTS::dwMultiPort), 0},
      {"long-edge bit", [](DRIVER_DEVMODE& d) { d.dmPrivate.wPaperFlags = 0x2; }, Field(&MODEL_DEFAULTS::wLongEdge), 1},
      {"size check bit", [](DRIVER_DEVMODE& d) { d.dmPrivate.wPaperFlags = 0x2; }, Field(&MODEL_DEFAULTS::wSizeCheck),
       0},
      {"input tray size bit", [](DRIVER_DEVMODE& d) { d.dmPrivate.wPaperFlags = 0x4; },
       Field(&MODEL_DEFAULTS::wIntraySize), 1},
      {"job type option keeps bit 0x1 only", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwJobTypeOption = 6; },
       Field(&MODEL_DEFAULTS::dwJobTypeOption), 0},
      {"two-up booklet", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwBookletFlags = 0x22; }, Field(&MODEL_DEFAULTS::dw2Up),
       1},
      {"right to left", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwBookletFlags = 0x20; },
       Field(&MODEL_DEFAULTS::dwRightToLeft), 0},
      {"registration marks", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x4; },
       Field(&MODEL_DEFAULTS::dwRegistMarks), 1},
      {"overlap", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x8; }, Field(&MODEL_DEFAULTS::dwOverlap), 1},
      {"portrait tiles", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x8; },
       Field(&MODEL_DEFAULTS::dwDirectionPort), 0},
      {"automatic direction", [](DRIVER_DEVMODE& d) { d.dmPrivate.dwPosterFlags = 0x1; },
       Field(&MODEL_DEFAULTS::dwDirectionAuto), 1},
      {"spool as EMF", [](DRIVER_DEVMODE& d) { d.dmPrivate.wDetailFlags = 0x8000; }, Field(&MODEL_DEFAULTS::wSpoolEMF),
       1},
      {"maintenance cycle", [](DRIVER_DEVMODE& d) { d.dmPrivate.wDetailFlags = 0x0020; },
       Field(&MODEL_DEFAULTS::wMaintenanceCycle), 1},
      {"raster operation for multicolour", [](DRIVER_DEVMODE& d) { d.dmPrivate.wBlackFinish = 0x101; },
       Field(&MODEL_DEFAULTS::wRop_MultiColor), 1},
      {"matte", [](DRIVER_DEVMODE& d) { d.dmPrivate.wBlackFinish = 0x21; }, Field(&MODEL_DEFAULTS::wAlMatte), 1},
      {"download as outline stores 0", [](DRIVER_DEVMODE& d) { d.dmPublic.dmTTOption = 4; },
       Field(&MODEL_DEFAULTS::wOUTorBIT), 0},
      {"download stores 1", [](DRIVER_DEVMODE& d) { d.dmPublic.dmTTOption = 2; }, Field(&MODEL_DEFAULTS::wOUTorBIT), 1},
      {"scale field", [](DRIVER_DEVMODE& d) { d.dmPublic.dmFields = DM_SCALE; }, Field(&MODEL_DEFAULTS::wScaleField),
       1},
      {"pattern enlargement from the user's choice", [](DRIVER_DEVMODE& d) { d.dmPrivate.wHbrMode2 = 2; },
       Field(&MODEL_DEFAULTS::wHbrMode), 2},
      {"document contents", [](DRIVER_DEVMODE& d) { d.dmPrivate.wReserved11 = 5; },
       Field(&MODEL_DEFAULTS::wDocContents), 5},
      {"overlay mode widened", [](DRIVER_DEVMODE& d) { d.dmPrivate.wOverlayMode = -1; },
       Field(&MODEL_DEFAULTS::dwOverlayMode), -1},
  };
  // Each case works on a copy of SetUp's DEVMODE and restores it afterwards. That way a flag one
  // case sets cannot decide a later case.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE saved = dm_;
    c.set(dm_);
    EXPECT_EQ(c.field(Saved()), c.stored);
    dm_ = saved;
  }
}

TEST_F(SaveDevmodeTest, KeptFieldsKeepTheModelsDefaults) {
  // These are written into the data-file defaults after Build. Finding them in the active pair
  // shows they come from the model and not from the DEVMODE.
  record_->Defaults.wSouceOption = 3;
  record_->Defaults.wDuplexUnit = 1;
  record_->Defaults.wWatermarkFontSize = 99;
  record_->Defaults.wJobInfo = 4;
  // Filling the private part with 0x7F makes any field taken from it read as 0x7F7F. It also
  // leaves the setting name without a terminator.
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
  // dmCopies is still zero from SetUp, because the fill covered only the private part.
  EXPECT_EQ(d.wCopies, dm_.dmPublic.dmCopies);
  EXPECT_EQ(d.wOutputBin, 0x7F7F);
}

}  // namespace
}  // namespace vdcore
