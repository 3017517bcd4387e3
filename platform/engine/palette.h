// Engine palettes: how a surface's pixel values map to colours. Indexed palettes hold a table
// of colours (red in byte 0, then green, blue); bit-field palettes take each channel from a mask
// of the pixel value; RGB palettes hold red in the low byte, BGR palettes blue.
#pragma once

#include <vector>

#include "platform/engine/ddi_types.h"

enum : ULONG {
  PAL_INDEXED = 0x01,
  PAL_BITFIELDS = 0x02,
  PAL_RGB = 0x04,
  PAL_BGR = 0x08,
  PAL_CMYK = 0x10,
};

namespace vdplatform {

struct EnginePalette {
  ULONG mode = PAL_RGB;
  std::vector<ULONG> colors;   // PAL_INDEXED only
  FLONG masks[3] = {0, 0, 0};  // PAL_BITFIELDS: red, green, blue
};

VD_PLATFORM_API EnginePalette* PaletteFromHandle(HPALETTE hpal);

// The colour (red in the low byte) of pixel value `value`; an index past the table gives black.
VD_PLATFORM_API COLORREF PaletteColor(const EnginePalette& palette, ULONG value);
// The pixel value that shows `color` best (nearest entry of an indexed palette, first on ties).
VD_PLATFORM_API ULONG PaletteValue(const EnginePalette& palette, COLORREF color);

}  // namespace vdplatform

VD_WINAPI HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                    FLONG flBlue);
VD_WINAPI BOOL EngDeletePalette(HPALETTE hpal);
