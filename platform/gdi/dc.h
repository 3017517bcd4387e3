// Device contexts: the DC record (its drawing target and the state the drawing calls read:
// selected pen, brush, font and bitmap, mix, colours, background mode, text alignment,
// current position, clip region, origins), the HDC handles (checked: a deleted DC's handle
// fails), the DC state calls, GetDeviceCaps and DeleteDC. The DC also keeps the path being
// recorded (see path.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/dc_target.h"
#include "platform/gdi/objects.h"

namespace vdplatform {

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  ULONG rop2 = R2_COPYPEN;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINT position{0, 0};        // current position, logical
  POINT viewportOrigin{0, 0};  // device = logical - windowOrigin + viewportOrigin
  POINT windowOrigin{0, 0};
  POINT brushOrigin{0, 0};  // device
  // The clip region in device coordinates, banded; nullopt: the whole surface.
  std::optional<std::vector<RECTL>> clip;
};

// A path being recorded (between BeginPath and EndPath) or recorded: figures of device points
// in 28.4 fixed point, each open or closed.
struct DcPathFigure {
  std::vector<POINTFIX> points;
  bool closed = false;
};
struct DcPath {
  bool recording = false;  // drawing calls add figures instead of drawing
  bool complete = false;   // EndPath came: the path can be stroked, filled or made a region
  std::vector<DcPathFigure> figures;
};

struct DeviceContext : gdi::GdiObject {
  std::unique_ptr<DcTarget> target;
  DcState state;
  DcPath path;
  HBITMAP bitmap = nullptr;    // memory DC: the selected bitmap
  std::vector<DcState> saved;  // SaveDC
  HDC handle = nullptr;
};

// A new DC drawing on `target`: OBJ_DC for a device, OBJ_MEMDC for a memory DC (whose first
// bitmap the caller selects). The default pen, brush and font are selected. NULL on failure.
VD_PLATFORM_API HDC CreateDeviceContext(std::unique_ptr<DcTarget> target, DWORD type);
// The DC of a live handle, else nullptr (callers hold GdiLock()).
VD_PLATFORM_API DeviceContext* DcFromHandle(HDC hdc);
// The drawing target of a live DC, else nullptr.
VD_PLATFORM_API DcTarget* DcTargetOf(HDC hdc);

// Device coordinates are limited to what 28.4 fixed point holds, so that every device point
// and every difference of two of them fits a LONG with room to spare.
constexpr LONG kDeviceCoordinateLimit = (1 << 27) - 1;

constexpr bool InDeviceRange(int64_t v) { return v >= -kDeviceCoordinateLimit && v <= kDeviceCoordinateLimit; }

// Logical to device coordinates of a DC, the one conversion drawing calls use: nullopt when
// the device point falls outside +-kDeviceCoordinateLimit (the call then fails).
inline std::optional<POINT> ToDevice(const DcState& state, POINT p) {
  const int64_t x = int64_t{p.x} - state.windowOrigin.x + state.viewportOrigin.x;
  const int64_t y = int64_t{p.y} - state.windowOrigin.y + state.viewportOrigin.y;
  if (!InDeviceRange(x) || !InDeviceRange(y)) return std::nullopt;
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

}  // namespace vdplatform

// Frees the DC: its target is told (OnDeleteDC), its objects deselected, its handle retired.
VD_WINAPI BOOL DeleteDC(HDC hdc);
// Selects a pen, brush, font or bitmap (memory DCs only) and returns the one it replaces; a
// region is copied as the clip region (returns the region kind). NULL (HGDI_ERROR for a region)
// on failure: stale handles, a bitmap already selected elsewhere or of a format the DC cannot
// take.
VD_WINAPI HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
VD_WINAPI HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
VD_WINAPI int GetDeviceCaps(HDC hdc, int index);

VD_WINAPI int SetROP2(HDC hdc, int rop2);
VD_WINAPI int GetROP2(HDC hdc);
VD_WINAPI COLORREF SetTextColor(HDC hdc, COLORREF color);
VD_WINAPI COLORREF GetTextColor(HDC hdc);
VD_WINAPI COLORREF SetBkColor(HDC hdc, COLORREF color);
VD_WINAPI COLORREF GetBkColor(HDC hdc);
VD_WINAPI int SetBkMode(HDC hdc, int mode);
VD_WINAPI int GetBkMode(HDC hdc);
VD_WINAPI UINT SetTextAlign(HDC hdc, UINT align);
VD_WINAPI UINT GetTextAlign(HDC hdc);
VD_WINAPI int SetPolyFillMode(HDC hdc, int mode);
VD_WINAPI int GetPolyFillMode(HDC hdc);
VD_WINAPI int SetStretchBltMode(HDC hdc, int mode);
VD_WINAPI int GetStretchBltMode(HDC hdc);
VD_WINAPI BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
VD_WINAPI BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
VD_WINAPI BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
VD_WINAPI int SaveDC(HDC hdc);
VD_WINAPI BOOL RestoreDC(HDC hdc, int nSavedDC);
