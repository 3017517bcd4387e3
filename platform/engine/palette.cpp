// Engine palettes: creation, deletion and conversion between pixel values and colours.
#include "platform/engine/palette.h"

#include <bit>
#include <limits>

#include "platform/engine/object_registry.h"

namespace vdplatform {
namespace {

// Every palette handed out as an HPALETTE is recorded here, so a handle is checked before it is
// used.
engine::ObjectRegistry<EnginePalette>& Palettes() {
  static engine::ObjectRegistry<EnginePalette> registry;
  return registry;
}

// Largest palette accepted (entries).
constexpr ULONG kMaxColors = 65536;

// The channel selected by `mask`, widened to 8 bits by repeating its bits, so that a full
// channel of any width gives 255.
BYTE ChannelFromMask(ULONG value, FLONG mask) {
  if (mask == 0) return 0;
  // A 5-bit mask of 0x7C00 gives shift 10 and width 5. A channel of 31 widens to 1111111111 (10
  // bits) and is cut to 255; a channel of 16 widens to 1000010000, giving 132.
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask >> shift);
  ULONG channel = (value & mask) >> shift;
  // Channels of 8 bits or more keep their top 8 bits.
  if (width >= 8) return static_cast<BYTE>(channel >> (width - 8));
  ULONG widened = 0;
  int filled = 0;
  while (filled < 8) {
    widened = (widened << width) | channel;
    filled += width;
  }
  return static_cast<BYTE>(widened >> (filled - 8));
}

// The top bits of an 8-bit channel placed under `mask`.
ULONG ChannelToMask(BYTE channel, FLONG mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask >> shift);
  // Narrow channels keep the top bits of the byte, so 200 in 5 bits gives 25. Wide channels are
  // shifted up with zeros below, and the final mask trims anything outside the field.
  const ULONG scaled = width >= 8 ? (static_cast<ULONG>(channel) << (width - 8)) : (channel >> (8 - width));
  return (scaled << shift) & mask;
}

}  // namespace

EnginePalette* PaletteFromHandle(HPALETTE hpal) { return Palettes().Find(hpal); }

COLORREF PaletteColor(const EnginePalette& palette, ULONG value) {
  switch (palette.mode) {
    case PAL_INDEXED:
      // The high byte of a table entry is dropped.
      return value < palette.colors.size() ? (palette.colors[value] & 0xFFFFFF) : 0;
    case PAL_BITFIELDS:
      return VdRgb(ChannelFromMask(value, palette.masks[0]), ChannelFromMask(value, palette.masks[1]),
                   ChannelFromMask(value, palette.masks[2]));
    // BGR values hold red in bits 16 to 23 and blue in the low byte.
    case PAL_BGR:
      return VdRgb(static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value));
    // PAL_RGB and any other mode: the value already is the colour.
    default:
      return value & 0xFFFFFF;
  }
}

ULONG PaletteValue(const EnginePalette& palette, COLORREF color) {
  const BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  switch (palette.mode) {
    case PAL_INDEXED: {
      // Picks the nearest entry by squared RGB distance; the strict comparison keeps the first of
      // equal entries, and an empty table gives 0. Distances are at most 3 * 255 * 255, so a long
      // cannot overflow.
      ULONG best = 0;
      long bestDistance = std::numeric_limits<long>::max();
      for (ULONG i = 0; i < palette.colors.size(); ++i) {
        const ULONG c = palette.colors[i];
        const long dr = static_cast<long>(c & 0xFF) - r;
        const long dg = static_cast<long>((c >> 8) & 0xFF) - g;
        const long db = static_cast<long>((c >> 16) & 0xFF) - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      return best;
    }
    case PAL_BITFIELDS:
      return ChannelToMask(r, palette.masks[0]) | ChannelToMask(g, palette.masks[1]) |
             ChannelToMask(b, palette.masks[2]);
    case PAL_BGR:
      return (static_cast<ULONG>(r) << 16) | (static_cast<ULONG>(g) << 8) | b;
    default:
      return color & 0xFFFFFF;
  }
}

}  // namespace vdplatform

// The handle is the record's address, registered so that later calls can check it. Indexed
// palettes need a table of 1 to kMaxColors entries, which is copied.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue) {
  try {
    auto* palette = new vdplatform::EnginePalette;
    palette->mode = iMode;
    switch (iMode) {
      case PAL_INDEXED:
        if (cColors == 0 || cColors > vdplatform::kMaxColors || pulColors == nullptr) {
          delete palette;
          return nullptr;
        }
        palette->colors.assign(pulColors, pulColors + cColors);
        break;
      case PAL_BITFIELDS:
        palette->masks[0] = flRed;
        palette->masks[1] = flGreen;
        palette->masks[2] = flBlue;
        break;
      case PAL_RGB:
      case PAL_BGR:
        break;
      default:  // CMYK and unknown modes are not drawn by the engine
        delete palette;
        return nullptr;
    }
    vdplatform::Palettes().Add(palette);
    return reinterpret_cast<HPALETTE>(palette);
  } catch (...) {
    return nullptr;
  }
}

// Only the caller whose Remove succeeds frees the record, so a handle is never deleted twice.
BOOL EngDeletePalette(HPALETTE hpal) {
  auto* palette = vdplatform::PaletteFromHandle(hpal);
  if (palette == nullptr || !vdplatform::Palettes().Remove(palette)) return FALSE;
  delete palette;
  return TRUE;
}
