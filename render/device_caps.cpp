// GDIINFO and DEVINFO of the renderer, and its RGB default palette.
#include "render/device_caps.h"

#include <cstring>

#include "platform/engine/palette.h"
#include "render/imposition.h"

namespace vdrender {
namespace {

// Chromaticities and dye values of the toner set, units of 1/10000.
constexpr COLORINFO kDeviceColors = {
    {6380, 3350, 0},  // Red
    {2345, 6075, 0},  // Green
    {1410, 932, 0},   // Blue
    {2000, 2450, 0},  // Cyan
    {5210, 2100, 0},  // Magenta
    {4750, 5100, 0},  // Yellow
    {3127, 3290, 0},  // AlignmentWhite
    12500,            // RedGamma
    12500,            // GreenGamma
    12500,            // BlueGamma
    585,              // MagentaInCyanDye
    120,              // YellowInCyanDye
    0,                // CyanInMagentaDye
    0,                // YellowInMagentaDye
    0,                // CyanInYellowDye
    10000,            // MagentaInYellowDye
};

// Capabilities reported for every PDEV; GraphicsCaps adds GCAPS_DONTJOURNAL to them only for some
// settings.
constexpr FLONG kBaseCaps = GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER | GCAPS_DITHERONREALIZE;

}  // namespace

bool FillGdiInfo(PDEV& pdev, GDIINFO* gdi) {
  // The zeroing comes first, so every member that neither ComputeLogicalPage nor the lines below
  // set stays zero, and on a false return none of the fixed members has been written.
  std::memset(gdi, 0, sizeof(*gdi));
  if (!ComputeLogicalPage(pdev, gdi)) return false;
  gdi->ulVersion = 0x500;
  gdi->ulTechnology = DT_RASPRINTER;
  gdi->cBitsPixel = 24;
  gdi->cPlanes = 1;
  gdi->ulNumColors = 8;
  gdi->flRaster = 0;
  gdi->ulAspectX = 500;
  gdi->ulAspectY = 500;
  gdi->ulAspectXY = 707;
  gdi->xStyleStep = 1;
  gdi->yStyleStep = 1;
  // With x and y steps of 1, a style unit spans denStyleStep pixels: 600 dpi gives 600 / 25 = 24
  // pixels, 300 dpi gives 12, so a style unit stays 1/25 inch at either resolution.
  gdi->denStyleStep = pdev.wResolution / 25;
  gdi->ciDevice = kDeviceColors;
  gdi->ulDevicePelsDPI = 0;
  gdi->ulPrimaryOrder = PRIMARY_ORDER_ABC;
  gdi->ulHTPatternSize = HT_PATSIZE_6x6_M;
  gdi->ulHTOutputFormat = HT_FORMAT_24BPP;
  gdi->flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  return true;
}

FLONG GraphicsCaps(const PDEV& pdev) {
  const vdcore::DEVMODE_PRIVATE& priv = pdev.dm.dmPrivate;
  // GCAPS_DONTJOURNAL is added only when all five tests hold. A finishing mode of 1 or 2, a
  // nonzero layout flag, bit 0 of wSettingFlags or bit 15 of wDetailFlags each removes it.
  const bool journalFree = priv.dwFinishingMode != 1 && priv.dwFinishingMode != 2 && priv.dwLayoutFlag == 0 &&
                           (priv.wSettingFlags & 1) == 0 && (priv.wDetailFlags & 0x8000) == 0;
  return journalFree ? (kBaseCaps | GCAPS_DONTJOURNAL) : kBaseCaps;
}

bool FillDevInfo(PDEV& pdev, DEVINFO* info) {
  std::memset(info, 0, sizeof(*info));
  info->flGraphicsCaps = GraphicsCaps(pdev);
  if (pdev.wszDefaultFont[0] != 0) {
    // lfFaceName holds LF_FACESIZE characters with its terminator.
    size_t chars = pdev.cbDefaultFont / sizeof(WCHAR);
    // The cap is 31 characters, so the last WCHAR of lfFaceName keeps the zero from the memset and
    // the name stays terminated. For example, a cbDefaultFont of 80 gives 40 characters, and 31
    // are copied.
    if (chars > LF_FACESIZE - 1) chars = LF_FACESIZE - 1;
    std::memcpy(info->lfDefaultFont.lfFaceName, pdev.wszDefaultFont, chars * sizeof(WCHAR));
    info->lfDefaultFont.lfCharSet = DEFAULT_CHARSET;
  }
  info->iDitherFormat = BMF_24BPP;
  info->cxDither = pdev.cxDither;
  info->cyDither = pdev.cyDither;
  // Deleting the old palette first lets FillDevInfo run again on the same PDEV without leaving the
  // earlier palette behind.
  if (pdev.hpalDefault != nullptr) EngDeletePalette(pdev.hpalDefault);
  pdev.hpalDefault = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  // On failure pdev.hpalDefault is null and info->hpalDefault is left zero.
  if (pdev.hpalDefault == nullptr) return false;
  info->hpalDefault = pdev.hpalDefault;
  return true;
}

}  // namespace vdrender
