// Binding of the colour and enhancement modules, the colour transforms and screens they are
// called with, and their release.
#include "render/color_binding.h"

#include <cstring>
#include <string>

#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "render/imposition.h"
#include "render/module_state.h"
#include "render/screen_sets.h"

namespace vdrender {
namespace {

// The module from the renderer's folder, else by its bare name.
HMODULE LoadBesideDriver(const WCHAR* driverPath, const WCHAR* name) {
  // A null or empty name loads nothing, so an empty enhancement-module name leaves the enhancement
  // unbound.
  if (!name || !*name) return nullptr;
  std::u16string folder(driverPath);
  // The folder is everything up to and including the last backslash of the renderer's path. For
  // u"C:\\DRV\\VDRX_UM.DLL" and u"VDRKCMSU.DLL", the first try is u"C:\\DRV\\VDRKCMSU.DLL".
  const size_t cut = folder.rfind(u'\\');
  if (cut != std::u16string::npos) {
    folder.resize(cut + 1);
    if (HMODULE m = LoadLibraryW((folder + name).c_str())) return m;
  }
  // Used when the path has no backslash or the folder copy failed to load; the bare name is left
  // to the loader's own search.
  return LoadLibraryW(name);
}

template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& out) {
  // Fn is the type of the function-pointer member passed in, so each export is cast to its own
  // signature. On a missing export, out is set to null and false is returned.
  out = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return out != nullptr;
}

void ClearEnhancement(ColorModuleBinding& b) {
  // Frees the enhancement module and nulls the three SC pointers. ScreenBitmapIntoPlanes then
  // takes the plain colour export.
  if (b.hEnhancementModule) FreeLibrary(b.hEnhancementModule);
  b.hEnhancementModule = nullptr;
  b.pfnTranslateRGBBitmapBitsSC = nullptr;
  b.pfnTranslateRGBBitmapToBinarySC = nullptr;
  b.pfnTranslateStretchRGBBitmapToBinarySC = nullptr;
}

void ClearColorModule(ColorModuleBinding& b) {
  // Frees the colour module and nulls all seven of its pointers. Anything tested against these
  // pointers then sees the module as unbound.
  if (b.hModule) FreeLibrary(b.hModule);
  b.hModule = nullptr;
  b.pfnCopyColorTransformMToH = nullptr;
  b.pfnFreeColorTransform = nullptr;
  b.pfnTranslateColors = nullptr;
  b.pfnTranslateRGBBitmapBits = nullptr;
  b.pfnTranslateRGBBitmapToBinary = nullptr;
  b.pfnTranslateStretchRGBBitmapToBinary = nullptr;
  b.pfnTranslateStretchRGBBitmapToGrayBinary = nullptr;
}

void FreeTransforms(ColorModuleBinding& b) {
  for (HANDLE* t : {&b.hTransformA, &b.hTransformB}) {
    // A handle is nulled even when it could not be freed, so it is never freed twice.
    if (*t && b.pfnFreeColorTransform) b.pfnFreeColorTransform(*t);
    *t = nullptr;
  }
}

// A transform from a slot's block into `target`, replacing (and freeing) what it held.
void MakeTransform(ColorModuleBinding& b, DWORD slot, HANDLE& target) {
  // With no copy export or an empty slot, target keeps whatever it held.
  if (!b.pfnCopyColorTransformMToH || !b.pColorData[slot]) return;
  // The old transform is freed before the new one replaces it, so a later block in slots 2 or 3
  // does not leak the transform made from slot 0 or 1.
  if (target && b.pfnFreeColorTransform) b.pfnFreeColorTransform(target);
  target = b.pfnCopyColorTransformMToH(b.pColorData[slot]);
}

bool BuildScreens(PDEV& pdev, const uint8_t* curves) {
  const RasterSize raster = {static_cast<uint32_t>(pdev.cxRaster), static_cast<uint32_t>(pdev.cyRaster)};
  return BuildScreenSets(pdev.screens, Is600x1200(pdev), curves, ScreenTurnCode(pdev.bLandscape, PageFlipped(pdev)),
                         raster);
}

}  // namespace

bool BindColorModules(PDEV& pdev) {
  ColorModuleBinding& b = pdev.color;
  // Already bound: true at once. The enhancement binding is left as it is.
  if (b.hModule) return true;
  const WCHAR* driverPath = Module().wszDriverPath;
  b.hModule = LoadBesideDriver(driverPath, pdev.wszColorModule);
  if (!b.hModule) return false;
  const HMODULE m = b.hModule;
  // && stops at the first missing export, and the failure path below unbinds the lot.
  const bool bound = Bind(m, "CopyColorTransformMToH", b.pfnCopyColorTransformMToH) &&
                     Bind(m, "FreeColorTransform", b.pfnFreeColorTransform) &&
                     Bind(m, "TranslateColors", b.pfnTranslateColors) &&
                     Bind(m, "TranslateRGBBitmapBits", b.pfnTranslateRGBBitmapBits) &&
                     Bind(m, "TranslateRGBBitmapToBinary", b.pfnTranslateRGBBitmapToBinary) &&
                     Bind(m, "TranslateStretchRGBBitmapToBinary", b.pfnTranslateStretchRGBBitmapToBinary) &&
                     Bind(m, "TranslateStretchRGBBitmapToGrayBinary", b.pfnTranslateStretchRGBBitmapToGrayBinary);
  if (!bound) {
    ClearColorModule(b);
    return false;
  }
  // Any enhancement module from an earlier binding is freed before this document decides again.
  ClearEnhancement(b);
  if (IsColorJob(pdev) && pdev.dm.dmPrivate.wSuperColor == 1) {
    b.hEnhancementModule = LoadBesideDriver(driverPath, pdev.wszEnhancementModule);
    if (b.hEnhancementModule) {
      // The SC exports come from the colour module m. The enhancement handle itself is passed to
      // the SC export when it is called.
      const bool enhanced = Bind(m, "TranslateRGBBitmapBitsSC", b.pfnTranslateRGBBitmapBitsSC) &&
                            Bind(m, "TranslateRGBBitmapToBinarySC", b.pfnTranslateRGBBitmapToBinarySC) &&
                            Bind(m, "TranslateStretchRGBBitmapToBinarySC", b.pfnTranslateStretchRGBBitmapToBinarySC);
      // Partial enhancement is undone, but the colour binding still succeeds.
      if (!enhanced) ClearEnhancement(b);
    }
  }
  return true;
}

void ReleaseColorModules(PDEV& pdev) {
  ColorModuleBinding& b = pdev.color;
  // Transforms go first: pfnFreeColorTransform lives in the colour module that ClearColorModule
  // unloads.
  FreeTransforms(b);
  // Four slots, the same bound that ReceiveColorData checks.
  for (DWORD slot = 0; slot < 4; ++slot) {
    if (b.pColorData[slot]) GlobalFree(reinterpret_cast<HGLOBAL>(b.pColorData[slot]));
    b.pColorData[slot] = nullptr;
    b.cbColorData[slot] = 0;
  }
  ClearEnhancement(b);
  ClearColorModule(b);
}

ULONG ReceiveColorData(PDEV& pdev, DWORD slot, const void* data, DWORD size) {
  ColorModuleBinding& b = pdev.color;
  if (slot >= 4 || !data || size == 0) return 0;
  // A second block for a filled slot is acknowledged (1) but ignored.
  if (b.pColorData[slot]) return 1;
  // A transform image that claims more bytes than arrived is refused.
  uint32_t claimed = 0;
  // The first four bytes hold the image's claimed length. Size 3 is refused. A claim of 200 with
  // 150 bytes sent is refused. A claim of 150 with 150 sent is accepted.
  std::memcpy(&claimed, data, size < sizeof claimed ? size : sizeof claimed);
  if (size < sizeof claimed || claimed > size) return 0;
  // GPTR memory, released with GlobalFree in ReleaseColorModules.
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (!block) return 0;
  std::memcpy(block, data, size);
  b.pColorData[slot] = block;
  b.cbColorData[slot] = size;
  // With selector 0, slots 0 and 1 give transforms at once, and slots 2 and 3 replace them. With a
  // nonzero selector, slots 0 and 1 are only stored for SwitchToLaterPageColors, and slots 2 and 3
  // serve the first page.
  switch (slot) {
    case 0:
      if (b.dwTransformOption == 0) MakeTransform(b, 0, b.hTransformA);
      break;
    case 1:
      if (b.dwTransformOption == 0) MakeTransform(b, 1, b.hTransformB);
      break;
    case 2:
      MakeTransform(b, 2, b.hTransformA);
      break;
    default:
      MakeTransform(b, 3, b.hTransformB);
      break;
  }
  return 1;
}

ULONG ReceiveColorTransformOption(PDEV& pdev, DWORD option) {
  pdev.color.dwTransformOption = option;
  return 1;
}

ULONG ReceiveToneCurves(PDEV& pdev, bool second, const void* data, DWORD size) {
  if (!data || size == 0) return 0;
  // Once the colour screen set is built, further curves are acknowledged and dropped until the
  // screens are freed.
  if (ScreenSetValid(pdev.screens[SCREEN_COLOR])) return 1;
  BYTE curves[kToneCurveBytes] = {};
  // Short data is padded with zeros; longer data is cut to kToneCurveBytes.
  std::memcpy(curves, data, size < kToneCurveBytes ? size : kToneCurveBytes);
  // With selector 1, the first set is kept for the later pages, and the second set builds the
  // first page's screens.
  if (!second && pdev.color.dwTransformOption == 1) {
    std::memcpy(pdev.color.abToneCurves, curves, sizeof curves);
    return 1;
  }
  return BuildScreens(pdev, curves) ? 1 : 0;
}

bool SwitchToLaterPageColors(PDEV& pdev) {
  ColorModuleBinding& b = pdev.color;
  // With selector 0, the first page's transforms and screens serve the whole document.
  if (b.dwTransformOption == 0) return true;
  // Freed first so an empty slot 0 or 1 leaves a null handle, not the first page's transform.
  FreeTransforms(b);
  MakeTransform(b, 0, b.hTransformA);
  MakeTransform(b, 1, b.hTransformB);
  FreeScreenSets(pdev.screens);
  return BuildScreens(pdev, b.abToneCurves);
}

DWORD ScreenBitmapIntoPlanes(const PDEV& pdev, HANDLE transform, const BYTE* bits, const BITMAPINFO* info,
                             const RECTL& source, const RECTL& destination, const PlaneSet& planes, const RECTL& clip,
                             const ScreenSet& screens) {
  const ColorModuleBinding& b = pdev.color;
  if (!transform) return 0;
  // Non-colour jobs always use the grey export, whatever is bound for enhancement.
  if (!IsColorJob(pdev)) {
    if (!b.pfnTranslateStretchRGBBitmapToGrayBinary) return 0;
    return b.pfnTranslateStretchRGBBitmapToGrayBinary(transform, bits, info, &source, &destination, &planes, &clip,
                                                      &screens, 0);
  }
  // The enhanced export needs both the module handle and the SC pointer; otherwise the plain
  // colour export is used.
  if (b.hEnhancementModule && b.pfnTranslateStretchRGBBitmapToBinarySC)
    return b.pfnTranslateStretchRGBBitmapToBinarySC(transform, bits, info, &source, &destination, &planes, &clip,
                                                    &screens, 0, b.hEnhancementModule);
  if (!b.pfnTranslateStretchRGBBitmapToBinary) return 0;
  return b.pfnTranslateStretchRGBBitmapToBinary(transform, bits, info, &source, &destination, &planes, &clip, &screens,
                                                0);
}

}  // namespace vdrender
