// Strings of glyphs and EngTextOut.
#include "platform/engine/text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/engine/clip.h"
#include "platform/engine/font.h"
#include "platform/engine/object_registry.h"
#include "platform/engine/paint.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/rop.h"
#include "platform/engine/surface.h"

namespace vdplatform {
namespace {

struct EngineString {
  STROBJ obj{};  // first: the STROBJ* handed out is the record's address
  // Glyph positions in string order, one per character index; pgp points into this vector when
  // batch is 0, and STROBJ_bEnum hands out slices of it otherwise.
  std::vector<GLYPHPOS> glyphs;
  // Own copy of the characters, so pwszOrg stays valid after the caller's buffer goes away.
  std::u16string text;
  // Zero means the whole array is offered through pgp; any other value is the most glyphs one
  // STROBJ_bEnum call returns.
  size_t batch = 0;
  // Enumeration cursor: index of the first glyph the next STROBJ_bEnum call returns;
  // STROBJ_vEnumStart sets it back to 0.
  size_t next = 0;
};

// Registry of every live engine string, built on first use; Find turns a STROBJ pointer back into
// its record, so the functions below do nothing for pointers they did not make.
engine::ObjectRegistry<EngineString>& Strings() {
  static engine::ObjectRegistry<EngineString> registry;
  return registry;
}

// Longest string laid out at once (characters), and most extra rectangles read.
constexpr ULONG kMaxGlyphs = 1u << 16;
constexpr int kMaxExtraRectangles = 64;
// Largest glyph image side drawn (pixels).
constexpr LONG kMaxGlyphSide = 4096;

// Grows box to cover the rectangle; the first call (any false) sets the box to it instead of
// merging with the zero-initialised box.
void Include(RECTL& box, bool& any, LONG x0, LONG y0, LONG x1, LONG y1) {
  if (!any) {
    box = RECTL{x0, y0, x1, y1};
    any = true;
    return;
  }
  box.left = std::min(box.left, x0);
  box.top = std::min(box.top, y0);
  box.right = std::max(box.right, x1);
  box.bottom = std::max(box.bottom, y1);
}

}  // namespace

STROBJ* CreateEngineString(FONTOBJ* font, const WCHAR* text, ULONG count, POINTL origin, const LONG* advances,
                           ULONG batch) {
  // Also caps the layout at kMaxGlyphs, so both the glyph vector and the ULONG cGlyphs stay
  // bounded.
  if (text == nullptr || count > kMaxGlyphs) return nullptr;
  LONG ascent = 0, descent = 0;
  if (!FontLineMetrics(font, &ascent, &descent)) return nullptr;
  try {
    auto string = std::make_unique<EngineString>();
    string->text.assign(text, text + count);
    string->batch = batch;
    // Escapement is in tenths of a degree: 900 gives pi/2, so ux = 0 and uy = -1 (the pen moves up
    // the screen), and the ascent direction (upx, upy) = (-1, 0) points left.
    const double angle = FontEscapement(font) / 10.0 * 3.14159265358979323846 / 180.0;
    const double ux = std::cos(angle), uy = -std::sin(angle);  // along the baseline, y downwards
    const double upx = uy, upy = -ux;                          // towards the ascent
    double penX = origin.x, penY = origin.y;
    RECTL box{0, 0, 0, 0};
    bool any = false;
    for (ULONG i = 0; i < count; ++i) {
      // Each index i yields exactly one glyph, so cGlyphs always equals count.
      const char32_t character = CodePointAt(text, count, i);
      GLYPHPOS position{};
      position.hg = FontGlyphIndex(font, character);
      // The pen keeps its fraction in penX/penY and only the stored position is rounded, so
      // rounding does not build up along the string.
      position.ptl = POINTL{static_cast<LONG>(std::lround(penX)), static_cast<LONG>(std::lround(penY))};
      HGLYPH glyph = position.hg;
      void* data = nullptr;
      // Returning here lets the unique_ptr free the partly built string.
      if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &glyph, &data) != 1) return nullptr;
      auto* glyphData = static_cast<GLYPHDATA*>(data);
      position.pgdf = &glyphData->gdf;
      const GLYPHBITS* bits = glyphData->gdf.pgb;
      // Images with no pixels add nothing here, but their character cell below still widens the
      // box.
      if (bits->sizlBitmap.cx > 0 && bits->sizlBitmap.cy > 0) {
        Include(box, any, position.ptl.x + bits->ptlOrigin.x, position.ptl.y + bits->ptlOrigin.y,
                position.ptl.x + bits->ptlOrigin.x + bits->sizlBitmap.cx,
                position.ptl.y + bits->ptlOrigin.y + bits->sizlBitmap.cy);
      }
      double stepX = 0, stepY = 0;
      // Caller advances are pixels along the baseline and are turned by the escapement; the font's
      // advance comes in 1/64 pixel already in x and y, e.g. advances {7, 9} from x 10 put the pen
      // at 17 and then 26.
      if (advances != nullptr) {
        stepX = advances[i] * ux;
        stepY = advances[i] * uy;
      } else {
        LONG dx64 = 0, dy64 = 0;
        FontGlyphAdvance(font, position.hg, &dx64, &dy64);
        stepX = dx64 / 64.0;
        stepY = dy64 / 64.0;
      }
      // The character cell: from the pen to the next pen, ascent above and descent below.
      const double cornersX[] = {penX + upx * ascent, penX - upx * descent, penX + stepX + upx * ascent,
                                 penX + stepX - upx * descent};
      const double cornersY[] = {penY + upy * ascent, penY - upy * descent, penY + stepY + upy * ascent,
                                 penY + stepY - upy * descent};
      // Each corner is widened to whole pixels with floor and ceil, so the box covers fractional
      // cell edges.
      for (int c = 0; c < 4; ++c) {
        const LONG x = static_cast<LONG>(std::floor(cornersX[c])), y = static_cast<LONG>(std::floor(cornersY[c]));
        Include(box, any, x, y, static_cast<LONG>(std::ceil(cornersX[c])), static_cast<LONG>(std::ceil(cornersY[c])));
      }
      penX += stepX;
      penY += stepY;
      string->glyphs.push_back(position);
    }
    STROBJ& so = string->obj;
    so.cGlyphs = static_cast<ULONG>(string->glyphs.size());
    so.rclBkGround = box;
    so.pwszOrg = string->text.data();
    // With batching, pgp stays NULL so users have to go through STROBJ_vEnumStart and
    // STROBJ_bEnum.
    so.pgp = batch == 0 ? string->glyphs.data() : nullptr;
    // Folds any escapement into 0..3599, e.g. -900 becomes 2700 and is flagged SO_VERTICAL; angles
    // other than the four checked below get no direction flag.
    const LONG escapement = ((FontEscapement(font) % 3600) + 3600) % 3600;
    so.flAccel = advances == nullptr ? FLONG{SO_FLAG_DEFAULT_PLACEMENT} : FLONG{0};
    if (escapement == 0) so.flAccel |= SO_HORIZONTAL;
    if (escapement == 1800) so.flAccel |= SO_HORIZONTAL | SO_REVERSED;
    if (escapement == 2700) so.flAccel |= SO_VERTICAL;
    if (escapement == 900) so.flAccel |= SO_VERTICAL | SO_REVERSED;
    // Registered while the unique_ptr still owns the record, so if Add throws, the catch below
    // returns NULL without leaking it.
    Strings().Add(string.get());
    return &string.release()->obj;
  } catch (...) {
    return nullptr;
  }
}

STROBJ* CopyEngineString(STROBJ* pstro, FONTOBJ* font, POINTL offset) {
  // Only strings made by CreateEngineString or this function are found; any other pointer gives
  // NULL.
  const EngineString* source = Strings().Find(pstro);
  if (source == nullptr) return nullptr;
  try {
    auto string = std::make_unique<EngineString>();
    string->text = source->text;
    string->batch = source->batch;
    string->glyphs = source->glyphs;
    // Each position's glyph data is fetched again from the new font, so pgdf points into that
    // font's glyphs and not the source's.
    for (GLYPHPOS& position : string->glyphs) {
      position.ptl.x += offset.x;
      position.ptl.y += offset.y;
      HGLYPH glyph = position.hg;
      void* data = nullptr;
      if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &glyph, &data) != 1) return nullptr;
      position.pgdf = &static_cast<GLYPHDATA*>(data)->gdf;
    }
    STROBJ& so = string->obj;
    // Takes every STROBJ field of the source (count, flags, ulCharInc and so on); the pointers and
    // the box are then moved onto the copy's own storage and offset.
    so = source->obj;
    so.rclBkGround.left += offset.x;
    so.rclBkGround.right += offset.x;
    so.rclBkGround.top += offset.y;
    so.rclBkGround.bottom += offset.y;
    so.pwszOrg = string->text.data();
    so.pgp = string->batch == 0 ? string->glyphs.data() : nullptr;
    Strings().Add(string.get());
    return &string.release()->obj;
  } catch (...) {
    return nullptr;
  }
}

void DeleteEngineString(STROBJ* pstro) {
  EngineString* string = Strings().Find(pstro);
  // Deletes only what the registry knew and removed, so an unknown or already deleted pointer is
  // ignored.
  if (string != nullptr && Strings().Remove(string)) delete string;
}

}  // namespace vdplatform

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (vdplatform::EngineString* string = vdplatform::Strings().Find(pstro)) string->next = 0;
}

BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  vdplatform::EngineString* string = vdplatform::Strings().Find(pstro);
  // Output pointers are checked before anything is written; for an unknown string they are cleared
  // and FALSE is returned.
  if (pc == nullptr || ppgpos == nullptr) return FALSE;
  *pc = 0;
  *ppgpos = nullptr;
  if (string == nullptr) return FALSE;
  // next never passes the glyph count, because each call adds at most what is left.
  const size_t left = string->glyphs.size() - string->next;
  // With 5 glyphs and batch 2 the calls return 2, 2 and 1 glyphs with TRUE, TRUE, FALSE; after
  // that each call returns 0 glyphs and FALSE.
  const size_t take = string->batch == 0 ? left : std::min(left, string->batch);
  *pc = static_cast<ULONG>(take);
  *ppgpos = take ? string->glyphs.data() + string->next : nullptr;
  string->next += take;
  return string->next < string->glyphs.size() ? TRUE : FALSE;
}

namespace {

using namespace vdplatform::engine;

// Draws one glyph's set pixels at `at` (its position) through the painter.
void DrawGlyph(BrushPainter& painter, const GLYPHBITS* bits, POINTL at) {
  // Draws nothing for empty images or for images over kMaxGlyphSide on a side.
  const LONG cx = bits->sizlBitmap.cx, cy = bits->sizlBitmap.cy;
  if (cx <= 0 || cy <= 0 || cx > vdplatform::kMaxGlyphSide || cy > vdplatform::kMaxGlyphSide) return;
  // Rows are padded to whole bytes, with the leftmost pixel in the high bit, e.g. cx 10 needs 2
  // bytes per row.
  const LONG rowBytes = (cx + 7) / 8;
  const BYTE* rows = reinterpret_cast<const BYTE*>(bits) + offsetof(GLYPHBITS, aj);
  // Position plus image origin is summed in 64 bits so extreme coordinates cannot overflow.
  const LONGLONG left = static_cast<LONGLONG>(at.x) + bits->ptlOrigin.x;
  const LONGLONG top = static_cast<LONGLONG>(at.y) + bits->ptlOrigin.y;
  for (LONG j = 0; j < cy; ++j) {
    const BYTE* row = rows + static_cast<size_t>(j) * rowBytes;
    // Each run of set bits in a row becomes one half-open span [x0, x1) passed to the painter.
    for (LONG i = 0; i < cx;) {
      if (!((row[i >> 3] >> (7 - (i & 7))) & 1)) {
        ++i;
        continue;
      }
      LONG end = i + 1;
      while (end < cx && ((row[end >> 3] >> (7 - (end & 7))) & 1)) ++end;
      const LONGLONG y = top + j, x0 = left + i, x1 = left + end;
      // Spans whose coordinates do not fit in a LONG are skipped.
      if (y >= INT32_MIN && y <= INT32_MAX && x0 >= INT32_MIN && x1 <= INT32_MAX) {
        painter.Span(static_cast<LONG>(y), static_cast<LONG>(x0), static_cast<LONG>(x1));
      }
      i = end;
    }
  }
}

const GLYPHBITS* BitsOf(const GLYPHPOS& position, FONTOBJ* pfo) {
  // The image stored with the position comes first; only without it is the font asked, and NULL
  // makes EngTextOut fail.
  if (position.pgdf != nullptr && position.pgdf->pgb != nullptr) return position.pgdf->pgb;
  if (pfo == nullptr) return nullptr;
  HGLYPH glyph = position.hg;
  void* data = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &glyph, &data) != 1) return nullptr;
  return static_cast<GLYPHDATA*>(data)->gdf.pgb;
}

}  // namespace

BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  // Fails at once for an unknown or undrawable surface or a missing string.
  if (vdplatform::SurfaceFromObject(pso) == nullptr || !IsDrawable(pso) || pstro == nullptr) return FALSE;
  try {
    const RECTL bounds = SurfaceBounds(pso);
    // The opaque rectangle is painted first with a pattern copy, so the glyphs and extra
    // rectangles drawn afterwards land on top of it.
    if (prclOpaque != nullptr && pboOpaque != nullptr) {
      BrushPainter opaque(pso, ClipRectangles(pco, Intersect(Ordered(*prclOpaque), bounds)), pboOpaque, pptlOrg,
                          ROP3_PATCOPY);
      if (!opaque.valid()) return FALSE;
      const std::vector<RECTL> parts = opaque.clips();
      for (const RECTL& r : parts) {
        for (LONG y = r.top; y < r.bottom; ++y) opaque.Span(y, r.left, r.right);
      }
    }
    // Only the low byte of the mix, the foreground mix, is used for glyphs and extra rectangles.
    BrushPainter fore(pso, ClipRectangles(pco, bounds), pboFore, pptlOrg, Rop3FromMix(mix & 0xFF));
    // Fails, for example, when no foreground brush is given.
    if (!fore.valid()) return FALSE;

    // Walk every glyph, from the whole array or in batches.
    std::vector<GLYPHPOS> positions;
    if (pstro->pgp != nullptr) {
      // The whole array is used when present, capped at kMaxGlyphs.
      positions.assign(pstro->pgp, pstro->pgp + std::min<ULONG>(pstro->cGlyphs, vdplatform::kMaxGlyphs));
    } else {
      STROBJ_vEnumStart(pstro);
      BOOL more = TRUE;
      // Batches are gathered until the string reports no more, a call returns nothing, or the cap
      // is reached.
      while (more && positions.size() < vdplatform::kMaxGlyphs) {
        ULONG count = 0;
        GLYPHPOS* batch = nullptr;
        more = STROBJ_bEnum(pstro, &count, &batch);
        if (batch != nullptr) positions.insert(positions.end(), batch, batch + count);
        if (count == 0) break;
      }
    }
    POINTL at{0, 0};
    const GLYPHBITS* previous = nullptr;
    // A fixed advance (ulCharInc, or the previous image's size) overrides every stored position
    // after the first.
    const bool fixedAdvance = pstro->ulCharInc != 0 || (pstro->flAccel & SO_CHAR_INC_EQUAL_BM_BASE);
    for (size_t i = 0; i < positions.size(); ++i) {
      const GLYPHBITS* bits = BitsOf(positions[i], pfo);
      if (bits == nullptr) return FALSE;
      // With ulCharInc 40 and the first glyph at (10, 30), the second is drawn at (50, 30)
      // wherever its stored position is.
      if (i == 0 || !fixedAdvance) {
        at = positions[i].ptl;
      } else {
        const bool vertical = (pstro->flAccel & SO_VERTICAL) != 0;
        LONG step = pstro->ulCharInc != 0 ? static_cast<LONG>(pstro->ulCharInc)
                                          : (vertical ? previous->sizlBitmap.cy : previous->sizlBitmap.cx);
        if (pstro->flAccel & SO_REVERSED) step = -step;
        // A string with neither direction flag keeps drawing at the first position.
        if (pstro->flAccel & SO_HORIZONTAL) at.x += step;
        if (vertical) at.y += step;
      }
      DrawGlyph(fore, bits, at);
      previous = bits;
    }
    if (prclExtra != nullptr) {
      // Reads at most kMaxExtraRectangles entries and stops at the first all-zero one; each is
      // limited to the surface bounds and drawn through the foreground painter.
      for (int i = 0; i < vdplatform::kMaxExtraRectangles; ++i) {
        const RECTL r = prclExtra[i];
        if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) break;
        const RECTL part = Intersect(Ordered(r), bounds);
        for (LONG y = part.top; y < part.bottom; ++y) fore.Span(y, part.left, part.right);
      }
    }
    return TRUE;
  } catch (...) {
    // Any exception inside ends the call with FALSE.
    return FALSE;
  }
}
