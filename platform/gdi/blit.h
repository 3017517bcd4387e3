// Block transfers of client GDI: brush fills of rectangles (PatBlt, FillRect), copies between
// DCs (BitBlt, StretchBlt) and from caller DIBs (StretchDIBits, SetDIBitsToDevice), each ending
// in the target's BitBlt, CopyBits, StretchBlt or StretchBltROP. A monochrome source takes the
// destination's text colour for 0 and background colour for 1; a colour source copied to a
// monochrome bitmap gives 1 where it has the source DC's background colour.
#pragma once

#include "platform/gdi/gdi_types.h"

VD_WINAPI BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
VD_WINAPI int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
VD_WINAPI BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Negative widths or heights mirror. The stretch mode is drawn as COLORONCOLOR.
VD_WINAPI BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                          int wSrc, int hSrc, DWORD rop);
// ySrc counts from the DIB's first stored row (the bottom of a bottom-up DIB). Returns the
// DIB's height, 0 on failure.
VD_WINAPI int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                            int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                            DWORD rop);
// lpvBits holds cLines rows from row StartScan on (rows counted as the DIB stores them). Returns
// cLines, 0 on failure.
VD_WINAPI int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                                UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse);
