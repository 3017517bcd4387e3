// Text output: strings laid out in the DC's font (rotated by its escapement) from a reference
// point placed by the DC's text alignment, drawn through the target's TextOut with the text
// colour, the background colour box in OPAQUE mode, and underline and strike-out bars. While
// the DC records a path the glyphs' outlines go into the path instead.
#pragma once

#include "platform/gdi/gdi_types.h"

VD_WINAPI BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
// lprect (logical) is filled with the background colour with ETO_OPAQUE and clips the text
// with ETO_CLIPPED; lpDx gives each character's advance.
VD_WINAPI BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                           const INT* lpDx);
