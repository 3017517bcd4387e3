// Strings of glyphs (STROBJ): glyph handles and positions laid out from a font and a text,
// handed to drivers whole (pgp) or in batches (STROBJ_bEnum); and EngTextOut, which draws the
// glyph images with the foreground brush, the opaque rectangle with the background brush and
// the extra rectangles (underlines, strike-outs) with the foreground brush.
#pragma once

#include "platform/engine/ddi_objects.h"

namespace vdplatform {

// A string of `count` characters of `text` in `font`, the first glyph's origin (its point on
// the baseline) at `origin`. `advances` (optional) gives each character's advance in pixels
// along the baseline instead of the font's. `batch` 0 offers every glyph position in pgp;
// otherwise pgp is NULL and STROBJ_bEnum hands out at most `batch` glyphs per call.
VD_PLATFORM_API STROBJ* CreateEngineString(FONTOBJ* font, const WCHAR* text, ULONG count, POINTL origin,
                                           const LONG* advances, ULONG batch);
VD_PLATFORM_API void DeleteEngineString(STROBJ* pstro);
// A copy of an engine string drawn with `font` (a copy of the string's font), every glyph and
// the background box moved by `offset`. NULL for a string the engine did not make.
VD_PLATFORM_API STROBJ* CopyEngineString(STROBJ* pstro, FONTOBJ* font, POINTL offset);

}  // namespace vdplatform

VD_WINAPI void STROBJ_vEnumStart(STROBJ* pstro);
// The next glyph positions: *pc of them at *ppgpos; TRUE while more follow.
VD_WINAPI BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);

// The opaque rectangle is painted with pboOpaque (copy); glyph pixels and the extra rectangles
// (an array ended by an all-zero rectangle) with pboFore by the foreground mix. A glyph is
// placed at its position plus its image's origin; with ulCharInc, or SO_CHAR_INC_EQUAL_BM_BASE,
// glyphs after the first advance from the first along the directions flAccel gives.
VD_WINAPI BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                          BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
