// Single pixels and small conveniences over the block transfers: SetPixel, GetPixel,
// InvertRect, and CreateDIBitmap (a compatible bitmap initialised from a DIB).
#pragma once

#include "platform/gdi/gdi_types.h"

// The colour actually set (the nearest the surface can show); CLR_INVALID when the point lies
// outside the clip region or the surface.
VD_WINAPI COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the clip region or the surface, or on a surface without bits.
VD_WINAPI COLORREF GetPixel(HDC hdc, int x, int y);
VD_WINAPI BOOL InvertRect(HDC hDC, const RECT* lprc);

#define CBM_INIT 0x04
VD_WINAPI HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                                 const BITMAPINFO* pbmi, UINT iUsage);
