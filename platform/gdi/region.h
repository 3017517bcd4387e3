// Regions: the region record (non-overlapping rectangles in bands, as the engine keeps them),
// the set operations, polygon regions by the alternate or winding rule, and the DC's clip
// region (SelectClipRgn, IntersectClipRect, ExcludeClipRect), kept in device coordinates.
#pragma once

#include <vector>

#include "platform/gdi/objects.h"

namespace vdplatform::gdi {

struct RegionObject : GdiObject {
  std::vector<RECTL> rects;  // banded, normalized
};

// Region arithmetic on banded rectangle lists.
std::vector<RECTL> CombineRects(const std::vector<RECTL>& a, const std::vector<RECTL>& b, int mode);
std::vector<RECTL> OffsetRects(const std::vector<RECTL>& rects, LONG dx, LONG dy);
RECTL BoundsOf(const std::vector<RECTL>& rects);
int RegionKind(const std::vector<RECTL>& rects);

}  // namespace vdplatform::gdi

VD_WINAPI HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
VD_WINAPI HRGN CreateRectRgnIndirect(const RECT* lprect);
// The pixels whose centres lie inside the polygon by the fill mode (ALTERNATE or WINDING).
VD_WINAPI HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
VD_WINAPI HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
VD_WINAPI int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
VD_WINAPI int OffsetRgn(HRGN hrgn, int x, int y);
VD_WINAPI BOOL PtInRegion(HRGN hrgn, int x, int y);
VD_WINAPI BOOL RectInRegion(HRGN hrgn, const RECT* lprect);
VD_WINAPI int GetRgnBox(HRGN hrgn, LPRECT lprc);
VD_WINAPI BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
VD_WINAPI BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);

// The DC's clip region: a copy of hrgn in device coordinates (NULL: no clipping).
VD_WINAPI int SelectClipRgn(HDC hdc, HRGN hrgn);
VD_WINAPI int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
VD_WINAPI int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
VD_WINAPI int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// The clip region's bounds (the surface's when there is none), logical; returns its kind.
VD_WINAPI int GetClipBox(HDC hdc, LPRECT lprect);
// Copies the clip region into hrgn: 1 when there is one, 0 when none, -1 on failure.
VD_WINAPI int GetClipRgn(HDC hdc, HRGN hrgn);
