// Bitmaps: creation in every depth, DIB sections, reading and writing them as DIBs.
#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/last_error.h"
#include "platform/engine/bitblt.h"
#include "platform/engine/palette.h"
#include "platform/engine/pixel.h"
#include "platform/engine/surface.h"
#include "platform/engine/xlate.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"

namespace vdplatform::gdi {
namespace {

// Largest bitmap side made (pixels).
constexpr LONG kMaxSide = 1 << 16;

// The sixteen colours of a 4-bit device.
constexpr COLORREF kVga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                               0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The 8-bit table has 1 + 214 + 40 + 1 = 256 entries: index 0 is black, 1–214 the cube, 215–254
// the greys and 255 white. Depths other than 1, 4 and 8 get an empty list.
std::vector<COLORREF> StandardColors(WORD bitsPixel) {
  std::vector<COLORREF> colors;
  if (bitsPixel == 1) {
    colors = {0x000000, 0xFFFFFF};
  } else if (bitsPixel == 4) {
    colors.assign(std::begin(kVga), std::end(kVga));
  } else if (bitsPixel == 8) {
    // Black, a 6x6x6 colour cube without its black and white corners, 40 greys, white: black
    // is value 0 and white the value with every bit set, as in the other depths.
    colors.push_back(0x000000);
    for (int r = 0; r < 6; ++r) {
      for (int g = 0; g < 6; ++g) {
        for (int b = 0; b < 6; ++b) {
          if ((r == 0 && g == 0 && b == 0) || (r == 5 && g == 5 && b == 5)) continue;
          // Steps of 51 span 0 to 255 in six levels.
          colors.push_back(VdRgb(static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51)));
        }
      }
    }
    // The greys run 6, 12, …, 240.
    for (int i = 1; i <= 40; ++i) {
      const BYTE v = static_cast<BYTE>(i * 6);
      colors.push_back(VdRgb(v, v, v));
    }
    colors.push_back(0xFFFFFF);
  }
  return colors;
}

// The DC of a bitmap call, or for a NULL hdc none; FALSE for a stale hdc.
bool CheckDc(HDC hdc) { return hdc == nullptr || DcFromHandle(hdc) != nullptr; }

// The colour table GetDIBits reports for an indexed format: the bitmap's own colours when the
// depth is its own, else the standard colours of that depth.
void FillColorTable(const BitmapObject& bitmap, BITMAPINFO* info, const DibFormat& format) {
  // Formats over 8 bits carry no colour table, so the header is left as it is.
  if (format.bitsPixel > 8) return;
  const auto* palette = PaletteFromHandle(bitmap.palette);
  std::vector<COLORREF> colors;
  // The bitmap's own colours are used only for a read at its own depth from an indexed palette.
  // For example, an 8-bit bitmap read as 1 bit reports black and white.
  if (format.bitsPixel == bitmap.bitsPixel && palette != nullptr && palette->mode == PAL_INDEXED) {
    colors.assign(palette->colors.begin(), palette->colors.end());
  } else {
    colors = StandardColors(format.bitsPixel);
  }
  // The list is made exactly format.colorCount long, padded with black or cut short.
  colors.resize(format.colorCount, 0);
  // The table starts wherever biSize says the header ends, so a longer header still places it
  // correctly.
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + info->bmiHeader.biSize);
  for (ULONG i = 0; i < format.colorCount; ++i) {
    // RGBQUAD stores blue, green, red and a reserved byte, while COLORREF keeps red in the low
    // byte.
    table[i] = RGBQUAD{GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
  }
}

}  // namespace

// Every member is checked for null, so a record left partly built by a failed NewBitmap or
// CreateDIBSection can be freed. The SURFOBJ is unlocked before the surface it came from is
// deleted.
BitmapObject::~BitmapObject() {
  if (so != nullptr) EngUnlockSurface(so);
  if (surface != nullptr) EngDeleteSurface(surface);
  if (palette != nullptr) EngDeletePalette(palette);
}

HPALETTE StandardPalette(WORD bitsPixel) {
  if (bitsPixel <= 8) {
    const std::vector<COLORREF> colors = StandardColors(bitsPixel);
    // The COLORREF values are copied into ULONG entries as EngCreatePalette takes them, with red
    // still low.
    std::vector<ULONG> table(colors.begin(), colors.end());
    return EngCreatePalette(PAL_INDEXED, static_cast<ULONG>(table.size()), table.data(), 0, 0, 0);
  }
  if (bitsPixel == 16) return EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
  return EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
}

HBITMAP NewBitmap(LONG width, LONG height, WORD bitsPixel, const COLORREF* colors, ULONG colorCount, void* dibBits,
                  bool topDown) {
  const ULONG format = BitmapFormatOf(bitsPixel);
  // Depth and size are checked before anything is allocated. A depth BitmapFormatOf does not know
  // gives 0.
  if (format == 0 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  try {
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->type = OBJ_BITMAP;
    bitmap->bitsPixel = bitsPixel;
    if (colors != nullptr && colorCount > 0) {
      std::vector<ULONG> table(colors, colors + colorCount);
      bitmap->palette = EngCreatePalette(PAL_INDEXED, colorCount, table.data(), 0, 0, 0);
    } else {
      bitmap->palette = StandardPalette(bitsPixel);
    }
    // From here on, an early return destroys the unique_ptr, and its destructor frees whatever was
    // already made.
    if (bitmap->palette == nullptr) return nullptr;
    // Rows the engine allocates are always top-down. Only caller-supplied rows can be bottom-up.
    // For example, dibBits set with topDown false gives flags 0.
    const FLONG flags = dibBits == nullptr || topDown ? static_cast<FLONG>(BMF_TOPDOWN) : FLONG{0};
    bitmap->surface = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, 0, format, flags, dibBits));
    if (bitmap->surface == nullptr) return nullptr;
    // The lock is held until the destructor, so so stays usable for the bitmap's lifetime.
    bitmap->so = EngLockSurface(bitmap->surface);
    return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
  } catch (...) {
    return nullptr;
  }
}

}  // namespace vdplatform::gdi

using vdplatform::gdi::BitmapObject;
using vdplatform::gdi::GdiLock;
using Guard = std::lock_guard<std::recursive_mutex>;

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  Guard guard(GdiLock());
  // Only single-plane bitmaps are accepted.
  if (nPlanes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP handle = vdplatform::gdi::NewBitmap(nWidth, nHeight, static_cast<WORD>(nBitCount), nullptr, 0);
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (lpBits != nullptr) {
    // Rows of the caller's bits are padded to 16 bits, top row first.
    SURFOBJ* so = vdplatform::gdi::Find<BitmapObject>(handle, OBJ_BITMAP)->so;
    // Each row's bits are rounded up to whole 16-bit words. For example, 3 pixels at 1 bit take 2
    // bytes, and 5 pixels at 24 bits (120 bits) take 16.
    const size_t rowBytes = ((static_cast<size_t>(nWidth) * nBitCount + 15) / 16) * 2;
    const auto* in = static_cast<const BYTE*>(lpBits);
    for (LONG y = 0; y < nHeight; ++y) {
      // The copy is capped at one surface stride, so a padded source row cannot spill into the
      // next scan line. abs covers either sign of lDelta.
      std::memcpy(static_cast<BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta, in + y * rowBytes,
                  std::min<size_t>(rowBytes, static_cast<size_t>(std::abs(so->lDelta))));
    }
  }
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  Guard guard(GdiLock());
  vdplatform::DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  if (dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  SURFOBJ* so = dc->target->Surface();
  const int bits = so ? vdplatform::engine::BitsPerPixel(so->iBitmapFormat) : 0;
  // A DC with no surface, or with a format of unknown depth, fails here without setting an error.
  if (bits == 0) return nullptr;
  // The colours of the DC's palette carry over to an indexed bitmap.
  std::vector<COLORREF> colors;
  if (bits <= 8) {
    if (const auto* palette = vdplatform::PaletteFromHandle(dc->target->Palette())) {
      // Each representable value gets one colour, for example 256 at 8 bits and 2 at 1 bit.
      // Without a DC palette the list stays empty and NewBitmap uses the standard palette.
      for (ULONG value = 0; value < (1u << bits); ++value) colors.push_back(vdplatform::PaletteColor(*palette, value));
    }
  }
  HBITMAP handle = vdplatform::gdi::NewBitmap(cx, cy, static_cast<WORD>(bits), colors.empty() ? nullptr : colors.data(),
                                              static_cast<ULONG>(colors.size()));
  if (handle == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
  return handle;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD /*offset*/) {
  Guard guard(GdiLock());
  // *ppvBits is cleared first, so every failure path leaves it NULL.
  if (ppvBits != nullptr) *ppvBits = nullptr;
  vdplatform::gdi::DibFormat format;
  if (!vdplatform::gdi::CheckDc(hdc) || usage != DIB_RGB_COLORS || hSection != nullptr ||
      !vdplatform::gdi::ReadDibHeader(pbmi, &format)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HPALETTE palette = vdplatform::gdi::DibPalette(pbmi, format);
  // A palette failure returns NULL without setting an error.
  if (palette == nullptr) return nullptr;
  try {
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->type = OBJ_BITMAP;
    bitmap->bitsPixel = format.bitsPixel;
    bitmap->palette = palette;
    bitmap->dibSection = true;
    bitmap->dibHeader = pbmi->bmiHeader;
    // The size is recomputed from the parsed row size. For example, 5 pixels at 8 bits pad to 8
    // bytes, which gives 32 for 4 rows.
    bitmap->dibHeader.biSizeImage = format.rowBytes * static_cast<DWORD>(format.height);
    std::copy(format.masks, format.masks + 3, bitmap->bitfields);
    bitmap->surface =
        reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{format.width, format.height}, 0, format.format,
                                                format.topDown ? static_cast<FLONG>(BMF_TOPDOWN) : FLONG{0}, nullptr));
    // Returning here destroys the record, and the palette it now holds goes with it.
    if (bitmap->surface == nullptr) return nullptr;
    bitmap->so = EngLockSurface(bitmap->surface);
    // The pointer is read before the move, because bitmap is empty once it has been moved into
    // AddObject.
    void* bits = bitmap->so->pvBits;
    HBITMAP handle = static_cast<HBITMAP>(vdplatform::gdi::AddObject(std::move(bitmap)));
    // The bits pointer is given out only once the bitmap is registered.
    if (handle != nullptr && ppvBits != nullptr) *ppvBits = bits;
    return handle;
  } catch (...) {
    EngDeletePalette(palette);
    return nullptr;
  }
}

namespace {

// Copies rows between a bitmap and a caller's DIB of the same width in `toDib` direction.
int TransferRows(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* bits, const BITMAPINFO* info, bool toDib) {
  BitmapObject* bitmap = vdplatform::gdi::Find<BitmapObject>(hbm, OBJ_BITMAP);
  if (!vdplatform::gdi::CheckDc(hdc) || bitmap == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const LONG height = bitmap->so->sizlBitmap.cy;
  const LONG width = bitmap->so->sizlBitmap.cx;
  // A start at or past the last row copies nothing. For example, height 3 with start 3 gives 0.
  if (start >= static_cast<UINT>(height)) return 0;
  // The subtraction is done in 64 bits and clamped to the rows that remain. For example, height 3,
  // start 1 and cLines 5 gives 2 lines.
  const LONG lines = static_cast<LONG>(std::min<ULONGLONG>(cLines, static_cast<ULONGLONG>(height) - start));
  // The caller's rows as a DIB of `lines` rows, in its own row order.
  BITMAPINFOHEADER header = info->bmiHeader;
  const bool topDown = header.biHeight < 0;
  std::vector<BYTE> patched;
  try {
    vdplatform::gdi::DibFormat format;
    if (!vdplatform::gdi::ReadDibHeader(info, &format)) return 0;
    // The header and colour table are copied, so the height can be patched without touching the
    // caller's BITMAPINFO.
    patched.assign(reinterpret_cast<const BYTE*>(info), reinterpret_cast<const BYTE*>(info) + format.headerBytes);
  } catch (...) {
    return 0;
  }
  auto* view = reinterpret_cast<BITMAPINFO*>(patched.data());
  // Patching the height describes only the rows being transferred while keeping the caller's row
  // order.
  view->bmiHeader.biHeight = topDown ? -lines : lines;
  vdplatform::gdi::DibSurface dib(view, bits);
  if (dib.so() == nullptr) return 0;
  // Bitmap rows start .. start + lines - 1 counted from the top (top-down DIB) or the bottom.
  const LONG firstTop = topDown ? static_cast<LONG>(start) : height - static_cast<LONG>(start) - lines;
  // Columns past the narrower of the two widths are left untouched.
  const LONG columns = std::min(width, dib.format().width);
  // The translation runs in the copy's direction: from bitmap values to DIB values when reading,
  // and the reverse when writing.
  XLATEOBJ* xlate = toDib ? vdplatform::CreateXlate(bitmap->palette, dib.palette())
                          : vdplatform::CreateXlate(dib.palette(), bitmap->palette);
  if (xlate == nullptr) return 0;
  BOOL done;
  if (toDib) {
    RECTL target{0, 0, columns, lines};
    POINTL from{0, firstTop};
    done = EngCopyBits(dib.so(), bitmap->so, nullptr, xlate, &target, &from);
  } else {
    RECTL target{0, firstTop, columns, firstTop + lines};
    POINTL from{0, 0};
    done = EngCopyBits(bitmap->so, dib.so(), nullptr, xlate, &target, &from);
  }
  vdplatform::DeleteXlate(xlate);
  // The translation is deleted whether or not the copy worked, and rows are counted only on
  // success.
  return done ? static_cast<int>(lines) : 0;
}

}  // namespace

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
  Guard guard(GdiLock());
  BitmapObject* bitmap = vdplatform::gdi::Find<BitmapObject>(hbm, OBJ_BITMAP);
  if (lpbmi == nullptr || usage != DIB_RGB_COLORS || bitmap == nullptr || !vdplatform::gdi::CheckDc(hdc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  // A header smaller than BITMAPINFOHEADER returns 0 without setting an error.
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (lpvBits == nullptr) {
    // Header query: biBitCount 0 asks for the bitmap's own format; otherwise the size of the
    // requested format and, for indexed formats, the colour table are filled in.
    if (h.biBitCount == 0) {
      h.biWidth = bitmap->so->sizlBitmap.cx;
      h.biHeight = bitmap->so->sizlBitmap.cy;
      h.biPlanes = 1;
      h.biBitCount = bitmap->bitsPixel;
      h.biCompression = BI_RGB;
      h.biClrUsed = 0;
    }
    vdplatform::gdi::DibFormat format;
    // The header, possibly just filled in, is validated here. For example, BI_RLE8 is refused.
    if (!vdplatform::gdi::ReadDibHeader(lpbmi, &format)) return 0;
    h.biSizeImage = format.rowBytes * static_cast<DWORD>(format.height);
    vdplatform::gdi::FillColorTable(*bitmap, lpbmi, format);
    // The header query returns the bitmap's height, not cLines.
    return static_cast<int>(bitmap->so->sizlBitmap.cy);
  }
  vdplatform::gdi::DibFormat format;
  if (!vdplatform::gdi::ReadDibHeader(lpbmi, &format)) return 0;
  // The table is filled before the read because TransferRows builds the DIB's palette from lpbmi,
  // table included. The pixel values written then match the table reported.
  vdplatform::gdi::FillColorTable(*bitmap, lpbmi, format);
  return TransferRows(hdc, hbm, start, cLines, lpvBits, lpbmi, true);
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
              UINT ColorUse) {
  Guard guard(GdiLock());
  if (lpbmi == nullptr || lpBits == nullptr || ColorUse != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The caller's own colour table decides what its pixel values mean.
  return TransferRows(hdc, hbm, start, cLines, lpBits, lpbmi, false);
}
