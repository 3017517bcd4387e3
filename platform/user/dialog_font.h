// Fonts of dialogs: the face and point size a dialog template names, as a font handle that
// WM_GETFONT hands out and WM_SETFONT passes on, and the dialog base units that turn dialog
// units into pixels. Handles are interned: the same face and size give the same handle.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace vdplatform {

struct DialogFontInfo {
  std::u16string faceName;
  int pointSize = 8;
};

VD_PLATFORM_API HFONT DialogFont(std::u16string_view faceName, int pointSize);
// False for a handle that is not a dialog font.
VD_PLATFORM_API bool DialogFontOf(HFONT font, DialogFontInfo* info);
// Average character width and line height in pixels (96 dpi) of a dialog font; 8 x 16 for the
// system font (no font).
VD_PLATFORM_API void DialogBaseUnits(HFONT font, WORD* x, WORD* y);

}  // namespace vdplatform
