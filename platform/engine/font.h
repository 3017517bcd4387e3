// Fonts: FreeType faces of the fonts installed in the Fonts folder of the virtual drive, at a
// pixel size and a rotation, handed to drivers as FONTOBJs whose glyph images
// (FONTOBJ_cGetGlyphs with FO_GLYPHBITS) are rendered in one bit per pixel and kept for the
// font's life.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/ddi_objects.h"

namespace vdplatform {

inline constexpr std::u16string_view kFontsFolder = u"C:\\WINDOWS\\Fonts";

// The Windows path of the installed font whose family name is `faceName` (case-insensitive),
// the one matching the wanted weight and slant first; nullopt when no family matches.
VD_PLATFORM_API std::optional<std::u16string> FindInstalledFont(std::u16string_view faceName, bool bold, bool italic);

// A font from the file at `windowsPath`, `pixelHeight` pixels to the em, its baseline turned
// `escapement` tenths of a degree anticlockwise. NULL when the file is not a font or the size
// is out of range (1 to 2000 pixels).
VD_PLATFORM_API FONTOBJ* CreateEngineFont(std::u16string_view windowsPath, LONG pixelHeight, LONG escapement);
VD_PLATFORM_API void DeleteEngineFont(FONTOBJ* pfo);
// A new font from the same file, size and rotation as `pfo` (which the caller may then delete);
// NULL for a font the engine did not make.
VD_PLATFORM_API FONTOBJ* CopyEngineFont(FONTOBJ* pfo);

// The glyph of a character (0 for characters the font lacks: its missing-glyph shape).
VD_PLATFORM_API HGLYPH FontGlyphIndex(FONTOBJ* pfo, char32_t character);
// A glyph's advance in device pixels (y downwards), in 26.6 fixed point.
VD_PLATFORM_API BOOL FontGlyphAdvance(FONTOBJ* pfo, HGLYPH glyph, LONG* dx64, LONG* dy64);
// Ascent above and descent below the baseline, in pixels.
VD_PLATFORM_API BOOL FontLineMetrics(FONTOBJ* pfo, LONG* ascent, LONG* descent);
// The rotation the font was made with (tenths of a degree).
VD_PLATFORM_API LONG FontEscapement(FONTOBJ* pfo);

}  // namespace vdplatform

// Glyph images or outlines of cGlyph (only 1) glyphs: FO_GLYPHBITS stores a GLYPHDATA whose
// gdf.pgb is the glyph's image and returns 1; FO_PATHOBJ is not offered and returns 0.
VD_WINAPI ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
