// Test support: whether a merged DEVMODE keeps every value range of the record, checked field
// by field against the record's own definition and independently of the repair code. Used by
// the merge tests and the merge fuzz target.
#pragma once

#include <string>

#include "core/devmode.h"

namespace vdcore::testcheck {

// The first field found out of range, as "field value", or an empty string.
inline std::string DevmodeRangeFault(const DRIVER_DEVMODE& dm) {
  const DEVMODEW& d = dm.dmPublic;
  const DEVMODE_PRIVATE& p = dm.dmPrivate;
  // Bounds are inclusive at both ends. Taking long long lets SHORT, WORD, INT and DWORD values be
  // compared without wrapping; for example, in(-4, -4, -1) is true.
  auto in = [](long long v, long long lo, long long hi) { return v >= lo && v <= hi; };
// The macro returns the field's own text followed by its value read as long long, for example
// "p.dwMultiPage 9". The first failing check ends the function, so the order of checks matters: a
// range check must come before any table lookup that depends on it.
#define VD_CHECK(field, ok)                                                         \
  do {                                                                              \
    if (!(ok)) return std::string(#field " ") + std::to_string((long long)(field)); \
  } while (0)
  // The four header words must equal the driver's own constants exactly, so a record of any other
  // size or version fails here.
  VD_CHECK(d.dmSpecVersion, d.dmSpecVersion == kDevmodeSpecVersion);
  VD_CHECK(d.dmDriverVersion, d.dmDriverVersion == kDevmodeDriverVersion);
  VD_CHECK(d.dmSize, d.dmSize == kDevmodePublicSize);
  VD_CHECK(d.dmDriverExtra, d.dmDriverExtra == kDevmodePrivateSize);
  VD_CHECK(d.dmOrientation, in(d.dmOrientation, 1, 2));
  VD_CHECK(d.dmScale, in(d.dmScale, 25, 400));
  VD_CHECK(d.dmCopies, in(d.dmCopies, 1, 999));
  // Print quality must be one of the negative resolution levels, -4 to -1. A dots-per-inch value
  // such as 600 fails.
  VD_CHECK(d.dmPrintQuality, in(d.dmPrintQuality, -4, -1));
  VD_CHECK(d.dmColor, in(d.dmColor, 1, 2));
  VD_CHECK(d.dmDuplex, in(d.dmDuplex, 1, 3));
  VD_CHECK(d.dmTTOption, in(d.dmTTOption, 1, 4));
  VD_CHECK(d.dmCollate, in(d.dmCollate, 0, 1));
  VD_CHECK(p.dwFinishingMode, in(p.dwFinishingMode, 0, 2));
  VD_CHECK(p.dwMultiPage, in(p.dwMultiPage, 0, 6));
  // Indexing the table is in bounds only because the line above has already returned for any value
  // outside 0..6. For example, dwMultiPage 3 requires 6 pages, 2 columns and 3 rows.
  const NupGeometry& nup = kNupGeometry[p.dwMultiPage];
  VD_CHECK(p.dwNupPages, p.dwNupPages == nup.pages);
  VD_CHECK(p.dwNupColumns, p.dwNupColumns == nup.columns);
  VD_CHECK(p.dwNupRows, p.dwNupRows == nup.rows);
  // Only the low nibble of each 16-bit half may be set. For example, 0x00020004 passes and
  // 0x00000010 fails.
  VD_CHECK(p.dwPageOrder, (p.dwPageOrder & ~0x000F000Fu) == 0);
  VD_CHECK(p.dwPageBorder, in(p.dwPageBorder, 0, 5));
  VD_CHECK(p.wPageBorder, p.wPageBorder == p.dwPageBorder);
  // dwSignature must be -1 or in 1..4, so 0 fails.
  VD_CHECK(p.dwSignature, p.dwSignature == -1 || in(p.dwSignature, 1, 4));
  // The bits left free are 0, 1, 2, 4, 5 and the top bit. For example, 0x22 passes and 0x08 fails.
  VD_CHECK(p.dwBookletFlags, (p.dwBookletFlags & 0x7FFFFFC8) == 0);
  VD_CHECK(p.dwFitPageFlags, (p.dwFitPageFlags & ~0x13u) == 0);
  VD_CHECK(p.dwEnlarge, in(p.dwEnlarge, 0, 3));
  // The earlier dwEnlarge check keeps this lookup inside the four entries. For example, dwEnlarge
  // 2 requires 9 tiles and dwEnlarge 3 requires -1.
  VD_CHECK(p.dwPosterTiles, p.dwPosterTiles == kPosterTiles[p.dwEnlarge]);
  VD_CHECK(p.dwPosterColumns, in(p.dwPosterColumns, 0, 4));
  VD_CHECK(p.dwPosterRows, in(p.dwPosterRows, 0, 4));
  VD_CHECK(p.dwPosterFlags, (p.dwPosterFlags & 0x7FFFFFF0) == 0);
  // Only the low 24 bits may be set.
  VD_CHECK(p.dwRegistColor, p.dwRegistColor <= 0x00FFFFFF);
  VD_CHECK(p.dwOverlapWidth, in(p.dwOverlapWidth, 0, 200));
  VD_CHECK(p.dwLayoutFlag, p.dwLayoutFlag <= 1);
  VD_CHECK(p.wDizaling, (p.wDizaling & 0xFF) <= 3);
  // wDizaling is unsigned, so its high byte shifted down is 0..255. It must be at most 5 or at
  // least 0xFD; for example, 0xFE01 passes and 0x0601 fails.
  VD_CHECK(p.wDizaling, (p.wDizaling >> 8) <= 5 || (p.wDizaling >> 8) >= 0xFD);
  VD_CHECK(p.wMonoTone1, in(p.wMonoTone1, 0, 255));
  VD_CHECK(p.wMonoTone2, in(p.wMonoTone2, 0, 255));
  VD_CHECK(p.wImageOption1, in(p.wImageOption1, 0, 7));
  VD_CHECK(p.wImageOption2, in(p.wImageOption2, 0, 4));
  VD_CHECK(p.wReserved5, p.wReserved5 == 0);
  VD_CHECK(p.wColorFlags, in(p.wColorFlags, 0, 3));
  VD_CHECK(p.wImageOption3, in(p.wImageOption3, 0, 2));
  VD_CHECK(p.wExpand, in(p.wExpand, -1, 6));
  VD_CHECK(p.wNupLayout, in(p.wNupLayout, 0, 6));
  VD_CHECK(p.wHbrMode, in(p.wHbrMode, 0, 4));
  VD_CHECK(p.wReserved6, p.wReserved6 == 1);
  VD_CHECK(p.wUserDefPaper, in(p.wUserDefPaper, 0, 1));
  VD_CHECK(p.wResOption, in(p.wResOption, 0, 1));
  VD_CHECK(p.wImageOption4, in(p.wImageOption4, 0, 2));
  // The density must be in -5..5 and must not be 0.
  VD_CHECK(p.wPrDensity, in(p.wPrDensity, -5, 5) && p.wPrDensity != 0);
  // Only the two low nibbles are checked, each in 0..13. For example, 0x00DD passes and 0x00E0
  // fails. Nibbles above those two are not tested.
  VD_CHECK(p.wMediaType, (p.wMediaType & 0xF) <= 13 && ((p.wMediaType >> 4) & 0xF) <= 13);
  VD_CHECK(p.wLayoutOption, in(p.wLayoutOption, 0, 1));
  // Masking after the shift takes the high byte even when the SHORT is negative. The low byte must
  // be at most 3 and the high byte at most 1; for example, 0x0103 passes.
  VD_CHECK(p.wImageOption5, (p.wImageOption5 & 0xFF) <= 3 && ((p.wImageOption5 >> 8) & 0xFF) <= 1);
  VD_CHECK(p.wReserved7, p.wReserved7 == 0);
  VD_CHECK(p.wTonerSave, in(p.wTonerSave, 0, 2));
  // Only bits 0, 1 and 8 may be set.
  VD_CHECK(p.wSettingFlags, (p.wSettingFlags & 0xFEFC) == 0);
  VD_CHECK(p.wWatermarkOption, in(p.wWatermarkOption, 0, 3));
  VD_CHECK(p.wMiscOption1, in(p.wMiscOption1, 0, 17));
  VD_CHECK(p.wMiscOption2, in(p.wMiscOption2, 0, 17));
  VD_CHECK(p.wLandDirect, in(p.wLandDirect, 0, 1));
  VD_CHECK(p.wPrintMode, in(p.wPrintMode, 0, 1));
  VD_CHECK(p.wFontSubst, in(p.wFontSubst, 0, 1));
  VD_CHECK(p.wBandWidth, in(p.wBandWidth, 0, 300));
  VD_CHECK(p.wBandWidth_Nup, in(p.wBandWidth_Nup, 0, 300));
  VD_CHECK(p.wBandWidth_BookLet, in(p.wBandWidth_BookLet, 0, 300));
  VD_CHECK(p.wColorPrint, in(p.wColorPrint, 0, 1));
  VD_CHECK(p.wBlackMode, in(p.wBlackMode, 0, 2));
  VD_CHECK(p.wColorOption1, in(p.wColorOption1, 0, 1));
  VD_CHECK(p.wColorOption2, in(p.wColorOption2, 0, 1));
  VD_CHECK(p.wHalftone, in(p.wHalftone, 0, 2));
  VD_CHECK(p.wColorManual, in(p.wColorManual, 0, 1));
  VD_CHECK(p.wColorAdjust, in(p.wColorAdjust, 0, 3));
  VD_CHECK(p.wColorAdjustOpt, in(p.wColorAdjustOpt, 0, 4));
  VD_CHECK(p.wColorOption3, in(p.wColorOption3, 0, 1));
  VD_CHECK(p.wColorLevel, in(p.wColorLevel, 0, 100));
  VD_CHECK(p.wColorTone1, in(p.wColorTone1, -100, 100));
  VD_CHECK(p.wColorTone2, in(p.wColorTone2, -100, 100));
  VD_CHECK(p.wColorOption4, in(p.wColorOption4, 0, 1));
  VD_CHECK(p.wColorOption5, in(p.wColorOption5, 0, 1));
  VD_CHECK(p.wJobType, in(p.wJobType, 0, 2));
  // The output bin must be one of four values. For example, 2 fails even though it lies between
  // the allowed values.
  VD_CHECK(p.wOutputBin, p.wOutputBin == 0 || p.wOutputBin == 1 || p.wOutputBin == 17 || p.wOutputBin == 18);
  // Only bits 0, 1, 3 and 5 may be set.
  VD_CHECK(p.wOptions, (p.wOptions & ~0x2Bu) == 0);
  // Only bits 0, 1, 2 and 8 may be set.
  VD_CHECK(p.wTrayOption, (p.wTrayOption & ~0x0107u) == 0);
  VD_CHECK(p.wColorMode, in(p.wColorMode, 0, 3));
  VD_CHECK(p.dwJobTypeOption, p.dwJobTypeOption <= 7);
  VD_CHECK(p.wResVariant, in(p.wResVariant, 0, 1));
  VD_CHECK(p.wBlackFinish2, in(p.wBlackFinish2, 0, 3));
  VD_CHECK(p.wOverlayMode, in(p.wOverlayMode, 0, 2));
  VD_CHECK(p.wColorOption6, in(p.wColorOption6, 0, 1));
  VD_CHECK(p.wColorProcessMode, in(p.wColorProcessMode, 0, 3));
  // Thinning is checked in 33..100, so 0 fails.
  VD_CHECK(p.wImageThinOut, in(p.wImageThinOut, 33, 100));
  VD_CHECK(p.wPortDirect, in(p.wPortDirect, 0, 1));
  VD_CHECK(p.wDetailFlags, (p.wDetailFlags & ~0x88FBu) == 0);
  // Only bits 0, 1, 2, 4, 5 and 8 may be set.
  VD_CHECK(p.wBlackFinish, (p.wBlackFinish & 0xFEC8) == 0);
  VD_CHECK(p.wMaxValue, in(p.wMaxValue, 0, 999));
  VD_CHECK(p.wOverPrint, p.wOverPrint <= 3);
  // Only bit 0 and bits 16, 17, 20, 21, 24 and 25 may be set.
  VD_CHECK(p.dwFinishing, (p.dwFinishing & 0xFCCCFFFE) == 0);
  VD_CHECK(p.wColorDensity, in(p.wColorDensity, 0, 1));
  VD_CHECK(p.wSuperColor, in(p.wSuperColor, 0, 1));
  VD_CHECK(p.wBlankPaperSkip, in(p.wBlankPaperSkip, 0, 1));
  VD_CHECK(p.wIgnoreDCS, in(p.wIgnoreDCS, 0, 1));
#undef VD_CHECK
  // Every check has passed. Fields not named above, such as the names, overlays and colour data,
  // pass whatever they hold.
  return {};
}

}  // namespace vdcore::testcheck
