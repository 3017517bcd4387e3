// Binding of the colour and enhancement modules, the colour transforms and screens they are
// called with, and their release.
#include "render/color_binding.h"

#include <cstring>
#include <string>

#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"

namespace vdrender {
namespace {

// The module from the renderer's folder, else by its bare name.
HMODULE LoadBesideDriver(const WCHAR* driverPath, const WCHAR* name) {
  if (!name || !*name) return nullptr;
  if (driverPath) {
    std::u16string folder(driverPath);
    const size_t cut = folder.rfind(u'\\');
    if (cut != std::u16string::npos) {
      folder.resize(cut + 1);
      if (HMODULE m = LoadLibraryW((folder + name).c_str())) return m;
    }
  }
  return LoadLibraryW(name);
}

template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return out != nullptr;
}

void ClearEnhancement(ColorBinding& b) {
  if (b.hEnhancementModule) FreeLibrary(b.hEnhancementModule);
  b.hEnhancementModule = nullptr;
  b.TranslateRGBBitmapBitsSC = nullptr;
  b.TranslateRGBBitmapToBinarySC = nullptr;
  b.TranslateStretchRGBBitmapToBinarySC = nullptr;
}

void ClearColorModule(ColorBinding& b) {
  if (b.hColorModule) FreeLibrary(b.hColorModule);
  b.hColorModule = nullptr;
  b.CopyColorTransformMToH = nullptr;
  b.FreeColorTransform = nullptr;
  b.TranslateColors = nullptr;
  b.TranslateRGBBitmapBits = nullptr;
  b.TranslateRGBBitmapToBinary = nullptr;
  b.TranslateStretchRGBBitmapToBinary = nullptr;
  b.TranslateStretchRGBBitmapToGrayBinary = nullptr;
}

void FreeTransforms(ColorBinding& b) {
  for (HANDLE* t : {&b.hTransformA, &b.hTransformB}) {
    if (*t && b.FreeColorTransform) b.FreeColorTransform(*t);
    *t = nullptr;
  }
}

// A transform from a slot's block into `target`, replacing (and freeing) what it held.
void MakeTransform(ColorBinding& b, DWORD slot, HANDLE& target) {
  if (!b.CopyColorTransformMToH || !b.colorData[slot]) return;
  if (target && b.FreeColorTransform) b.FreeColorTransform(target);
  target = b.CopyColorTransformMToH(b.colorData[slot]);
}

bool BuildScreens(ColorBinding& b, const uint8_t* curves, const ScreenGeometry& g) {
  return BuildScreenSets(b.screens, g.mode600x1200, curves, g.turnCode, g.raster);
}

}  // namespace

bool BindColorModules(ColorBinding& b, const ColorModuleNames& names) {
  if (b.hColorModule) return true;
  b.hColorModule = LoadBesideDriver(names.driverPath, names.colorModule);
  if (!b.hColorModule) return false;
  const HMODULE m = b.hColorModule;
  const bool bound = Bind(m, "CopyColorTransformMToH", b.CopyColorTransformMToH) &&
                     Bind(m, "FreeColorTransform", b.FreeColorTransform) &&
                     Bind(m, "TranslateColors", b.TranslateColors) &&
                     Bind(m, "TranslateRGBBitmapBits", b.TranslateRGBBitmapBits) &&
                     Bind(m, "TranslateRGBBitmapToBinary", b.TranslateRGBBitmapToBinary) &&
                     Bind(m, "TranslateStretchRGBBitmapToBinary", b.TranslateStretchRGBBitmapToBinary) &&
                     Bind(m, "TranslateStretchRGBBitmapToGrayBinary", b.TranslateStretchRGBBitmapToGrayBinary);
  if (!bound) {
    ClearColorModule(b);
    return false;
  }
  ClearEnhancement(b);
  if (names.colorJob && names.superColor) {
    b.hEnhancementModule = LoadBesideDriver(names.driverPath, names.enhancementModule);
    if (b.hEnhancementModule) {
      const bool enhanced = Bind(m, "TranslateRGBBitmapBitsSC", b.TranslateRGBBitmapBitsSC) &&
                            Bind(m, "TranslateRGBBitmapToBinarySC", b.TranslateRGBBitmapToBinarySC) &&
                            Bind(m, "TranslateStretchRGBBitmapToBinarySC", b.TranslateStretchRGBBitmapToBinarySC);
      if (!enhanced) ClearEnhancement(b);
    }
  }
  return true;
}

void ReleaseColorModules(ColorBinding& b) {
  FreeTransforms(b);
  for (DWORD slot = 0; slot < kColorDataSlots; ++slot) {
    if (b.colorData[slot]) GlobalFree(reinterpret_cast<HGLOBAL>(b.colorData[slot]));
    b.colorData[slot] = nullptr;
    b.colorDataSize[slot] = 0;
  }
  ClearEnhancement(b);
  ClearColorModule(b);
}

void ReleaseColorBinding(ColorBinding& b) {
  ReleaseColorModules(b);
  FreeScreenSets(b.screens);
}

void MoveColorBinding(ColorBinding& to, ColorBinding& from) {
  if (&to == &from) return;
  ReleaseColorBinding(to);
  std::memcpy(&to, &from, sizeof to);
  std::memset(&from, 0, sizeof from);
}

ULONG ReceiveColorData(ColorBinding& b, DWORD slot, const void* data, DWORD size) {
  if (slot >= kColorDataSlots || !data || size == 0) return 0;
  if (b.colorData[slot]) return 1;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (!block) return 0;
  std::memcpy(block, data, size);
  b.colorData[slot] = block;
  b.colorDataSize[slot] = size;
  switch (slot) {
    case 0:
      if (b.dwColorTransformOption == 0) MakeTransform(b, 0, b.hTransformA);
      break;
    case 1:
      if (b.dwColorTransformOption == 0) MakeTransform(b, 1, b.hTransformB);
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

ULONG ReceiveColorTransformOption(ColorBinding& b, DWORD option) {
  b.dwColorTransformOption = option;
  return 1;
}

ULONG ReceiveToneCurves(ColorBinding& b, bool second, const void* data, DWORD size, const ScreenGeometry& g) {
  if (!data || size == 0) return 0;
  if (ScreenSetValid(b.screens.sets[kScreenColor])) return 1;
  BYTE curves[kToneCurveBytes] = {};
  std::memcpy(curves, data, size < kToneCurveBytes ? size : kToneCurveBytes);
  if (!second && b.dwColorTransformOption == 1) {
    std::memcpy(b.abToneCurves, curves, sizeof curves);
    return 1;
  }
  return BuildScreens(b, curves, g) ? 1 : 0;
}

bool SwitchToLaterPageColors(ColorBinding& b, const ScreenGeometry& g) {
  if (b.dwColorTransformOption == 0) return true;
  FreeTransforms(b);
  MakeTransform(b, 0, b.hTransformA);
  MakeTransform(b, 1, b.hTransformB);
  FreeScreenSets(b.screens);
  return BuildScreens(b, b.abToneCurves, g);
}

DWORD ScreenBitmapIntoPlanes(const ColorBinding& b, bool colorJob, HANDLE transform, const BYTE* bits,
                             const BITMAPINFO* info, const RECTL& source, const RECTL& destination,
                             const PlaneSet& planes, const RECTL& clip, const ScreenSet& screens) {
  if (!transform) return 0;
  if (!colorJob) {
    if (!b.TranslateStretchRGBBitmapToGrayBinary) return 0;
    return b.TranslateStretchRGBBitmapToGrayBinary(transform, bits, info, &source, &destination, &planes, &clip,
                                                   &screens, 0);
  }
  if (b.hEnhancementModule && b.TranslateStretchRGBBitmapToBinarySC)
    return b.TranslateStretchRGBBitmapToBinarySC(transform, bits, info, &source, &destination, &planes, &clip, &screens,
                                                 0, b.hEnhancementModule);
  if (!b.TranslateStretchRGBBitmapToBinary) return 0;
  return b.TranslateStretchRGBBitmapToBinary(transform, bits, info, &source, &destination, &planes, &clip, &screens,
                                             0);
}

}  // namespace vdrender
