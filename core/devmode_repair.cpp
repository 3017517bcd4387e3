// Range repairs of the private part, the black-finish derivation, the poster direction rule
// and the N-up arrangement code.
#include "core/devmode_repair.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace vdcore {
namespace {

// A 16-bit field kept while in [low, high], else set to `replacement`. `atCreation` marks the
// rows the builder repeats at its end.
struct ShortRange {
  // Pointers to members let one loop read and write every row of the table.
  SHORT DEVMODE_PRIVATE::*field;
  INT low;
  INT high;
  SHORT replacement;
  // Rows marked true are repaired in RepairCreationFields and again in the full pass. The second
  // pass finds them already in range.
  bool atCreation;
};
// Columns: field, lowest kept, highest kept, replacement, repeated at creation.
const ShortRange kShortRanges[] = {
    {&DEVMODE_PRIVATE::wMonoTone1, 0, 255, 128, true},     {&DEVMODE_PRIVATE::wMonoTone2, 0, 255, 128, true},
    {&DEVMODE_PRIVATE::wImageOption2, 0, 4, 1, false},     {&DEVMODE_PRIVATE::wImageOption3, 0, 2, 2, true},
    {&DEVMODE_PRIVATE::wHbrMode, 0, 4, 0, false},          {&DEVMODE_PRIVATE::wLayoutOption, 0, 1, 0, true},
    {&DEVMODE_PRIVATE::wTonerSave, 0, 2, 0, true},         {&DEVMODE_PRIVATE::wWatermarkOption, 0, 3, 0, true},
    {&DEVMODE_PRIVATE::wMiscOption1, 0, 17, 0, true},      {&DEVMODE_PRIVATE::wMiscOption2, 0, 17, 0, true},
    {&DEVMODE_PRIVATE::wLandDirect, 0, 1, 1, false},       {&DEVMODE_PRIVATE::wBandWidth, 0, 300, 0, false},
    {&DEVMODE_PRIVATE::wBandWidth_Nup, 0, 300, 0, false},  {&DEVMODE_PRIVATE::wBandWidth_BookLet, 0, 300, 0, false},
    {&DEVMODE_PRIVATE::wPrintMode, 0, 1, 1, false},        {&DEVMODE_PRIVATE::wColorPrint, 0, 1, 1, false},
    {&DEVMODE_PRIVATE::wBlackMode, 0, 1, 1, false},        {&DEVMODE_PRIVATE::wColorOption2, 0, 1, 1, false},
    {&DEVMODE_PRIVATE::wColorOption6, 0, 1, 1, false},     {&DEVMODE_PRIVATE::wColorOption1, 0, 1, 0, false},
    {&DEVMODE_PRIVATE::wColorManual, 0, 1, 0, false},      {&DEVMODE_PRIVATE::wColorOption4, 0, 1, 0, false},
    {&DEVMODE_PRIVATE::wColorOption5, 0, 1, 0, false},     {&DEVMODE_PRIVATE::wHalftone, 0, 2, 0, false},
    {&DEVMODE_PRIVATE::wColorTone1, -100, 100, 0, false},  {&DEVMODE_PRIVATE::wColorTone2, -100, 100, 0, false},
    {&DEVMODE_PRIVATE::wColorAdjust, 0, 3, 0, false},      {&DEVMODE_PRIVATE::wColorAdjustOpt, 0, 4, 0, false},
    {&DEVMODE_PRIVATE::wColorOption3, 0, 1, 0, false},     {&DEVMODE_PRIVATE::wColorLevel, 0, 100, 0, false},
    {&DEVMODE_PRIVATE::wJobType, 0, 2, 0, false},          {&DEVMODE_PRIVATE::wColorMode, 0, 3, 3, false},
    {&DEVMODE_PRIVATE::wImageOption4, 0, 2, 1, false},     {&DEVMODE_PRIVATE::wOverlayMode, 0, 2, 0, false},
    {&DEVMODE_PRIVATE::wColorProcessMode, 0, 3, 0, false}, {&DEVMODE_PRIVATE::wImageThinOut, 33, 100, 100, false},
    {&DEVMODE_PRIVATE::wMaxValue, 0, 999, 2, false},       {&DEVMODE_PRIVATE::wColorDensity, 0, 1, 0, false},
    {&DEVMODE_PRIVATE::wSuperColor, 0, 1, 0, false},       {&DEVMODE_PRIVATE::wIgnoreDCS, 0, 1, 0, false},
};

// A 32-bit field kept while in [low, high], else set to `replacement`.
struct IntRange {
  // The same scheme as ShortRange for 32-bit fields, with no creation marker, so these rows apply
  // only in the full pass.
  INT DEVMODE_PRIVATE::*field;
  INT low;
  INT high;
  INT replacement;
};
// Columns: field, lowest kept, highest kept, replacement.
const IntRange kIntRanges[] = {
    {&DEVMODE_PRIVATE::dwEnlarge, 0, 3, 0},    {&DEVMODE_PRIVATE::dwPosterColumns, 0, 4, 2},
    {&DEVMODE_PRIVATE::dwPosterRows, 0, 4, 2}, {&DEVMODE_PRIVATE::dwOverlapWidth, 0, 200, 0},
    {&DEVMODE_PRIVATE::dwMultiPage, 0, 6, 0},
};

// A 32-bit flag word that may not have any bit of `forbidden`, else becomes `replacement`.
struct FlagRule {
  DWORD DEVMODE_PRIVATE::*field;
  // Any forbidden bit replaces the whole word, not just that bit. For example, a dwPageOrder of
  // 0x00010002 is kept, while 0x00100001 has a bit outside 0x000F000F and becomes 0x00020001.
  DWORD forbidden;
  DWORD replacement;
};
// Columns: field, bits that may not be set, replacement.
const FlagRule kFlagRules[] = {
    {&DEVMODE_PRIVATE::dwPageOrder, ~0x000F000Fu, 0x00020001},
    {&DEVMODE_PRIVATE::dwBookletFlags, 0x7FFFFFC8, 0},
    {&DEVMODE_PRIVATE::dwPosterFlags, 0x7FFFFFF0, 0x8000000F},
    {&DEVMODE_PRIVATE::dwFinishing, 0xFCCCFFFE, 0},
    {&DEVMODE_PRIVATE::dwLayoutFlag, ~0x1u, 0},
};

void RepairShort(DEVMODE_PRIVATE& p, const ShortRange& rule) {
  SHORT& value = p.*rule.field;
  // Both bounds are inclusive. For example, a wColorTone1 of -101 becomes 0 while -100 is kept.
  if (value < rule.low || value > rule.high) value = rule.replacement;
}

void RepairDizaling(DEVMODE_PRIVATE& p) {
  // The low byte must be 0..3, else it becomes 1. A high byte of 0..5 or 0xFD..0xFF is kept, and
  // anything between becomes 0xFD. For example, 0x0704 becomes 0xFD01.
  WORD low = p.wDizaling & 0xFF;
  WORD high = p.wDizaling >> 8;
  if (low > 3) low = 1;
  if (high > 5 && high < 0xFD) high = 0xFD;
  p.wDizaling = static_cast<WORD>(high << 8 | low);
}

void RepairMediaType(DEVMODE_PRIVATE& p) {
  WORD value = p.wMediaType;
  // Each of the four nibbles must be 0..13. A nibble of 14 or 15 alone is cleared; for example,
  // 0x1E2F becomes 0x1020.
  for (int shift = 0; shift < 16; shift += 4) {
    if (((value >> shift) & 0xF) > 13) value = static_cast<WORD>(value & ~(0xF << shift));
  }
  p.wMediaType = value;
}

void RepairImageOption5(DEVMODE_PRIVATE& p) {
  WORD value = static_cast<WORD>(p.wImageOption5);
  WORD low = value & 0xFF;
  WORD high = value >> 8;
  // The low byte must be 0..3, else it becomes 1. The high byte must be 0 or 1, else it becomes 0.
  if (low > 3) low = 1;
  if (high > 1) high = 0;
  p.wImageOption5 = static_cast<SHORT>(high << 8 | low);
}

// The fields the builder repeats at its end with the merge's rule.
void RepairCreationFields(DEVMODE_PRIVATE& p) {
  RepairDizaling(p);
  for (const ShortRange& rule : kShortRanges) {
    if (rule.atCreation) RepairShort(p, rule);
  }
  RepairMediaType(p);
  // Only the two low colour flag bits survive. The three reserved words are forced to fixed
  // values.
  p.wColorFlags &= 3;
  p.wReserved5 = 0;
  p.wReserved6 = 1;
  p.wReserved7 = 0;
  RepairImageOption5(p);
}

}  // namespace

// Enlarge 1 gives 4 tiles, 2 gives 9 and 3 gives -1. Any other value, including 0, gives 2.
INT PosterTilesFor(INT enlarge) {
  switch (enlarge) {
    case 1:
      return 4;
    case 2:
      return 9;
    case 3:
      return -1;
    default:
      return 2;
  }
}

void RepairPrivateFields(DRIVER_DEVMODE& dm, const ModelFacts& model, INT dpi, RepairSet set) {
  DEVMODE_PRIVATE& p = dm.dmPrivate;
  // The creation-time repairs always run first, and the creation set stops after them. The full
  // set then applies the tables, the masks, the cross-field checks, the derived counts and the
  // poster direction. The black-finish derivation runs last.
  RepairCreationFields(p);
  if (set == RepairSet::kCreation) return;

  for (const ShortRange& rule : kShortRanges) RepairShort(p, rule);
  for (const IntRange& rule : kIntRanges) {
    INT& value = p.*rule.field;
    if (value < rule.low || value > rule.high) value = rule.replacement;
  }
  for (const FlagRule& rule : kFlagRules) {
    DWORD& value = p.*rule.field;
    if (value & rule.forbidden) value = rule.replacement;
  }

  p.wImageOption1 &= 7;
  p.wTrayOption &= 0x0107;
  p.dwJobTypeOption &= 7;
  p.dwRegistColor &= 0x00FFFFFF;
  // The density must be -5..5 and nonzero, else it becomes -3; for example, 0 or 6 both give -3.
  if (p.wPrDensity == 0 || p.wPrDensity < -5 || p.wPrDensity > 5) p.wPrDensity = -3;
  // Only -1 and 1..4 are kept. Any other value becomes -1.
  if (p.dwSignature != -1 && (p.dwSignature < 1 || p.dwSignature > 4)) p.dwSignature = -1;
  // The stored style must itself be a style (0..5), not only its 16-bit copy.
  if (p.dwPageBorder < 0 || p.dwPageBorder > 5 || p.wPageBorder > 5) p.dwPageBorder = 1;
  // Bit 0 of wOptions stands in as the finisher-installed flag when choosing the limit set. A
  // model without limits rejects every size, which resets the custom size to 2100 by 2970.
  if (!model.WithinLimits(model.CustomLimits(p.wOptions & 0x01), p.wCustomWidth, p.wCustomLength)) {
    p.wCustomWidth = 2100;
    p.wCustomLength = 2970;
  }
  // Two fields the table leaves open hold indexes and flags that readers trust: the zoom
  // preset and the user-defined paper flag get the values the builder would give them.
  if (p.wExpand < -1 || p.wExpand > 6) p.wExpand = -1;
  if ((p.wUserDefPaper != 0 && p.wUserDefPaper != 1) || !model.IsListed(kPaperUserDefined)) p.wUserDefPaper = 0;
  if (p.wSettingFlags & ~0x0103) {
    p.wSettingFlags = 0;
    std::fill(std::begin(p.szSettingName), std::end(p.szSettingName), WCHAR{0});
  }
  if (p.wPortDirect != 0 && p.wPortDirect != 1) p.wPortDirect = model.Has(kFlagReversePortrait) ? 1 : 0;
  if (p.wFontSubst != 0 && p.wFontSubst != 1) p.wFontSubst = model.Has(kFlagFontSubstitution) ? 1 : 0;
  if (p.wResOption != 0 && p.wResOption != 1) p.wResOption = 0;
  // At 600 dots per inch and above, wResOption is always 0, even when it held a valid 1.
  if (dpi >= 600) p.wResOption = 0;
  if (p.wOverPrint > 3) p.wOverPrint = 0;
  if (OutputBinBit(p.wOutputBin) == 0) p.wOutputBin = 0;
  // Any forbidden detail bit replaces the whole word with 0x8018.
  if (p.wDetailFlags & 0x7704) p.wDetailFlags = 0x8018;
  // A black-finish word with any bit of 0xFEC8 set is replaced by 1 on MKK models and by 0 on
  // others.
  if (p.wBlackFinish & 0xFEC8) p.wBlackFinish = model.Has(kFlagMKK) ? 1 : 0;
  if (p.wBlankPaperSkip != 0 && p.wBlankPaperSkip != 1) p.wBlankPaperSkip = 0;

  // kIntRanges has already limited dwMultiPage to 0..6, the range this table index relies on.
  const NupGeometry& nup = kNupGeometry[p.dwMultiPage];
  p.dwNupPages = nup.pages;
  p.dwNupColumns = nup.columns;
  p.dwNupRows = nup.rows;
  // The tile count follows dwEnlarge after its range repair, so it is 4, 9, -1 or 2.
  p.dwPosterTiles = PosterTilesFor(p.dwEnlarge);

  // Only automatic direction (bit 0) recomputes bit 1. Otherwise bit 1 is kept as the stored
  // choice.
  if (p.dwPosterFlags & 0x1) {
    if (PosterDirectionIsPortrait(dm, model)) {
      p.dwPosterFlags |= 0x2;
    } else {
      p.dwPosterFlags &= ~0x2u;
    }
  }
  // This runs last because it reads wColorMode, wHalftone and wBlackFinish as repaired above, and
  // it may overwrite wBlackMode after the table set it.
  DeriveBlackFinish(p);
}

void DeriveBlackFinish(DEVMODE_PRIVATE& p) {
  // The work is done on a copy, so wBlackFinish itself is never changed here. For example, f =
  // 0x0001 with wColorMode 0 and wHalftone 2 becomes 0x0102. That gives wResVariant 1, wBlackMode
  // 1 and wBlackFinish2 0.
  WORD f = p.wBlackFinish;
  if (p.wColorMode == 0 && p.wHalftone == 2) f |= 0x100;
  if ((f & 0x100) && (f & 0xF) == 1) f = static_cast<WORD>((f & ~0xF) | 2);
  p.wResVariant = (f & 0x100) ? 1 : 0;
  switch (f & 0xF) {
    case 0x1:
      p.wBlackMode = 1;
      p.wBlackFinish2 = 1;
      break;
    case 0x4:
      p.wBlackMode = 0;
      p.wBlackFinish2 = 3;
      break;
    default:
      if (f & 0x2) p.wBlackMode = 1;
      p.wBlackFinish2 = 0;
      break;
  }
  // Bits 0x30 override the choice above: 0x10 gives mode 2, and 0x20 alone gives 0.
  if (f & 0x30) p.wBlackMode = (f & 0x10) ? 2 : 0;
}

namespace {

// A size in 0.1 mm as 300-dpi dots.
int64_t MmToDots(INT tenthsMm) { return static_cast<int64_t>(tenthsMm) * 300 / 254; }

bool IsCustomCode(DWORD code) {
  // These custom codes are 256, 263, 264 and every code from 276 up. PaperDots sizes them from the
  // DEVMODE's own width and length.
  return code == static_cast<DWORD>(kPaperCustom) || code == static_cast<DWORD>(kPaperFreeSize) ||
         code == static_cast<DWORD>(kPaperUserDefined) || code >= static_cast<DWORD>(kFirstUserPaperCode);
}

// Size in 300-dpi dots of a paper code: custom codes from the DEVMODE's own size, listed
// papers from their record, anything else as the default paper.
void PaperDots(const DRIVER_DEVMODE& dm, const ModelFacts& model, DWORD code, int64_t& width, int64_t& length) {
  if (IsCustomCode(code)) {
    width = MmToDots(dm.dmPublic.dmPaperWidth);
    length = MmToDots(dm.dmPublic.dmPaperLength);
    return;
  }
  // A code above 0x7FFF cannot be a SHORT paper code, so it is treated as unlisted and falls back
  // to the default paper.
  const PAPER_RECORD* paper = code <= 0x7FFF ? model.Paper(static_cast<SHORT>(code)) : nullptr;
  if (!paper) paper = model.Paper(model.DefaultPaper());
  if (paper) {
    // Paper records already hold their size in 300-dpi dots. Only the size fallback below needs
    // converting from 0.1 mm.
    width = paper->wWidthDots;
    length = paper->wLengthDots;
  } else {
    width = MmToDots(model.DefaultPaperWidth());
    length = MmToDots(model.DefaultPaperLength());
  }
}

}  // namespace

bool PosterDirectionIsPortrait(const DRIVER_DEVMODE& dm, const ModelFacts& model) {
  const DEVMODE_PRIVATE& p = dm.dmPrivate;
  // When the direction is not automatic, the stored bit 1 is the answer.
  if (!(p.dwPosterFlags & 0x1)) return (p.dwPosterFlags & 0x2) != 0;

  int64_t pageW = 0, pageH = 0;
  // dmPaperSize is read as an unsigned 16-bit code, so negative values become codes of 0x8000 and
  // up.
  PaperDots(dm, model, static_cast<DWORD>(static_cast<WORD>(dm.dmPublic.dmPaperSize)), pageW, pageH);
  // For a landscape page, width and length are swapped so the page is compared as printed.
  if (dm.dmPublic.dmOrientation == DMORIENT_LANDSCAPE) std::swap(pageW, pageH);
  int64_t sheetW = 0, sheetH = 0;
  // When fit-to-page bit 0 is set, the tiles are printed on the fit paper size instead of the
  // page's own paper.
  DWORD sheet = (p.dwFitPageFlags & 0x1) ? p.dwFitPaperSize : static_cast<WORD>(dm.dmPublic.dmPaperSize);
  PaperDots(dm, model, sheet, sheetW, sheetH);
  // A page without area has no scale to compare; keep the tiles upright.
  if (pageW <= 0 || pageH <= 0) return true;

  const int64_t e = p.dwPosterColumns;
  const int64_t f = p.dwPosterRows;
  // The overlap is converted from 0.1 mm to dots, rounded to the nearest. For example, 100 gives
  // (30000 + 127) / 254 = 118.
  const int64_t overlap = (static_cast<int64_t>(p.dwOverlapWidth) * 300 + 127) / 254;
  // Each scale is the percentage the whole tiled sheet area, minus the overlaps, reaches over the
  // page, limited by the tighter axis. For example, with 2 by 2 tiles, equal sheet and page of
  // 2480 by 3508 and no overlap, portrait gives min(200, 200) = 200. Landscape gives min(282, 141)
  // = 141, so portrait is chosen.
  const int64_t portrait =
      std::min((e * sheetW - overlap * (e - 1)) * 100 / pageW, (f * sheetH - overlap * (f - 1)) * 100 / pageH);
  const int64_t landscape =
      std::min((e * sheetH - overlap * (e - 1)) * 100 / pageW, (f * sheetW - overlap * (f - 1)) * 100 / pageH);
  // A tie chooses portrait.
  return !(portrait < landscape);
}

SHORT NupLayout(INT multiPage, DWORD pageOrder, SHORT orientation) {
  // Landscape reads the order from the high half of pageOrder, portrait from the low half. For
  // example, 0x00020001 gives 2 in landscape and 1 in portrait.
  DWORD order = orientation == DMORIENT_LANDSCAPE ? (pageOrder >> 16) & 0xF : pageOrder & 0xF;
  if (multiPage == 1) {
    // For one page per sheet, landscape is always 1. Portrait gives 4 only for orders 4 and 8.
    if (orientation == DMORIENT_LANDSCAPE) return 1;
    return (order == 4 || order == 8) ? 4 : 1;
  }
  if (multiPage >= 2 && multiPage <= 6) {
    // For 2 to 6 pages, order 2 gives 3, 4 gives 5 and 8 gives 6, and any other order gives 2. A
    // multiPage outside 1..6 gives 0.
    switch (order) {
      case 2:
        return 3;
      case 4:
        return 5;
      case 8:
        return 6;
      default:
        return 2;
    }
  }
  return 0;
}

}  // namespace vdcore
