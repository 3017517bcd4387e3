// Brushes: creation of solid, hatched and pattern brushes.
#include "platform/gdi/brush.h"

#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/engine/palette.h"
#include "platform/engine/pixel.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dib.h"

namespace vdplatform::gdi {
namespace {

// Largest pattern side kept (pixels).
constexpr LONG kMaxPatternSide = 256;

// Hatch rows, top first, bit 7 leftmost.
constexpr BYTE kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal: top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Sets the record's type to OBJ_BRUSH before ownership moves to the object table, so the brush can
// be found later as OBJ_BRUSH; the handle is whatever AddObject returns.
HBRUSH MakeBrush(std::unique_ptr<BrushObject> brush) {
  brush->type = OBJ_BRUSH;
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

// A pattern brush from the pixels of an engine surface with its palette.
HBRUSH PatternFrom(SURFOBJ* so, HPALETTE palette, bool monochrome, UINT style) {
  // Copies at most 256x256 pixels from the surface's top-left corner, so a 300x10 bitmap gives a
  // 256x10 pattern of 2560 entries.
  const EnginePalette* colors = PaletteFromHandle(palette);
  // A null surface or an unresolved palette handle yields a null brush without setting the last
  // error.
  if (so == nullptr || colors == nullptr) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->style = style;
  brush->patternWidth = std::min(so->sizlBitmap.cx, kMaxPatternSide);
  brush->patternHeight = std::min(so->sizlBitmap.cy, kMaxPatternSide);
  brush->monochromePattern = monochrome;
  // Fills row by row from the top, the layout BrushObject::pattern documents; a monochrome source
  // keeps only bit 0 of each value, while others store the palette colour; push_back may throw,
  // which each caller catches.
  for (LONG y = 0; y < brush->patternHeight; ++y) {
    for (LONG x = 0; x < brush->patternWidth; ++x) {
      const ULONG value = engine::ReadPixel(so, x, y);
      brush->pattern.push_back(monochrome ? (value & 1) : PaletteColor(*colors, value));
    }
  }
  return MakeBrush(std::move(brush));
}

}  // namespace

// Indexes the table by the hatch value itself, so the six rows follow the order of the HS_
// constants; any value outside that range gives null.
const BYTE* HatchRows(int hatch) { return hatch >= HS_HORIZONTAL && hatch <= HS_DIAGCROSS ? kHatches[hatch] : nullptr; }

}  // namespace vdplatform::gdi

using vdplatform::gdi::BrushObject;
using Guard = std::lock_guard<std::recursive_mutex>;

HBRUSH CreateSolidBrush(COLORREF color) {
  Guard guard(vdplatform::gdi::GdiLock());
  try {
    auto brush = std::make_unique<BrushObject>();
    brush->style = BS_SOLID;
    // Only the low 24 bits are kept, so 0x02FF0000 is stored as 0x00FF0000.
    brush->color = color & 0xFFFFFF;
    return vdplatform::gdi::MakeBrush(std::move(brush));
  } catch (...) {
    return nullptr;
  }
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  // The hatch is checked before the lock is taken; an unknown style sets ERROR_INVALID_PARAMETER
  // and makes no object.
  if (vdplatform::gdi::HatchRows(iHatch) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Guard guard(vdplatform::gdi::GdiLock());
  try {
    auto brush = std::make_unique<BrushObject>();
    brush->style = BS_HATCHED;
    brush->color = color & 0xFFFFFF;
    brush->hatch = iHatch;
    return vdplatform::gdi::MakeBrush(std::move(brush));
  } catch (...) {
    return nullptr;
  }
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  Guard guard(vdplatform::gdi::GdiLock());
  auto* bitmap = vdplatform::gdi::Find<vdplatform::gdi::BitmapObject>(hbm, OBJ_BITMAP);
  if (bitmap == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  try {
    // The pattern is two-valued only for a 1-bpp bitmap that is not a DIB section; a 1-bpp DIB
    // section stores palette colours instead.
    return vdplatform::gdi::PatternFrom(bitmap->so, bitmap->palette, bitmap->bitsPixel == 1 && !bitmap->dibSection,
                                        BS_PATTERN);
  } catch (...) {
    return nullptr;
  }
}

HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
  vdplatform::gdi::DibFormat format;
  const auto* info = static_cast<const BITMAPINFO*>(lpPackedDIB);
  if (iUsage != DIB_RGB_COLORS || !vdplatform::gdi::ReadDibHeader(info, &format)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Guard guard(vdplatform::gdi::GdiLock());
  // The bits start right after the header and colour table, at the headerBytes offset
  // ReadDibHeader computed; if the wrapper fails, dib.so() is null and PatternFrom returns null.
  vdplatform::gdi::DibSurface dib(info, static_cast<const BYTE*>(lpPackedDIB) + format.headerBytes);
  try {
    return vdplatform::gdi::PatternFrom(dib.so(), dib.palette(), false, BS_DIBPATTERN);
  } catch (...) {
    return nullptr;
  }
}

// Both handle-based styles take their pointer from lbHatch, and BS_DIBPATTERNPT takes its usage
// from the low word of lbColor; a null argument returns null without a last error, and any style
// not listed, BS_DIBPATTERN among them, sets ERROR_INVALID_PARAMETER.
HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (plbrush == nullptr) return nullptr;
  switch (plbrush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(plbrush->lbColor);
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    case BS_DIBPATTERNPT:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(plbrush->lbHatch), LOWORD(plbrush->lbColor));
    // Each call makes a new hollow brush object with no colour or pattern.
    case BS_NULL: {
      Guard guard(vdplatform::gdi::GdiLock());
      try {
        auto brush = std::make_unique<BrushObject>();
        brush->style = BS_NULL;
        return vdplatform::gdi::MakeBrush(std::move(brush));
      } catch (...) {
        return nullptr;
      }
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}
