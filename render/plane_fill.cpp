// Tile fills, the fast clear and the temporary-plane combination.
#include "render/plane_fill.h"

#include <algorithm>
#include <cstring>

#include "render/ink_codes.h"
#include "render/surface_pixels.h"

namespace vdrender {
namespace {

// Bits of byte `bx` that lie inside columns [left, right).
uint8_t EdgeMask(LONG bx, LONG left, LONG right) {
  // Bits run most significant first, pixel bx * 8 at 0x80. Example: bx 1 over columns [13, 101)
  // gives 0xFF >> 5 = 0x07, pixels 13..15; bx 12 gives 0xFF << 3 = 0xF8, pixels 96..100; both cuts
  // apply when the range fits in one byte.
  uint8_t m = 0xFF;
  if (bx * 8 < left) m &= static_cast<uint8_t>(0xFF >> (left - bx * 8));
  if (bx * 8 + 8 > right) m &= static_cast<uint8_t>(0xFF << (bx * 8 + 8 - right));
  return m;
}

// The code applied where the mask is set (or with no mask) and where it is clear.
inline uint8_t Combine(uint16_t pair, uint8_t s, uint8_t d, uint8_t maskBits) {
  // The high byte is the code for set mask bits, the low byte for clear ones; the shortcuts skip
  // the unused code when the whole byte lies on one side.
  const uint8_t high = static_cast<uint8_t>(pair >> 8), low = static_cast<uint8_t>(pair);
  if (maskBits == 0xFF) return ApplyInkCode(high, s, d);
  if (maskBits == 0x00) return ApplyInkCode(low, s, d);
  return static_cast<uint8_t>((ApplyInkCode(high, s, d) & maskBits) | (ApplyInkCode(low, s, d) & ~maskBits));
}

bool IsWhiteBrush(const RBRUSH* brush) {
  // Only a solid brush with a zero byte in every plane counts; a null brush never does.
  if (brush == nullptr || brush->cxPattern != 0) return false;
  for (int k = 0; k < PLANE_COUNT; ++k) {
    if (brush->abSolid[k] != 0) return false;
  }
  return true;
}

}  // namespace

uint8_t FillMask::Bits(LONG X, LONG Y) const {
  uint8_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    // Each raster pixel is mapped back to the logical page and shifted by the two origins into
    // mask coordinates; a pixel off the mask or reading 0 leaves its bit clear.
    const POINTL p = transform.Backward(X + i, Y);
    const LONG mx = maskOrigin.x + (p.x - logicalOrigin.x), my = maskOrigin.y + (p.y - logicalOrigin.y);
    if (PixelReadable(mask, mx, my) && ReadSourcePixel(mask, mx, my) != 0) bits |= static_cast<uint8_t>(0x80 >> i);
  }
  return bits;
}

void FillBrush(const PagePlanes& planes, const RECTL& rect, const RBRUSH* brush, uint16_t pair, const FillMask* mask) {
  const RECTL r = IntersectRect(rect, planes.bounds);
  if (RectEmpty(r)) return;
  const uint8_t high = static_cast<uint8_t>(pair >> 8);
  const LONG firstByte = r.left / 8, lastByte = (r.right - 1) / 8;

  // White: the bytes are cleared.
  if (mask == nullptr && (high == CODE_NO_INK || (high == CODE_BRUSH && IsWhiteBrush(brush)))) {
    // Only the high code is checked because with no mask every pixel takes it. Edge bytes keep
    // their outside bits; when the rectangle lies in one byte, that byte's mask covers both edges
    // and the memset is skipped.
    for (BYTE* plane : planes.plane) {
      if (plane == nullptr) continue;
      for (LONG y = r.top; y < r.bottom; ++y) {
        BYTE* row = plane + static_cast<size_t>(y) * planes.rowBytes;
        row[firstByte] &= static_cast<uint8_t>(~EdgeMask(firstByte, r.left, r.right));
        if (lastByte > firstByte) {
          std::memset(row + firstByte + 1, 0, static_cast<size_t>(lastByte - firstByte - 1));
          row[lastByte] &= static_cast<uint8_t>(~EdgeMask(lastByte, r.left, r.right));
        }
      }
    }
    return;
  }

  for (int k = 0; k < PLANE_COUNT; ++k) {
    BYTE* plane = planes.plane[k];
    if (plane == nullptr) continue;
    const BYTE* tile = brush != nullptr ? BrushTile(*brush, k) : nullptr;
    // Tile rows and bytes are indexed by the page's y and byte column, not by offsets into rect,
    // so the pattern stays aligned to the page and adjacent fills meet without a seam; with no
    // tile every s is 0.
    const LONG tileRowBytes = tile ? brush->cbTileRow[k] : 0, tileRows = tile ? brush->cyTile[k] : 0;
    for (LONG y = r.top; y < r.bottom; ++y) {
      BYTE* row = plane + static_cast<size_t>(y) * planes.rowBytes;
      const BYTE* tileRow = tile ? tile + static_cast<size_t>(y % tileRows) * tileRowBytes : nullptr;
      for (LONG bx = firstByte; bx <= lastByte; ++bx) {
        const uint8_t m = EdgeMask(bx, r.left, r.right);
        const uint8_t s = tileRow ? tileRow[bx % tileRowBytes] : 0;
        const uint8_t maskBits = mask ? mask->Bits(bx * 8, y) : 0xFF;
        const uint8_t result = Combine(pair, s, row[bx], maskBits);
        row[bx] = static_cast<uint8_t>((row[bx] & ~m) | (result & m));
      }
    }
  }
}

void CombinePlanes(const PagePlanes& planes, const RECTL& rect, const TemporaryPlanes& from, uint16_t pair,
                   const FillMask* mask) {
  const RECTL r = IntersectRect(rect, planes.bounds);
  if (RectEmpty(r)) return;
  // The temporary planes start at rect's corner; r may have been cut on any side.
  const LONG dx = r.left - rect.left, dy = r.top - rect.top;
  for (int k = 0; k < PLANE_COUNT; ++k) {
    BYTE* plane = planes.plane[k];
    const BYTE* temp = from.plane[k];
    if (plane == nullptr || temp == nullptr) continue;
    for (LONG y = r.top; y < r.bottom; ++y) {
      BYTE* row = plane + static_cast<size_t>(y) * planes.rowBytes;
      const BYTE* src = temp + static_cast<size_t>(y - r.top + dy) * from.rowBytes;
      // Eight page pixels at a time, the temporary bits gathered from their own alignment.
      for (LONG x = r.left; x < r.right;) {
        const LONG bx = x / 8;
        // A step covers the rest of the current page byte, or up to r.right. Example: rect from 5
        // to 13 takes pixels 5..7 (temporary 0..2), then 8..12 (temporary 3..7).
        const LONG inByte = std::min<LONG>(8 - x % 8, r.right - x);
        uint8_t s = 0;
        for (LONG i = 0; i < inByte; ++i) {
          const LONG tx = x + i - r.left + dx;
          // Bits are moved one at a time because the temporary rows start at rect.left, which need
          // not be a byte boundary.
          if (src[tx / 8] & (0x80 >> (tx % 8))) s |= static_cast<uint8_t>(0x80 >> ((x + i) % 8));
        }
        const uint8_t m = EdgeMask(bx, x, x + inByte);
        const uint8_t maskBits = mask ? mask->Bits(bx * 8, y) : 0xFF;
        const uint8_t result = Combine(pair, s, row[bx], maskBits);
        row[bx] = static_cast<uint8_t>((row[bx] & ~m) | (result & m));
        x += inByte;
      }
    }
  }
}

}  // namespace vdrender
