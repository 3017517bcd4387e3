// Brush fills and plane combination in the page planes: a realized brush's tiles laid over a
// raster rectangle aligned to the page and combined with the page bits by an ink-code pair, the
// fast clear of white fills, and the combination of temporary planes (screened images) with the
// page planes. A mask, in the logical page's coordinates, chooses the pair's half per pixel.
// Every rectangle passed in is already cut to the planes' bounds.
#pragma once

#include <cstdint>

#include "platform/engine/ddi_objects.h"
#include "render/brush_realize.h"
#include "render/page_planes.h"

namespace vdrender {

// A 1-bit mask over the logical page: mask pixel `maskOrigin` lies on logical pixel
// `logicalOrigin`; pixels outside the mask read 0.
struct FillMask {
  const SURFOBJ* mask = nullptr;
  POINTL maskOrigin{0, 0};
  POINTL logicalOrigin{0, 0};
  PageTransform transform{};
  // The mask bits of raster pixels X .. X + 7 of row Y, most significant first.
  uint8_t Bits(LONG X, LONG Y) const;
};

// Fills raster rectangle `rect` of every page plane with the brush (null: brushless codes only)
// by `pair`.
void FillBrush(const PagePlanes& planes, const RECTL& rect, const RBRUSH* brush, uint16_t pair, const FillMask* mask);

// Four temporary planes of `rect`'s size, rows of `rowBytes`, combined into the page planes at
// `rect` by `pair` (s = the temporary bit, d = the page bit).
struct TemporaryPlanes {
  BYTE* plane[PLANE_COUNT];
  LONG rowBytes;
};
void CombinePlanes(const PagePlanes& planes, const RECTL& rect, const TemporaryPlanes& from, uint16_t pair,
                   const FillMask* mask);

}  // namespace vdrender
