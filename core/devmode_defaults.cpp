// Building the default DEVMODE of a model: the fields the default settings give as they stand
// come from a table, the rules with logic follow in order, and the steps at the end repair what
// a bad data file may have put in.
#include "core/devmode_defaults.h"

#include <cstring>

#include "core/devmode_repair.h"
#include "platform/base/strings.h"

namespace vdcore {
namespace {

// The name is emptied first, so a null source leaves an empty name. lstrcpynW counts the
// terminator, so at most 31 characters are copied.
void CopyName(WCHAR* to, const WCHAR* from) {
  to[0] = 0;
  if (from) lstrcpynW(to, from, static_cast<int>(kModelNameChars));
}

SHORT AsFlag(INT value) { return value != 0 ? 1 : 0; }

// A private field that takes a default-settings field as it stands.
using FieldCopy = void (*)(DEVMODE_PRIVATE&, const MODEL_DEFAULTS&);
// Each instantiation copies one field named by a pair of member pointers. This lets the table
// below hold one plain function per field.
template <auto kTo, auto kFrom>
void Copy(DEVMODE_PRIVATE& p, const MODEL_DEFAULTS& u) {
  p.*kTo = u.*kFrom;
}
// Columns: the private field, the default-settings field it copies.
const FieldCopy kPlainCopies[] = {
    Copy<&DEVMODE_PRIVATE::wCoverPrint, &MODEL_DEFAULTS::wCoverPrint>,
    Copy<&DEVMODE_PRIVATE::wSourceCover, &MODEL_DEFAULTS::wSourceCover>,
    Copy<&DEVMODE_PRIVATE::wDriverSetting_Pinfof, &MODEL_DEFAULTS::wDriverSetting_Pinfof>,
    Copy<&DEVMODE_PRIVATE::wEnvWarningDlg, &MODEL_DEFAULTS::wEnvWarningDlg>,
    Copy<&DEVMODE_PRIVATE::wFreeHdd_General32, &MODEL_DEFAULTS::wFreeHdd_General32>,
    Copy<&DEVMODE_PRIVATE::wFreeMem_General32, &MODEL_DEFAULTS::wFreeMem_General32>,
    Copy<&DEVMODE_PRIVATE::wFreeGdi_General32, &MODEL_DEFAULTS::wFreeGdi_General32>,
    Copy<&DEVMODE_PRIVATE::wFreeHdd_DTP32, &MODEL_DEFAULTS::wFreeHdd_DTP32>,
    Copy<&DEVMODE_PRIVATE::wFreeMem_DTP32, &MODEL_DEFAULTS::wFreeMem_DTP32>,
    Copy<&DEVMODE_PRIVATE::wFreeGdi_DTP32, &MODEL_DEFAULTS::wFreeGdi_DTP32>,
    Copy<&DEVMODE_PRIVATE::wEnableEnv, &MODEL_DEFAULTS::wEnableEnv>,
    Copy<&DEVMODE_PRIVATE::wTonerSave, &MODEL_DEFAULTS::wTonerSave>,
    Copy<&DEVMODE_PRIVATE::wColorFlags, &MODEL_DEFAULTS::wColorFlags>,
    Copy<&DEVMODE_PRIVATE::wExpand, &MODEL_DEFAULTS::wExpand>,
    Copy<&DEVMODE_PRIVATE::wBandArea_Nup, &MODEL_DEFAULTS::wBandArea_Nup>,
    Copy<&DEVMODE_PRIVATE::wBandWidth_Nup, &MODEL_DEFAULTS::wBandWidth_Nup>,
    Copy<&DEVMODE_PRIVATE::wBandWidth_BookLet, &MODEL_DEFAULTS::wBandWidth_BookLet>,
    Copy<&DEVMODE_PRIVATE::dwPageBorder, &MODEL_DEFAULTS::dwPageBorder>,
    Copy<&DEVMODE_PRIVATE::dwMultiPage, &MODEL_DEFAULTS::dwMultiPage>,
    Copy<&DEVMODE_PRIVATE::dwSignature, &MODEL_DEFAULTS::dwSignature>,
    Copy<&DEVMODE_PRIVATE::dwPosterColumns, &MODEL_DEFAULTS::dwCstmX>,
    Copy<&DEVMODE_PRIVATE::dwPosterRows, &MODEL_DEFAULTS::dwCstmY>,
    Copy<&DEVMODE_PRIVATE::dwRegistColor, &MODEL_DEFAULTS::dwRegistColor>,
    Copy<&DEVMODE_PRIVATE::dwOverlapWidth, &MODEL_DEFAULTS::dwOverlapWidth>,
    Copy<&DEVMODE_PRIVATE::dwEnlarge, &MODEL_DEFAULTS::dwEnlarge>,
    Copy<&DEVMODE_PRIVATE::wHbrMode, &MODEL_DEFAULTS::wHbrMode>,
    Copy<&DEVMODE_PRIVATE::wHbrMode2, &MODEL_DEFAULTS::wHbrMode>,
    Copy<&DEVMODE_PRIVATE::wUserDefPaper, &MODEL_DEFAULTS::wUserDefPaper>,
    Copy<&DEVMODE_PRIVATE::wPaperKind, &MODEL_DEFAULTS::wPaperKind>,
    Copy<&DEVMODE_PRIVATE::wPrDensity, &MODEL_DEFAULTS::wPrDensity>,
    Copy<&DEVMODE_PRIVATE::wMPFisManual, &MODEL_DEFAULTS::wMPFisManual>,
    Copy<&DEVMODE_PRIVATE::wHalftone, &MODEL_DEFAULTS::wHalftone>,
    Copy<&DEVMODE_PRIVATE::wColorAdjust, &MODEL_DEFAULTS::wColorAdjust>,
    Copy<&DEVMODE_PRIVATE::wColorAdjustOpt, &MODEL_DEFAULTS::wColorAdjustOpt>,
    Copy<&DEVMODE_PRIVATE::wColorDensity, &MODEL_DEFAULTS::wColorDensity>,
    Copy<&DEVMODE_PRIVATE::wSuperColor, &MODEL_DEFAULTS::wSuperColor>,
    Copy<&DEVMODE_PRIVATE::wIgnoreDCS, &MODEL_DEFAULTS::wIgnoreDCS>,
    Copy<&DEVMODE_PRIVATE::wJobType, &MODEL_DEFAULTS::wJobType>,
    Copy<&DEVMODE_PRIVATE::wOutputBin, &MODEL_DEFAULTS::wOutputBin>,
    Copy<&DEVMODE_PRIVATE::wColorProcessMode, &MODEL_DEFAULTS::wColorProcessMode>,
    Copy<&DEVMODE_PRIVATE::wImageThinOut, &MODEL_DEFAULTS::wImageThinOut>,
    Copy<&DEVMODE_PRIVATE::wBlankPaperSkip, &MODEL_DEFAULTS::wBlankPaper_Skip>,
};

}  // namespace

BOOL BuildDefaultDevmode(DRIVER_DEVMODE* out, const DevmodeModel& model, const WCHAR* printerName,
                         const WCHAR* modelName, const DevmodeRules& rules) {
  if (out == nullptr) return FALSE;
  const ModelFacts facts(model);
  // A model without a default-settings record builds from the reader's built-in values.
  MODEL_DEFAULTS none{};
  // A model without defaults reads from a zero-initialized record.
  const MODEL_DEFAULTS& u = model.defaults ? *model.defaults : none;
  DEVMODEW& d = out->dmPublic;
  DEVMODE_PRIVATE& p = out->dmPrivate;

  // The empty record with its header, its names and the fields the defaults give as they stand.
  std::memset(out, 0, sizeof(*out));
  CopyName(d.dmDeviceName, printerName);
  CopyName(p.szModelName, modelName);
  d.dmSpecVersion = kDevmodeSpecVersion;
  d.dmDriverVersion = kDevmodeDriverVersion;
  d.dmSize = kDevmodePublicSize;
  d.dmDriverExtra = kDevmodePrivateSize;
  // Without data-version words from the model, wDataVersion stays zero.
  if (model.dataVersion) std::memcpy(p.wDataVersion, model.dataVersion, sizeof(p.wDataVersion));
  // The table runs before the rules below because some of them read its results. For example, the
  // band area and width choose between values copied here. wHbrMode feeds both wHbrMode and
  // wHbrMode2.
  for (const FieldCopy copy : kPlainCopies) copy(p, u);

  // Quality and paper.
  d.dmPrintQuality = facts.DefaultQuality();
  d.dmPaperSize = facts.DefaultPaper();

  // Cover sheet.
  p.wCoverPrintThick = static_cast<WORD>(u.wCoverPrintThick);

  // Orientation, source, copies, scale, image options, colour.
  d.dmOrientation = u.wOrientation;
  d.dmDefaultSource = facts.DefaultSource();
  d.dmCopies = u.wCopies;
  d.dmScale = u.wScale;
  p.wDizaling = static_cast<WORD>(u.wDizaling);
  p.wMonoTone1 = 128;
  p.wMonoTone2 = 128;
  p.wImageOption2 = 1;
  // Colour is the default only when bit 0 of wColorFlags is set and the colour default is not 2.
  d.dmColor =
      (u.wColorFlags & 0x1) ? (u.wColorModeDefault == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR) : DMCOLOR_MONOCHROME;
  p.wImageOption3 = 2;

  // Layout mode, duplex and binding margin.
  p.dwFinishingMode = u.dwFinishingMode;
  // Booklet mode 1 falls back to 0 when the model lacks the duplex flag or has no duplex unit.
  if (p.dwFinishingMode == 1 && (!facts.Has(kFlagDuplex) || u.wDuplexUnit == 0)) p.dwFinishingMode = 0;
  if (facts.Has(kFlagDuplex)) {
    d.dmDuplex = u.wDuplex;
    p.wBandArea_BookLet = u.wBandArea_BookLet;
  } else {
    d.dmDuplex = 0;
    p.wBandArea_BookLet = 0;
  }
  const bool booklet = p.dwFinishingMode == 1;
  // The booklet band values count only in booklet mode. In any other mode the N-up values from the
  // table are used.
  p.wBandArea = booklet ? p.wBandArea_BookLet : p.wBandArea_Nup;
  p.wBandWidth = booklet ? p.wBandWidth_BookLet : p.wBandWidth_Nup;

  // N-up, booklet and poster.
  p.dwNupPages = 1;
  p.dwNupColumns = 1;
  p.dwNupRows = 1;
  // Each direction sets one bit in its half. For example, port 2 and landscape 1 give 0x00020004,
  // while a value outside 0..3 leaves its half zero.
  if (u.dwMultiPort >= 0 && u.dwMultiPort <= 3) p.dwPageOrder |= 0x1u << u.dwMultiPort;
  if (u.dwMultiLand >= 0 && u.dwMultiLand <= 3) p.dwPageOrder |= 0x10000u << u.dwMultiLand;
  p.dwBookletFlags = (u.dwRightToLeft ? 0x02u : 0u) | (u.dw2Up ? 0x20u : 0u);
  // dwEnlarge 1 gives 4 tiles and 2 gives 9; any other value gives 2.
  p.dwPosterTiles = u.dwEnlarge == 1 ? 4 : u.dwEnlarge == 2 ? 9 : 2;
  p.dwPosterFlags = (u.dwRegistMarks ? 0x4u : 0u) | (u.dwOverlap ? 0x8u : 0u) | (u.dwDirectionPort ? 0x2u : 0u) |
                    (u.dwDirectionAuto ? 0x1u : 0u);

  // Fit-to-page, patterns, media, trays.
  p.dwFitPaperSize = static_cast<DWORD>(static_cast<WORD>(facts.DefaultPaper()));
  p.dwFitPageFlags = u.dwFitPage != 0 ? 1 : 0;
  p.wReserved6 = 1;
  p.wImageOption4 = 1;
  // Only the media code's low nibble is kept, and it is put in both nibbles. For example, code
  // 0x25 gives 0x55.
  const WORD media = static_cast<WORD>(facts.DefaultMediaCode()) & 0xF;
  p.wMediaType = static_cast<WORD>(media | media << 4);
  p.wAutoTray = AsFlag(u.wAutoTray);
  p.wTrayOption = static_cast<WORD>(u.wSouceOption);
  p.wImageOption5 = 1;
  p.szSettingName[0] = 0;

  // Directions, paper checks, print mode, colour default, fonts, memory.
  p.wLandDirect = u.wLandDirect == 0 ? 1 : 0;
  // The long-edge bit 0x2 is set only on a model with the A3 flag.
  p.wPaperFlags = static_cast<WORD>(((facts.Has(kFlagA3Printer) && u.wLongEdge) ? 0x2 : 0) | (u.wSizeCheck ? 0x1 : 0) |
                                    (u.wIntraySize ? 0x4 : 0));
  p.wReserved8 = 1;
  p.wPrintMode = facts.Has(kFlagResidentFont) ? u.wPrintMode : 1;
  // wPrintMode 1 gives 1; any other value gives 2.
  p.wPrintMode2 = p.wPrintMode == 1 ? 1 : 2;
  // A monochrome model forces the colour default to 2. That makes wColorPrint 0, and wColorMode 0
  // below.
  const SHORT colorModeDefault = facts.Has(kFlagMonochrome) ? 2 : u.wColorModeDefault;
  p.wColorPrint = colorModeDefault == 2 ? 0 : 1;
  d.dmTTOption = u.wOUTorBIT ? DMTT_DOWNLOAD : DMTT_DOWNLOAD_OUTLINE;
  p.wFontSubst = facts.Has(kFlagFontSubstitution) ? 1 : 0;
  const INT dpi = facts.Resolution(d.dmPrintQuality);
  // For example, 600 dpi with a resident font gives 3316 - 320 = 2996, and 300 dpi without one
  // gives 3316 - 160 + 180 = 3336. Any resolution other than 300 or 600 subtracts 480.
  p.dwMemoryValue = 3316 - (dpi == 300 ? 160 : dpi == 600 ? 320 : 480) + (facts.Has(kFlagResidentFont) ? 0 : 180);

  // Colour and black finish.
  p.wColorOption2 = 1;
  // A black finish of 2 gives mode 0 and finish 3. A value of 1 gives mode 1 and finish 0, and any
  // other value gives 1 and 1.
  if (u.wBlackFinish == 2) {
    p.wBlackMode = 0;
    p.wBlackFinish2 = 3;
  } else {
    p.wBlackMode = 1;
    p.wBlackFinish2 = u.wBlackFinish != 1 ? 1 : 0;
  }
  p.wColorOption6 = 1;
  p.wColorMode = colorModeDefault == 0 ? 3 : 0;
  if (facts.Has(kFlagMKK)) {
    // On MKK models the finish is 4 for 2, 2 for 1 and 1 for anything else.
    p.wBlackFinish = u.wBlackFinish == 2 ? 4 : u.wBlackFinish == 1 ? 2 : 1;
  } else {
    p.wBlackFinish = 0;
  }
  p.wPortDirect = AsFlag(u.wPortDirect);
  // This runs once the black-finish and port-direction fields have their values. The multicolour
  // and matte bits are added after it returns.
  DeriveBlackFinish(p);

  // Installed options, job options, detail flags, public field bits.
  p.wOptions = static_cast<WORD>((u.wHdd ? 0x02 : 0) | (u.wJobSpool ? 0x20 : 0) | (u.wFinisher ? 0x01 : 0) |
                                 (u.wDuplexUnit ? 0x08 : 0));
  // dwJobTypeOption is 3 when the default's option is set and 2 otherwise.
  p.dwJobTypeOption = u.dwJobTypeOption ? 3 : 2;
  p.wDetailFlags =
      static_cast<WORD>((u.wDriverExpand ? 0x0001 : 0) | (u.wTIFF ? 0x0080 : 0) | (u.wAdjLine ? 0x0008 : 0));
  if (u.wRop_MultiColor) p.wBlackFinish |= 0x100;
  if (facts.Has(kFlagMKK) && u.wAlMatte) p.wBlackFinish |= 0x20;
  if (u.wSpoolEMF) p.wDetailFlags |= 0x8000;
  p.wMaxValue = 2;
  p.wOverPrint = static_cast<WORD>(u.wOverPrint);
  if (u.wAP_Collate) p.wDetailFlags |= 0x0010;
  if (u.wMaintenanceCycle) p.wDetailFlags |= 0x0020;
  d.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR;
  d.dmFields |= DM_COLLATE;
  p.wCollate = u.wCollate == 1 ? 1 : 0;
  // The public collate field mirrors the private one, so both are always 0 or 1.
  d.dmCollate = p.wCollate;
  if (p.wOptions & 0x08) d.dmFields |= DM_DUPLEX;

  // Repairs of the public settings and the paper size.
  if (d.dmOrientation != DMORIENT_PORTRAIT && d.dmOrientation != DMORIENT_LANDSCAPE) {
    d.dmOrientation = DMORIENT_PORTRAIT;
  }
  // An out-of-range quality is reset to the model's default.
  if (d.dmPrintQuality < -4 || d.dmPrintQuality > -1) d.dmPrintQuality = facts.DefaultQuality();
  if (!facts.IsListed(d.dmPaperSize)) d.dmPaperSize = facts.DefaultPaper();
  // Custom sizes are still 0 from the zeroing. When the limits for the finisher setting reject
  // them, both the custom and fit-to-page sizes take the default paper's dimensions.
  const LIMIT_RECORD* limits = facts.CustomLimits(p.wOptions & 0x01);
  if (!facts.WithinLimits(limits, p.wCustomWidth, p.wCustomLength)) {
    p.wCustomWidth = facts.DefaultPaperWidth();
    p.wCustomLength = facts.DefaultPaperLength();
    p.wFitPaperWidth = p.wCustomWidth;
    p.wFitPaperLength = p.wCustomLength;
  }
  UserPaper userPaper;
  // Custom, free and user-defined codes take the custom dimensions and mark width and length as
  // set.
  if (d.dmPaperSize == kPaperCustom || d.dmPaperSize == kPaperFreeSize || d.dmPaperSize == kPaperUserDefined) {
    d.dmPaperWidth = p.wCustomWidth;
    d.dmPaperLength = p.wCustomLength;
    d.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else if (d.dmPaperSize >= kFirstUserPaperCode && rules.userPapers &&
             rules.userPapers(rules.userPaperContext, d.dmPaperSize, &userPaper)) {
    // A code from kFirstUserPaperCode up is looked up through the caller's callback. It is used
    // only when a callback is given and it reports success.
    d.dmPaperWidth = userPaper.width;
    d.dmPaperLength = userPaper.length;
    d.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else {
    // Any other paper takes the model's table dimensions, and the width and length flags stay
    // clear.
    d.dmPaperWidth = facts.PaperWidth(d.dmPaperSize);
    d.dmPaperLength = facts.PaperLength(d.dmPaperSize);
  }
  // The default source is kept when either the source list or the paper-type list has it.
  if (!facts.InSourceList(d.dmDefaultSource) && !facts.InPaperTypeList(d.dmDefaultSource)) {
    d.dmDefaultSource = facts.DefaultSource();
  }
  if (d.dmCopies < 1 || d.dmCopies > 999) d.dmCopies = 1;

  // Private fields a bad data file may have put out of range.
  RepairPrivateFields(*out, facts, 0, RepairSet::kCreation);
  if (p.wImageOption2 < 0 || p.wImageOption2 > 5) p.wImageOption2 = 1;
  if (p.wExpand < -1 || p.wExpand > 6) p.wExpand = -1;
  // -1 keeps the default scale. Values 0..5 take the zoom table's percentage, and 6 keeps the
  // scale already set. A result outside 25..400 resets the scale to the default and wExpand to 0.
  if (p.wExpand == -1) {
    d.dmScale = u.wScale;
  } else {
    if (p.wExpand <= 5) d.dmScale = kZoomPercent[p.wExpand];
    if (d.dmScale < 25 || d.dmScale > 400) {
      d.dmScale = u.wScale;
      p.wExpand = 0;
    }
    d.dmFields |= DM_SCALE;
  }
  // wScaleField has the last word on DM_SCALE, whatever the zoom step above set.
  if (u.wScaleField) {
    d.dmFields |= DM_SCALE;
  } else {
    d.dmFields &= ~static_cast<DWORD>(DM_SCALE);
  }
  // Both mode fields are reset together, keeping wHbrMode2 equal to wHbrMode.
  if (p.wHbrMode < 0 || p.wHbrMode > 4) {
    p.wHbrMode = 1;
    p.wHbrMode2 = 1;
  }
  // A density of 0 or outside ±5 takes the model default.
  if (p.wPrDensity == 0 || p.wPrDensity < -5 || p.wPrDensity > 5) p.wPrDensity = u.wPrDensity;
  return TRUE;
}

}  // namespace vdcore
