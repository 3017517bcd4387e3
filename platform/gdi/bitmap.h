// Bitmaps: the bitmap record (an engine bitmap with the palette its pixel values mean; a DIB
// section also shows its bits to the caller) and the calls that make and read them:
// CreateBitmap, CreateCompatibleBitmap, CreateDIBSection, GetDIBits, SetDIBits.
#pragma once

#include "platform/gdi/objects.h"

namespace vdplatform::gdi {

struct BitmapObject : GdiObject {
  ~BitmapObject() override;
  HSURF surface = nullptr;
  SURFOBJ* so = nullptr;       // locked for the bitmap's life
  HPALETTE palette = nullptr;  // engine palette of the pixel values
  WORD bitsPixel = 0;
  bool dibSection = false;
  BITMAPINFOHEADER dibHeader{};  // DIB sections: the header they were made from
  DWORD bitfields[3] = {0, 0, 0};
  HDC selectedInto = nullptr;
};

// A new bitmap of `bitsPixel` (1, 4, 8, 16, 24, 32) with a palette of `colors` (RGB, red low;
// the indexed formats) or the standard one of its depth; bits zeroed. With `dibBits` the rows
// live there, bottom-up unless `topDown`. NULL on failure.
HBITMAP NewBitmap(LONG width, LONG height, WORD bitsPixel, const COLORREF* colors, ULONG colorCount,
                  void* dibBits = nullptr, bool topDown = false);

// Palette of a device of `bitsPixel`: 1 black/white, 4 and 8 the default colour tables, 16 as
// 5-5-5 fields, 24 and 32 blue in the low byte.
HPALETTE StandardPalette(WORD bitsPixel);

}  // namespace vdplatform::gdi

VD_WINAPI HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
// A bitmap in the DC's surface format (a memory DC: its selected bitmap's format).
VD_WINAPI HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
VD_WINAPI HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                   DWORD offset);
// Reads rows start .. start + cLines - 1 (counted from the bottom for a bottom-up header) of a
// bitmap as a DIB in the format of lpbmi (1, 4, 8, 24 or 32 bits; BI_RGB). With lpvBits NULL
// fills in the header (biSizeImage, and the colour table for indexed formats). Returns the
// rows copied, 0 on failure.
VD_WINAPI int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage);
VD_WINAPI int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                        UINT ColorUse);
// Fills a BITMAP (bitmaps; DIBSECTION for a DIB section given room for it), LOGPEN, EXTLOGPEN,
// LOGBRUSH or LOGFONTW; with pv NULL returns the size needed. 0 for an unknown handle.
VD_WINAPI int GetObjectW(HANDLE h, int c, LPVOID pv);
