// Fonts: the logical font record (a LOGFONTW), CreateFontIndirectW, and the engine font a DC
// draws with: the installed face that matches the name, weight and slant (or a fallback face),
// at the pixel size and rotation the LOGFONTW asks for. Text extents and metrics are measured
// on that face.
#pragma once

#include <optional>
#include <string>

#include "platform/gdi/objects.h"

namespace vdplatform::gdi {

struct FontObject : GdiObject {
  LOGFONTW logFont{};
};

// A new engine font for `logFont` (the caller deletes it with DeleteEngineFont). NULL when no
// installed font can be opened.
FONTOBJ* OpenEngineFont(const LOGFONTW& logFont);
// The Windows path of the installed face `logFont` maps to: its own face, a fallback face, or
// the first font file of the Fonts folder.
std::optional<std::u16string> FontFileFor(const LOGFONTW& logFont);

}  // namespace vdplatform::gdi

VD_WINAPI HFONT CreateFontIndirectW(const LOGFONTW* lplf);
VD_WINAPI HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                            DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                            DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName);
VD_WINAPI BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
VD_WINAPI BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
