// Lines and shapes: the current position (MoveToEx, LineTo), polylines, polygons by the DC's
// fill mode, rectangles and ellipses, each filled with the DC's brush and outlined with its pen.
// While the DC records a path they add figures to it instead of drawing.
#pragma once

#include "platform/gdi/gdi_types.h"

VD_WINAPI BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
VD_WINAPI BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
// A line from the current position up to, not including, (x, y), which becomes the current
// position.
VD_WINAPI BOOL LineTo(HDC hdc, int x, int y);
VD_WINAPI BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
VD_WINAPI BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
VD_WINAPI BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
VD_WINAPI BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
// The pixels left <= x < right, top <= y < bottom: outline in the pen, inside in the brush.
VD_WINAPI BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// The ellipse inscribed in the same rectangle.
VD_WINAPI BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
VD_WINAPI int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
