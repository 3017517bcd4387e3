// The model's tables: substitution entries, custom-size limits, paper and media capability
// words, each CustomFile first.
#include "core/datafile_model_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "core/datafile_global.h"
#include "core/datafile_syntax.h"
#include "core/datafile_test_files.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testfiles::Write;

constexpr const char16_t* kDefault = u"C:\\DRV\\DEF.INI";
constexpr const char16_t* kCustom = u"C:\\DRV\\CUS.INI";

using ModelTablesTest = vdtesting::PlatformTest;

// DefaultFile has 40 entries, and CustomFile overrides key 2 only. The extra array slot carries a
// sentinel flag of 77, which shows whether anything was written past the capacity.
TEST_F(ModelTablesTest, SubstitutionTableKeepsTheFirst32Entries) {
  std::string text = "[SUBSTTABLE]\n";
  for (int n = 1; n <= 40; ++n)
    text += std::to_string(n) + "=\"Resident " + std::to_string(n) + "\", \"Face\", 0x0901\n";
  Write(kDefault, text);
  // The quoted comma in "Times, Roman" must not split the field, and this entry must win over
  // DefaultFile's key 2.
  Write(kCustom, "[SUBSTTABLE]\n2=\"Times, Roman\",\"Times New Roman\",0x0801\n");
  SUBST_ENTRY entries[kSubstitutionCapacity + 1] = {};
  entries[kSubstitutionCapacity].wFlags = 77;
  // Keys 33 to 40 exist, but the read stops at the capacity of 32.
  EXPECT_EQ(ReadSubstitutionTable(kDefault, kCustom, entries, kSubstitutionCapacity), 32u);
  EXPECT_EQ(std::u16string(entries[0].szResidentFace), u"Resident 1");
  EXPECT_EQ(std::u16string(entries[0].szTrueTypeFace), u"Face");
  EXPECT_EQ(entries[0].wFlags, 0x0901);
  EXPECT_EQ(std::u16string(entries[1].szResidentFace), u"Times, Roman");
  EXPECT_EQ(entries[1].wFlags, 0x0801);
  EXPECT_EQ(std::u16string(entries[31].szResidentFace), u"Resident 32");
  EXPECT_EQ(entries[kSubstitutionCapacity].wFlags, 77) << "nothing written past the capacity";
}

TEST_F(ModelTablesTest, SubstitutionTableEndsAtTheFirstMissingKey) {
  // Key 3 is missing, so the read stops after two entries and key 4 is never reached.
  Write(kDefault, "[SUBSTTABLE]\n1=\"A\",\"B\",1\n2=\"C\",\"D\",2\n4=\"E\",\"F\",3\n");
  SUBST_ENTRY entries[kSubstitutionCapacity] = {};
  EXPECT_EQ(ReadSubstitutionTable(kDefault, kCustom, entries, kSubstitutionCapacity), 2u);
}

TEST_F(ModelTablesTest, CustomSizeLimitsInRecordOrder) {
  // CustomFile's DPIChange_Portrait replaces DefaultFile's whole record. FreeSize_Portrait comes
  // from DefaultFile, and the other four records fall back to the built-in strings.
  Write(kDefault,
        "[USERFREESIZE]\nUDFreeSize_Portrait=2159, 3556, 2550, 4200, 900, 1480, 1063, 1748\n"
        "UDDPIChange_Portrait=1, 2, 3, 4, 5, 6, 7, 8\n");
  Write(kCustom, "[USERFREESIZE]\nUDDPIChange_Portrait=11, 12, 13, 14, 15, 16, 17, 18\n");
  LIMIT_RECORD limits[kLimitRecordCount] = {};
  ReadCustomSizeLimits(kDefault, kCustom, limits);
  EXPECT_EQ(limits[kLimitsDpiChangePortrait].wMaxWidth, 11);
  EXPECT_EQ(limits[kLimitsDpiChangePortrait].wMinLengthDots, 18);
  EXPECT_EQ(limits[kLimitsFreeSizePortrait].wMaxLength, 3556);
  // Built in where neither file has the key.
  EXPECT_EQ(limits[kLimitsFreeSizeLandscape].wMaxWidth, 2970);
  EXPECT_EQ(limits[kLimitsFreeSizeLandscape].wMinWidthDots, 1748);
  EXPECT_EQ(limits[kLimitsDpiChangeLandscape].wMinLength, 900);
  EXPECT_EQ(limits[kLimitsFinisherPortrait].wMaxLength, 12000);
  EXPECT_EQ(limits[kLimitsFinisherLandscape].wMaxLengthDots, 3508);
}

TEST_F(ModelTablesTest, PaperAndMediaCapabilityWords) {
  // Paper 2 has `TRAY.X` in DefaultFile, but CustomFile's string is used. Paper 3 has no key in
  // either file.
  Write(kDefault, "[PaperSourceType]\n1=TRAY.1____AM___ + STK.U_\n2=TRAY.X\n[AllMediatype]\n1=STK._D\n3=FIN.U_\n");
  Write(kCustom, "[PaperSourceType]\n2=TRAY.12________\n[AllMediatype]\n3=FIN._D\n");
  // The buffer is one slot larger than the capacity, holding a sentinel that must survive the
  // call.
  DWORD words[kPaperTableCapacity + 1];
  words[kPaperTableCapacity] = 0xABCD;
  ReadPaperCapabilities(kDefault, kCustom, 3, words, kPaperTableCapacity);
  EXPECT_EQ(words[0], 0x10085u);
  EXPECT_EQ(words[1], 0x3u);
  EXPECT_EQ(words[2], ParseCapabilityString(kDefaultCapabilityString)) << "no key: the built-in string";
  // Only three papers are asked for, so slot 3 keeps the zero written by the initial clearing.
  EXPECT_EQ(words[3], 0u) << "past the papers of the table";
  EXPECT_EQ(words[kPaperTableCapacity], 0xABCDu);

  MEDIA_RECORD media[kMediaRecordCapacity] = {};
  // The record count follows the built-in media table, not the keys present in the files.
  ASSERT_EQ(ReadMediaRecords(kDefault, kCustom, media, kMediaRecordCapacity), kMediaCount);
  EXPECT_EQ(media[0].dwCapabilities, 0x20000u);
  // Media 3 takes CustomFile's `FIN._D` over DefaultFile's `FIN.U_`.
  EXPECT_EQ(media[2].dwCapabilities, 0x80000u);
  // The code and name id of media 7 come from the built-in media table.
  EXPECT_EQ(media[6].wMediaCode, 9);
  EXPECT_EQ(media[6].wNameId, 1309);
  EXPECT_EQ(media[11].wMediaCode, 13);
  EXPECT_EQ(media[11].dwCapabilities, ParseCapabilityString(kDefaultCapabilityString));
}

}  // namespace
}  // namespace vdcore
