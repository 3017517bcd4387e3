// The driver DEVMODE's pinned layout and the test that accepts a private part as our own.
#include "core/devmode.h"

#include <cstring>

namespace vdcore {

// Every private field at its stored offset (from the start of the private part) and width.
#define VD_PRIVATE_AT(field, offset, width)                    \
  static_assert(offsetof(DEVMODE_PRIVATE, field) == (offset)); \
  static_assert(sizeof(DEVMODE_PRIVATE::field) == (width))
// Each line pins one field's offset within the private part and its width, so reordering or
// retyping a field fails to compile. Offsets that are not listed, such as 60 to 67 or 100 to 179,
// are not pinned by these checks.
VD_PRIVATE_AT(dwFinishingMode, 0, 4);
VD_PRIVATE_AT(dwNupPages, 4, 4);
VD_PRIVATE_AT(dwNupColumns, 8, 4);
VD_PRIVATE_AT(dwNupRows, 12, 4);
VD_PRIVATE_AT(dwPageOrder, 16, 4);
VD_PRIVATE_AT(dwPageBorder, 20, 4);
VD_PRIVATE_AT(dwMultiPage, 24, 4);
VD_PRIVATE_AT(dwReserved1, 28, 4);
VD_PRIVATE_AT(dwSignature, 32, 4);
VD_PRIVATE_AT(dwBookletFlags, 36, 4);
VD_PRIVATE_AT(dwReserved2, 40, 4);
VD_PRIVATE_AT(dwReserved3, 44, 4);
VD_PRIVATE_AT(dwFitPaperSize, 48, 4);
VD_PRIVATE_AT(dwFitPageFlags, 52, 4);
VD_PRIVATE_AT(wFitPaperWidth, 56, 2);
VD_PRIVATE_AT(wFitPaperLength, 58, 2);
VD_PRIVATE_AT(dwPosterTiles, 68, 4);
VD_PRIVATE_AT(dwPosterColumns, 72, 4);
VD_PRIVATE_AT(dwPosterRows, 76, 4);
VD_PRIVATE_AT(dwPosterFlags, 80, 4);
VD_PRIVATE_AT(dwRegistColor, 84, 4);
VD_PRIVATE_AT(dwOverlapWidth, 88, 4);
VD_PRIVATE_AT(dwEnlarge, 92, 4);
VD_PRIVATE_AT(dwReserved4, 96, 4);
VD_PRIVATE_AT(dwLayoutFlag, 180, 4);
VD_PRIVATE_AT(wImageEscFlags, 184, 2);
VD_PRIVATE_AT(wDizaling, 200, 2);
VD_PRIVATE_AT(wMonoTone1, 202, 2);
VD_PRIVATE_AT(wImageOption1, 204, 2);
VD_PRIVATE_AT(wImageOption2, 206, 2);
VD_PRIVATE_AT(wReserved5, 208, 2);
VD_PRIVATE_AT(wColorFlags, 210, 2);
VD_PRIVATE_AT(wMonoTone2, 212, 2);
VD_PRIVATE_AT(wImageOption3, 214, 2);
VD_PRIVATE_AT(wCustomWidth, 216, 2);
VD_PRIVATE_AT(wCustomLength, 218, 2);
VD_PRIVATE_AT(wExpand, 220, 2);
VD_PRIVATE_AT(wNupLayout, 222, 2);
VD_PRIVATE_AT(wPageBorder, 224, 2);
VD_PRIVATE_AT(wHbrMode, 226, 2);
VD_PRIVATE_AT(wReserved6, 228, 2);
VD_PRIVATE_AT(wUserDefPaper, 230, 2);
VD_PRIVATE_AT(wResOption, 232, 2);
VD_PRIVATE_AT(wImageOption4, 234, 2);
VD_PRIVATE_AT(wPrDensity, 236, 2);
VD_PRIVATE_AT(wMediaType, 238, 2);
VD_PRIVATE_AT(wLayoutOption, 240, 2);
VD_PRIVATE_AT(wImageOption5, 242, 2);
VD_PRIVATE_AT(wPaperKind, 244, 2);
VD_PRIVATE_AT(wHbrMode2, 246, 2);
VD_PRIVATE_AT(wReserved7, 248, 2);
VD_PRIVATE_AT(wTonerSave, 250, 2);
VD_PRIVATE_AT(wSettingFlags, 252, 2);
VD_PRIVATE_AT(szSettingName, 254, 40);
VD_PRIVATE_AT(szWatermarkText, 294, 128);
VD_PRIVATE_AT(szWatermarkFace, 422, 64);
VD_PRIVATE_AT(wWatermarkReserved, 486, 2);
VD_PRIVATE_AT(wWatermarkSize, 550, 2);
VD_PRIVATE_AT(wWatermarkAngle, 552, 2);
VD_PRIVATE_AT(dwWatermarkColor, 556, 4);
VD_PRIVATE_AT(wWatermarkX, 560, 2);
VD_PRIVATE_AT(wWatermarkY, 562, 2);
VD_PRIVATE_AT(wWatermarkItalic, 564, 2);
VD_PRIVATE_AT(dwWatermarkWeight, 568, 4);
VD_PRIVATE_AT(wWatermarkCharSet, 572, 2);
VD_PRIVATE_AT(wWatermarkBasePos, 574, 2);
VD_PRIVATE_AT(wWatermarkFrame, 576, 2);
VD_PRIVATE_AT(wWatermarkOption, 578, 2);
VD_PRIVATE_AT(wMiscOption1, 580, 2);
VD_PRIVATE_AT(wMiscOption2, 582, 2);
VD_PRIVATE_AT(wAutoTray, 584, 2);
VD_PRIVATE_AT(wLandDirect, 588, 2);
VD_PRIVATE_AT(wReserved8, 590, 2);
VD_PRIVATE_AT(wReserved9, 592, 2);
VD_PRIVATE_AT(wPrintMode, 594, 2);
VD_PRIVATE_AT(wFontSubst, 596, 2);
VD_PRIVATE_AT(wPrintMode2, 598, 2);
VD_PRIVATE_AT(szModelName, 600, 64);
VD_PRIVATE_AT(dwMemoryValue, 664, 4);
VD_PRIVATE_AT(wReserved10, 668, 2);
VD_PRIVATE_AT(wBandArea, 670, 2);
VD_PRIVATE_AT(wBandArea_Nup, 672, 2);
VD_PRIVATE_AT(wBandArea_BookLet, 674, 2);
VD_PRIVATE_AT(wBandWidth, 676, 2);
VD_PRIVATE_AT(wBandWidth_Nup, 678, 2);
VD_PRIVATE_AT(wBandWidth_BookLet, 680, 2);
VD_PRIVATE_AT(wColorPrint, 682, 2);
VD_PRIVATE_AT(wBlackMode, 684, 2);
VD_PRIVATE_AT(wColorOption1, 686, 2);
VD_PRIVATE_AT(wColorOption2, 688, 2);
VD_PRIVATE_AT(wHalftone, 690, 2);
VD_PRIVATE_AT(wColorManual, 692, 2);
VD_PRIVATE_AT(wColorAdjust, 694, 2);
VD_PRIVATE_AT(wColorAdjustOpt, 696, 2);
VD_PRIVATE_AT(wColorOption3, 698, 2);
VD_PRIVATE_AT(wColorLevel, 700, 2);
VD_PRIVATE_AT(wColorTone1, 702, 2);
VD_PRIVATE_AT(wColorTone2, 704, 2);
VD_PRIVATE_AT(wColorOption4, 706, 2);
VD_PRIVATE_AT(wColorOption5, 708, 2);
VD_PRIVATE_AT(wJobType, 710, 2);
VD_PRIVATE_AT(wOutputBin, 712, 2);
VD_PRIVATE_AT(wOptions, 714, 2);
VD_PRIVATE_AT(wTrayOption, 718, 2);
VD_PRIVATE_AT(wColorMode, 720, 2);
VD_PRIVATE_AT(dwJobPassword, 724, 4);
VD_PRIVATE_AT(szJobName, 728, 40);
VD_PRIVATE_AT(szJobNameSaved, 768, 40);
VD_PRIVATE_AT(dwJobTypeOption, 808, 4);
VD_PRIVATE_AT(wResVariant, 812, 2);
VD_PRIVATE_AT(wBlackFinish2, 814, 2);
VD_PRIVATE_AT(dwOverlayID, 816, 16);
VD_PRIVATE_AT(wOverlayMode, 832, 2);
VD_PRIVATE_AT(wColorOption6, 834, 2);
VD_PRIVATE_AT(wCollate, 836, 2);
VD_PRIVATE_AT(wColorProcessMode, 838, 2);
VD_PRIVATE_AT(wImageThinOut, 840, 2);
VD_PRIVATE_AT(wPortDirect, 842, 2);
VD_PRIVATE_AT(wDetailFlags, 844, 2);
VD_PRIVATE_AT(wBlackFinish, 846, 2);
VD_PRIVATE_AT(wMaxValue, 848, 2);
VD_PRIVATE_AT(wOverPrint, 850, 2);
VD_PRIVATE_AT(dwFinishing, 852, 4);
VD_PRIVATE_AT(wDataVersion, 856, 8);
VD_PRIVATE_AT(wDataVersionPad, 864, 4);
VD_PRIVATE_AT(wCoverPrint, 868, 2);
VD_PRIVATE_AT(wSourceCover, 870, 2);
VD_PRIVATE_AT(wCoverPrintThick, 872, 2);
VD_PRIVATE_AT(wCoverExtra1, 874, 2);
VD_PRIVATE_AT(wCoverExtra2, 876, 2);
VD_PRIVATE_AT(wMPFisManual, 878, 2);
VD_PRIVATE_AT(wReserved11, 880, 2);
VD_PRIVATE_AT(wEnvWarningDlg, 882, 2);
VD_PRIVATE_AT(wFreeHdd_General32, 884, 2);
VD_PRIVATE_AT(wFreeMem_General32, 886, 2);
VD_PRIVATE_AT(wFreeGdi_General32, 888, 2);
VD_PRIVATE_AT(wFreeHdd_DTP32, 890, 2);
VD_PRIVATE_AT(wFreeMem_DTP32, 892, 2);
VD_PRIVATE_AT(wFreeGdi_DTP32, 894, 2);
VD_PRIVATE_AT(wDriverSettingIndex, 896, 2);
VD_PRIVATE_AT(szDriverSettingLabel, 898, 64);
VD_PRIVATE_AT(wDriverSettingCount, 962, 2);
VD_PRIVATE_AT(wDriverSetting_Pinfof, 964, 2);
VD_PRIVATE_AT(wEnableEnv, 966, 2);
VD_PRIVATE_AT(ColorData, 968, 256);
VD_PRIVATE_AT(wColorDataLen, 1224, 2);
VD_PRIVATE_AT(ColorData2, 1226, 256);
VD_PRIVATE_AT(wColorData2Len, 1482, 2);
VD_PRIVATE_AT(wPaperFlags, 1484, 2);
VD_PRIVATE_AT(wColorDensity, 1494, 2);
VD_PRIVATE_AT(wSuperColor, 1496, 2);
VD_PRIVATE_AT(wBlankPaperSkip, 1498, 2);
VD_PRIVATE_AT(wWatermarkJobInfo, 1500, 2);
VD_PRIVATE_AT(wIgnoreDCS, 1502, 2);
#undef VD_PRIVATE_AT

static_assert(sizeof(DEVMODE_PRIVATE) == kDevmodePrivateSize);
// The private part must begin exactly where the public header ends, because IsOwnPrivatePart reads
// it at that offset.
static_assert(offsetof(DRIVER_DEVMODE, dmPrivate) == kDevmodePublicSize);
static_assert(sizeof(DRIVER_DEVMODE) == kDevmodeTotalSize);
// The model name ends one byte past kDevmodeMinForeignExtra. So a dmDriverExtra greater than that
// constant is enough to cover the whole name, which is the test IsOwnPrivatePart makes.
static_assert(offsetof(DEVMODE_PRIVATE, szModelName) + sizeof(DEVMODE_PRIVATE::szModelName) ==
              kDevmodeMinForeignExtra + 1);

namespace {

WCHAR FoldAscii(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 0x20) : c; }

// The system compare folds every letter that has a simple upper-case partner. Model names are
// short Latin strings; these ranges cover Latin-1, Latin Extended-A, Greek, Cyrillic and the
// full-width Latin letters.
WCHAR FoldSystem(WCHAR c) {
  if (c < 0x80) return FoldAscii(c);
  // Latin-1 lower-case letters 0xE0 to 0xFE, except the division sign 0xF7, map to 0xC0 to 0xDE.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<WCHAR>(c - 0x20);
  // 0xFF has its upper-case partner outside Latin-1, at 0x178.
  if (c == 0xFF) return 0x178;
  // The excluded code points have no partner in this even/odd scheme and stay unchanged.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    // Latin Extended-A pairs upper/lower on even/odd code points, shifted by one in two runs.
    bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddRun ? (c % 2 == 0) : (c % 2 == 1)) return static_cast<WCHAR>(c - 1);
    return c;
  }
  // Greek lower-case letters fold to their capitals, 0x20 lower. Final sigma 0x3C2 is left out
  // because 0x3A2 is not a letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<WCHAR>(c - 0x20);
  // Cyrillic 0x430 to 0x44F fold to 0x410 to 0x42F.
  if (c >= 0x430 && c <= 0x44F) return static_cast<WCHAR>(c - 0x20);
  // Cyrillic 0x450 to 0x45F fold to 0x400 to 0x40F, which is 0x50 lower.
  if (c >= 0x450 && c <= 0x45F) return static_cast<WCHAR>(c - 0x50);
  // Full-width a to z fold to full-width A to Z.
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<WCHAR>(c - 0x20);
  return c;
}

}  // namespace

// Both names are read only up to kModelNameChars code units or their terminator. A null pointer on
// either side never matches.
bool ModelNamesEqual(const WCHAR* a, const WCHAR* b, ModelNameMatch match) {
  if (a == nullptr || b == nullptr) return false;
  for (size_t i = 0; i < kModelNameChars; ++i) {
    WCHAR ca = a[i];
    WCHAR cb = b[i];
    if (match == ModelNameMatch::kAsciiNoCase) {
      ca = FoldAscii(ca);
      cb = FoldAscii(cb);
    } else {
      ca = FoldSystem(ca);
      cb = FoldSystem(cb);
    }
    if (ca != cb) return false;
    // This runs after the equality test, so both sides ended together and the names match.
    if (ca == 0) return true;
  }
  // Names that agree in all kModelNameChars units without a terminator are treated as equal.
  return true;
}

bool IsOwnPrivatePart(const DEVMODEW* dm, size_t available, const WCHAR* modelName, ModelNameMatch match) {
  // `available` must cover the public header before dmSize and the other header fields are read.
  if (dm == nullptr || available < kDevmodePublicSize) return false;
  // dmSize must be exactly the public size, so the private part starts where this code expects it.
  // The extra size must reach past the end of the model name.
  if (dm->dmSize != kDevmodePublicSize || dm->dmDriverExtra <= kDevmodeMinForeignExtra) return false;
  if (dm->dmSpecVersion != kDevmodeSpecVersion || dm->dmDriverVersion != kDevmodeDriverVersion) {
    return false;
  }
  // The model name must lie inside both what the header claims and what the caller can read.
  constexpr size_t kNameEnd =
      kDevmodePublicSize + offsetof(DEVMODE_PRIVATE, szModelName) + sizeof(DEVMODE_PRIVATE::szModelName);
  // The claimed driver-extra size is not enough on its own: the caller's readable bytes must also
  // reach the end of the name.
  if (available < kNameEnd) return false;
  // Copying the name into a local array limits the comparison to kModelNameChars units of this
  // buffer, even when the stored name has no terminator.
  WCHAR name[kModelNameChars];
  std::memcpy(name, reinterpret_cast<const BYTE*>(dm) + kDevmodePublicSize + offsetof(DEVMODE_PRIVATE, szModelName),
              sizeof(name));
  return ModelNamesEqual(name, modelName, match);
}

}  // namespace vdcore
