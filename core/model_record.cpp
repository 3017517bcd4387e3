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
  // Any nonzero result of the mask gives 1, so a multi-bit `bit` counts as set when any one of its
  // bits is present.
  return (static_cast<DWORD>(value) & bit) ? 1 : 0;
}

// Position of a single page-order bit among the four of its nibble (0x1, 0x2, 0x4, 0x8 -> 0..3),
// or -1 for any other nibble.
INT PageOrderPosition(DWORD nibble) {
  // Only a nibble with exactly one bit set maps to a position. For example, 0x3 or 0 gives -1.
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
  // A negative wPaperCount is treated as empty. The loop is also capped at kPaperListCapacity.
  // List entries are indexes into the global table, and entries outside papers.count are skipped.
  // The result is the position in the list, not the table index.
  const INT count = model.wPaperCount < 0 ? 0 : model.wPaperCount;
  for (INT i = 0; i < count && i < static_cast<INT>(kPaperListCapacity); ++i) {
    INT index = model.PaperList[i];
    if (index >= 0 && static_cast<size_t>(index) < papers.count && papers.Papers[index].wPaperCode == code) return i;
  }
  return -1;
}

// Position of `code` in one of the short lists (sources or paper types, stored as codes).
INT CodePosition(const INT* list, SHORT count, INT code) {
  // The loop stops at `count` or at kShortListCapacity, whichever comes first, so a negative count
  // finds nothing and returns -1.
  for (INT i = 0; i < count && i < static_cast<INT>(kShortListCapacity); ++i) {
    if (list[i] == code) return i;
  }
  return -1;
}

// Position of the media code in the media list (stored as media-table indexes).
INT MediaPosition(const MODEL_DESCRIPTION& model, INT mediaCode) {
  // Entries are indexes into kMedia, and out-of-range entries are skipped. The match is on the
  // media code, and the result is the list position.
  for (INT i = 0; i < model.wMediaTypeCount && i < static_cast<INT>(kShortListCapacity); ++i) {
    INT index = model.MediaTypeList[i];
    if (index >= 0 && static_cast<size_t>(index) < kMediaCount && kMedia[index].code == mediaCode) return i;
  }
  return -1;
}

// The DEVMODE's paper, source or paper type, media and font-substitution choice are turned into
// positions in the active description's lists. A value with no matching position leaves the order
// copied from the read description.
void SaveDefaultPositions(MODEL_DESCRIPTION& active, const GLOBAL_PAPER_TABLE& papers, const DRIVER_DEVMODE& dm) {
  const DEVMODEW& pub = dm.dmPublic;
  const DEVMODE_PRIVATE& priv = dm.dmPrivate;

  INT paper = PaperPosition(active, papers, pub.dmPaperSize);
  // A paper code missing from the list is stored raw instead of as a position. In the test model,
  // A4 (code 9) gives 0, while an unlisted code 70 would be stored as 70.
  active.iPaperOrder = paper >= 0 ? paper : pub.dmPaperSize;

  // Default-source values of 512 and up are looked up among the paper-type codes (the test model
  // lists 512 and 513). A match sets iSourceOrder to -1 and records the type position. A miss
  // leaves both orders unchanged.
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

  // Only the low four bits of wMediaType are used as the media code. For example, 0x12 looks up
  // media code 2.
  INT media = MediaPosition(active, priv.wMediaType & 0xF);
  if (media >= 0) active.iMediaTypeOrder = media;

  // Only the value 1 sets the flag, and any other value clears it. The flag therefore always
  // follows the DEVMODE, unlike the positions above.
  if (priv.wFontSubst == 1) {
    active.PrinterInfoFlags |= kFlagFontSubstitution;
  } else {
    active.PrinterInfoFlags &= ~static_cast<DWORD>(kFlagFontSubstitution);
  }
}

// One default-settings field saved from the DEVMODE as it stands, or as one flag bit (0 or 1).
using FieldSave = void (*)(MODEL_DEFAULTS&, const DRIVER_DEVMODE&);
// Member pointers as template arguments turn each table row into a plain function pointer, so
// kPlainSaves can be one static array of FieldSave.
template <auto kTo, auto kFrom>
void FromPrivate(MODEL_DEFAULTS& d, const DRIVER_DEVMODE& dm) {
  d.*kTo = dm.dmPrivate.*kFrom;
}
template <auto kTo, auto kFrom>
void FromPublic(MODEL_DEFAULTS& d, const DRIVER_DEVMODE& dm) {
  d.*kTo = dm.dmPublic.*kFrom;
}
// The stored value is 1 when the bit is set and 0 when it is not, never the raw masked value.
template <auto kTo, auto kFrom, DWORD kBit>
void BitOfPrivate(MODEL_DEFAULTS& d, const DRIVER_DEVMODE& dm) {
  d.*kTo = (static_cast<DWORD>(dm.dmPrivate.*kFrom) & kBit) ? 1 : 0;
}
// Columns: the default-settings field, the DEVMODE field it comes from (and the bit it is).
const FieldSave kPlainSaves[] = {
    FromPrivate<&MODEL_DEFAULTS::wFitPaperWidth, &DEVMODE_PRIVATE::wCustomWidth>,
    FromPrivate<&MODEL_DEFAULTS::wFitPaperLength, &DEVMODE_PRIVATE::wCustomLength>,
    FromPrivate<&MODEL_DEFAULTS::wCoverPrint, &DEVMODE_PRIVATE::wCoverPrint>,
    FromPrivate<&MODEL_DEFAULTS::wSourceCover, &DEVMODE_PRIVATE::wSourceCover>,
    FromPrivate<&MODEL_DEFAULTS::wDriverSetting_Pinfof, &DEVMODE_PRIVATE::wDriverSetting_Pinfof>,
    FromPrivate<&MODEL_DEFAULTS::wPortDirect, &DEVMODE_PRIVATE::wPortDirect>,
    FromPrivate<&MODEL_DEFAULTS::wJobType, &DEVMODE_PRIVATE::wJobType>,
    FromPrivate<&MODEL_DEFAULTS::wCollate, &DEVMODE_PRIVATE::wCollate>,
    FromPrivate<&MODEL_DEFAULTS::wAutoTray, &DEVMODE_PRIVATE::wAutoTray>,
    FromPrivate<&MODEL_DEFAULTS::wCoverExtra1, &DEVMODE_PRIVATE::wCoverExtra1>,
    FromPrivate<&MODEL_DEFAULTS::wCoverExtra2, &DEVMODE_PRIVATE::wCoverExtra2>,
    FromPrivate<&MODEL_DEFAULTS::dwFinishingMode, &DEVMODE_PRIVATE::dwFinishingMode>,
    FromPrivate<&MODEL_DEFAULTS::dwMultiPage, &DEVMODE_PRIVATE::dwMultiPage>,
    FromPrivate<&MODEL_DEFAULTS::dwPageBorder, &DEVMODE_PRIVATE::dwPageBorder>,
    FromPrivate<&MODEL_DEFAULTS::dwSignature, &DEVMODE_PRIVATE::dwSignature>,
    FromPrivate<&MODEL_DEFAULTS::dwEnlarge, &DEVMODE_PRIVATE::dwEnlarge>,
    FromPrivate<&MODEL_DEFAULTS::dwRegistColor, &DEVMODE_PRIVATE::dwRegistColor>,
    FromPrivate<&MODEL_DEFAULTS::dwOverlapWidth, &DEVMODE_PRIVATE::dwOverlapWidth>,
    FromPrivate<&MODEL_DEFAULTS::dwCstmX, &DEVMODE_PRIVATE::dwPosterColumns>,
    FromPrivate<&MODEL_DEFAULTS::dwCstmY, &DEVMODE_PRIVATE::dwPosterRows>,
    FromPrivate<&MODEL_DEFAULTS::wBandArea_Nup, &DEVMODE_PRIVATE::wBandArea_Nup>,
    FromPrivate<&MODEL_DEFAULTS::wBandArea_BookLet, &DEVMODE_PRIVATE::wBandArea_BookLet>,
    FromPrivate<&MODEL_DEFAULTS::wBandWidth_Nup, &DEVMODE_PRIVATE::wBandWidth_Nup>,
    FromPrivate<&MODEL_DEFAULTS::wBandWidth_BookLet, &DEVMODE_PRIVATE::wBandWidth_BookLet>,
    FromPrivate<&MODEL_DEFAULTS::wOutputBin, &DEVMODE_PRIVATE::wOutputBin>,
    FromPrivate<&MODEL_DEFAULTS::dwFinishing, &DEVMODE_PRIVATE::dwFinishing>,
    FromPrivate<&MODEL_DEFAULTS::wColorProcessMode, &DEVMODE_PRIVATE::wColorProcessMode>,
    FromPrivate<&MODEL_DEFAULTS::wHalftone, &DEVMODE_PRIVATE::wHalftone>,
    FromPrivate<&MODEL_DEFAULTS::wColorAdjust, &DEVMODE_PRIVATE::wColorAdjust>,
    FromPrivate<&MODEL_DEFAULTS::wColorAdjustOpt, &DEVMODE_PRIVATE::wColorAdjustOpt>,
    FromPrivate<&MODEL_DEFAULTS::wColorFlags, &DEVMODE_PRIVATE::wColorFlags>,
    FromPrivate<&MODEL_DEFAULTS::wImageThinOut, &DEVMODE_PRIVATE::wImageThinOut>,
    FromPrivate<&MODEL_DEFAULTS::wEnvWarningDlg, &DEVMODE_PRIVATE::wEnvWarningDlg>,
    FromPrivate<&MODEL_DEFAULTS::wEnableEnv, &DEVMODE_PRIVATE::wEnableEnv>,
    FromPrivate<&MODEL_DEFAULTS::dwOverlayMode, &DEVMODE_PRIVATE::wOverlayMode>,
    FromPrivate<&MODEL_DEFAULTS::wTonerSave, &DEVMODE_PRIVATE::wTonerSave>,
    FromPrivate<&MODEL_DEFAULTS::wColorTone1, &DEVMODE_PRIVATE::wColorTone1>,
    FromPrivate<&MODEL_DEFAULTS::wColorTone2, &DEVMODE_PRIVATE::wColorTone2>,
    FromPrivate<&MODEL_DEFAULTS::wMonoTone1, &DEVMODE_PRIVATE::wMonoTone1>,
    FromPrivate<&MODEL_DEFAULTS::wMonoTone2, &DEVMODE_PRIVATE::wMonoTone2>,
    FromPrivate<&MODEL_DEFAULTS::wMPFisManual, &DEVMODE_PRIVATE::wMPFisManual>,
    FromPrivate<&MODEL_DEFAULTS::wPrintMode, &DEVMODE_PRIVATE::wPrintMode>,
    FromPrivate<&MODEL_DEFAULTS::wExpand, &DEVMODE_PRIVATE::wExpand>,
    FromPrivate<&MODEL_DEFAULTS::wHbrMode, &DEVMODE_PRIVATE::wHbrMode2>,
    FromPrivate<&MODEL_DEFAULTS::wPaperKind, &DEVMODE_PRIVATE::wPaperKind>,
    FromPrivate<&MODEL_DEFAULTS::wUserDefPaper, &DEVMODE_PRIVATE::wUserDefPaper>,
    FromPrivate<&MODEL_DEFAULTS::wPrDensity, &DEVMODE_PRIVATE::wPrDensity>,
    FromPrivate<&MODEL_DEFAULTS::wColorDensity, &DEVMODE_PRIVATE::wColorDensity>,
    FromPrivate<&MODEL_DEFAULTS::wSuperColor, &DEVMODE_PRIVATE::wSuperColor>,
    FromPrivate<&MODEL_DEFAULTS::wBlankPaper_Skip, &DEVMODE_PRIVATE::wBlankPaperSkip>,
    FromPublic<&MODEL_DEFAULTS::wOrientation, &DEVMODEW::dmOrientation>,
    FromPublic<&MODEL_DEFAULTS::wCopies, &DEVMODEW::dmCopies>,
    FromPublic<&MODEL_DEFAULTS::wScale, &DEVMODEW::dmScale>,
    FromPublic<&MODEL_DEFAULTS::wDuplex, &DEVMODEW::dmDuplex>,
    FromPublic<&MODEL_DEFAULTS::wPrintQuality, &DEVMODEW::dmPrintQuality>,
    BitOfPrivate<&MODEL_DEFAULTS::wLongEdge, &DEVMODE_PRIVATE::wPaperFlags, 0x2>,
    BitOfPrivate<&MODEL_DEFAULTS::dwJobTypeOption, &DEVMODE_PRIVATE::dwJobTypeOption, 0x1>,
    BitOfPrivate<&MODEL_DEFAULTS::wSizeCheck, &DEVMODE_PRIVATE::wPaperFlags, 0x1>,
    BitOfPrivate<&MODEL_DEFAULTS::dw2Up, &DEVMODE_PRIVATE::dwBookletFlags, 0x20>,
    BitOfPrivate<&MODEL_DEFAULTS::dwRightToLeft, &DEVMODE_PRIVATE::dwBookletFlags, 0x02>,
    BitOfPrivate<&MODEL_DEFAULTS::dwRegistMarks, &DEVMODE_PRIVATE::dwPosterFlags, 0x4>,
    BitOfPrivate<&MODEL_DEFAULTS::dwOverlap, &DEVMODE_PRIVATE::dwPosterFlags, 0x8>,
    BitOfPrivate<&MODEL_DEFAULTS::dwDirectionPort, &DEVMODE_PRIVATE::dwPosterFlags, 0x2>,
    BitOfPrivate<&MODEL_DEFAULTS::dwDirectionAuto, &DEVMODE_PRIVATE::dwPosterFlags, 0x1>,
    BitOfPrivate<&MODEL_DEFAULTS::wDriverExpand, &DEVMODE_PRIVATE::wDetailFlags, 0x0001>,
    BitOfPrivate<&MODEL_DEFAULTS::wRop_MultiColor, &DEVMODE_PRIVATE::wBlackFinish, 0x100>,
    BitOfPrivate<&MODEL_DEFAULTS::wAlMatte, &DEVMODE_PRIVATE::wBlackFinish, 0x20>,
    BitOfPrivate<&MODEL_DEFAULTS::wSpoolEMF, &DEVMODE_PRIVATE::wDetailFlags, 0x8000>,
    BitOfPrivate<&MODEL_DEFAULTS::wTIFF, &DEVMODE_PRIVATE::wDetailFlags, 0x0080>,
    BitOfPrivate<&MODEL_DEFAULTS::wAdjLine, &DEVMODE_PRIVATE::wDetailFlags, 0x0008>,
    BitOfPrivate<&MODEL_DEFAULTS::wAP_Collate, &DEVMODE_PRIVATE::wDetailFlags, 0x0010>,
    BitOfPrivate<&MODEL_DEFAULTS::wMaintenanceCycle, &DEVMODE_PRIVATE::wDetailFlags, 0x0020>,
    BitOfPrivate<&MODEL_DEFAULTS::wIntraySize, &DEVMODE_PRIVATE::wPaperFlags, 0x4>,
};

// The table copies run first. After them come the fields that need a conversion or a rule of their
// own, some of which keep the copied default when the DEVMODE has no matching form.
void SaveDefaultSettings(MODEL_DEFAULTS& d, const DRIVER_DEVMODE& dm) {
  const DEVMODEW& pub = dm.dmPublic;
  const DEVMODE_PRIVATE& priv = dm.dmPrivate;
  for (const FieldSave save : kPlainSaves) save(d, dm);

  d.dwFitPage = static_cast<INT>(priv.dwFitPageFlags);
  d.dwFitPaperSize = static_cast<INT>(priv.dwFitPaperSize);
  d.wCoverPrintThick = static_cast<SHORT>(priv.wCoverPrintThick);
  // The value is inverted: a wLandDirect of 0 stores 1, and any nonzero value stores 0.
  d.wLandDirect = priv.wLandDirect == 0 ? 1 : 0;
  // A page order that is not one of the four single bits of its orientation has no stored
  // form: the model's own default stays.
  INT portrait = PageOrderPosition(priv.dwPageOrder & 0xF);
  // The portrait order comes from bits 0 to 3 and the landscape order from bits 16 to 19. For
  // example, dwPageOrder 0x00040002 gives dwMultiPort 1 and dwMultiLand 2.
  if (portrait >= 0) d.dwMultiPort = portrait;
  INT landscape = PageOrderPosition((priv.dwPageOrder >> 16) & 0xF);
  if (landscape >= 0) d.dwMultiLand = landscape;
  // A wColorMode of 0 maps wColorPrint 0 to 2, 1 to 1 and anything else to 0. Any nonzero
  // wColorMode stores 0.
  if (priv.wColorMode == 0) {
    d.wColorModeDefault = priv.wColorPrint == 0 ? 2 : (priv.wColorPrint == 1 ? 1 : 0);
  } else {
    d.wColorModeDefault = 0;
  }
  d.wOverPrint = static_cast<SHORT>(priv.wOverPrint);
  // Only three mode and finish pairs map back: (0,3) gives 2, (1,0) gives 1 and (1,1) gives 0. Any
  // other pair leaves the wBlackFinish copied from the read defaults.
  if (priv.wBlackMode == 0 && priv.wBlackFinish2 == 3) {
    d.wBlackFinish = 2;
  } else if (priv.wBlackMode == 1 && priv.wBlackFinish2 == 0) {
    d.wBlackFinish = 1;
  } else if (priv.wBlackMode == 1 && priv.wBlackFinish2 == 1) {
    d.wBlackFinish = 0;
  }
  // Only a dmTTOption of 2 stores 1; every other value stores 0.
  d.wOUTorBIT = pub.dmTTOption == 2 ? 1 : 0;
  d.wSettingFlags = static_cast<SHORT>(priv.wSettingFlags);
  // The whole field is copied, and then its last element is forced to 0, so the stored name is
  // terminated even when the DEVMODE's name filled its buffer.
  std::memcpy(d.szSettingName, priv.szSettingName, sizeof(d.szSettingName));
  d.szSettingName[std::size(d.szSettingName) - 1] = 0;
  d.wDocContents = static_cast<SHORT>(priv.wReserved11);
  d.wDizaling = static_cast<SHORT>(priv.wDizaling);
  // The stored value is 1 when DM_SCALE is set in dmFields and 0 when it is not.
  d.wScaleField = BitAsShort(pub.dmFields, DM_SCALE);
}

}  // namespace

// A null `out` is ignored. Otherwise the record is zeroed and then filled in full. The defaults
// are read twice into the same place: first from the default file with `false`, then from the
// custom file with `true`. The active pair is copied only after every read, and dwLoaded is set
// last.
void ReadModelRecord(const WCHAR* modelName, const WCHAR* defaultFile, const WCHAR* customFile,
                     const DataVersionStamp& stamp, const GLOBAL_PAPER_TABLE& papers,
                     const ModelReadEnvironment& environment, MODEL_RECORD* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof(*out));
  // The four stamp values are copied into the record's data version.
  for (size_t i = 0; i < 4; ++i) out->wDataVersion[i] = stamp.version[i];

  ReadModelDescription(modelName, defaultFile, customFile, environment, &out->Description);
  ReadModelDefaults(out->Description, papers, modelName, defaultFile, &out->Defaults, false);
  ReadModelDefaults(out->Description, papers, modelName, customFile, &out->Defaults, true);
  ReadSubstitutionTable(defaultFile, customFile, out->SubstTable, kSubstitutionCapacity);
  // The substitution capacity is stored as a SHORT.
  out->wSubstCapacity = static_cast<SHORT>(kSubstitutionCapacity);
  ReadCustomSizeLimits(defaultFile, customFile, out->Limits);
  ReadPaperCapabilities(defaultFile, customFile, papers.count, out->PaperCapabilities, kPaperTableCapacity);
  // The media count returned by the reader is narrowed to SHORT.
  out->wMediaCount =
      static_cast<SHORT>(ReadMediaRecords(defaultFile, customFile, out->MediaRecords, kMediaRecordCapacity));

  // The active pair starts as a copy of what was read. SaveDevmodeToActivePair later restores it
  // from these same fields.
  out->ActiveDescription = out->Description;
  out->ActiveDefaults = out->Defaults;
  out->dwLoaded = 1;
}

// Returns false for a null argument or for a name longer than kModelRecordNameChars, measured up
// to its terminator. Otherwise it returns true, even when no data file is found. An empty path is
// passed on as a null pointer.
bool BuildModelRecord(const WCHAR* modelName, const GLOBAL_PAPER_TABLE& papers, MODEL_RECORD* out) {
  if (modelName == nullptr || out == nullptr) return false;
  if (std::u16string_view(modelName).size() > kModelRecordNameChars) return false;
  ModelDataFiles files = FindModelDataFiles(modelName);
  ReadModelRecord(modelName, files.defaultFile.empty() ? nullptr : files.defaultFile.c_str(),
                  files.customFile.empty() ? nullptr : files.customFile.c_str(), ReadDataVersionStamp(modelName),
                  papers, CurrentModelReadEnvironment(), out);
  return true;
}

// The active pair is reset from the read pair before saving. As a result, any field the DEVMODE
// cannot express (an unknown source, an unmapped black-finish pair) falls back to the data-file
// value, not to an earlier save.
void SaveDevmodeToActivePair(MODEL_RECORD* record, const GLOBAL_PAPER_TABLE& papers, const DRIVER_DEVMODE& devmode) {
  if (record == nullptr) return;
  record->ActiveDescription = record->Description;
  record->ActiveDefaults = record->Defaults;
  // Positions go into the active description and settings into the active defaults. The two steps
  // write separate structures.
  SaveDefaultPositions(record->ActiveDescription, papers, devmode);
  SaveDefaultSettings(record->ActiveDefaults, devmode);
}

}  // namespace vdcore
