// Block transfers: rectangles filled with brushes, copies between DCs and from caller DIBs.
#include "platform/gdi/blit.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/engine/palette.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/rop.h"
#include "platform/engine/surface.h"
#include "platform/engine/xlate.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"

namespace vdplatform::gdi {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// A rectangle of 64-bit edges as a RECTL; nullopt (and the last error set) when an edge lies
// outside the device range.
std::optional<RECTL> CheckedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  for (int64_t edge : {left, top, right, bottom}) {
    if (!InDeviceRange(edge)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return std::nullopt;
    }
  }
  return RECTL{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
}

// The device rectangle of a transfer. A negative extent counts back from the pixel at x (or y)
// itself, so that (x, -w) covers the same pixels as (x - w + 1, w), mirrored: right < left.
std::optional<RECTL> DeviceRect(const DcState& state, int64_t x, int64_t y, int64_t w, int64_t h) {
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  const std::optional<POINT> p = ToDevice(state, POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
  if (!p) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  const int64_t shiftX = w < 0 ? 1 : 0, shiftY = h < 0 ? 1 : 0;
  return CheckedRect(p->x + shiftX, p->y + shiftY, p->x + w + shiftX, p->y + h + shiftY);
}

// A source surface with the translation of its pixel values to the destination's, and for a
// colour source going to a monochrome destination a temporary 1-bpp copy.
class BlitSource {
 public:
  ~BlitSource() {
    if (xlate_ != nullptr) DeleteXlate(xlate_);
    if (monoObject_ != nullptr) EngUnlockSurface(monoObject_);
    if (mono_ != nullptr) EngDeleteSurface(mono_);
  }
  // `area`: the source pixels the call reads (source surface coordinates).
  bool Make(SURFOBJ* source, HPALETTE sourcePalette, const DcState& sourceState, DcTarget& destination,
            const DcState& destinationState, const RECTL& area) {
    so_ = source;
    const EnginePalette* from = PaletteFromHandle(sourcePalette);
    const EnginePalette* to = PaletteFromHandle(destination.Palette());
    SURFOBJ* target = destination.Surface();
    if (source == nullptr || from == nullptr || to == nullptr || target == nullptr) return false;
    const int sourceBits = engine::BitsPerPixel(source->iBitmapFormat);
    const int targetBits = engine::BitsPerPixel(target->iBitmapFormat);
    if (sourceBits == 1 && from->mode == PAL_INDEXED && targetBits != 1) {
      // 0 shows in the destination's text colour, 1 in its background colour.
      const ULONG table[2] = {PaletteValue(*to, destinationState.textColor & 0xFFFFFF),
                              PaletteValue(*to, destinationState.bkColor & 0xFFFFFF)};
      xlate_ = CreateTableXlate(table, 2, sourcePalette, destination.Palette());
      return xlate_ != nullptr;
    }
    if (sourceBits != 1 && targetBits == 1 && engine::IsDrawable(source)) {
      // The source DC's background colour becomes 1, every other colour 0; then the 0/1 copy
      // is translated as a monochrome source.
      const RECTL bounds = engine::Intersect(area, engine::SurfaceBounds(source));
      mono_ = reinterpret_cast<HSURF>(EngCreateBitmap(source->sizlBitmap, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
      if (mono_ == nullptr) return false;
      monoObject_ = EngLockSurface(mono_);
      const COLORREF background = sourceState.bkColor & 0xFFFFFF;
      for (LONG y = bounds.top; y < bounds.bottom; ++y) {
        for (LONG x = bounds.left; x < bounds.right; ++x) {
          const COLORREF c = PaletteColor(*from, engine::ReadPixel(source, x, y));
          engine::WritePixel(monoObject_, x, y, c == background ? 1 : 0);
        }
      }
      so_ = monoObject_;
      const ULONG table[2] = {PaletteValue(*to, 0x000000), PaletteValue(*to, 0xFFFFFF)};
      xlate_ = CreateTableXlate(table, 2, nullptr, destination.Palette());
      return xlate_ != nullptr;
    }
    xlate_ = CreateXlate(sourcePalette, destination.Palette());
    return xlate_ != nullptr;
  }
  SURFOBJ* so() const { return so_; }
  XLATEOBJ* xlate() const { return xlate_; }

 private:
  SURFOBJ* so_ = nullptr;
  XLATEOBJ* xlate_ = nullptr;
  HSURF mono_ = nullptr;
  SURFOBJ* monoObject_ = nullptr;
};

// The DC's brush made for a call whose ROP reads it; `needed` false leaves it empty.
bool BrushFor(DeviceContext& dc, ULONG rop3, CallBrush& brush) {
  if (!engine::Rop3UsesPattern(rop3)) return true;
  const BrushObject* logical = Find<BrushObject>(dc.state.brush, OBJ_BRUSH);
  if (logical == nullptr) return false;
  if (logical->style == BS_NULL) return true;
  return brush.MakeFromBrush(*dc.target, *logical, dc.state);
}

// One transfer from a source (NULL: none) onto the DC, stretched when the rectangles differ.
BOOL Transfer(DeviceContext& dc, RECTL destination, SURFOBJ* source, XLATEOBJ* xlate, RECTL sourceRect, ULONG rop3) {
  const bool usesSource = engine::Rop3UsesSource(rop3);
  CallBrush brush;
  if (!BrushFor(dc, rop3, brush)) return FALSE;
  if (engine::Rop3UsesPattern(rop3) && brush.get() == nullptr) return TRUE;  // a hollow brush draws nothing
  CallClip clip;
  if (!clip.Make(dc, destination)) return TRUE;
  SURFOBJ* so = dc.target->Surface();
  POINTL origin{dc.state.brushOrigin.x, dc.state.brushOrigin.y};
  const ROP4 rop4 = Rop4Of(rop3);
  if (!usesSource) {
    RECTL target = engine::Ordered(destination);
    const BrushObject* logical = Find<BrushObject>(dc.state.brush, OBJ_BRUSH);
    if (rop3 == 0xF0 && logical != nullptr && logical->style == BS_HATCHED && dc.state.bkMode == TRANSPARENT) {
      // The gaps keep what is under them: clear the lines' pixels (AND), then add the lines (OR).
      CallBrush gaps, lines;
      if (!gaps.MakeFromBrush(*dc.target, *logical, dc.state, CallBrush::HatchPart::GapsMask) ||
          !lines.MakeFromBrush(*dc.target, *logical, dc.state, CallBrush::HatchPart::LinesOnly)) {
        return FALSE;
      }
      return dc.target->BitBlt(so, nullptr, nullptr, clip.get(), nullptr, &target, nullptr, nullptr, gaps.get(),
                               &origin, Rop4Of(0xA0)) &&
             dc.target->BitBlt(so, nullptr, nullptr, clip.get(), nullptr, &target, nullptr, nullptr, lines.get(),
                               &origin, Rop4Of(0xFA));
    }
    return dc.target->BitBlt(so, nullptr, nullptr, clip.get(), nullptr, &target, nullptr, nullptr, brush.get(), &origin,
                             rop4);
  }
  const LONG dw = destination.right - destination.left, dh = destination.bottom - destination.top;
  const LONG sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
  if (dw == sw && dh == sh && dw > 0 && dh > 0) {
    POINTL from{sourceRect.left, sourceRect.top};
    if (rop3 == 0xCC) return dc.target->CopyBits(so, source, clip.get(), xlate, &destination, &from);
    return dc.target->BitBlt(so, source, nullptr, clip.get(), xlate, &destination, &from, nullptr, brush.get(), &origin,
                             rop4);
  }
  if (rop3 == 0xCC) {
    return dc.target->StretchBlt(so, source, nullptr, clip.get(), xlate, nullptr, &origin, &destination, &sourceRect,
                                 nullptr, COLORONCOLOR);
  }
  return dc.target->StretchBltROP(so, source, nullptr, clip.get(), xlate, nullptr, &origin, &destination, &sourceRect,
                                  nullptr, COLORONCOLOR, brush.get(), rop4);
}

BOOL DcToDc(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc,
            DWORD rop) {
  Guard guard(GdiLock());
  DeviceContext* dc = DcFromHandle(hdcDest);
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const ULONG rop3 = (rop >> 16) & 0xFF;
  const std::optional<RECTL> destination = DeviceRect(dc->state, xDest, yDest, wDest, hDest);
  if (!destination) return FALSE;
  if (!engine::Rop3UsesSource(rop3)) return Transfer(*dc, *destination, nullptr, nullptr, RECTL{}, rop3);
  DeviceContext* sourceDc = DcFromHandle(hdcSrc);
  if (sourceDc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const std::optional<RECTL> sourceRect = DeviceRect(sourceDc->state, xSrc, ySrc, wSrc, hSrc);
  if (!sourceRect) return FALSE;
  BlitSource source;
  if (!source.Make(sourceDc->target->Surface(), sourceDc->target->Palette(), sourceDc->state, *dc->target, dc->state,
                   engine::Ordered(*sourceRect))) {
    return FALSE;
  }
  return Transfer(*dc, *destination, source.so(), source.xlate(), *sourceRect, rop3);
}

}  // namespace
}  // namespace vdplatform::gdi

using vdplatform::DeviceContext;
using vdplatform::gdi::GdiLock;
using Guard = std::lock_guard<std::recursive_mutex>;

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  const ULONG rop3 = (rop >> 16) & 0xFF;
  if (vdplatform::engine::Rop3UsesSource(rop3)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return vdplatform::gdi::DcToDc(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::DcFromHandle(hDC);
  if (dc == nullptr || lprc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // FillRect draws only when right > left and bottom > top, always with PATCOPY.
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
  const std::optional<POINT> a = vdplatform::ToDevice(dc->state, POINT{lprc->left, lprc->top});
  const std::optional<POINT> b = vdplatform::ToDevice(dc->state, POINT{lprc->right, lprc->bottom});
  if (!a || !b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const RECTL box{a->x, a->y, b->x, b->y};
  return vdplatform::gdi::FillRectangle(*dc, box, hbr, vdplatform::gdi::MixOf(R2_COPYPEN)) ? 1 : 0;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return vdplatform::gdi::DcToDc(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  return vdplatform::gdi::DcToDc(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  using namespace vdplatform::gdi;
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  if (dc == nullptr || iUsage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DibSurface dib(lpbmi, lpBits);
  if (dib.so() == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DibFormat& format = dib.format();
  // The source rectangle in the surface's top-down rows.
  const int64_t top = format.topDown ? int64_t{ySrc} : int64_t{format.height} - ySrc - SrcHeight;
  const std::optional<RECTL> checkedSource = CheckedRect(xSrc, top, int64_t{xSrc} + SrcWidth, top + SrcHeight);
  const std::optional<RECTL> destination = DeviceRect(dc->state, xDest, yDest, DestWidth, DestHeight);
  if (!checkedSource || !destination) return 0;
  const RECTL& sourceRect = *checkedSource;
  const ULONG rop3 = (rop >> 16) & 0xFF;
  BlitSource source;
  if (vdplatform::engine::Rop3UsesSource(rop3) && !source.Make(dib.so(), dib.palette(), dc->state, *dc->target,
                                                               dc->state, vdplatform::engine::Ordered(sourceRect))) {
    return 0;
  }
  if (!Transfer(*dc, *destination, source.so(), source.xlate(), sourceRect, rop3)) return 0;
  return static_cast<int>(format.height);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan, UINT cLines,
                      const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  using namespace vdplatform::gdi;
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  DibFormat format;
  if (dc == nullptr || ColorUse != DIB_RGB_COLORS || lpvBits == nullptr || !ReadDibHeader(lpbmi, &format) ||
      cLines == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || cLines > static_cast<UINT>(format.height) ||
      StartScan > static_cast<UINT>(format.height) - cLines) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The rows given form a DIB of cLines rows; the source rectangle is clipped to them.
  std::vector<BYTE> header;
  try {
    header.assign(reinterpret_cast<const BYTE*>(lpbmi), reinterpret_cast<const BYTE*>(lpbmi) + format.headerBytes);
  } catch (...) {
    return 0;
  }
  auto* partial = reinterpret_cast<BITMAPINFO*>(header.data());
  const LONG lines = static_cast<LONG>(cLines);
  partial->bmiHeader.biHeight = format.topDown ? -lines : lines;
  DibSurface dib(partial, lpvBits);
  if (dib.so() == nullptr) return 0;
  // Rows in the DIB's own order (from the bottom for a bottom-up DIB), relative to StartScan.
  const int64_t start = StartScan;
  const int64_t first = std::max<int64_t>(ySrc, start);
  const int64_t last = std::min<int64_t>(int64_t{ySrc} + h, start + lines);
  if (last <= first) return static_cast<int>(cLines);
  std::optional<RECTL> sourceRect, destination;
  if (format.topDown) {
    sourceRect = CheckedRect(xSrc, first - start, int64_t{xSrc} + w, last - start);
    destination = DeviceRect(dc->state, xDest, yDest + (first - ySrc), w, last - first);
  } else {
    // Row r from the bottom is surface row lines - 1 - (r - StartScan); the destination's top
    // shows the source's highest row.
    sourceRect = CheckedRect(xSrc, lines - (last - start), int64_t{xSrc} + w, lines - (first - start));
    destination = DeviceRect(dc->state, xDest, yDest + (int64_t{ySrc} + h - last), w, last - first);
  }
  if (!sourceRect || !destination) return 0;
  BlitSource source;
  if (!source.Make(dib.so(), dib.palette(), dc->state, *dc->target, dc->state, *sourceRect)) return 0;
  if (!Transfer(*dc, *destination, source.so(), source.xlate(), *sourceRect, 0xCC)) return 0;
  return static_cast<int>(cLines);
}
