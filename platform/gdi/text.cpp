// Text output through the target's TextOut.
#include "platform/gdi/text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/last_error.h"
#include "platform/engine/font.h"
#include "platform/engine/rect.h"
#include "platform/engine/text.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"
#include "platform/gdi/text_path.h"

namespace vdplatform::gdi {
namespace {

// Most characters one call draws.
constexpr UINT kMaxCharacters = 8192;

struct EngineFontHolder {
  FONTOBJ* font = nullptr;
  ~EngineFontHolder() {
    if (font != nullptr) DeleteEngineFont(font);
  }
};

struct StringHolder {
  STROBJ* string = nullptr;
  ~StringHolder() {
    if (string != nullptr) DeleteEngineString(string);
  }
};

// An empty rectangle does not count, so a union with an empty one returns the other unchanged.
RECTL Union(const RECTL& a, const RECTL& b) {
  if (engine::IsEmpty(a)) return b;
  if (engine::IsEmpty(b)) return a;
  return RECTL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// Draws or records one string: it finds the font, places the origin by alignment and escapement,
// builds underline and strike-out bars and the opaque box, then draws through the target's TextOut
// or BitBlt.
BOOL DrawText(DeviceContext& dc, POINT reference, UINT options, const RECT* logicalRect, LPCWSTR text, UINT count,
              const INT* advances) {
  const FontObject* fontObject = Find<FontObject>(dc.state.font, OBJ_FONT);
  if (fontObject == nullptr) return FALSE;
  RECTL optionRect{0, 0, 0, 0};
  if (logicalRect != nullptr) {
    const std::optional<POINT> a = ToDevice(dc.state, POINT{logicalRect->left, logicalRect->top});
    const std::optional<POINT> b = ToDevice(dc.state, POINT{logicalRect->right, logicalRect->bottom});
    if (!a || !b) return FALSE;
    optionRect = engine::Ordered(RECTL{a->x, a->y, b->x, b->y});
  }
  // An opaque rectangle counts only when ETO_OPAQUE is set and a non-empty rectangle is given;
  // ETO_CLIPPED only needs a rectangle.
  const bool opaqueRect = (options & ETO_OPAQUE) && logicalRect != nullptr && !engine::IsEmpty(optionRect);
  const bool clipped = (options & ETO_CLIPPED) && logicalRect != nullptr;
  // With no characters and no opaque box there is nothing to draw, and the call succeeds.
  if (count == 0 && !opaqueRect) return TRUE;

  EngineFontHolder font{OpenEngineFont(fontObject->logFont)};
  if (font.font == nullptr) return FALSE;
  LONG ascent = 0, descent = 0;
  FontLineMetrics(font.font, &ascent, &descent);
  // Escapement is in tenths of a degree, e.g. 900 gives 90 degrees, so ux = 0 and uy = -1 (up the
  // page in device y).
  const double angle = FontEscapement(font.font) / 10.0 * std::numbers::pi / 180.0;
  const double ux = std::cos(angle), uy = -std::sin(angle);  // along the baseline, y downwards
  // The up vector is the baseline direction turned a quarter turn; at angle 0 it is (0, -1).
  const double upx = uy, upy = -ux;                          // towards the ascent

  // The string's advance along the baseline, for right and centre alignment and the position.
  std::vector<LONG> steps;
  // Given advances sum to the width; otherwise the extent the DC measures is used.
  double width = 0;
  if (count > 0) {
    if (advances != nullptr) {
      for (UINT i = 0; i < count; ++i) {
        steps.push_back(advances[i]);
        width += advances[i];
      }
    } else {
      SIZE size{};
      if (!GetTextExtentPoint32W(dc.handle, text, static_cast<int>(count), &size)) return FALSE;
      width = size.cx;
    }
  }
  const std::optional<POINT> device = ToDevice(dc.state, reference);
  if (!device) return FALSE;
  double ox = device->x, oy = device->y;
  // The horizontal alignment bits; at angle 0 with width 50, TA_RIGHT moves the origin 50 pixels
  // left and TA_CENTER moves it 25.
  switch (dc.state.textAlign & TA_CENTER) {
    case TA_RIGHT:
      ox -= ux * width;
      oy -= uy * width;
      break;
    case TA_CENTER:
      ox -= ux * width / 2;
      oy -= uy * width / 2;
      break;
    default:
      break;
  }
  // At angle 0, TA_TOP moves the baseline down by the ascent and TA_BOTTOM moves it up by the
  // descent; TA_BASELINE leaves it at the reference.
  switch (dc.state.textAlign & TA_BASELINE) {
    case TA_BASELINE:
      break;
    case TA_BOTTOM:
      ox += upx * descent;
      oy += upy * descent;
      break;
    default:
      ox -= upx * ascent;
      oy -= upy * ascent;
      break;  // TA_TOP
  }
  if (dc.state.textAlign & TA_UPDATECP) {
    // The new current position is the reference moved by the rounded width along the baseline,
    // e.g. width 49.6 at angle 0 moves it 50 in x.
    const LONG move = static_cast<LONG>(std::lround(width));
    dc.state.position = POINT{reference.x + static_cast<LONG>(std::lround(ux * move)),
                              reference.y + static_cast<LONG>(std::lround(uy * move))};
  }
  StringHolder string;
  const POINTL origin{static_cast<LONG>(std::lround(ox)), static_cast<LONG>(std::lround(oy))};
  if (count > 0) {
    // Advances are handed on only when the caller gave them; otherwise the string is spaced by the
    // font.
    string.string = CreateEngineString(font.font, text, count, origin, advances ? steps.data() : nullptr, 0);
    if (string.string == nullptr) return FALSE;
  }
  if (Recording(dc)) {
    // Inside a path the glyphs' outlines are added to it; nothing is drawn.
    return count == 0 || RecordTextOutlines(dc, fontObject->logFont, static_cast<LONG>(font.font->ulStyleSize),
                                            FontEscapement(font.font), string.string)
               ? TRUE
               : FALSE;
  }
  RECTL background = string.string ? string.string->rclBkGround : RECTL{0, 0, 0, 0};

  // Underline and strike-out bars (unrotated text only), ended by an all-zero rectangle.
  std::vector<RECTL> extras;
  const LONG em = static_cast<LONG>(font.font->ulStyleSize);
  // The bar thickness is one fourteenth of the em size, at least 1, e.g. 28 gives 2.
  const LONG thickness = std::max<LONG>(1, em / 14);
  if (string.string && FontEscapement(font.font) == 0) {
    const LONG left = origin.x, right = origin.x + static_cast<LONG>(std::lround(width));
    if (fontObject->logFont.lfUnderline) {
      // The underline starts half the descent below the baseline, at least 1 pixel, e.g. descent 6
      // gives 3.
      const LONG top = origin.y + std::max<LONG>(1, descent / 2);
      extras.push_back(RECTL{left, top, right, top + thickness});
    }
    if (fontObject->logFont.lfStrikeOut) {
      // The strike-out starts a third of the ascent above the baseline, e.g. ascent 21 gives 7.
      const LONG top = origin.y - ascent / 3;
      extras.push_back(RECTL{left, top, right, top + thickness});
    }
  }
  RECTL bounds = background;
  for (const RECTL& r : extras) bounds = Union(bounds, r);
  // The all-zero terminator is added after the bounds are taken, and only when there is at least
  // one bar.
  if (!extras.empty()) extras.push_back(RECTL{0, 0, 0, 0});

  // The opaque box: the option rectangle, else the string's background in OPAQUE mode.
  RECTL opaque{0, 0, 0, 0};
  if (opaqueRect) {
    opaque = optionRect;
  } else if (dc.state.bkMode == OPAQUE && string.string) {
    opaque = background;
  }
  bounds = Union(bounds, opaque);
  std::vector<RECTL> clipExtra;
  if (clipped) clipExtra.push_back(optionRect);
  CallClip clip;
  // When no clip can be made for these bounds, nothing is drawn and the call still succeeds.
  if (!clip.Make(dc, bounds, clipped ? &clipExtra : nullptr)) return TRUE;
  CallBrush fore, back;
  if (!fore.MakeSolid(*dc.target, dc.state.textColor)) return FALSE;
  // The background brush is made only when an opaque box will be painted.
  if (!engine::IsEmpty(opaque) && !back.MakeSolid(*dc.target, dc.state.bkColor)) return FALSE;
  SURFOBJ* so = dc.target->Surface();
  POINTL brushOrigin{dc.state.brushOrigin.x, dc.state.brushOrigin.y};
  if (string.string == nullptr) {
    // Only the opaque rectangle.
    RECTL target = opaque;
    // With no string only the opaque box is painted, using the pattern-copy raster operation 0xF0
    // with the background brush.
    return dc.target->BitBlt(so, nullptr, nullptr, clip.get(), nullptr, &target, nullptr, nullptr, back.get(),
                             &brushOrigin, Rop4Of(0xF0));
  }
  // Bars, opaque box and background brush are passed only when present, so the target gets null
  // rather than empty values.
  return dc.target->TextOut(so, string.string, font.font, clip.get(), extras.empty() ? nullptr : extras.data(),
                            engine::IsEmpty(opaque) ? nullptr : &opaque, fore.get(),
                            engine::IsEmpty(opaque) ? nullptr : back.get(), &brushOrigin, MixOf(R2_COPYPEN));
}

}  // namespace
}  // namespace vdplatform::gdi

using vdplatform::DeviceContext;
using Guard = std::lock_guard<std::recursive_mutex>;

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  // A negative count fails without setting a last error.
  if (c < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c, const INT* lpDx) {
  Guard guard(vdplatform::gdi::GdiLock());
  DeviceContext* dc = vdplatform::DcFromHandle(hdc);
  // More than 8192 characters, or a null string with characters, fails with
  // ERROR_INVALID_PARAMETER; an unknown DC fails with ERROR_INVALID_HANDLE.
  if (dc == nullptr || (lpString == nullptr && c > 0) || c > vdplatform::gdi::kMaxCharacters) {
    SetLastError(dc == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // With TA_UPDATECP the DC's current position replaces x and y, which are then ignored.
  const POINT reference = (dc->state.textAlign & TA_UPDATECP) ? dc->state.position : POINT{x, y};
  try {
    return vdplatform::gdi::DrawText(*dc, reference, options, lprect, lpString, c, lpDx);
  } catch (...) {
    return FALSE;
  }
}
