// Caller DIBs as engine bitmaps: header checks, palettes, the wrapping surface.
#include "platform/gdi/dib.h"

#include "platform/engine/palette.h"
#include "platform/engine/surface.h"

namespace vdplatform::gdi {
namespace {

// Largest DIB side accepted (pixels).
constexpr LONG kMaxDibSide = 1 << 16;

}  // namespace

// A result of 0 means the depth is not supported, and ReadDibHeader rejects any header that yields
// it.
ULONG BitmapFormatOf(WORD bits) {
  switch (bits) {
    case 1:
      return BMF_1BPP;
    case 4:
      return BMF_4BPP;
    case 8:
      return BMF_8BPP;
    case 16:
      return BMF_16BPP;
    case 24:
      return BMF_24BPP;
    case 32:
      return BMF_32BPP;
    default:
      return 0;
  }
}

bool ReadDibHeader(const BITMAPINFO* info, DibFormat* format) {
  if (info == nullptr || format == nullptr) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The header size must be between 40 and 1024 bytes and biPlanes must be 1; everything else is
  // read only after these checks pass.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024 || h.biPlanes != 1) return false;
  DibFormat f;
  f.bitsPixel = h.biBitCount;
  f.format = BitmapFormatOf(h.biBitCount);
  if (f.format == 0) return false;
  // The width must be positive. The height may be signed but not zero, and both sides may be at
  // most 65536 pixels.
  if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || h.biHeight == 0 || h.biHeight < -kMaxDibSide ||
      h.biHeight > kMaxDibSide) {
    return false;
  }
  f.width = h.biWidth;
  f.topDown = h.biHeight < 0;
  f.height = f.topDown ? -h.biHeight : h.biHeight;
  // Rows are padded to 32-bit units, and the sum is done in 64 bits. For example, width 5 at 24
  // bits gives (120 + 31) / 32 = 4 units, which is 16 bytes.
  f.rowBytes = static_cast<ULONG>(((static_cast<ULONGLONG>(f.width) * f.bitsPixel + 31) / 32) * 4);
  if (h.biCompression == BI_BITFIELDS) {
    if (f.bitsPixel != 16 && f.bitsPixel != 32) return false;
    f.bitfields = true;
    // The masks follow the 40-byte header; larger headers hold them at the same place.
    const auto* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 3; ++i) f.masks[i] = masks[i];
    if (f.masks[0] == 0 || f.masks[1] == 0 || f.masks[2] == 0) return false;
  } else if (h.biCompression != BI_RGB) {
    return false;
  }
  // A biClrUsed of 0 means the full table for the depth, for example 16 entries at 4 bits. A
  // larger value is rejected, so colorCount is never more than 256.
  if (f.bitsPixel <= 8) {
    const ULONG most = 1u << f.bitsPixel;
    f.colorCount = h.biClrUsed == 0 ? most : h.biClrUsed;
    if (f.colorCount > most) return false;
  }
  // The 12 mask bytes are counted only after a 40-byte header. For example, 8 bits with biSize 40
  // and biClrUsed 0 gives 40 + 256 × 4 = 1064 bytes.
  f.headerBytes = h.biSize + (f.bitfields && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0) + f.colorCount * 4;
  *format = f;
  return true;
}

// The colour table starts at biSize bytes into the info. It takes a format from ReadDibHeader,
// which keeps colorCount within the 256-entry array.
HPALETTE DibPalette(const BITMAPINFO* info, const DibFormat& format) {
  if (format.bitsPixel <= 8) {
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize);
    ULONG colors[256];
    for (ULONG i = 0; i < format.colorCount; ++i) {
      colors[i] = VdRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    }
    return EngCreatePalette(PAL_INDEXED, format.colorCount, colors, 0, 0, 0);
  }
  if (format.bitfields)
    return EngCreatePalette(PAL_BITFIELDS, 0, nullptr, format.masks[0], format.masks[1], format.masks[2]);
  // A 16-bit BI_RGB bitmap is given 5-5-5 masks.
  if (format.bitsPixel == 16) return EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
  // What remains is 24-bit or 32-bit BI_RGB, which both use the BGR layout.
  return EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
}

// On any failure so_ stays NULL, though the palette may already exist. The destructor frees
// whatever was created.
DibSurface::DibSurface(const BITMAPINFO* info, const void* bits) {
  if (bits == nullptr || !ReadDibHeader(info, &format_)) return;
  palette_ = DibPalette(info, format_);
  if (palette_ == nullptr) return;
  // The engine only reads a source; a destination is the caller's own writable buffer.
  surface_ = reinterpret_cast<HSURF>(
      EngCreateBitmap(SIZEL{format_.width, format_.height}, static_cast<LONG>(format_.rowBytes), format_.format,
                      format_.topDown ? static_cast<FLONG>(BMF_TOPDOWN) : FLONG{0}, const_cast<void*>(bits)));
  if (surface_ != nullptr) so_ = EngLockSurface(surface_);
}

// Resources are released in the reverse order of creation: first unlock, then delete the surface,
// then the palette.
DibSurface::~DibSurface() {
  if (so_ != nullptr) EngUnlockSurface(so_);
  if (surface_ != nullptr) EngDeleteSurface(surface_);
  if (palette_ != nullptr) EngDeletePalette(palette_);
}

}  // namespace vdplatform::gdi
