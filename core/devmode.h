// The driver's DEVMODE: the public DEVMODEW followed by our 1504-byte private part, the header
// values the driver writes, the tables derived fields follow, and the test that decides whether
// a private part found in a caller's DEVMODE is ours. The layout is a stored binary format
// (printer defaults, user preferences, spooled jobs), so every offset is pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/devmode.h"
#include "platform/base/types.h"

namespace vdcore {

inline constexpr WORD kDevmodeSpecVersion = 0x0401;
inline constexpr WORD kDevmodeDriverVersion = 0x0500;
inline constexpr WORD kDevmodePublicSize = 220;
inline constexpr WORD kDevmodePrivateSize = 1504;
inline constexpr size_t kDevmodeTotalSize = 1724;
// A private part of this many bytes or fewer cannot hold `szModelName` and is never ours.
inline constexpr WORD kDevmodeMinForeignExtra = 663;

inline constexpr size_t kModelNameChars = 32;

// The private part. Gaps are named padN: zero at creation, carried unchanged by validation and
// merge.
struct DEVMODE_PRIVATE {
  INT dwFinishingMode;
  INT dwNupPages;
  INT dwNupColumns;
  INT dwNupRows;
  DWORD dwPageOrder;
  INT dwPageBorder;
  INT dwMultiPage;
  INT dwReserved1;
  INT dwSignature;
  DWORD dwBookletFlags;
  INT dwReserved2;
  INT dwReserved3;
  DWORD dwFitPaperSize;
  DWORD dwFitPageFlags;
  SHORT wFitPaperWidth;
  SHORT wFitPaperLength;
  BYTE pad60[8];
  INT dwPosterTiles;
  INT dwPosterColumns;
  INT dwPosterRows;
  DWORD dwPosterFlags;
  DWORD dwRegistColor;
  INT dwOverlapWidth;
  INT dwEnlarge;
  INT dwReserved4;
  BYTE pad100[80];
  DWORD dwLayoutFlag;
  WORD wImageEscFlags;
  BYTE pad186[14];
  WORD wDizaling;
  SHORT wMonoTone1;
  SHORT wImageOption1;
  SHORT wImageOption2;
  SHORT wReserved5;
  SHORT wColorFlags;
  SHORT wMonoTone2;
  SHORT wImageOption3;
  SHORT wCustomWidth;
  SHORT wCustomLength;
  SHORT wExpand;
  SHORT wNupLayout;
  SHORT wPageBorder;
  SHORT wHbrMode;
  SHORT wReserved6;
  SHORT wUserDefPaper;
  SHORT wResOption;
  SHORT wImageOption4;
  SHORT wPrDensity;
  WORD wMediaType;
  SHORT wLayoutOption;
  SHORT wImageOption5;
  SHORT wPaperKind;
  SHORT wHbrMode2;
  SHORT wReserved7;
  SHORT wTonerSave;
  WORD wSettingFlags;
  WCHAR szSettingName[20];
  WCHAR szWatermarkText[64];
  WCHAR szWatermarkFace[32];
  SHORT wWatermarkReserved;  // always written as 0 together with the watermark
  BYTE pad488[62];
  SHORT wWatermarkSize;
  SHORT wWatermarkAngle;
  BYTE pad554[2];
  DWORD dwWatermarkColor;
  SHORT wWatermarkX;
  SHORT wWatermarkY;
  SHORT wWatermarkItalic;
  BYTE pad566[2];
  INT dwWatermarkWeight;
  SHORT wWatermarkCharSet;
  SHORT wWatermarkBasePos;
  SHORT wWatermarkFrame;
  SHORT wWatermarkOption;
  SHORT wMiscOption1;
  SHORT wMiscOption2;
  SHORT wAutoTray;
  BYTE pad586[2];
  SHORT wLandDirect;
  SHORT wReserved8;
  SHORT wReserved9;
  SHORT wPrintMode;
  SHORT wFontSubst;
  SHORT wPrintMode2;
  WCHAR szModelName[kModelNameChars];
  DWORD dwMemoryValue;
  SHORT wReserved10;
  SHORT wBandArea;
  SHORT wBandArea_Nup;
  SHORT wBandArea_BookLet;
  SHORT wBandWidth;
  SHORT wBandWidth_Nup;
  SHORT wBandWidth_BookLet;
  SHORT wColorPrint;
  SHORT wBlackMode;
  SHORT wColorOption1;
  SHORT wColorOption2;
  SHORT wHalftone;
  SHORT wColorManual;
  SHORT wColorAdjust;
  SHORT wColorAdjustOpt;
  SHORT wColorOption3;
  SHORT wColorLevel;
  SHORT wColorTone1;
  SHORT wColorTone2;
  SHORT wColorOption4;
  SHORT wColorOption5;
  SHORT wJobType;
  SHORT wOutputBin;
  WORD wOptions;
  BYTE pad716[2];
  WORD wTrayOption;
  SHORT wColorMode;
  BYTE pad722[2];
  DWORD dwJobPassword;
  WCHAR szJobName[20];
  WCHAR szJobNameSaved[20];
  DWORD dwJobTypeOption;
  SHORT wResVariant;
  SHORT wBlackFinish2;
  DWORD dwOverlayID[4];
  SHORT wOverlayMode;
  SHORT wColorOption6;
  SHORT wCollate;
  SHORT wColorProcessMode;
  SHORT wImageThinOut;
  SHORT wPortDirect;
  WORD wDetailFlags;
  WORD wBlackFinish;
  SHORT wMaxValue;
  WORD wOverPrint;
  DWORD dwFinishing;
  SHORT wDataVersion[4];
  SHORT wDataVersionPad[2];
  SHORT wCoverPrint;
  SHORT wSourceCover;
  WORD wCoverPrintThick;
  SHORT wCoverExtra1;
  SHORT wCoverExtra2;
  SHORT wMPFisManual;
  WORD wReserved11;
  SHORT wEnvWarningDlg;
  SHORT wFreeHdd_General32;
  SHORT wFreeMem_General32;
  SHORT wFreeGdi_General32;
  SHORT wFreeHdd_DTP32;
  SHORT wFreeMem_DTP32;
  SHORT wFreeGdi_DTP32;
  SHORT wDriverSettingIndex;
  WCHAR szDriverSettingLabel[32];
  SHORT wDriverSettingCount;
  SHORT wDriverSetting_Pinfof;
  SHORT wEnableEnv;
  BYTE ColorData[256];
  SHORT wColorDataLen;
  BYTE ColorData2[256];
  SHORT wColorData2Len;
  WORD wPaperFlags;
  BYTE pad1486[8];
  SHORT wColorDensity;
  SHORT wSuperColor;
  SHORT wBlankPaperSkip;
  SHORT wWatermarkJobInfo;
  SHORT wIgnoreDCS;
};

// The whole record as the driver creates it.
struct DRIVER_DEVMODE {
  DEVMODEW dmPublic;
  DEVMODE_PRIVATE dmPrivate;
};

// Derived N-up geometry, indexed by `dwMultiPage` 0..6.
struct NupGeometry {
  INT pages;
  INT columns;
  INT rows;
};
inline constexpr NupGeometry kNupGeometry[7] = {
    {1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {6, 2, 3}, {8, 2, 4}, {9, 3, 3}, {16, 4, 4},
};

// Derived poster tile count, indexed by `dwEnlarge` 0..3 (-1: custom grid).
inline constexpr INT kPosterTiles[4] = {2, 4, 9, -1};

// How the two libraries compare the model name of the private-part test: the settings library
// uses the system's case-insensitive compare, the renderer folds only the ASCII letters a-z.
enum class ModelNameMatch { kSystemNoCase, kAsciiNoCase };

// Case-insensitive equality of two model names of at most kModelNameChars characters each
// (a missing terminator ends the name at that length).
bool ModelNamesEqual(const WCHAR* a, const WCHAR* b, ModelNameMatch match);

// True when the private part after `dm`'s public part is this driver's own for `modelName`:
// dmSize 220, dmDriverExtra above 663, the driver's spec and driver versions and the same
// model name. `available` is the number of readable bytes at `dm`; a record shorter than its
// header claims, or too short to hold the model name, is never accepted.
bool IsOwnPrivatePart(const DEVMODEW* dm, size_t available, const WCHAR* modelName, ModelNameMatch match);

}  // namespace vdcore
