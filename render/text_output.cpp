// DrvTextOut: in direct rendering the glyph images of a string are gathered into one 1-bit
// text bitmap, which is drawn as the mask of a brush fill, so text is screened like any brush
// colour; black text can be laid over the page (overprint). Underlines and strike-outs are
// filled with the foreground brush after the glyphs. Elsewhere the engine draws the text.
#include <algorithm>
#include <cstring>

#include "platform/engine/font.h"
#include "platform/engine/text.h"
#include "render/blit_dispatch.h"
#include "render/hooks.h"
#include "render/ink_codes.h"
#include "render/page_planes.h"

namespace vdrender {
namespace {

constexpr ROP4 kGlyphsOverPage = 0xAAF0;  // brush where the glyph bit is 1, page elsewhere
constexpr ROP4 kGlyphsAddInk = 0xAAA0;    // brush ink added where the glyph bit is 1
constexpr ROP4 kPatCopy4 = 0xF0F0;

LONG FloorTo32(LONG v) { return v >= 0 ? v / 32 * 32 : -((-v + 31) / 32 * 32); }
LONG CeilTo32(LONG v) { return -FloorTo32(-v); }

// The 1-bit text bitmap: (left, top) is its first pixel on the logical page.
struct TextBitmap {
  GlobalBuffer bits;
  SURFOBJ so{};
  LONG left = 0, top = 0, rowBytes = 0;
};

bool MakeTextBitmap(const RECTL& bounds, TextBitmap& out) {
  out.left = FloorTo32(bounds.left);
  out.top = bounds.top;
  const LONG width = CeilTo32(bounds.right) - out.left, height = bounds.bottom - bounds.top;
  out.rowBytes = width / 8;
  out.bits = GlobalBuffer(static_cast<size_t>(out.rowBytes) * height);
  if (!out.bits) return false;
  out.so.sizlBitmap = SIZEL{width, height};
  out.so.pvBits = out.so.pvScan0 = out.bits.get();
  out.so.lDelta = out.rowBytes;
  out.so.cjBits = static_cast<ULONG>(out.rowBytes * height);
  out.so.iBitmapFormat = BMF_1BPP;
  out.so.fjBitmap = BMF_TOPDOWN;
  return true;
}

// ORs the visible part (inside `visible`) of a glyph image placed at `at` into the bitmap.
void PlaceGlyph(TextBitmap& text, const GLYPHBITS& glyph, POINTL at, const RECTL& visible) {
  const RECTL place{at.x, at.y, at.x + glyph.sizlBitmap.cx, at.y + glyph.sizlBitmap.cy};
  const RECTL shown = IntersectRect(place, visible);
  if (RectEmpty(shown)) return;
  const LONG glyphRowBytes = (glyph.sizlBitmap.cx + 7) / 8;
  for (LONG y = shown.top; y < shown.bottom; ++y) {
    const BYTE* src = glyph.aj + static_cast<size_t>(y - place.top) * glyphRowBytes;
    BYTE* dst = text.bits.get() + static_cast<size_t>(y - text.top) * text.rowBytes;
    for (LONG x = shown.left; x < shown.right; ++x) {
      const LONG gx = x - place.left;
      if (src[gx / 8] & (0x80 >> (gx % 8))) {
        const LONG tx = x - text.left;
        dst[tx / 8] |= static_cast<BYTE>(0x80 >> (tx % 8));
      }
    }
  }
}

// Walks every glyph of the string with its position; false when a glyph cannot be had.
template <typename Visit>
bool WalkGlyphs(STROBJ* pstro, FONTOBJ* pfo, Visit visit) {
  bool first = true;
  POINTL pos{0, 0};
  const GLYPHBITS* previous = nullptr;
  auto take = [&](GLYPHPOS& gp) -> bool {
    const GLYPHBITS* bits = nullptr;
    if (pfo != nullptr) {
      GLYPHDATA* data = nullptr;
      HGLYPH hg = gp.hg;
      if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) == 0 || data == nullptr) {
        return false;
      }
      bits = data->gdf.pgb;
    } else if (gp.pgdf != nullptr) {
      bits = gp.pgdf->pgb;
    }
    if (bits == nullptr) return false;
    const FLONG accel = pstro->flAccel;
    const LONG sign = (accel & SO_REVERSED) ? -1 : 1;
    if (first || (pstro->ulCharInc == 0 && (accel & SO_CHAR_INC_EQUAL_BM_BASE) == 0)) {
      pos = gp.ptl;
    } else {
      const LONG stepX = pstro->ulCharInc ? static_cast<LONG>(pstro->ulCharInc) : previous->sizlBitmap.cx;
      const LONG stepY = pstro->ulCharInc ? static_cast<LONG>(pstro->ulCharInc) : previous->sizlBitmap.cy;
      if (accel & SO_HORIZONTAL) pos.x += sign * stepX;
      if (accel & SO_VERTICAL) pos.y += sign * stepY;
    }
    first = false;
    previous = bits;
    visit(*bits, POINTL{pos.x + bits->ptlOrigin.x, pos.y + bits->ptlOrigin.y});
    return true;
  };
  if (pstro->pgp != nullptr) {
    for (ULONG i = 0; i < pstro->cGlyphs; ++i) {
      if (!take(pstro->pgp[i])) return false;
    }
    return true;
  }
  STROBJ_vEnumStart(pstro);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(pstro, &count, &batch);
    if (count != 0 && batch == nullptr) return false;
    for (ULONG i = 0; i < count; ++i) {
      if (!take(batch[i])) return false;
    }
  }
  return true;
}

BOOL DirectText(PDEV& pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (pstro == nullptr) return FALSE;
  RECTL bounds = OrderedRect(pstro->rclBkGround);
  if (pco != nullptr && pco->iDComplexity != DC_TRIVIAL) bounds = IntersectRect(bounds, OrderedRect(pco->rclBounds));
  if (RectEmpty(bounds)) return FALSE;

  TextBitmap text;
  if (!MakeTextBitmap(bounds, text)) return FALSE;
  // Glyphs are cut to each clip rectangle and to the text bounds, so none reaches past the mask.
  for (const RECTL& clip : ClipRectangles(pco, OrderedRect(pstro->rclBkGround))) {
    const RECTL visible = IntersectRect(clip, bounds);
    if (RectEmpty(visible)) continue;
    if (!WalkGlyphs(pstro, pfo, [&](const GLYPHBITS& glyph, POINTL at) { PlaceGlyph(text, glyph, at, visible); })) {
      return FALSE;
    }
  }

  if (prclOpaque != nullptr && pboOpaque != nullptr) {
    if (!DirectBitBlt(pdev, nullptr, nullptr, pco, nullptr, *prclOpaque, nullptr, nullptr, pboOpaque, pptlOrg,
                      Rop4OfMix(mix))) {
      return FALSE;
    }
  }

  const bool overprint = pboFore != nullptr && pboFore->iSolidColor == 0 && (pdev.dm.dmPrivate.wOverPrint & 1) != 0;
  POINTL maskAt{bounds.left - text.left, 0};
  BOOL result = DirectBitBlt(pdev, nullptr, &text.so, pco, nullptr, bounds, nullptr, &maskAt, pboFore, pptlOrg,
                             overprint ? kGlyphsAddInk : kGlyphsOverPage);
  // Underlines and strike-outs: an array ended by an all-zero rectangle.
  for (RECTL* extra = prclExtra; result && extra != nullptr; ++extra) {
    if (extra->left == 0 && extra->top == 0 && extra->right == 0 && extra->bottom == 0) break;
    result = DirectBitBlt(pdev, nullptr, nullptr, pco, nullptr, *extra, nullptr, nullptr, pboFore, pptlOrg, kPatCopy4);
  }
  return result;
}

}  // namespace

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  PDEV* pdev = nullptr;
  switch (RouteOf(pso, &pdev)) {
    case DrawRoute::kRefuse:
      return FALSE;
    case DrawRoute::kEngine:
      if (!IsBandingMode(*pdev)) return TRUE;  // a foreign surface in direct rendering is not drawn
      return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    case DrawRoute::kBanding:
      return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    case DrawRoute::kDirect:
      return DirectText(*pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  }
  return FALSE;
}

}  // namespace vdrender
