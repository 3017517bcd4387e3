// The platform's one FreeType library. FreeType objects are not safe to use from several threads
// at once, so every FreeType call (engine fonts, glyph outlines for paths) is made under
// FreeTypeLock().
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace vdplatform {

std::mutex& FreeTypeLock();
// The library, started on first use; nullptr when FreeType could not start.
FT_Library FreeTypeLibrary();

}  // namespace vdplatform
