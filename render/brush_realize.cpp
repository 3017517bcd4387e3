// DrvRealizeBrush, DrvDitherColor and the driver's own solid-colour brushes.
#include "render/brush_realize.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/brush.h"
#include "platform/engine/ddi_driver.h"
#include "platform/engine/xlate.h"
#include "platform/kernel/memory.h"
#include "render/hooks.h"
#include "render/screen_sets.h"
#include "render/surface_pixels.h"

namespace vdrender {
namespace {

// Luminance weights of red, green and blue (sum 256).
constexpr ULONG kLumaRed = 77, kLumaGreen = 151, kLumaBlue = 28;
// The mono tone value at which monochrome brushes skip the colour module.
constexpr SHORT kNeutralMonoTone = 128;

// Red is the low byte. The weights sum to 256, so the shift yields 0..255. For example, 0x808080
// gives 256 x 128 >> 8 = 128, and pure red 0x0000FF gives 77 x 255 >> 8 = 76.
ULONG Luma(ULONG rgb) {
  return (kLumaRed * (rgb & 0xFF) + kLumaGreen * ((rgb >> 8) & 0xFF) + kLumaBlue * ((rgb >> 16) & 0xFF)) >> 8;
}

// Colour jobs screen with the colour set and all other jobs with the mono set; TileSource and
// TileRowBytes follow the same choice.
const ScreenSet& TileScreens(const PDEV& pdev) { return pdev.screens[IsColorJob(pdev) ? SCREEN_COLOR : SCREEN_MONO]; }

ScreenSource TileSource(const PDEV& pdev) {
  return IsColorJob(pdev) ? ColorScreenSource(Is600x1200(pdev)) : MonoScreenSource(Is600x1200(pdev));
}

// A monochrome job gets a tile only for the black plane; the other planes keep zero row bytes and
// so have no tile.
bool PlaneHasTile(const PDEV& pdev, int plane) { return IsColorJob(pdev) || plane == PLANE_BLACK; }

// Rounds up to a multiple of 4 bytes: 6 becomes 8, and 8 stays 8.
LONG Align4(LONG v) { return (v + 3) / 4 * 4; }

// The pattern as stored in the block: 16 and 32 bits become 24-bit pixels through the xlate.
struct PatternShape {
  LONG cx = 0, cy = 0, rowBytes = 0;
  ULONG storedFormat = 0;
};

// Returns all zeros (cx 0, read as "no pattern") for a null surface, an unknown format, a
// non-positive width, zero height or missing bits. A negative height is taken by its absolute
// value.
PatternShape ShapeOf(const SURFOBJ* pattern) {
  PatternShape s;
  if (pattern == nullptr) return s;
  const ULONG bpp = BitsPerPixel(pattern->iBitmapFormat);
  if (bpp == 0 || pattern->sizlBitmap.cx <= 0 || pattern->sizlBitmap.cy == 0 || pattern->pvScan0 == nullptr) return s;
  s.cx = pattern->sizlBitmap.cx;
  s.cy = std::abs(pattern->sizlBitmap.cy);
  s.storedFormat = bpp >= 16 ? BMF_24BPP : pattern->iBitmapFormat;
  // Rows are sized from the stored format. A 2-pixel 32-bit pattern is stored as 24 bits, so 48
  // bits make 6 bytes, padded to 8.
  s.rowBytes = Align4(static_cast<LONG>((static_cast<LONGLONG>(s.cx) * BitsPerPixel(s.storedFormat) + 7) / 8));
  return s;
}

}  // namespace

// A tile row holds the matrix width repeated `repeat` times and must fill whole bytes. Width 12
// with repeat 2 gives 24 bits, or 3 bytes. Any other case returns 0, which makes RealizeBrush
// fail.
LONG TileRowBytes(const PDEV& pdev, int plane) {
  const ScreenMatrix& m = TileScreens(pdev).matrix[plane];
  const uint32_t repeat = ScreenRepeatCount(TileSource(pdev), m, plane);
  if (m.width == 0 || repeat == 0 || (m.width * repeat) % 8 != 0) return 0;
  return static_cast<LONG>(m.width * repeat / 8);
}

void BrushSolidValues(const PDEV& pdev, ULONG iHatch, BYTE out[PLANE_COUNT]) {
  // Planes that are not written below stay 0, so a monochrome request yields no cyan, magenta or
  // yellow.
  std::memset(out, 0, PLANE_COUNT);
  const ColorModuleBinding& b = pdev.color;
  if (!IsColorJob(pdev)) {
    const ULONG luma = Luma(iHatch) & 0xFF;
    const auto& p = pdev.dm.dmPrivate;
    // The colour module is used only when toner save is on or either tone has moved from 128.
    // Otherwise black is 255 - luma, so 0x808080 gives 127.
    if (p.wTonerSave != 0 || p.wMonoTone1 != kNeutralMonoTone || p.wMonoTone2 != kNeutralMonoTone) {
      COLOR in{}, result{};
      // Multiplying by 257 widens 8 bits to 16: 255 becomes 65535, and 128 becomes 32896.
      in.rgb = RGBCOLOR{static_cast<WORD>(luma * 257), static_cast<WORD>(luma * 257), static_cast<WORD>(luma * 257)};
      // Without a module or transform, `result` stays zero-initialized, so the plane gets 0.
      if (b.pfnTranslateColors != nullptr && b.hTransformB != nullptr) {
        b.pfnTranslateColors(b.hTransformB, &in, 1, COLOR_RGB, &result, COLOR_CMYK);
      }
      out[PLANE_BLACK] = static_cast<BYTE>(result.cmyk.black & 0xFF);
    } else {
      out[PLANE_BLACK] = static_cast<BYTE>(255 - luma);
    }
    return;
  }
  // Four-toner black sets all four planes to 255 without calling the colour module.
  if (iHatch & REALIZE_FOUR_TONER_BLACK) {
    std::memset(out, 255, PLANE_COUNT);
    return;
  }
  COLOR in{}, result{};
  in.rgb = RGBCOLOR{static_cast<WORD>((iHatch & 0xFF) * 257), static_cast<WORD>(((iHatch >> 8) & 0xFF) * 257),
                    static_cast<WORD>(((iHatch >> 16) & 0xFF) * 257)};
  if (b.pfnTranslateColors != nullptr && b.hTransformB != nullptr) {
    b.pfnTranslateColors(b.hTransformB, &in, 1, COLOR_RGB, &result, COLOR_CMYK);
  }
  out[PLANE_CYAN] = static_cast<BYTE>(result.cmyk.cyan & 0xFF);
  out[PLANE_MAGENTA] = static_cast<BYTE>(result.cmyk.magenta & 0xFF);
  out[PLANE_YELLOW] = static_cast<BYTE>(result.cmyk.yellow & 0xFF);
  out[PLANE_BLACK] = static_cast<BYTE>(result.cmyk.black & 0xFF);
}

// Lays out one block: the RBRUSH header, then the pattern rows, the palette (4 bytes per entry), a
// tile for each plane, and the mask rows. Every offset is counted from the block's start, so the
// block must stay where it was allocated.
RBRUSH* RealizeBrush(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                     XLATEOBJ* pxlo, ULONG iHatch) {
  const PatternShape pattern = ShapeOf(psoPattern);
  const bool indexed = pattern.cx != 0 && BitsPerPixel(pattern.storedFormat) <= 8;
  const ULONG paletteEntries =
      (indexed && pxlo != nullptr && pxlo->pulXlate != nullptr) ? std::min<ULONG>(pxlo->cEntries, 256) : 0;
  const bool hasMask = psoMask != nullptr && psoMask->pvScan0 != nullptr && psoMask->iBitmapFormat == BMF_1BPP &&
                       psoMask->sizlBitmap.cx > 0 && psoMask->sizlBitmap.cy != 0;
  const LONG maskRows = hasMask ? std::abs(psoMask->sizlBitmap.cy) : 0;
  // Mask rows are stored with the source's own stride length, padding included.
  const LONG maskRowBytes = hasMask ? std::abs(psoMask->lDelta) : 0;

  // Tiles only for a solid colour of a device the brush belongs to.
  LONG tileRow[PLANE_COUNT] = {}, tileRows[PLANE_COUNT] = {};
  // Tiles are made only when there is a PDEV and no pattern, so a pattern brush gets none.
  const bool tiles = pdev != nullptr && pattern.cx == 0;
  if (tiles) {
    if (!ScreenSetValid(TileScreens(*pdev))) return nullptr;
    for (int k = 0; k < PLANE_COUNT; ++k) {
      if (!PlaneHasTile(*pdev, k)) continue;
      tileRow[k] = TileRowBytes(*pdev, k);
      tileRows[k] = static_cast<LONG>(TileScreens(*pdev).matrix[k].height);
      // Any plane that needs a tile but has zero row bytes or zero rows fails the whole
      // realization.
      if (tileRow[k] == 0 || tileRows[k] == 0) return nullptr;
    }
  }

  size_t size = sizeof(RBRUSH);
  const size_t patternAt = size;
  size += static_cast<size_t>(pattern.rowBytes) * pattern.cy;
  const size_t paletteAt = size;
  size += 4u * paletteEntries;
  size_t tileAt[PLANE_COUNT];
  for (int k = 0; k < PLANE_COUNT; ++k) {
    tileAt[k] = size;
    size += static_cast<size_t>(tileRow[k]) * tileRows[k];
  }
  const size_t maskAt = size;
  size += static_cast<size_t>(maskRowBytes) * maskRows;
  // The size cap keeps the block size within the ULONG kept in cbBlock and passed to the
  // allocator.
  if (size > 0x7FFFFFF0u) return nullptr;

  BYTE* block = pbo != nullptr ? static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, static_cast<ULONG>(size)))
                               : static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (block == nullptr) return nullptr;
  // Zeroing leaves every unused count and offset at 0, which BrushTile, BrushPattern and
  // BrushPalette read as "absent".
  std::memset(block, 0, size);
  auto* rb = reinterpret_cast<RBRUSH*>(block);
  rb->pbo = pbo;
  rb->psoTarget = psoTarget;
  rb->psoPattern = psoPattern;
  rb->iHatch = iHatch;
  rb->cbBlock = static_cast<ULONG>(size);

  if (pattern.cx != 0) {
    rb->cbPatternRow = pattern.rowBytes;
    rb->cxPattern = pattern.cx;
    rb->cyPattern = pattern.cy;
    rb->iPatternFormat = psoPattern->iBitmapFormat;
    rb->iStoredFormat = pattern.storedFormat;
    rb->flPattern = psoPattern->fjBitmap | 1u;
    rb->offPatternBits = static_cast<ULONG>(patternAt);
    // Deep patterns are stored as device colours (red first), whatever their own byte order.
    const bool convert = BitsPerPixel(psoPattern->iBitmapFormat) >= 16;
    // Copies the source row's bytes without its padding. The stored row's padding stays at zero
    // from the memset.
    const LONG copyBytes = std::min<LONG>(
        pattern.rowBytes,
        static_cast<LONG>((static_cast<LONGLONG>(pattern.cx) * BitsPerPixel(psoPattern->iBitmapFormat) + 7) / 8));
    // Source rows are reached through lDelta, so a negative stride is followed as given.
    for (LONG y = 0; y < pattern.cy; ++y) {
      BYTE* row = block + patternAt + static_cast<size_t>(y) * pattern.rowBytes;
      if (!convert) {
        std::memcpy(row, static_cast<const BYTE*>(psoPattern->pvScan0) + static_cast<LONGLONG>(y) * psoPattern->lDelta,
                    static_cast<size_t>(copyBytes));
        continue;
      }
      for (LONG x = 0; x < pattern.cx; ++x) {
        const ULONG v = XLATEOBJ_iXlate(pxlo, ReadSourcePixel(psoPattern, x, y));
        // The translated value is stored low byte first: 0x030201 becomes 01 02 03.
        row[3 * x] = static_cast<BYTE>(v);
        row[3 * x + 1] = static_cast<BYTE>(v >> 8);
        row[3 * x + 2] = static_cast<BYTE>(v >> 16);
      }
    }
  }
  if (paletteEntries != 0) {
    rb->cPalette = paletteEntries;
    rb->offPalette = static_cast<ULONG>(paletteAt);
    std::memcpy(block + paletteAt, pxlo->pulXlate, 4u * paletteEntries);
  }
  if (hasMask) {
    rb->cbMaskRow = maskRowBytes;
    rb->offMaskBits = static_cast<ULONG>(maskAt);
    for (LONG y = 0; y < maskRows; ++y) {
      std::memcpy(block + maskAt + static_cast<size_t>(y) * maskRowBytes,
                  static_cast<const BYTE*>(psoMask->pvScan0) + static_cast<LONGLONG>(y) * psoMask->lDelta,
                  static_cast<size_t>(maskRowBytes));
    }
    // The mask header is copied and pointed at the block's own top-down rows, so fills read the
    // mask from the block. psoMask then points into the block itself.
    rb->maskHeader = *psoMask;
    rb->maskHeader.pvBits = block + maskAt;
    rb->maskHeader.pvScan0 = block + maskAt;
    rb->maskHeader.lDelta = maskRowBytes;
    rb->maskHeader.cjBits = static_cast<ULONG>(maskRowBytes * maskRows);
    rb->maskHeader.fjBitmap |= BMF_TOPDOWN;
    rb->psoMask = &rb->maskHeader;
  }

  if (tiles) {
    // The solid values must exist before the tiles, because each tile bit compares a threshold
    // with them.
    BrushSolidValues(*pdev, iHatch, rb->abSolid);
    const ScreenSet& screens = TileScreens(*pdev);
    for (int k = 0; k < PLANE_COUNT; ++k) {
      if (tileRow[k] == 0) continue;
      rb->offTile[k] = static_cast<ULONG>(tileAt[k]);
      rb->cbTileRow[k] = tileRow[k];
      rb->cyTile[k] = tileRows[k];
      // A plane with a nonzero solid sets bit 0x02 << plane. Solids {0, 200, 180, 0} give 0x04 |
      // 0x08 = 0x0C.
      if (rb->abSolid[k] != 0) rb->flInks |= 0x02u << k;
      const ScreenMatrix& m = screens.matrix[k];
      BYTE* tile = block + tileAt[k];
      if (IsColorJob(*pdev) && (iHatch & REALIZE_FOUR_TONER_BLACK)) {
        std::memset(tile, 0xFF, static_cast<size_t>(tileRow[k]) * tileRows[k]);
        continue;
      }
      // A row spans `repeat` copies of the matrix width, so the threshold column wraps with c %
      // m.width.
      const LONG bits = tileRow[k] * 8;
      for (LONG j = 0; j < tileRows[k]; ++j) {
        const uint8_t* thresholds = m.thresholds + static_cast<size_t>(j) * m.rowBytes;
        for (LONG c = 0; c < bits; ++c) {
          // A pixel gets ink where the threshold is below the solid, most significant bit first. A
          // solid of 0 never inks.
          if (thresholds[c % m.width] < rb->abSolid[k])
            tile[j * tileRow[k] + c / 8] |= static_cast<BYTE>(0x80 >> (c % 8));
        }
      }
    }
  }
  // With a GDI brush, the block start (which is also rb) goes into pvRbrush, and GDI owns the
  // block.
  if (pbo != nullptr) pbo->pvRbrush = block;
  return rb;
}

const RBRUSH* BrushForFill(PDEV& pdev, BRUSHOBJ* pbo, bool fourTonerBlack) {
  if (pbo == nullptr) return nullptr;
  // A solid colour of 0xFFFFFFFF marks a non-solid brush, which uses its stored realization or
  // asks GDI for one.
  if (pbo->iSolidColor == 0xFFFFFFFFu) {
    void* realized = pbo->pvRbrush != nullptr ? pbo->pvRbrush : BRUSHOBJ_pvGetRbrush(pbo);
    return static_cast<const RBRUSH*>(realized);
  }
  const ULONG color = pbo->iSolidColor & 0x00FFFFFF;
  const bool black = fourTonerBlack && color == 0 && IsColorJob(pdev);
  // The cache key is the 24-bit colour, or kCachedFourTonerBlack, which lies above every 24-bit
  // value. A key of -1 means nothing matches.
  const LONG wanted = black ? kCachedFourTonerBlack : static_cast<LONG>(color);
  // Under-colour removal is requested even when the cached brush is reused.
  if (black) pdev.bUcrFlag = TRUE;
  if (pdev.pCachedBrush != nullptr && pdev.lCachedBrushColor == wanted) {
    return static_cast<const RBRUSH*>(pdev.pCachedBrush);
  }
  // The old brush is freed before realizing the new one. If realization fails, the cache stays
  // empty with key -1.
  if (pdev.pCachedBrush != nullptr) GlobalFree(pdev.pCachedBrush);
  pdev.pCachedBrush = nullptr;
  pdev.lCachedBrushColor = -1;
  // REALIZE_COLOR keeps the request nonzero and carries the colour in the low 24 bits.
  const ULONG request = black ? (REALIZE_COLOR | REALIZE_FOUR_TONER_BLACK) : (REALIZE_COLOR | color);
  RBRUSH* rb = RealizeBrush(&pdev, nullptr, nullptr, nullptr, nullptr, nullptr, request);
  if (rb == nullptr) return nullptr;
  pdev.pCachedBrush = rb;
  pdev.lCachedBrushColor = wanted;
  return rb;
}

// The device surface names its PDEV through dhsurf; another surface only through its dhpdev,
// and only for the driver's own (brushless) realizations.
BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                     ULONG iHatch) {
  if (psoTarget == nullptr) return FALSE;
  PDEV* pdev = PdevFromHandle(reinterpret_cast<DHPDEV>(psoTarget->dhsurf));
  // The fallback through the surface's dhpdev is taken only when there is no GDI brush. With a GDI
  // brush and no PDEV, the brush is realized without tiles.
  if (pdev == nullptr && pbo == nullptr) pdev = PdevFromSurface(psoTarget);
  if (pbo == nullptr && pdev == nullptr) return FALSE;
  RBRUSH* rb = RealizeBrush(pdev, pbo, psoTarget, psoPattern, psoMask, pxlo, iHatch);
  if (rb == nullptr) return FALSE;
  if (pbo == nullptr) {
    // The driver's own realization replaces the one it kept.
    if (pdev->pCachedBrush != nullptr) GlobalFree(pdev->pCachedBrush);
    pdev->pCachedBrush = rb;
    // A key of -1 never matches, so the next solid fill through BrushForFill frees this brush and
    // realizes its own.
    pdev->lCachedBrushColor = -1;
  }
  return TRUE;
}

ULONG DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul) {
  PDEV* pdev = PdevFromHandle(dhpdev);
  // Colour output, print mode 0 or a missing dither pattern all make GDI use a solid colour.
  if (pdev == nullptr || pul == nullptr || pdev->dm.dmPublic.dmColor == DMCOLOR_COLOR ||
      pdev->dm.dmPrivate.wPrintMode == 0 || pdev->pDitherPattern == nullptr) {
    return DCR_SOLID;
  }
  const ULONG luma = Luma(rgb);
  const ULONG bitsPerPixel = iMode == DM_MONOCHROME ? 1 : 24;
  // Rows are rounded up to 4 bytes. cxDither 8 at 1 bit gives (8 + 31) / 8 = 4 bytes.
  const ULONG rowBytes = (pdev->cxDither * bitsPerPixel + 31) / 8 / 4 * 4;
  auto* out = reinterpret_cast<BYTE*>(pul);
  std::memset(out, 0, static_cast<size_t>(rowBytes) * pdev->cyDither);
  for (ULONG i = 0; i < pdev->cyDither; ++i) {
    BYTE* row = out + static_cast<size_t>(i) * rowBytes;
    for (ULONG j = 0; j < pdev->cxDither; ++j) {
      // A bit is set where the colour's luma is below the pattern value, most significant bit
      // first.
      if (luma < pdev->pDitherPattern[i * pdev->cxDither + j]) row[j / 8] |= static_cast<BYTE>(0x80 >> (j % 8));
    }
  }
  return DCR_DRIVER;
}

}  // namespace vdrender
