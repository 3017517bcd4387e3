// Text drawn while a DC records a path: the outlines of its glyphs, from the installed face,
// size and rotation the text would be drawn with, added to the path as closed figures (curves
// flattened into lines).
#pragma once

#include "platform/gdi/dc.h"

namespace vdplatform::gdi {

// Adds the outlines of the glyphs of `string` (laid out in an engine font of `emPixels` pixels
// to the em, turned `escapement` tenths of a degree) in the face of `logFont`. FALSE when the
// face cannot be opened or a glyph has no outline.
bool RecordTextOutlines(DeviceContext& dc, const LOGFONTW& logFont, LONG emPixels, LONG escapement, STROBJ* string);

}  // namespace vdplatform::gdi
