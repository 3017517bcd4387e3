// Filling a model record from the data files, and the save step from a DEVMODE into the
// record's active pair.
#include "core/model_record.h"

#include <cstring>
#include <string_view>

#include "core/datafile_profile.h"

namespace vdcore {
namespace {

// 0 or 1: whether `bit` is set in `value`.
template <typename T>
SHORT BitAsShort(T value, DWORD bit) {
  return (static_cast<DWORD>(value) & bit) ? 1 : 0;
}
template <typename T>
INT BitAsInt(T value, DWORD bit) {
  return (static_cast<DWORD>(value) & bit) ? 1 : 0;
}

// Position of a single page-order bit among the four of its nibble (0x1, 0x2, 0x4, 0x8 -> 0..3),
// or -1 for any other nibble.
INT PageOrderPosition(DWORD nibble) {
  switch (nibble) {
    case 0x1:
      return 0;
    case 0x2:
      return 1;
    case 0x4:
      return 2;
    case 0x8:
      return 3;
    default:
      return -1;
  }
}

// Position of the paper with `code` in the list in use, or -1.
INT PaperPosition(const MODEL_DESCRIPTION& model, const GLOBAL_PAPER_TABLE& papers, SHORT code) {
  const INT count = model.wPaperCount < 0 ? 0 : model.wPaperCount;
  for (INT i = 0; i < count && i < static_cast<INT>(kPaperListCapacity); ++i) {
    INT index = model.PaperList[i];
    if (index >= 0 && static_cast<size_t>(index) < papers.count && papers.Papers[index].wPaperCode == code) return i;
  }
  return -1;
}

// Position of `code` in one of the short lists (sources or paper types, stored as codes).
INT CodePosition(const INT* list, SHORT count, INT code) {
  for (INT i = 0; i < count && i < static_cast<INT>(kShortListCapacity); ++i) {
    if (list[i] == code) return i;
  }
  return -1;
}

// Position of the media code in the media list (stored as media-table indexes).
INT MediaPosition(const MODEL_DESCRIPTION& model, INT mediaCode) {
  for (INT i = 0; i < model.wMediaTypeCount && i < static_cast<INT>(kShortListCapacity); ++i) {
    INT index = model.MediaTypeList[i];
    if (index >= 0 && static_cast<size_t>(index) < kMediaCount && kMedia[index].code == mediaCode) return i;
  }
  return -1;
}

void SaveDefaultPositions(MODEL_DESCRIPTION& active, const GLOBAL_PAPER_TABLE& papers, const DRIVER_DEVMODE& dm) {
  const DEVMODEW& pub = dm.dmPublic;
  const DEVMODE_PRIVATE& priv = dm.dmPrivate;

  INT paper = PaperPosition(active, papers, pub.dmPaperSize);
  active.iPaperOrder = paper >= 0 ? paper : pub.dmPaperSize;

  if (pub.dmDefaultSource >= 512) {
    INT type = CodePosition(active.PaperTypeList, active.wPaperTypeCount, pub.dmDefaultSource);
    if (type >= 0) {
      active.iSourceOrder = -1;
      active.iPaperTypeOrder = type;
    }
  } else {
    INT source = CodePosition(active.SourceList, active.wSourceCount, pub.dmDefaultSource);
    if (source >= 0) active.iSourceOrder = source;
  }

  INT media = MediaPosition(active, priv.wMediaType & 0xF);
  if (media >= 0) active.iMediaTypeOrder = media;

  if (priv.wFontSubst == 1) {
    active.PrinterInfoFlags |= kFlagFontSubstitution;
  } else {
    active.PrinterInfoFlags &= ~static_cast<DWORD>(kFlagFontSubstitution);
  }
}

void SaveDefaultSettings(MODEL_DEFAULTS& d, const DRIVER_DEVMODE& dm) {
  const DEVMODEW& pub = dm.dmPublic;
  const DEVMODE_PRIVATE& priv = dm.dmPrivate;

  d.dwFitPage = static_cast<INT>(priv.dwFitPageFlags);
  d.dwFitPaperSize = static_cast<INT>(priv.dwFitPaperSize);
  d.wFitPaperWidth = priv.wCustomWidth;
  d.wFitPaperLength = priv.wCustomLength;
  d.wCoverPrint = priv.wCoverPrint;
  d.wSourceCover = priv.wSourceCover;
  d.wCoverPrintThick = static_cast<SHORT>(priv.wCoverPrintThick);
  d.wDriverSetting_Pinfof = priv.wDriverSetting_Pinfof;
  d.wOrientation = pub.dmOrientation;
  d.wPortDirect = priv.wPortDirect;
  d.wLandDirect = priv.wLandDirect == 0 ? 1 : 0;
  d.wLongEdge = BitAsShort(priv.wPaperFlags, 0x2);
  d.wCopies = pub.dmCopies;
  d.wJobType = priv.wJobType;
  d.wCollate = priv.wCollate;
  d.dwJobTypeOption = BitAsInt(priv.dwJobTypeOption, 0x1);
  d.wAutoTray = priv.wAutoTray;
  d.wSizeCheck = BitAsShort(priv.wPaperFlags, 0x1);
  d.wCoverExtra1 = priv.wCoverExtra1;
  d.wCoverExtra2 = priv.wCoverExtra2;
  d.dwFinishingMode = priv.dwFinishingMode;
  d.dwMultiPage = priv.dwMultiPage;
  d.dwPageBorder = priv.dwPageBorder;
  // A page order that is not one of the four single bits of its orientation has no stored
  // form: the model's own default stays.
  INT portrait = PageOrderPosition(priv.dwPageOrder & 0xF);
  if (portrait >= 0) d.dwMultiPort = portrait;
  INT landscape = PageOrderPosition((priv.dwPageOrder >> 16) & 0xF);
  if (landscape >= 0) d.dwMultiLand = landscape;
  d.dwSignature = priv.dwSignature;
  d.dw2Up = BitAsInt(priv.dwBookletFlags, 0x20);
  d.dwRightToLeft = BitAsInt(priv.dwBookletFlags, 0x02);
  d.dwEnlarge = priv.dwEnlarge;
  d.dwRegistMarks = BitAsInt(priv.dwPosterFlags, 0x4);
  d.dwRegistColor = priv.dwRegistColor;
  d.dwOverlap = BitAsInt(priv.dwPosterFlags, 0x8);
  d.dwOverlapWidth = priv.dwOverlapWidth;
  d.dwCstmX = priv.dwPosterColumns;
  d.dwCstmY = priv.dwPosterRows;
  d.dwDirectionPort = BitAsInt(priv.dwPosterFlags, 0x2);
  d.dwDirectionAuto = BitAsInt(priv.dwPosterFlags, 0x1);
  d.wScale = pub.dmScale;
  d.wBandArea_Nup = priv.wBandArea_Nup;
  d.wBandArea_BookLet = priv.wBandArea_BookLet;
  d.wBandWidth_Nup = priv.wBandWidth_Nup;
  d.wBandWidth_BookLet = priv.wBandWidth_BookLet;
  d.wOutputBin = priv.wOutputBin;
  d.dwFinishing = priv.dwFinishing;
  d.wColorProcessMode = priv.wColorProcessMode;
  d.wDuplex = pub.dmDuplex;
  if (priv.wColorMode == 0) {
    d.wColorModeDefault = priv.wColorPrint == 0 ? 2 : (priv.wColorPrint == 1 ? 1 : 0);
  } else {
    d.wColorModeDefault = 0;
  }
  d.wHalftone = priv.wHalftone;
  d.wColorAdjust = priv.wColorAdjust;
  d.wColorAdjustOpt = priv.wColorAdjustOpt;
  d.wOverPrint = static_cast<SHORT>(priv.wOverPrint);
  if (priv.wBlackMode == 0 && priv.wBlackFinish2 == 3) {
    d.wBlackFinish = 2;
  } else if (priv.wBlackMode == 1 && priv.wBlackFinish2 == 0) {
    d.wBlackFinish = 1;
  } else if (priv.wBlackMode == 1 && priv.wBlackFinish2 == 1) {
    d.wBlackFinish = 0;
  }
  d.wColorFlags = priv.wColorFlags;
  d.wPrintQuality = pub.dmPrintQuality;
  d.wImageThinOut = priv.wImageThinOut;
  d.wDriverExpand = BitAsShort(priv.wDetailFlags, 0x0001);
  d.wRop_MultiColor = BitAsShort(priv.wBlackFinish, 0x100);
  d.wAlMatte = BitAsShort(priv.wBlackFinish, 0x20);
  d.wSpoolEMF = BitAsShort(priv.wDetailFlags, 0x8000);
  d.wTIFF = BitAsShort(priv.wDetailFlags, 0x0080);
  d.wAdjLine = BitAsShort(priv.wDetailFlags, 0x0008);
  d.wAP_Collate = BitAsShort(priv.wDetailFlags, 0x0010);
  d.wOUTorBIT = pub.dmTTOption == 2 ? 1 : 0;
  d.wSettingFlags = static_cast<SHORT>(priv.wSettingFlags);
  std::memcpy(d.szSettingName, priv.szSettingName, sizeof(d.szSettingName));
  d.szSettingName[std::size(d.szSettingName) - 1] = 0;
  d.wDocContents = static_cast<SHORT>(priv.wReserved11);
  d.wEnvWarningDlg = priv.wEnvWarningDlg;
  d.wEnableEnv = priv.wEnableEnv;
  d.dwOverlayMode = priv.wOverlayMode;
  d.wTonerSave = priv.wTonerSave;
  d.wColorTone1 = priv.wColorTone1;
  d.wColorTone2 = priv.wColorTone2;
  d.wMonoTone1 = priv.wMonoTone1;
  d.wMonoTone2 = priv.wMonoTone2;
  d.wMPFisManual = priv.wMPFisManual;
  d.wMaintenanceCycle = BitAsShort(priv.wDetailFlags, 0x0020);
  d.wDizaling = static_cast<SHORT>(priv.wDizaling);
  d.wPrintMode = priv.wPrintMode;
  d.wExpand = priv.wExpand;
  d.wHbrMode = priv.wHbrMode2;
  d.wPaperKind = priv.wPaperKind;
  d.wUserDefPaper = priv.wUserDefPaper;
  d.wPrDensity = priv.wPrDensity;
  d.wIntraySize = BitAsShort(priv.wPaperFlags, 0x4);
  d.wScaleField = BitAsShort(pub.dmFields, DM_SCALE);
  d.wColorDensity = priv.wColorDensity;
  d.wSuperColor = priv.wSuperColor;
  d.wBlankPaper_Skip = priv.wBlankPaperSkip;
}

}  // namespace

void ReadModelRecord(const WCHAR* modelName, const WCHAR* defaultFile, const WCHAR* customFile,
                     const DataVersionStamp& stamp, const GLOBAL_PAPER_TABLE& papers,
                     const ModelReadEnvironment& environment, MODEL_RECORD* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof(*out));
  for (size_t i = 0; i < 4; ++i) out->wDataVersion[i] = stamp.version[i];

  ReadModelDescription(modelName, defaultFile, customFile, environment, &out->Description);
  ReadModelDefaults(out->Description, papers, modelName, defaultFile, &out->Defaults, false);
  ReadModelDefaults(out->Description, papers, modelName, customFile, &out->Defaults, true);
  ReadSubstitutionTable(defaultFile, customFile, out->SubstTable, kSubstitutionCapacity);
  out->wSubstCapacity = static_cast<SHORT>(kSubstitutionCapacity);
  ReadCustomSizeLimits(defaultFile, customFile, out->Limits);
  ReadPaperCapabilities(defaultFile, customFile, papers.count, out->PaperCapabilities, kPaperTableCapacity);
  out->wMediaCount =
      static_cast<SHORT>(ReadMediaRecords(defaultFile, customFile, out->MediaRecords, kMediaRecordCapacity));

  out->ActiveDescription = out->Description;
  out->ActiveDefaults = out->Defaults;
  out->dwLoaded = 1;
}

bool BuildModelRecord(const WCHAR* modelName, const GLOBAL_PAPER_TABLE& papers, MODEL_RECORD* out) {
  if (modelName == nullptr || out == nullptr) return false;
  if (std::u16string_view(modelName).size() > kModelRecordNameChars) return false;
  ModelDataFiles files = FindModelDataFiles(modelName);
  ReadModelRecord(modelName, files.defaultFile.empty() ? nullptr : files.defaultFile.c_str(),
                  files.customFile.empty() ? nullptr : files.customFile.c_str(), ReadDataVersionStamp(modelName),
                  papers, CurrentModelReadEnvironment(), out);
  return true;
}

void SaveDevmodeToActivePair(MODEL_RECORD* record, const GLOBAL_PAPER_TABLE& papers, const DRIVER_DEVMODE& devmode) {
  if (record == nullptr) return;
  record->ActiveDescription = record->Description;
  record->ActiveDefaults = record->Defaults;
  SaveDefaultPositions(record->ActiveDescription, papers, devmode);
  SaveDefaultSettings(record->ActiveDefaults, devmode);
}

}  // namespace vdcore
