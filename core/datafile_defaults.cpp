// Reader of the UD keys into the default-settings record.
#include "core/datafile_defaults.h"

#include <cstring>

#include "core/datafile_profile.h"
#include "core/datafile_syntax.h"

namespace vdcore {

// Pins each field of MODEL_DEFAULTS to a byte offset so that the layout cannot change without
// breaking the build. The checks step from wMPFisManual at 614 straight to wMaintenanceCycle at
// 2360, so nothing between those two offsets is pinned field by field here.
#define VD_DEFAULTS_AT(field, offset) static_assert(offsetof(MODEL_DEFAULTS, field) == (offset))
VD_DEFAULTS_AT(dwFitPage, 256);
VD_DEFAULTS_AT(dwFitPaperSize, 260);
VD_DEFAULTS_AT(wFitPaperWidth, 264);
VD_DEFAULTS_AT(wFitPaperLength, 266);
VD_DEFAULTS_AT(wCoverPrint, 268);
VD_DEFAULTS_AT(wSourceCover, 270);
VD_DEFAULTS_AT(wCoverPrintThick, 272);
VD_DEFAULTS_AT(wDriverSetting_Pinfof, 274);
VD_DEFAULTS_AT(wOrientation, 276);
VD_DEFAULTS_AT(wPortDirect, 278);
VD_DEFAULTS_AT(wLandDirect, 280);
VD_DEFAULTS_AT(wLongEdge, 282);
VD_DEFAULTS_AT(wCopies, 284);
VD_DEFAULTS_AT(wJobType, 286);
VD_DEFAULTS_AT(wCollate, 288);
VD_DEFAULTS_AT(dwJobTypeOption, 292);
VD_DEFAULTS_AT(wSouceOption, 296);
VD_DEFAULTS_AT(wAutoTray, 298);
VD_DEFAULTS_AT(wSizeCheck, 300);
VD_DEFAULTS_AT(wDuplexUnit, 302);
VD_DEFAULTS_AT(wHdd, 304);
VD_DEFAULTS_AT(wJobSpool, 306);
VD_DEFAULTS_AT(wFinisher, 308);
VD_DEFAULTS_AT(wCoverExtra1, 310);
VD_DEFAULTS_AT(wCoverExtra2, 312);
VD_DEFAULTS_AT(dwFinishingMode, 316);
VD_DEFAULTS_AT(dwMultiPage, 320);
VD_DEFAULTS_AT(dwPageBorder, 324);
VD_DEFAULTS_AT(dwMultiPort, 328);
VD_DEFAULTS_AT(dwMultiLand, 332);
VD_DEFAULTS_AT(dwSignature, 336);
VD_DEFAULTS_AT(dw2Up, 340);
VD_DEFAULTS_AT(dwRightToLeft, 344);
VD_DEFAULTS_AT(dwEnlarge, 348);
VD_DEFAULTS_AT(dwRegistMarks, 352);
VD_DEFAULTS_AT(dwRegistColor, 356);
VD_DEFAULTS_AT(dwOverlap, 360);
VD_DEFAULTS_AT(dwOverlapWidth, 364);
VD_DEFAULTS_AT(dwCstmX, 368);
VD_DEFAULTS_AT(dwCstmY, 372);
VD_DEFAULTS_AT(dwDirectionPort, 376);
VD_DEFAULTS_AT(dwDirectionAuto, 380);
VD_DEFAULTS_AT(wScale, 384);
VD_DEFAULTS_AT(wBandArea_Nup, 386);
VD_DEFAULTS_AT(wBandArea_BookLet, 388);
VD_DEFAULTS_AT(wBandWidth_Nup, 390);
VD_DEFAULTS_AT(wBandWidth_BookLet, 392);
VD_DEFAULTS_AT(wOutputBin, 394);
VD_DEFAULTS_AT(dwFinishing, 396);
VD_DEFAULTS_AT(wColorProcessMode, 400);
VD_DEFAULTS_AT(wDuplex, 402);
VD_DEFAULTS_AT(wColorModeDefault, 404);
VD_DEFAULTS_AT(wHalftone, 406);
VD_DEFAULTS_AT(wColorAdjust, 408);
VD_DEFAULTS_AT(wColorAdjustOpt, 410);
VD_DEFAULTS_AT(wOverPrint, 412);
VD_DEFAULTS_AT(wBlackFinish, 414);
VD_DEFAULTS_AT(wColorFlags, 416);
VD_DEFAULTS_AT(wPrintQuality, 418);
VD_DEFAULTS_AT(wImageThinOut, 420);
VD_DEFAULTS_AT(wDriverExpand, 422);
VD_DEFAULTS_AT(wRop_MultiColor, 424);
VD_DEFAULTS_AT(wAlMatte, 426);
VD_DEFAULTS_AT(wSpoolEMF, 428);
VD_DEFAULTS_AT(wTIFF, 430);
VD_DEFAULTS_AT(wAdjLine, 432);
VD_DEFAULTS_AT(wAP_Collate, 434);
VD_DEFAULTS_AT(wOUTorBIT, 436);
VD_DEFAULTS_AT(wSettingFlags, 438);
VD_DEFAULTS_AT(szSettingName, 440);
VD_DEFAULTS_AT(wWatermarkFontSize, 480);
VD_DEFAULTS_AT(wWatermarkAngle, 482);
VD_DEFAULTS_AT(szWatermarkFont, 484);
VD_DEFAULTS_AT(lWatermarkWeight, 548);
VD_DEFAULTS_AT(bWatermarkItalic, 552);
VD_DEFAULTS_AT(dwWatermarkColor, 556);
VD_DEFAULTS_AT(wWatermarkReserved, 560);
VD_DEFAULTS_AT(lWatermarkXOffset, 564);
VD_DEFAULTS_AT(lWatermarkYOffset, 568);
VD_DEFAULTS_AT(wWatermarkBasePos, 572);
VD_DEFAULTS_AT(wWatermarkTrim, 574);
VD_DEFAULTS_AT(wWM_XOffset, 576);
VD_DEFAULTS_AT(wWM_YOffset, 578);
VD_DEFAULTS_AT(wDocContents, 580);
VD_DEFAULTS_AT(wEnvWarningDlg, 582);
VD_DEFAULTS_AT(wFreeHdd_General32, 584);
VD_DEFAULTS_AT(wFreeMem_General32, 586);
VD_DEFAULTS_AT(wFreeGdi_General32, 588);
VD_DEFAULTS_AT(wFreeHdd_DTP32, 590);
VD_DEFAULTS_AT(wFreeMem_DTP32, 592);
VD_DEFAULTS_AT(wFreeGdi_DTP32, 594);
VD_DEFAULTS_AT(wEnableEnv, 596);
VD_DEFAULTS_AT(dwOverlayMode, 600);
VD_DEFAULTS_AT(wTonerSave, 604);
VD_DEFAULTS_AT(wColorTone1, 606);
VD_DEFAULTS_AT(wColorTone2, 608);
VD_DEFAULTS_AT(wMonoTone1, 610);
VD_DEFAULTS_AT(wMonoTone2, 612);
VD_DEFAULTS_AT(wMPFisManual, 614);
VD_DEFAULTS_AT(wMaintenanceCycle, 2360);
VD_DEFAULTS_AT(wDizaling, 2362);
VD_DEFAULTS_AT(wPrintMode, 2364);
VD_DEFAULTS_AT(wExpand, 2366);
VD_DEFAULTS_AT(wBanding, 2368);
VD_DEFAULTS_AT(wHbrMode, 2370);
VD_DEFAULTS_AT(wPaperKind, 2372);
VD_DEFAULTS_AT(wUserDefPaper, 2374);
VD_DEFAULTS_AT(wPrDensity, 2376);
VD_DEFAULTS_AT(wIntraySize, 2378);
VD_DEFAULTS_AT(wScaleField, 2380);
VD_DEFAULTS_AT(wColorDensity, 2382);
VD_DEFAULTS_AT(wSuperColor, 2384);
VD_DEFAULTS_AT(wBlankPaper_Skip, 2386);
VD_DEFAULTS_AT(wJobInfo, 2388);
VD_DEFAULTS_AT(wIgnoreDCS, 2390);
#undef VD_DEFAULTS_AT
// wIgnoreDCS sits at 2390 and is two bytes wide, so a total of 2392 means nothing follows it.
static_assert(sizeof(MODEL_DEFAULTS) == 2392);

namespace {

// How a key is read and stored.
enum class Kind {
  kInt16,     // GetPrivateProfileInt, stored as 16 bits
  kInt32,     // GetPrivateProfileInt, stored as 32 bits
  kNumber32,  // read as a string (decimal or 0x hex), 32 bits
  kNumber16,  // read as a string, 16 bits
  kByte,      // GetPrivateProfileInt, stored as one byte
  kFaceName,  // quoted string, WCHAR[32]
};

// offset is a byte offset into MODEL_DEFAULTS. On a first pass builtIn is the value a key falls
// back to when the file lacks it, and it is stored through StoreField, so it is cut to the kind's
// width like any value read from the file.
struct DefaultKey {
  const WCHAR* section;
  const WCHAR* key;
  size_t offset;
  Kind kind;
  INT builtIn;
};

// The u prefix is pasted onto both literals so that section and key become UTF-16 strings, and the
// field name becomes its offsetof.
#define VD_KEY(section, key, field, kind, builtIn) \
  { u##section, u##key, offsetof(MODEL_DEFAULTS, field), Kind::kind, builtIn }

// Every UD key but "UDSource_Cover": section, key, field, how it is read, built-in default.
// "UDwJobType", "UDSpoolEMF" and "UDszFont" have rules of their own below.
const DefaultKey kDefaultKeys[] = {
    VD_KEY("PAPER", "UDfitpage", dwFitPage, kInt32, 0),
    VD_KEY("PAPER", "UDCoverPrint", wCoverPrint, kInt16, 0),
    VD_KEY("PAPER", "UDCoverPrintThick", wCoverPrintThick, kInt16, 0),
    VD_KEY("PAPER", "UDDriverSetting_Pinfof", wDriverSetting_Pinfof, kInt16, 1),
    VD_KEY("ORIENTAION", "UDOrientation", wOrientation, kInt16, 1),
    VD_KEY("ORIENTAION", "UDPortDirect", wPortDirect, kInt16, 0),
    VD_KEY("ORIENTAION", "UDLandDirect", wLandDirect, kInt16, 0),
    VD_KEY("ORIENTAION", "UDLongEdge", wLongEdge, kInt16, 1),
    VD_KEY("ORIENTAION", "UDMPFisManual", wMPFisManual, kInt16, 0),
    VD_KEY("COPIES", "UDCopies", wCopies, kInt16, 1),
    VD_KEY("COPIES", "UDwJobType", wJobType, kInt16, 0),
    VD_KEY("COPIES", "UDfCollate", wCollate, kInt16, 0),
    VD_KEY("REQUESTEVERY", "UDdwJobTypeOption", dwJobTypeOption, kInt32, 1),
    VD_KEY("OPTION", "UDSouceOption", wSouceOption, kInt16, 65536),
    VD_KEY("OPTION", "UDautotray", wAutoTray, kInt16, 1),
    VD_KEY("OPTION", "UDsizechk", wSizeCheck, kInt16, 1),
    VD_KEY("OPTION", "UDDuplex", wDuplexUnit, kInt16, 0),
    VD_KEY("OPTION", "UDHdd", wHdd, kInt16, 0),
    VD_KEY("OPTION", "UDJobSpool", wJobSpool, kInt16, 0),
    VD_KEY("OPTION", "UDFinisher", wFinisher, kInt16, 0),
    VD_KEY("OPTION", "UDIntraySize", wIntraySize, kInt16, 0),
    VD_KEY("LAYOUTTYPE", "UDdwFinishingMode", dwFinishingMode, kInt32, 0),
    VD_KEY("LAYOUTTYPE", "UDmultipage", dwMultiPage, kInt32, 0),
    VD_KEY("LAYOUTTYPE", "UDdwPageBorder", dwPageBorder, kInt32, 1),
    VD_KEY("LAYOUTTYPE", "UDmultiPort", dwMultiPort, kInt32, 0),
    VD_KEY("LAYOUTTYPE", "UDmultiLand", dwMultiLand, kInt32, 0),
    VD_KEY("LAYOUTTYPE", "UDdwSignature", dwSignature, kInt32, -1),
    VD_KEY("LAYOUTTYPE", "UD2UP", dw2Up, kInt32, 0),
    VD_KEY("LAYOUTTYPE", "UDRightToLeft", dwRightToLeft, kInt32, 0),
    VD_KEY("LAYOUTTYPE", "UDEnlarge", dwEnlarge, kInt32, 0),
    VD_KEY("LAYOUTTYPE", "UDRegistMarks", dwRegistMarks, kInt32, 1),
    VD_KEY("LAYOUTTYPE", "UDdwRegistColor", dwRegistColor, kNumber32, 0xC0C0C0),
    VD_KEY("LAYOUTTYPE", "UDOverlap", dwOverlap, kInt32, 1),
    VD_KEY("LAYOUTTYPE", "UDOverlapWidth", dwOverlapWidth, kInt32, 100),
    VD_KEY("LAYOUTTYPE", "UDCstmX", dwCstmX, kInt32, 2),
    VD_KEY("LAYOUTTYPE", "UDCstmY", dwCstmY, kInt32, 2),
    VD_KEY("LAYOUTTYPE", "UDDirectionPort", dwDirectionPort, kInt32, 1),
    VD_KEY("LAYOUTTYPE", "UDDirectionAuto", dwDirectionAuto, kInt32, 1),
    VD_KEY("ETC", "UDdmScale", wScale, kInt16, 100),
    VD_KEY("ETC", "UDBandArea_Nup", wBandArea_Nup, kInt16, 0),
    VD_KEY("ETC", "UDBandArea_BookLet", wBandArea_BookLet, kInt16, 0),
    VD_KEY("ETC", "UDBandWidth_Nup", wBandWidth_Nup, kNumber16, 0),
    VD_KEY("ETC", "UDBandWidth_BookLet", wBandWidth_BookLet, kNumber16, 0),
    VD_KEY("ETC", "UDTonerSave", wTonerSave, kInt16, 0),
    VD_KEY("ETC", "UDSuperColor", wSuperColor, kInt16, 0),
    VD_KEY("ETC", "UDIgnoreDCS", wIgnoreDCS, kInt16, 0),
    VD_KEY("FINISHING", "UDOutputBin", wOutputBin, kInt16, 0),
    VD_KEY("DUPLEX", "UDdmDuplex", wDuplex, kInt16, 1),
    VD_KEY("COLORMODE", "UDcolormode", wColorModeDefault, kInt16, 0),
    VD_KEY("COLORMODE", "UDColorDensity", wColorDensity, kInt16, 0),
    VD_KEY("COLORMODECOLOR", "UDhalftone", wHalftone, kInt16, 0),
    VD_KEY("COLORMODECOLOR", "UDcoloradjust", wColorAdjust, kInt16, 0),
    VD_KEY("COLORMODECOLOR", "UDcoloradjustOpt", wColorAdjustOpt, kInt16, 0),
    VD_KEY("BLACKFINISH", "UDBlackFinish", wBlackFinish, kInt16, 1),
    VD_KEY("RESOLUTION", "UDPrintQuality", wPrintQuality, kInt16, 1),
    VD_KEY("IMAGEQUALITY", "UDImageThinOut", wImageThinOut, kInt16, -3),
    VD_KEY("MISC", "UDBlankPaper_Skip", wBlankPaper_Skip, kInt16, 0),
    VD_KEY("MISC", "UDDizaling", wDizaling, kInt16, 1),
    VD_KEY("MISC", "UDPrintMode", wPrintMode, kInt16, 0),
    VD_KEY("MISC", "UDExpand", wExpand, kInt16, 0),
    VD_KEY("MISC", "UDfBanding", wBanding, kInt16, 1),
    VD_KEY("MISC", "UDfHbrMode", wHbrMode, kInt16, 1),
    VD_KEY("MISC", "UDfPaperKind", wPaperKind, kInt16, 0),
    VD_KEY("MISC", "UDfUserDefPaper", wUserDefPaper, kInt16, 0),
    VD_KEY("MISC", "UDPrDensity", wPrDensity, kInt16, -3),
    VD_KEY("MISC", "UDScaleField", wScaleField, kInt16, 1),
    VD_KEY("DETAILSETTING", "UDfDriverExpand", wDriverExpand, kInt16, 100),
    VD_KEY("DETAILSETTING", "UDRop_MultiColor", wRop_MultiColor, kInt16, 0),
    VD_KEY("DETAILSETTING", "UDAlMatte", wAlMatte, kInt16, 0),
    VD_KEY("DETAILSETTING", "UDSpoolEMF", wSpoolEMF, kInt16, 0),
    VD_KEY("DETAILSETTING", "UDTIFF", wTIFF, kInt16, 0),
    VD_KEY("DETAILSETTING", "UDAdjLine", wAdjLine, kInt16, 0),
    VD_KEY("DETAILSETTING", "UDfOverPrint", wOverPrint, kInt16, 0),
    VD_KEY("DETAILSETTING", "UDAP_Collate", wAP_Collate, kInt16, 0),
    VD_KEY("DETAILSETTING", "UDMaintenanceCycle", wMaintenanceCycle, kInt16, 0),
    VD_KEY("APCOLOR", "UDfColor", wColorFlags, kInt16, 1),
    VD_KEY("PROCESSMODE", "UDColorProcessMode", wColorProcessMode, kInt16, 0),
    VD_KEY("FONT", "UDOUTorBIT", wOUTorBIT, kInt16, 1),
    VD_KEY("WATERMARK", "UDwFontSize", wWatermarkFontSize, kInt16, 72),
    VD_KEY("WATERMARK", "UDwAngle", wWatermarkAngle, kInt16, 45),
    VD_KEY("WATERMARK", "UDszFont", szWatermarkFont, kFaceName, 0),
    VD_KEY("WATERMARK", "UDlfWeight", lWatermarkWeight, kInt32, 400),
    VD_KEY("WATERMARK", "UDlfItalic", bWatermarkItalic, kByte, 0),
    VD_KEY("WATERMARK", "UDdwColor", dwWatermarkColor, kNumber32, 0xC0C0C0),
    VD_KEY("WATERMARK", "UDxOffset", lWatermarkXOffset, kInt32, 0),
    VD_KEY("WATERMARK", "UDyOffset", lWatermarkYOffset, kInt32, 0),
    VD_KEY("WATERMARK", "UDBasePos", wWatermarkBasePos, kInt16, 3),
    VD_KEY("WATERMARK", "UDTrim", wWatermarkTrim, kInt16, 0),
    VD_KEY("WATERMARK", "UDWM_XOffset", wWM_XOffset, kInt16, 118),
    VD_KEY("WATERMARK", "UDWM_YOffset", wWM_YOffset, kInt16, 118),
    VD_KEY("WATERMARK", "UDJobInfo", wJobInfo, kInt16, 0),
    VD_KEY("PCENV", "UDDocContents", wDocContents, kInt16, 0),
    VD_KEY("PCENV", "UDEnvWarningDlg", wEnvWarningDlg, kInt16, 0),
    VD_KEY("PCENV", "UDFreeHdd_General32", wFreeHdd_General32, kInt16, 0),
    VD_KEY("PCENV", "UDFreeMem_General32", wFreeMem_General32, kInt16, 0),
    VD_KEY("PCENV", "UDFreeGdi_General32", wFreeGdi_General32, kInt16, 0),
    VD_KEY("PCENV", "UDFreeHdd_DTP32", wFreeHdd_DTP32, kInt16, 0),
    VD_KEY("PCENV", "UDFreeMem_DTP32", wFreeMem_DTP32, kInt16, 0),
    VD_KEY("PCENV", "UDFreeGdi_DTP32", wFreeGdi_DTP32, kInt16, 0),
    VD_KEY("PCENV", "UDEnableEnv", wEnableEnv, kInt16, 0),
};
#undef VD_KEY

// Written into szWatermarkFont only on a first pass, and only when UDszFont is missing or empty.
constexpr std::u16string_view kDefaultFace = u"Arial";

// Reads back the value at the key's offset with the width its kind implies. 16-bit kinds go
// through SHORT and so sign-extend: stored 0xFFFD comes back as -3. kByte zero-extends, and every
// other kind takes four bytes. memcpy avoids reading through a misaligned or differently typed
// pointer.
INT LoadField(const MODEL_DEFAULTS& record, const DefaultKey& key) {
  const BYTE* at = reinterpret_cast<const BYTE*>(&record) + key.offset;
  switch (key.kind) {
    case Kind::kInt16:
    case Kind::kNumber16: {
      SHORT value;
      std::memcpy(&value, at, sizeof(value));
      return value;
    }
    case Kind::kByte:
      return *at;
    // kFaceName lands here too. The loop loads its first four bytes on a second pass but never
    // stores them, because it writes the name directly.
    default: {
      INT value;
      std::memcpy(&value, at, sizeof(value));
      return value;
    }
  }
}

// The mirror of LoadField: the INT is narrowed by a cast, so -3 stored as a 16-bit kind becomes
// 0xFFFD and kByte keeps only the low eight bits.
void StoreField(MODEL_DEFAULTS& record, const DefaultKey& key, INT value) {
  BYTE* at = reinterpret_cast<BYTE*>(&record) + key.offset;
  switch (key.kind) {
    case Kind::kInt16:
    case Kind::kNumber16: {
      SHORT narrow = static_cast<SHORT>(value);
      std::memcpy(at, &narrow, sizeof(narrow));
      break;
    }
    case Kind::kByte:
      *at = static_cast<BYTE>(value);
      break;
    default:
      std::memcpy(at, &value, sizeof(value));
      break;
  }
}

// The fields no key fills, at their built-in values.
void SetBuiltInFields(MODEL_DEFAULTS& record) {
  // This is called only on a first pass, after the record has been zeroed, so a second pass leaves
  // these fields as they are. The two mono tones are the only non-zero built-ins.
  record.wCoverExtra1 = 0;
  record.wCoverExtra2 = 0;
  record.dwFinishing = 0;
  record.wSettingFlags = 0;
  record.szSettingName[0] = 0;
  record.wWatermarkReserved = 0;
  record.dwOverlayMode = 0;
  record.wColorTone1 = 0;
  record.wColorTone2 = 0;
  record.wMonoTone1 = 128;
  record.wMonoTone2 = 128;
}

// The paper at the model's default position, with its size in 0.1 mm rounded from the dots;
// A4 gets one dot more length first. A position outside the list falls back to its first paper.
void SetDefaultPaper(MODEL_DEFAULTS& record, const MODEL_DESCRIPTION& model, const GLOBAL_PAPER_TABLE& papers) {
  // These three fields are zeroed on every pass before any check. An empty paper list or a bad
  // index therefore leaves no paper, rather than one kept from an earlier pass.
  record.dwFitPaperSize = 0;
  record.wFitPaperWidth = 0;
  record.wFitPaperLength = 0;
  // A count of zero or below returns before PaperList is read at all.
  if (model.wPaperCount <= 0) return;
  // An order outside [0, wPaperCount) falls back to position 0. With three papers, an order of 3
  // or -1 picks the first entry.
  INT position = (model.iPaperOrder >= 0 && model.iPaperOrder < model.wPaperCount) ? model.iPaperOrder : 0;
  INT index = model.PaperList[position];
  // The list entry is an index into the global table. It is checked against the table's count, not
  // against the table's capacity.
  if (index < 0 || static_cast<size_t>(index) >= papers.count) return;
  const PAPER_RECORD& paper = papers.Papers[index];
  // Dots become tenths of a millimetre as dots * 254 / 300, and the + 150 (half of 300) rounds to
  // the nearest value. A width of 2480 dots gives 630070 / 300 = 2100. For code 9 a length of 3507
  // dots becomes 3508, which gives 2970 instead of 2969.
  INT length = paper.wLengthDots + (paper.wPaperCode == 9 ? 1 : 0);
  record.dwFitPaperSize = paper.wPaperCode;
  record.wFitPaperWidth = static_cast<SHORT>((paper.wWidthDots * 254 + 150) / 300);
  record.wFitPaperLength = static_cast<SHORT>((length * 254 + 150) / 300);
}

}  // namespace

// A first pass zeroes the record, sets the built-in fields and falls back to each key's built-in
// value. A second pass starts from the values already in the record, so the second file only
// overlays the keys it names. A null out does nothing, a null model name is stored as an empty
// one, and the default paper is worked out again on every pass.
void ReadModelDefaults(const MODEL_DESCRIPTION& model, const GLOBAL_PAPER_TABLE& papers, const WCHAR* modelName,
                       const WCHAR* file, MODEL_DEFAULTS* out, bool secondPass) {
  if (out == nullptr) return;
  if (!secondPass) {
    std::memset(out, 0, sizeof(*out));
    SetBuiltInFields(*out);
  }
  CopyTerminated(modelName ? std::u16string_view(modelName) : std::u16string_view(), out->szModelName,
                 std::size(out->szModelName));
  SetDefaultPaper(*out, model, papers);

  for (const DefaultKey& key : kDefaultKeys) {
    // Taking previous from the record on a second pass is what lets a key absent from the second
    // file keep the value the first pass stored.
    INT previous = secondPass ? LoadField(*out, key) : key.builtIn;
    INT value = previous;
    switch (key.kind) {
      case Kind::kNumber16:
      case Kind::kNumber32: {
        // An empty string keeps previous. Any other text is parsed as an unsigned number, decimal
        // or 0x hex, so "0xFF0000" stores 0xFF0000.
        std::u16string text = ProfileString(file, key.section, key.key);
        if (!text.empty()) value = ParseNumber(text, Sign::kUnsigned);
        break;
      }
      case Kind::kFaceName: {
        // The quoted text is copied with a terminator into the 32-character field. An empty value
        // on a second pass keeps the name the first pass wrote. continue skips StoreField, because
        // the name is already in place.
        std::u16string text = ProfileString(file, key.section, key.key);
        if (!text.empty()) {
          CopyTerminated(ParseQuoted(text), out->szWatermarkFont, std::size(out->szWatermarkFont));
        } else if (!secondPass) {
          CopyTerminated(kDefaultFace, out->szWatermarkFont, std::size(out->szWatermarkFont));
        }
        continue;
      }
      default:
        // previous is passed as the default, so the profile read returns it unchanged when the key
        // is absent.
        value = ProfileInt(file, key.section, key.key, previous);
        break;
    }
    // UDwJobType always ends up 0: any value the file gives, and any built-in, is replaced by 0
    // before it is stored.
    if (key.offset == offsetof(MODEL_DEFAULTS, wJobType) && value != 0) value = 0;
    // On a second pass UDSpoolEMF is inverted: 1 becomes 0, and every other value, 0 included,
    // becomes 1. This also applies when the second file lacks the key. A first-pass 0 taken as
    // previous is then stored as 1.
    if (key.offset == offsetof(MODEL_DEFAULTS, wSpoolEMF) && secondPass) value = (value != 1) ? 1 : 0;
    StoreField(*out, key, value);
  }

  // "UDSource_Cover" is an index into the source table and is kept as that source's code (0
  // for an index outside the table); the built-in index is 0.
  if (!secondPass || !ProfileString(file, u"PAPER", u"UDSource_Cover").empty()) {
    // On a second pass this runs only when the file gives the key a non-empty value, so an absent
    // key keeps the first pass's source code. A negative index, like one past kSourceCount, stores
    // 0.
    INT index = ProfileInt(file, u"PAPER", u"UDSource_Cover", 0);
    out->wSourceCover = (index >= 0 && static_cast<size_t>(index) < kSourceCount) ? kSources[index].code : 0;
  }
}

}  // namespace vdcore
