// Single pixels, InvertRect and CreateDIBitmap.
#include "platform/gdi/pixels.h"

#include "platform/base/last_error.h"
#include "platform/engine/palette.h"
#include "platform/engine/pixel.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/draw.h"

namespace vdplatform::gdi {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The device position of a logical point when the DC's clip and surface let it through.
bool Visible(DeviceContext& dc, int x, int y, POINT* device) {
  // A point that can't be mapped to device space is not visible.
  const std::optional<POINT> point = ToDevice(dc.state, POINT{x, y});
  if (!point) return false;
  *device = *point;
  SURFOBJ* so = dc.target->Surface();
  // Points outside the surface, or a DC with no surface, are rejected before the clip is tested.
  if (so == nullptr || device->x < 0 || device->y < 0 || device->x >= so->sizlBitmap.cx ||
      device->y >= so->sizlBitmap.cy) {
    return false;
  }
  // With no clip region, the whole surface is visible.
  if (!dc.state.clip) return true;
  // Clip rectangles exclude their right and bottom edges.
  for (const RECTL& r : *dc.state.clip) {
    if (device->x >= r.left && device->x < r.right && device->y >= r.top && device->y < r.bottom) return true;
  }
  return false;
}

}  // namespace
}  // namespace vdplatform::gdi

using vdplatform::DeviceContext;
using Guard = std::lock_guard<std::recursive_mutex>;

// SetPixel paints a one-pixel rectangle with a solid brush using ROP 0xF0 (pattern copy). It
// returns the colour the palette actually maps the request to, which can differ from `color`.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  POINT device{};
  if (dc == nullptr || !vdplatform::gdi::Visible(*dc, x, y, &device)) return CLR_INVALID;
  const vdplatform::EnginePalette* palette = vdplatform::PaletteFromHandle(dc->target->Palette());
  vdplatform::gdi::CallBrush brush;
  vdplatform::gdi::CallClip clip;
  RECTL target{device.x, device.y, device.x + 1, device.y + 1};
  // Setup failures return CLR_INVALID before anything is drawn.
  if (palette == nullptr || !brush.MakeSolid(*dc->target, color) || !clip.Make(*dc, target)) return CLR_INVALID;
  POINTL origin{0, 0};
  if (!dc->target->BitBlt(dc->target->Surface(), nullptr, nullptr, clip.get(), nullptr, &target, nullptr, nullptr,
                          brush.get(), &origin, vdplatform::gdi::Rop4Of(0xF0))) {
    return CLR_INVALID;
  }
  return vdplatform::PaletteColor(*palette, vdplatform::PaletteValue(*palette, color & 0xFFFFFF));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  POINT device{};
  if (dc == nullptr || !vdplatform::gdi::Visible(*dc, x, y, &device)) return CLR_INVALID;
  SURFOBJ* so = dc->target->Surface();
  const vdplatform::EnginePalette* palette = vdplatform::PaletteFromHandle(dc->target->Palette());
  if (palette == nullptr || !vdplatform::engine::IsDrawable(so)) return CLR_INVALID;
  // The raw pixel value is turned back into a COLORREF through the target's palette.
  return vdplatform::PaletteColor(*palette, vdplatform::engine::ReadPixel(so, device.x, device.y));
}

BOOL InvertRect(HDC hDC, const RECT* lprc) {
  if (lprc == nullptr) return FALSE;
  // The rectangle is converted to a width and height; an inverted rectangle gives negative sizes,
  // which are passed to PatBlt as they are.
  return PatBlt(hDC, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top, DSTINVERT);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits, const BITMAPINFO* pbmi,
                       UINT iUsage) {
  Guard guard(vdplatform::gdi::GdiLock());
  if (pbmih == nullptr || pbmih->biWidth <= 0 || pbmih->biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A negative biHeight describes a top-down DIB, so its absolute value is used, e.g. -100 gives
  // 100 rows.
  const LONG height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  // The bitmap takes its format from hdc, not from the header.
  HBITMAP bitmap = CreateCompatibleBitmap(hdc, pbmih->biWidth, height);
  if (bitmap == nullptr) return nullptr;
  // CBM_INIT needs both bits and a BITMAPINFO. If either is missing, or SetDIBits sets no lines,
  // the new bitmap is deleted and NULL is returned.
  if ((flInit & CBM_INIT) && (pjBits == nullptr || pbmi == nullptr ||
                              SetDIBits(hdc, bitmap, 0, static_cast<UINT>(height), pjBits, pbmi, iUsage) == 0)) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}
