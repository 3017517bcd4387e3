// Pens: creation and the line attributes of a stroke.
#include "platform/gdi/pen.h"

#include <iterator>

#include "platform/base/last_error.h"

namespace vdplatform::gdi {
namespace {

// Dash and gap lengths of the cosmetic styles, in style units (a device's style step; three
// pixels on the default device).
constexpr LONG kDash[] = {6, 2};
// Together with kDash, these give dash lengths in style units. With the default device's
// three-pixel unit, kDash is an 18-pixel dash followed by a 6-pixel gap.
constexpr LONG kDot[] = {1, 1};
constexpr LONG kDashDot[] = {3, 2, 1, 2};
// Dash, gap, dot, gap, dot, gap.
constexpr LONG kDashDotDot[] = {3, 1, 1, 1, 1, 1};

// Most entries a user style may have.
constexpr DWORD kMaxUserStyle = 16;

// Rejects line styles above PS_ALTERNATE and negative widths. The colour keeps only its low 24
// bits, so 0x01FF8000 is stored as 0xFF8000.
HPEN MakePen(DWORD style, LONG width, COLORREF color, const DWORD* userStyle, DWORD userCount, bool extended) {
  if ((style & PS_STYLE_MASK) > PS_ALTERNATE || width < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto pen = std::make_unique<PenObject>();
    pen->type = extended ? OBJ_EXTPEN : OBJ_PEN;
    pen->style = style;
    pen->width = width;
    pen->color = color & 0xFFFFFF;
    pen->extended = extended;
    // User entries are copied only when a pointer is given; the count is trusted as passed.
    if (userStyle != nullptr) pen->userStyle.assign(userStyle, userStyle + userCount);
    return static_cast<HPEN>(AddObject(std::move(pen)));
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

// The pen is geometric when it is wider than 1 or has PS_GEOMETRIC set. Widths 0 and 1 without
// that flag stay cosmetic.
LINEATTRS LineAttributes(const PenObject& pen, std::vector<FLOAT_LONG>& styleStorage) {
  LINEATTRS attrs{};
  const DWORD lineStyle = pen.style & PS_STYLE_MASK;
  const bool geometric = pen.width > 1 || (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC;
  styleStorage.clear();
  if (geometric) {
    attrs.fl = LA_GEOMETRIC;
    // A geometric pen of width 0 is widened to 1.
    attrs.elWidth.e = static_cast<FLOATL>(pen.width < 1 ? 1 : pen.width);
    switch (pen.style & PS_ENDCAP_MASK) {
      case PS_ENDCAP_SQUARE:
        attrs.iEndCap = ENDCAP_SQUARE;
        break;
      case PS_ENDCAP_FLAT:
        attrs.iEndCap = ENDCAP_BUTT;
        break;
      // Any cap bits other than square or flat give a round cap.
      default:
        attrs.iEndCap = ENDCAP_ROUND;
        break;
    }
    switch (pen.style & PS_JOIN_MASK) {
      case PS_JOIN_BEVEL:
        attrs.iJoin = JOIN_BEVEL;
        break;
      case PS_JOIN_MITER:
        attrs.iJoin = JOIN_MITER;
        break;
      // Any join bits other than bevel or miter give a round join.
      default:
        attrs.iJoin = JOIN_ROUND;
        break;
    }
    attrs.eMiterLimit = 10.0f;
    // Geometric user styles carry their lengths as floats in `e`; cosmetic ones use `l`.
    if (lineStyle == PS_USERSTYLE && !pen.userStyle.empty()) {
      for (DWORD length : pen.userStyle) {
        FLOAT_LONG entry;
        entry.e = static_cast<FLOATL>(length);
        styleStorage.push_back(entry);
      }
    }
    // Wide pens of the named dash styles are drawn solid, as on the screen.
  } else {
    attrs.elWidth.l = 1;
    const LONG* entries = nullptr;
    size_t count = 0;
    switch (lineStyle) {
      case PS_DASH:
        entries = kDash;
        count = std::size(kDash);
        break;
      case PS_DOT:
        entries = kDot;
        count = std::size(kDot);
        break;
      case PS_DASHDOT:
        entries = kDashDot;
        count = std::size(kDashDot);
        break;
      case PS_DASHDOTDOT:
        entries = kDashDotDot;
        count = std::size(kDashDotDot);
        break;
      // Alternate pixels use the LA_ALTERNATE flag, with no style array.
      case PS_ALTERNATE:
        attrs.fl |= LA_ALTERNATE;
        break;
      case PS_USERSTYLE:
        for (DWORD length : pen.userStyle) {
          FLOAT_LONG entry;
          entry.l = static_cast<LONG>(length);
          styleStorage.push_back(entry);
        }
        break;
      default:
        break;
    }
    for (size_t i = 0; i < count; ++i) {
      FLOAT_LONG entry;
      entry.l = entries[i];
      styleStorage.push_back(entry);
    }
  }
  // LA_STYLED is set only when entries exist. pstyle points into styleStorage, so that vector must
  // outlive the attributes and must not change while they are in use.
  if (!styleStorage.empty()) {
    attrs.fl |= LA_STYLED;
    attrs.cstyle = static_cast<ULONG>(styleStorage.size());
    attrs.pstyle = styleStorage.data();
  }
  return attrs;
}

}  // namespace vdplatform::gdi

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  // CreatePen takes styles up to PS_INSIDEFRAME, and a negative width becomes 0.
  if (iStyle < 0 || iStyle > static_cast<int>(PS_INSIDEFRAME)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return vdplatform::gdi::MakePen(static_cast<DWORD>(iStyle), cWidth < 0 ? 0 : cWidth, color, nullptr, 0, false);
}

HPEN CreatePenIndirect(const LOGPEN* plpen) {
  if (plpen == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only the x of lopnWidth is used.
  return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
  const bool user = (iPenStyle & PS_STYLE_MASK) == PS_USERSTYLE;
  const bool cosmetic = (iPenStyle & PS_TYPE_MASK) == PS_COSMETIC;
  // Requires a solid brush, a width that fits a LONG, and a width of exactly 1 for cosmetic pens.
  // PS_USERSTYLE needs 1 to 16 entries and a pointer; any other style needs cStyle 0.
  if (plbrush == nullptr || plbrush->lbStyle != BS_SOLID || cWidth > 0x7FFFFFFF || (cosmetic && cWidth != 1) ||
      (user ? (cStyle == 0 || cStyle > vdplatform::gdi::kMaxUserStyle || pstyle == nullptr) : cStyle != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A cosmetic pen is stored with width 0.
  return vdplatform::gdi::MakePen(iPenStyle, cosmetic ? 0 : static_cast<LONG>(cWidth), plbrush->lbColor,
                                  user ? pstyle : nullptr, user ? cStyle : 0, true);
}
