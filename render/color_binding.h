// The renderer's side of the colour module VDRKCMSU and the enhancement module VDRKCSCU: loading
// and binding them by name for a document, the two colour transforms made from the colour-data
// blocks received by escape, the tone curves and the four screen sets, the switch of transforms
// and screens after the first page, the hand-over to a successor device record, and the calls
// that screen a bitmap into planes with the binding's choice of export.
#pragma once

#include <cstdint>

#include "color/include/color_module.h"
#include "platform/base/types.h"
#include "render/screen_sets.h"

namespace vdrender {

// The grey stretch export takes the same arguments as the colour one.
using PFN_TranslateStretchRGBBitmapToGrayBinary = PFN_TranslateStretchRGBBitmapToBinary;

enum : DWORD {
  kColorDataSlots = 4,
  kToneCurveBytes = 1024,
};

// What a device record holds for colour. Zero-initialised is the unbound state.
struct ColorBinding {
  HMODULE hColorModule;
  PFN_CopyColorTransformMToH CopyColorTransformMToH;
  PFN_FreeColorTransform FreeColorTransform;
  PFN_TranslateColors TranslateColors;
  PFN_TranslateRGBBitmapBits TranslateRGBBitmapBits;
  PFN_TranslateRGBBitmapToBinary TranslateRGBBitmapToBinary;
  PFN_TranslateStretchRGBBitmapToBinary TranslateStretchRGBBitmapToBinary;
  PFN_TranslateStretchRGBBitmapToGrayBinary TranslateStretchRGBBitmapToGrayBinary;

  // Null module: the plain exports are used.
  HMODULE hEnhancementModule;
  PFN_TranslateRGBBitmapBitsSC TranslateRGBBitmapBitsSC;
  PFN_TranslateRGBBitmapToBinarySC TranslateRGBBitmapToBinarySC;
  PFN_TranslateStretchRGBBitmapToBinarySC TranslateStretchRGBBitmapToBinarySC;

  HANDLE hTransformA;  // bands, 24-bit and palette images
  HANDLE hTransformB;  // 1-bit images and the 1-bit overlay

  BYTE* colorData[kColorDataSlots];  // global blocks, as received
  DWORD colorDataSize[kColorDataSlots];
  DWORD dwColorTransformOption;  // non-zero: slots 2 and 3 serve the first page only

  BYTE abToneCurves[kToneCurveBytes];  // cyan, magenta, yellow, black curves for the later pages
  ScreenSets screens;
};

// Where the colour modules are found and what the job needs.
struct ColorModuleNames {
  const WCHAR* driverPath;         // the renderer's own module path; its folder is searched first
  const WCHAR* colorModule;        // e.g. "VDRKCMSU.DLL"
  const WCHAR* enhancementModule;  // e.g. "VDRKCSCU.DLL"
  bool colorJob;                   // wColorPrint 1
  bool superColor;                 // wSuperColor 1
};

// Binds the colour module unless bound. False (nothing left bound) when the module or one of
// its seven exports is missing; the enhancement module and its three exports are optional and
// bound only for a colour job with super colour.
[[nodiscard]] bool BindColorModules(ColorBinding& binding, const ColorModuleNames& names);

// End of a document: frees both transforms and the colour-data blocks (the slots are emptied,
// so the next document's escapes are taken), releases both modules. Screens and curves stay.
void ReleaseColorModules(ColorBinding& binding);

// End of the device record: also frees the screen sets.
void ReleaseColorBinding(ColorBinding& binding);

// A successor device record takes everything over; `from` is left unbound.
void MoveColorBinding(ColorBinding& to, ColorBinding& from);

// The page geometry the screen sets are built for.
struct ScreenGeometry {
  bool mode600x1200;
  uint32_t turnCode;
  RasterSize raster;
};

// Escapes: a colour-data block for slot 0..3 (the first block of a slot wins), the selector, the
// tone curves (`second` for the second set). Each returns the escape's result.
ULONG ReceiveColorData(ColorBinding& binding, DWORD slot, const void* data, DWORD size);
ULONG ReceiveColorTransformOption(ColorBinding& binding, DWORD option);
ULONG ReceiveToneCurves(ColorBinding& binding, bool second, const void* data, DWORD size,
                        const ScreenGeometry& geometry);

// After the document's first page, with the selector set: the transforms of slots 0 and 1 and
// the screens from abToneCurves replace those of the first page. False when the screens could
// not be rebuilt.
[[nodiscard]] bool SwitchToLaterPageColors(ColorBinding& binding, const ScreenGeometry& geometry);

// Screens a bitmap into planes with transform A: the enhanced or plain colour export with the
// screen set given for a colour job, the grey export otherwise. Returns the export's result
// (0 when the transform or the export is missing).
DWORD ScreenBitmapIntoPlanes(const ColorBinding& binding, bool colorJob, HANDLE transform, const BYTE* bits,
                             const BITMAPINFO* info, const RECTL& source, const RECTL& destination,
                             const PlaneSet& planes, const RECTL& clip, const ScreenSet& screens);

}  // namespace vdrender
