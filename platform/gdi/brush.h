// Brushes: the logical brush record (solid, hollow, hatched or a pattern copied from a bitmap
// or packed DIB) and the calls that make them.
#pragma once

#include <vector>

#include "platform/gdi/objects.h"

namespace vdplatform::gdi {

struct BrushObject : GdiObject {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // BS_PATTERN / BS_DIBPATTERN: the pattern's colours row by row from the top; a monochrome
  // pattern keeps 0 and 1 instead, drawn in the DC's text and background colours.
  LONG patternWidth = 0, patternHeight = 0;
  bool monochromePattern = false;
  std::vector<COLORREF> pattern;
};

// The 8x8 hatch of `hatch`: bit 7 of row byte is the leftmost pixel, 1 = line.
const BYTE* HatchRows(int hatch);

}  // namespace vdplatform::gdi

VD_WINAPI HBRUSH CreateSolidBrush(COLORREF color);
VD_WINAPI HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
// A copy of the bitmap's pixels (a monochrome bitmap stays two-valued).
VD_WINAPI HBRUSH CreatePatternBrush(HBITMAP hbm);
// A packed DIB: the BITMAPINFO with its colour table, then the bits (DIB_RGB_COLORS only).
VD_WINAPI HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
VD_WINAPI HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);
