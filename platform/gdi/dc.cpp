// Device contexts: the DC table, selection of objects, the state calls and GetDeviceCaps.
#include "platform/gdi/dc.h"

#include <utility>

#include "platform/base/last_error.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/region.h"
#include "platform/gdi/stock.h"

namespace vdplatform {
namespace {

using gdi::GdiLock;
using Guard = std::lock_guard<std::recursive_mutex>;

// Resolves a live DC or memory DC and sets ERROR_INVALID_HANDLE otherwise; every public call here
// goes through it.
DeviceContext* Dc(HDC hdc) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (dc == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// Replaces the handle in `slot` by `handle`, keeping the selection counts; returns the old one.
template <typename H>
HGDIOBJ Swap(H& slot, HGDIOBJ handle) {
  // The new handle is counted as selected before the old one is released, so selecting the object
  // already in the slot never lets its count drop to zero in between.
  HGDIOBJ old = slot;
  gdi::NoteSelected(handle);
  slot = static_cast<H>(handle);
  gdi::NoteDeselected(old);
  return old;
}

// Drops the counts held by one state's pen, brush and font; the DC's bitmap lives outside DcState
// and is released separately in DeleteDC.
void Release(DcState& state) {
  gdi::NoteDeselected(state.pen);
  gdi::NoteDeselected(state.brush);
  gdi::NoteDeselected(state.font);
  state.pen = nullptr;
  state.brush = nullptr;
  state.font = nullptr;
}

// An old value returned by a Set call, or `failure` for a stale DC.
template <typename T, typename Change>
T Update(HDC hdc, T failure, Change change) {
  // Runs `change` under the lock and returns its result, or `failure` when the handle is stale;
  // each caller picks its own failure value (0, CLR_INVALID or GDI_ERROR).
  Guard guard(GdiLock());
  DeviceContext* dc = Dc(hdc);
  return dc ? change(dc->state) : failure;
}

// The member pointer selects which of the three origins is written; the previous value is copied
// out before it is overwritten.
BOOL SetOrigin(HDC hdc, POINT DcState::*member, int x, int y, LPPOINT previous) {
  Guard guard(GdiLock());
  DeviceContext* dc = Dc(hdc);
  if (dc == nullptr) return FALSE;
  if (previous != nullptr) *previous = dc->state.*member;
  dc->state.*member = POINT{x, y};
  return TRUE;
}

}  // namespace

HDC CreateDeviceContext(std::unique_ptr<DcTarget> target, DWORD type) {
  // A null target or a type other than OBJ_DC or OBJ_MEMDC is rejected before the lock is taken.
  if (!target || (type != OBJ_DC && type != OBJ_MEMDC)) return nullptr;
  Guard guard(GdiLock());
  try {
    auto dc = std::make_unique<DeviceContext>();
    dc->type = type;
    dc->target = std::move(target);
    // A raw pointer is kept because ownership moves into the object table on the next line; it is
    // used to store the handle and the first selections.
    DeviceContext* record = dc.get();
    HDC handle = static_cast<HDC>(gdi::AddObject(std::move(dc)));
    if (handle == nullptr) return nullptr;
    record->handle = handle;
    // Each new DC starts with the stock black pen, white brush and system font, each counted as
    // selected through Swap.
    Swap(record->state.pen, gdi::StockObject(BLACK_PEN));
    Swap(record->state.brush, gdi::StockObject(WHITE_BRUSH));
    Swap(record->state.font, gdi::StockObject(SYSTEM_FONT));
    return handle;
  } catch (...) {
    return nullptr;
  }
}

// Takes no lock and sets no last error; callers that need either hold the lock or use Dc.
DeviceContext* DcFromHandle(HDC hdc) { return gdi::Find<DeviceContext>(hdc, OBJ_DC, OBJ_MEMDC); }

// The returned target remains owned by the DC record; only the lookup is done under the lock.
DcTarget* DcTargetOf(HDC hdc) {
  Guard guard(GdiLock());
  DeviceContext* dc = DcFromHandle(hdc);
  return dc ? dc->target.get() : nullptr;
}

}  // namespace vdplatform

using vdplatform::DcState;
using vdplatform::DeviceContext;
using Guard = std::lock_guard<std::recursive_mutex>;

// Notifies the target first while the record is intact, then releases the current state and every
// saved one, since SaveDC counted each saved selection again.
BOOL DeleteDC(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::Dc(hdc);
  if (dc == nullptr) return FALSE;
  dc->target->OnDeleteDC();
  vdplatform::Release(dc->state);
  for (DcState& saved : dc->saved) vdplatform::Release(saved);
  // The bitmap's owner mark is cleared only when it names this DC; stock bitmaps never record one.
  if (auto* bitmap = vdplatform::gdi::Find<vdplatform::gdi::BitmapObject>(dc->bitmap, OBJ_BITMAP)) {
    if (bitmap->selectedInto == hdc) bitmap->selectedInto = nullptr;
  }
  vdplatform::gdi::NoteDeselected(dc->bitmap);
  vdplatform::gdi::RemoveObject(hdc);
  return TRUE;
}

// Fails with HGDI_ERROR when the object is a region and null otherwise; for a region the result is
// the clip kind from SelectClipRgn as a pointer-sized value, not the previous handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  using namespace vdplatform::gdi;
  Guard guard(GdiLock());
  DeviceContext* dc = vdplatform::Dc(hdc);
  GdiObject* object = FindObject(h);
  if (dc == nullptr || object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return object && object->type == OBJ_REGION ? HGDI_ERROR : nullptr;
  }
  switch (object->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      return vdplatform::Swap(dc->state.pen, h);
    case OBJ_BRUSH:
      return vdplatform::Swap(dc->state.brush, h);
    case OBJ_FONT:
      return vdplatform::Swap(dc->state.font, h);
    case OBJ_REGION: {
      const int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return kind == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(kind));
    }
    case OBJ_BITMAP: {
      auto* bitmap = static_cast<BitmapObject*>(object);
      // Bitmaps go only into memory DCs; reselecting the bitmap already held returns it unchanged.
      if (dc->type != OBJ_MEMDC) return nullptr;
      if (h == dc->bitmap) return h;
      // A non-stock bitmap may sit in one DC at a time, tracked by selectedInto, while stock
      // bitmaps may be shared.
      if (!bitmap->stock && bitmap->selectedInto != nullptr) return nullptr;
      // The target is switched before any bookkeeping changes, so a failure here leaves the DC's
      // bitmap and all owner marks as they were.
      if (!dc->target->SelectBitmap(bitmap->so, bitmap->palette)) return nullptr;
      if (auto* old = Find<BitmapObject>(dc->bitmap, OBJ_BITMAP); old && old->selectedInto == hdc) {
        old->selectedInto = nullptr;
      }
      if (!bitmap->stock) bitmap->selectedInto = hdc;
      return vdplatform::Swap(dc->bitmap, h);
    }
    default:
      return nullptr;
  }
}

// Reads the current selections without changing any count; unknown types give null.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::Dc(hdc);
  if (dc == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->state.pen;
    case OBJ_BRUSH:
      return dc->state.brush;
    case OBJ_FONT:
      return dc->state.font;
    case OBJ_BITMAP:
      return dc->bitmap;
    default:
      return nullptr;
  }
}

int GetDeviceCaps(HDC hdc, int index) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::Dc(hdc);
  if (dc == nullptr) return 0;
  // Most answers come straight from the target's GDIINFO, with each unsigned field cast to int.
  const GDIINFO& info = dc->target->Capabilities();
  auto value = [](ULONG v) { return static_cast<int>(v); };
  switch (index) {
    case DRIVERVERSION:
      return value(info.ulVersion);
    case TECHNOLOGY:
      return value(info.ulTechnology);
    case HORZSIZE:
      return value(info.ulHorzSize);
    case VERTSIZE:
      return value(info.ulVertSize);
    case HORZRES:
      return value(info.ulHorzRes);
    case VERTRES:
      return value(info.ulVertRes);
    case BITSPIXEL:
      return value(info.cBitsPixel);
    case PLANES:
      return value(info.cPlanes);
    case NUMBRUSHES:
    case NUMPENS:
      return -1;
    case NUMFONTS:
      return 0;
    case NUMCOLORS:
      // Deep devices report -1: 32 bits per pixel times 1 plane is 32, above 8, so -1; an 8-bit,
      // 1-plane device reports ulNumColors.
      return info.cBitsPixel * info.cPlanes > 8 ? -1 : value(info.ulNumColors);
    case CURVECAPS:
      return 0x01FF;  // circles, pies, chords, ellipses, wide, styled, wide styled, interiors, round rects
    case LINECAPS:
      return 0x00FE;  // polylines, markers, wide, styled, wide styled, interiors
    case POLYGONALCAPS:
      return 0x00FF;  // alternate and winding polygons, rectangles, scanlines, wide, styled, interiors
    case TEXTCAPS:
      return value(info.flTextCaps);
    case CLIPCAPS:
      return 1;  // clipping to rectangles
    case RASTERCAPS:
      return value(info.flRaster);
    case ASPECTX:
      return value(info.ulAspectX);
    case ASPECTY:
      return value(info.ulAspectY);
    case ASPECTXY:
      return value(info.ulAspectXY);
    case LOGPIXELSX:
      return value(info.ulLogPixelsX);
    case LOGPIXELSY:
      return value(info.ulLogPixelsY);
    case SIZEPALETTE:
      return value(info.ulNumPalReg);
    case NUMRESERVED:
      return 0;
    case COLORRES:
      // The sum of the DAC bits per channel, for example 8 + 8 + 8 gives 24.
      return value(info.ulDACRed + info.ulDACGreen + info.ulDACBlue);
    case PHYSICALWIDTH:
      // Physical page size and offsets are given only for raster printers; every other technology
      // reports 0.
      return info.ulTechnology == DT_RASPRINTER ? value(info.szlPhysSize.cx) : 0;
    case PHYSICALHEIGHT:
      return info.ulTechnology == DT_RASPRINTER ? value(info.szlPhysSize.cy) : 0;
    case PHYSICALOFFSETX:
      return info.ulTechnology == DT_RASPRINTER ? value(info.ptlPhysOffset.x) : 0;
    case PHYSICALOFFSETY:
      return info.ulTechnology == DT_RASPRINTER ? value(info.ptlPhysOffset.y) : 0;
    case SCALINGFACTORX:
    case SCALINGFACTORY:
      return 0;
    default:
      return 0;
  }
}

int SetROP2(HDC hdc, int rop2) {
  // The range is checked before the lock; an out-of-range value returns 0 with no last error, the
  // same result as a stale DC.
  if (rop2 < static_cast<int>(R2_BLACK) || rop2 > static_cast<int>(R2_WHITE)) return 0;
  return vdplatform::Update(hdc, 0, [&](DcState& s) {
    const int old = static_cast<int>(s.rop2);
    s.rop2 = static_cast<ULONG>(rop2);
    return old;
  });
}
int GetROP2(HDC hdc) {
  return vdplatform::Update(hdc, 0, [](DcState& s) { return static_cast<int>(s.rop2); });
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return vdplatform::Update(hdc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.textColor, color); });
}
COLORREF GetTextColor(HDC hdc) {
  return vdplatform::Update(hdc, CLR_INVALID, [](DcState& s) { return s.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return vdplatform::Update(hdc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.bkColor, color); });
}
COLORREF GetBkColor(HDC hdc) {
  return vdplatform::Update(hdc, CLR_INVALID, [](DcState& s) { return s.bkColor; });
}
int SetBkMode(HDC hdc, int mode) {
  // Values other than TRANSPARENT and OPAQUE are refused with 0 and leave the state unchanged.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return vdplatform::Update(hdc, 0, [&](DcState& s) { return std::exchange(s.bkMode, mode); });
}
int GetBkMode(HDC hdc) {
  return vdplatform::Update(hdc, 0, [](DcState& s) { return s.bkMode; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  return vdplatform::Update(hdc, GDI_ERROR, [&](DcState& s) { return std::exchange(s.textAlign, align); });
}
UINT GetTextAlign(HDC hdc) {
  return vdplatform::Update(hdc, GDI_ERROR, [](DcState& s) { return s.textAlign; });
}
int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return vdplatform::Update(hdc, 0, [&](DcState& s) { return std::exchange(s.polyFillMode, mode); });
}
int GetPolyFillMode(HDC hdc) {
  return vdplatform::Update(hdc, 0, [](DcState& s) { return s.polyFillMode; });
}
int SetStretchBltMode(HDC hdc, int mode) {
  // Any mode from BLACKONWHITE to HALFTONE is stored and returned by GetStretchBltMode; blit.h
  // states that stretching is drawn as COLORONCOLOR.
  if (mode < static_cast<int>(BLACKONWHITE) || mode > static_cast<int>(HALFTONE)) return 0;
  return vdplatform::Update(hdc, 0, [&](DcState& s) { return std::exchange(s.stretchMode, mode); });
}
int GetStretchBltMode(HDC hdc) {
  return vdplatform::Update(hdc, 0, [](DcState& s) { return s.stretchMode; });
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return vdplatform::SetOrigin(hdc, &DcState::viewportOrigin, x, y, lppt);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return vdplatform::SetOrigin(hdc, &DcState::windowOrigin, x, y, lppt);
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return vdplatform::SetOrigin(hdc, &DcState::brushOrigin, x, y, lppt);
}

// Pushes a copy of the current state and counts its pen, brush and font again, so each saved state
// holds its own selections; returns the new depth, 1 for the first save, or 0 if the push throws,
// before any counting.
int SaveDC(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::Dc(hdc);
  if (dc == nullptr) return 0;
  try {
    dc->saved.push_back(dc->state);
  } catch (...) {
    return 0;
  }
  const DcState& copy = dc->saved.back();
  vdplatform::gdi::NoteSelected(copy.pen);
  vdplatform::gdi::NoteSelected(copy.brush);
  vdplatform::gdi::NoteSelected(copy.font);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::Dc(hdc);
  if (dc == nullptr) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // Negative: relative to the latest save; positive: the save that returned that number.
  const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > depth) return FALSE;
  // Saves deeper than the target level are released and discarded; restoring level 2 of 3 drops
  // save 3.
  while (static_cast<int>(dc->saved.size()) > level) {
    vdplatform::Release(dc->saved.back());
    dc->saved.pop_back();
  }
  // The current state's counts are released before the saved state replaces it, whose counts carry
  // over without being counted again.
  vdplatform::Release(dc->state);
  dc->state = std::move(dc->saved.back());  // its selections were counted at SaveDC
  dc->saved.pop_back();
  return TRUE;
}
