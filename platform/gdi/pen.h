// Pens: the logical pen record (style word, width, colour, user dash entries) and the calls
// that make pens, and how a pen becomes the DDI's line attributes for a stroke.
#pragma once

#include <vector>

#include "platform/gdi/objects.h"

namespace vdplatform::gdi {

struct PenObject : GdiObject {
  DWORD style = PS_SOLID;  // the whole style word: line style, end cap, join, type
  LONG width = 0;          // device pixels; 0 and 1 are one-pixel cosmetic lines
  COLORREF color = 0;
  std::vector<DWORD> userStyle;  // PS_USERSTYLE dash and gap lengths
  bool extended = false;         // made by ExtCreatePen (GetObjectW fills an EXTLOGPEN)
};

// Line attributes for stroking with `pen`; the style array lives in `styleStorage`.
LINEATTRS LineAttributes(const PenObject& pen, std::vector<FLOAT_LONG>& styleStorage);

}  // namespace vdplatform::gdi

VD_WINAPI HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
VD_WINAPI HPEN CreatePenIndirect(const LOGPEN* plpen);
// Solid-colour pens of any style word; the brush must be BS_SOLID.
VD_WINAPI HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle);
