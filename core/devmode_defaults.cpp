// Building the default DEVMODE of a model, step by step in the fixed order of the rule set;
// the steps at the end repair what a bad data file may have put in.
#include "core/devmode_defaults.h"

#include <cstring>

#include "core/devmode_repair.h"
#include "platform/base/strings.h"

namespace vdcore {
namespace {

void CopyName(WCHAR* to, const WCHAR* from) {
  to[0] = 0;
  if (from) lstrcpynW(to, from, static_cast<int>(kModelNameChars));
}

SHORT AsFlag(INT value) { return value != 0 ? 1 : 0; }

}  // namespace

BOOL BuildDefaultDevmode(DRIVER_DEVMODE* out, const DevmodeModel& model, const WCHAR* printerName,
                         const WCHAR* modelName, const DevmodeRules& rules) {
  if (out == nullptr) return FALSE;
  const ModelFacts facts(model);
  // A model without a default-settings record builds from the reader's built-in values.
  MODEL_DEFAULTS none{};
  const MODEL_DEFAULTS& u = model.defaults ? *model.defaults : none;
  DEVMODEW& d = out->dmPublic;
  DEVMODE_PRIVATE& p = out->dmPrivate;

  // 1-2: the empty record with its header and names.
  std::memset(out, 0, sizeof(*out));
  CopyName(d.dmDeviceName, printerName);
  CopyName(p.szModelName, modelName);
  d.dmSpecVersion = kDevmodeSpecVersion;
  d.dmDriverVersion = kDevmodeDriverVersion;
  d.dmSize = kDevmodePublicSize;
  d.dmDriverExtra = kDevmodePrivateSize;
  if (model.dataVersion) std::memcpy(p.wDataVersion, model.dataVersion, sizeof(p.wDataVersion));

  // 3: quality and paper.
  d.dmPrintQuality = facts.DefaultQuality();
  d.dmPaperSize = facts.DefaultPaper();
  p.wCustomWidth = 0;
  p.wCustomLength = 0;

  // 4: cover sheet and PC-environment check.
  p.wCoverPrint = u.wCoverPrint;
  p.wSourceCover = u.wSourceCover;
  p.wCoverPrintThick = static_cast<WORD>(u.wCoverPrintThick);
  p.wDriverSetting_Pinfof = u.wDriverSetting_Pinfof;
  p.wEnvWarningDlg = u.wEnvWarningDlg;
  p.wFreeHdd_General32 = u.wFreeHdd_General32;
  p.wFreeMem_General32 = u.wFreeMem_General32;
  p.wFreeGdi_General32 = u.wFreeGdi_General32;
  p.wFreeHdd_DTP32 = u.wFreeHdd_DTP32;
  p.wFreeMem_DTP32 = u.wFreeMem_DTP32;
  p.wFreeGdi_DTP32 = u.wFreeGdi_DTP32;
  p.wEnableEnv = u.wEnableEnv;
  p.wCoverExtra1 = 0;
  p.wCoverExtra2 = 0;
  p.wMPFisManual = 0;
  p.wDriverSettingIndex = 0;
  p.wReserved11 = 0;

  // 5-8: orientation, source, copies, scale, image options, colour.
  p.wTonerSave = u.wTonerSave;
  d.dmOrientation = u.wOrientation;
  d.dmDefaultSource = facts.DefaultSource();
  d.dmCopies = u.wCopies;
  d.dmScale = u.wScale;
  p.wDizaling = static_cast<WORD>(u.wDizaling);
  p.wImageOption1 = 0;
  p.wReserved5 = 0;
  p.wMonoTone1 = 128;
  p.wMonoTone2 = 128;
  p.wImageOption2 = 1;
  p.wColorFlags = u.wColorFlags;
  d.dmColor =
      (u.wColorFlags & 0x1) ? (u.wColorModeDefault == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR) : DMCOLOR_MONOCHROME;
  p.wImageOption3 = 2;
  p.wReserved9 = 0;
  p.wExpand = u.wExpand;

  // 9-11: layout mode, duplex and binding margin.
  p.dwFinishingMode = u.dwFinishingMode;
  if (p.dwFinishingMode == 1 && (!facts.Has(kFlagDuplex) || u.wDuplexUnit == 0)) p.dwFinishingMode = 0;
  if (facts.Has(kFlagDuplex)) {
    d.dmDuplex = u.wDuplex;
    p.wBandArea_BookLet = u.wBandArea_BookLet;
  } else {
    d.dmDuplex = 0;
    p.wBandArea_BookLet = 0;
  }
  p.wReserved10 = 0;
  p.wBandArea_Nup = u.wBandArea_Nup;
  p.wBandWidth_Nup = u.wBandWidth_Nup;
  p.wBandWidth_BookLet = u.wBandWidth_BookLet;
  const bool booklet = p.dwFinishingMode == 1;
  p.wBandArea = booklet ? p.wBandArea_BookLet : p.wBandArea_Nup;
  p.wBandWidth = booklet ? p.wBandWidth_BookLet : p.wBandWidth_Nup;

  // 12-14: N-up, booklet and poster.
  p.dwNupPages = 1;
  p.dwNupColumns = 1;
  p.dwNupRows = 1;
  p.dwPageOrder = 0;
  if (u.dwMultiPort >= 0 && u.dwMultiPort <= 3) p.dwPageOrder |= 0x1u << u.dwMultiPort;
  if (u.dwMultiLand >= 0 && u.dwMultiLand <= 3) p.dwPageOrder |= 0x10000u << u.dwMultiLand;
  p.dwPageBorder = u.dwPageBorder;
  p.dwMultiPage = u.dwMultiPage;
  p.dwSignature = u.dwSignature;
  p.dwReserved1 = 0;
  p.dwBookletFlags = (u.dwRightToLeft ? 0x02u : 0u) | (u.dw2Up ? 0x20u : 0u);
  p.dwReserved2 = 0;
  p.dwReserved3 = 0;
  p.dwPosterTiles = u.dwEnlarge == 1 ? 4 : u.dwEnlarge == 2 ? 9 : 2;
  p.dwPosterColumns = u.dwCstmX;
  p.dwPosterRows = u.dwCstmY;
  p.dwPosterFlags = (u.dwRegistMarks ? 0x4u : 0u) | (u.dwOverlap ? 0x8u : 0u) | (u.dwDirectionPort ? 0x2u : 0u) |
                    (u.dwDirectionAuto ? 0x1u : 0u);
  p.dwRegistColor = u.dwRegistColor;
  p.dwOverlapWidth = u.dwOverlapWidth;
  p.dwEnlarge = u.dwEnlarge;
  p.dwReserved4 = 0;

  // 15-18: fit-to-page, patterns, density, media, trays.
  p.dwFitPaperSize = static_cast<DWORD>(static_cast<WORD>(facts.DefaultPaper()));
  p.dwLayoutFlag = 0;
  p.dwFitPageFlags = u.dwFitPage != 0 ? 1 : 0;
  p.wHbrMode = u.wHbrMode;
  p.wHbrMode2 = u.wHbrMode;
  p.wReserved6 = 1;
  p.wUserDefPaper = u.wUserDefPaper;
  p.wResOption = 0;
  p.wImageOption4 = 1;
  p.wPaperKind = u.wPaperKind;
  p.wPrDensity = u.wPrDensity;
  const WORD media = static_cast<WORD>(facts.DefaultMediaCode()) & 0xF;
  p.wMediaType = static_cast<WORD>(media | media << 4);
  p.wLayoutOption = 0;
  p.wWatermarkOption = 0;
  p.wMiscOption1 = 0;
  p.wMiscOption2 = 0;
  p.wAutoTray = AsFlag(u.wAutoTray);
  p.wTrayOption = static_cast<WORD>(u.wSouceOption);
  p.wImageOption5 = 1;
  p.wSettingFlags = 0;
  p.szSettingName[0] = 0;

  // 19-23: directions, paper checks, print mode, colour default, fonts, memory.
  p.wLandDirect = u.wLandDirect == 0 ? 1 : 0;
  p.wPaperFlags = static_cast<WORD>(((facts.Has(kFlagA3Printer) && u.wLongEdge) ? 0x2 : 0) | (u.wSizeCheck ? 0x1 : 0) |
                                    (u.wIntraySize ? 0x4 : 0));
  p.wMPFisManual = u.wMPFisManual;
  p.wReserved8 = 1;
  p.wPrintMode = facts.Has(kFlagResidentFont) ? u.wPrintMode : 1;
  p.wPrintMode2 = p.wPrintMode == 1 ? 1 : 2;
  const SHORT colorModeDefault = facts.Has(kFlagMonochrome) ? 2 : u.wColorModeDefault;
  p.wColorPrint = colorModeDefault == 2 ? 0 : 1;
  d.dmTTOption = u.wOUTorBIT ? DMTT_DOWNLOAD : DMTT_DOWNLOAD_OUTLINE;
  p.wFontSubst = facts.Has(kFlagFontSubstitution) ? 1 : 0;
  const INT dpi = facts.Resolution(d.dmPrintQuality);
  p.dwMemoryValue = 3316 - (dpi == 300 ? 160 : dpi == 600 ? 320 : 480) + (facts.Has(kFlagResidentFont) ? 0 : 180);

  // 24-29: colour and black finish.
  p.wHalftone = u.wHalftone;
  p.wColorOption2 = 1;
  p.wColorManual = 0;
  p.wColorTone1 = 0;
  p.wColorTone2 = 0;
  p.wColorAdjust = u.wColorAdjust;
  p.wColorAdjustOpt = u.wColorAdjustOpt;
  p.wColorOption3 = 0;
  p.wColorLevel = 0;
  if (u.wBlackFinish == 2) {
    p.wBlackMode = 0;
    p.wBlackFinish2 = 3;
  } else {
    p.wBlackMode = 1;
    p.wBlackFinish2 = u.wBlackFinish != 1 ? 1 : 0;
  }
  p.wColorOption1 = 0;
  p.wColorOption6 = 1;
  p.wColorDensity = u.wColorDensity;
  p.wSuperColor = u.wSuperColor;
  p.wIgnoreDCS = u.wIgnoreDCS;
  p.wColorOption4 = 0;
  p.wColorOption5 = 0;
  p.wJobType = u.wJobType;
  p.wOutputBin = u.wOutputBin;
  p.dwFinishing = 0;
  p.wColorMode = colorModeDefault == 0 ? 3 : 0;
  p.wColorProcessMode = u.wColorProcessMode;
  p.wImageThinOut = u.wImageThinOut;
  if (facts.Has(kFlagMKK)) {
    p.wBlackFinish = u.wBlackFinish == 2 ? 4 : u.wBlackFinish == 1 ? 2 : 1;
  } else {
    p.wBlackFinish = 0;
  }
  p.wPortDirect = AsFlag(u.wPortDirect);
  DeriveBlackFinish(p);

  // 30-33: installed options, job options, detail flags, public field bits.
  p.wOptions = static_cast<WORD>((u.wHdd ? 0x02 : 0) | (u.wJobSpool ? 0x20 : 0) | (u.wFinisher ? 0x01 : 0) |
                                 (u.wDuplexUnit ? 0x08 : 0));
  p.dwJobTypeOption = u.dwJobTypeOption ? 3 : 2;
  p.wBlankPaperSkip = u.wBlankPaper_Skip;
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
  d.dmCollate = p.wCollate;
  if (p.wOptions & 0x08) d.dmFields |= DM_DUPLEX;

  // 34-37: repairs of the public settings and the paper size.
  if (d.dmOrientation != DMORIENT_PORTRAIT && d.dmOrientation != DMORIENT_LANDSCAPE) {
    d.dmOrientation = DMORIENT_PORTRAIT;
  }
  if (d.dmPrintQuality < -4 || d.dmPrintQuality > -1) d.dmPrintQuality = facts.DefaultQuality();
  if (!facts.IsListed(d.dmPaperSize)) d.dmPaperSize = facts.DefaultPaper();
  const LIMIT_RECORD* limits = facts.CustomLimits(p.wOptions & 0x01);
  if (!facts.WithinLimits(limits, p.wCustomWidth, p.wCustomLength)) {
    p.wCustomWidth = facts.DefaultPaperWidth();
    p.wCustomLength = facts.DefaultPaperLength();
    p.wFitPaperWidth = p.wCustomWidth;
    p.wFitPaperLength = p.wCustomLength;
  }
  UserPaper userPaper;
  if (d.dmPaperSize == kPaperCustom || d.dmPaperSize == kPaperFreeSize || d.dmPaperSize == kPaperUserDefined) {
    d.dmPaperWidth = p.wCustomWidth;
    d.dmPaperLength = p.wCustomLength;
    d.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else if (d.dmPaperSize >= kFirstUserPaperCode && rules.userPapers &&
             rules.userPapers(rules.userPaperContext, d.dmPaperSize, &userPaper)) {
    d.dmPaperWidth = userPaper.width;
    d.dmPaperLength = userPaper.length;
    d.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else {
    d.dmPaperWidth = facts.PaperWidth(d.dmPaperSize);
    d.dmPaperLength = facts.PaperLength(d.dmPaperSize);
  }
  if (!facts.InSourceList(d.dmDefaultSource) && !facts.InPaperTypeList(d.dmDefaultSource)) {
    d.dmDefaultSource = facts.DefaultSource();
  }
  if (d.dmCopies < 1 || d.dmCopies > 999) d.dmCopies = 1;

  // 38-40: private fields a bad data file may have put out of range.
  RepairPrivateFields(*out, facts, 0, RepairSet::kCreation);
  if (p.wImageOption2 < 0 || p.wImageOption2 > 5) p.wImageOption2 = 1;
  if (p.wExpand < -1 || p.wExpand > 6) p.wExpand = -1;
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
  if (u.wScaleField) {
    d.dmFields |= DM_SCALE;
  } else {
    d.dmFields &= ~static_cast<DWORD>(DM_SCALE);
  }
  if (p.wHbrMode < 0 || p.wHbrMode > 4) {
    p.wHbrMode = 1;
    p.wHbrMode2 = 1;
  }
  if (p.wPrDensity == 0 || p.wPrDensity < -5 || p.wPrDensity > 5) p.wPrDensity = u.wPrDensity;
  return TRUE;
}

}  // namespace vdcore
