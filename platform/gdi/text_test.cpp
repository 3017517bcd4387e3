// Text through client GDI: placement by text alignment, background modes, the ExtTextOutW
// rectangle options and advances, extents and metrics, rotation, face fallback.
#include "platform/gdi/text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_support.h"
#include "testing/driver_fixture.h"

namespace {

using vdtesting::Canvas;

// The box starts inverted, so the first matching pixel sets all four edges through min/max.
// empty() stays true only while nothing matched, and right keeps its start value -(1 << 20).
struct Box {
  LONG left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);  // exclusive right, bottom
  bool empty() const { return right < left; }
};

// The bounds of every pixel of `color`.
Box InkOf(const Canvas& canvas, COLORREF color = RGB(0, 0, 0)) {
  Box box;
  const auto colors = canvas.Colors();
  for (LONG y = 0; y < static_cast<LONG>(colors.size()); ++y) {
    for (LONG x = 0; x < static_cast<LONG>(colors[y].size()); ++x) {
      // Matches the exact colour only, so anti-aliased edge pixels of other shades are not
      // counted.
      if (colors[y][x] != color) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

class GdiText : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Fonts are installed before every test, so the DejaVu Sans face used by UseFont can be found.
    vdtesting::InstallTestFonts();
  }
  // Selects a DejaVu Sans font of `height` (em pixels when negative) and `escapement`.
  static void UseFont(HDC dc, LONG height, LONG escapement = 0, const char16_t* face = u"DejaVu Sans") {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfWeight = FW_NORMAL;
    // The LOGFONTW is zeroed, so the copied name stays terminated.
    for (int i = 0; face[i] != 0; ++i) lf.lfFaceName[i] = face[i];
    // SelectObject returns the font that was selected before, which is deleted. Calling UseFont
    // repeatedly therefore leaves no fonts behind.
    DeleteObject(SelectObject(dc, CreateFontIndirectW(&lf)));
  }
};

TEST_F(GdiText, AlignmentPlacesTheInkAroundTheReferencePoint) {
  struct Case {
    const char* name;
    UINT align;
  };
  const Case kCases[] = {
      {"top left", TA_TOP | TA_LEFT},
      {"baseline left", TA_BASELINE | TA_LEFT},
      {"bottom right", TA_BOTTOM | TA_RIGHT},
      {"top centre", TA_TOP | TA_CENTER},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(120, 70);
    UseFont(canvas.dc(), -20);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"HHH", 3, &extent));
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextAlign(canvas.dc(), c.align);
    ASSERT_TRUE(TextOutW(canvas.dc(), 60, 35, u"HHH", 3));
    const Box ink = InkOf(canvas);
    ASSERT_FALSE(ink.empty());
    // Capital letters stand on the baseline and reach most of the ascent.
    LONG baseline = 35;
    // Masking with TA_BASELINE picks out the vertical alignment. With TA_TOP the reference y is
    // the top of the cell, so with an ascent of 19 the baseline is 35 + 19 = 54. With TA_BOTTOM
    // the baseline is tmDescent above the reference y.
    if ((c.align & TA_BASELINE) == TA_TOP) baseline = 35 + tm.tmAscent;
    if ((c.align & TA_BASELINE) == TA_BOTTOM) baseline = 35 - tm.tmDescent;
    EXPECT_NEAR(ink.bottom, baseline, 1);
    // Capitals reach more than half the ascent but never above it.
    EXPECT_GT(baseline - ink.top, tm.tmAscent / 2);
    EXPECT_LE(baseline - ink.top, tm.tmAscent);
    LONG left = 60;
    // Masking with TA_CENTER picks out the horizontal alignment: right places the run's end at x,
    // centre places its middle there.
    if ((c.align & TA_CENTER) == TA_RIGHT) left = 60 - extent.cx;
    if ((c.align & TA_CENTER) == TA_CENTER) left = 60 - extent.cx / 2;
    // The 3-pixel tolerance allows for side bearings, since ink starts and ends slightly inside
    // the advance box.
    EXPECT_NEAR(ink.left, left, 3);
    EXPECT_NEAR(ink.right, left + extent.cx, 3);
  }
}

TEST_F(GdiText, BackgroundModesAndTheOpaqueRectangle) {
  Canvas canvas(80, 40);
  UseFont(canvas.dc(), -16);
  SetBkColor(canvas.dc(), RGB(255, 0, 0));
  SIZE extent{};
  GetTextExtentPoint32W(canvas.dc(), u"ab", 2, &extent);
  // OPAQUE: the character cells take the background colour.
  TextOutW(canvas.dc(), 5, 5, u"ab", 2);
  const Box cells = InkOf(canvas, RGB(255, 0, 0));
  EXPECT_EQ(cells.top, 5);
  EXPECT_NEAR(cells.bottom - cells.top, extent.cy, 1);
  EXPECT_NEAR(cells.right - cells.left, extent.cx, 1);
  // TRANSPARENT: only the glyphs.
  canvas.Fill(RGB(255, 255, 255));
  SetBkMode(canvas.dc(), TRANSPARENT);
  TextOutW(canvas.dc(), 5, 5, u"ab", 2);
  EXPECT_TRUE(InkOf(canvas, RGB(255, 0, 0)).empty());
  EXPECT_FALSE(InkOf(canvas).empty());
  // ETO_OPAQUE fills its rectangle whatever the mode; ETO_CLIPPED keeps the glyphs inside it.
  canvas.Fill(RGB(255, 255, 255));
  const RECT rect{40, 5, 48, 30};
  // The rectangle is 8 pixels wide while "WWW" is much wider, so only clipping keeps the black
  // glyph pixels within x 40 to 47.
  ASSERT_TRUE(ExtTextOutW(canvas.dc(), 40, 5, ETO_OPAQUE | ETO_CLIPPED, &rect, u"WWW", 3, nullptr));
  const Box glyphs = InkOf(canvas);
  ASSERT_FALSE(glyphs.empty());
  EXPECT_GE(glyphs.left, 40);
  EXPECT_LE(glyphs.right, 48);
  const Box filled = InkOf(canvas, RGB(255, 0, 0));
  EXPECT_EQ(filled.left, 40);
  // The rectangle's bottom is exclusive, like Box's bottom, so the fill ends with Box.bottom 30.
  EXPECT_EQ(filled.bottom, 30);
  // A rectangle alone, without text.
  canvas.Fill(RGB(255, 255, 255));
  const RECT only{1, 1, 4, 3};
  // A null string with a count of 0 still fills the rectangle. {1, 1, 4, 3} covers 3 × 2 pixels
  // because right and bottom are exclusive.
  ASSERT_TRUE(ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE, &only, nullptr, 0, nullptr));
  const Box alone = InkOf(canvas, RGB(255, 0, 0));
  EXPECT_EQ(alone.right - alone.left, 3);
  EXPECT_EQ(alone.bottom - alone.top, 2);
}

TEST_F(GdiText, ExtentsAdvancesAndTheCurrentPosition) {
  Canvas canvas(200, 40);
  UseFont(canvas.dc(), -16);
  SIZE one{}, three{}, none{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"H", 1, &one));
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"HHH", 3, &three));
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"", 0, &none));
  EXPECT_NEAR(three.cx, 3 * one.cx, 1);
  EXPECT_EQ(none.cx, 0);
  // An empty string has zero width but still has the font's full line height.
  EXPECT_EQ(none.cy, one.cy);
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), nullptr, 2, &one));
  // TA_UPDATECP: drawn from the current position, which moves by the extent.
  SetTextAlign(canvas.dc(), TA_UPDATECP);
  MoveToEx(canvas.dc(), 10, 5, nullptr);
  // With TA_UPDATECP the coordinates 999, 999 are ignored: drawing starts at (10, 5) and x moves
  // on by the extent.
  TextOutW(canvas.dc(), 999, 999, u"HHH", 3);
  POINT now{};
  GetCurrentPositionEx(canvas.dc(), &now);
  EXPECT_EQ(now.x, 10 + three.cx);
  EXPECT_EQ(now.y, 5);
  // Advances given: the second glyph 40 pixels after the first.
  SetTextAlign(canvas.dc(), TA_TOP | TA_LEFT);
  canvas.Fill(RGB(255, 255, 255));
  SetBkMode(canvas.dc(), TRANSPARENT);
  const INT advances[] = {40, 40};
  ExtTextOutW(canvas.dc(), 100, 5, 0, nullptr, u"II", 2, advances);
  const Box both = InkOf(canvas);
  canvas.Fill(RGB(255, 255, 255));
  TextOutW(canvas.dc(), 100, 5, u"I", 1);
  const Box first = InkOf(canvas);
  // Both runs start with the same glyph at x = 100. The two-glyph run ends 40 pixels further only
  // if the second 'I' was placed by the given advance.
  EXPECT_EQ(both.right - first.right, 40);
}

TEST_F(GdiText, MetricsFollowTheLogicalFont) {
  Canvas canvas(10, 10);
  UseFont(canvas.dc(), -20);
  TEXTMETRICW small{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &small));
  EXPECT_EQ(small.tmHeight, small.tmAscent + small.tmDescent);
  // A negative height asks for a 20-pixel em. The cell is that em plus the internal leading.
  EXPECT_EQ(small.tmInternalLeading, small.tmHeight - 20);
  // A positive height asks for the whole cell.
  UseFont(canvas.dc(), small.tmHeight * 2);
  TEXTMETRICW cell{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &cell));
  EXPECT_NEAR(cell.tmHeight, small.tmHeight * 2, 2);
  LOGFONTW bold{};
  bold.lfHeight = -20;
  bold.lfWeight = FW_BOLD;
  DeleteObject(SelectObject(canvas.dc(), CreateFontIndirectW(&bold)));
  TEXTMETRICW heavy{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &heavy));
  EXPECT_EQ(heavy.tmWeight, FW_BOLD);
  EXPECT_GT(heavy.tmAveCharWidth, small.tmAveCharWidth);
  EXPECT_FALSE(GetTextMetricsW(nullptr, &heavy));
}

TEST_F(GdiText, RotatedTextRunsAlongItsEscapement) {
  Canvas canvas(60, 140);
  // The 900 here is in tenths of a degree.
  UseFont(canvas.dc(), -16, 900);  // a quarter turn anticlockwise: upwards
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextAlign(canvas.dc(), TA_BASELINE | TA_LEFT);
  SIZE extent{};
  GetTextExtentPoint32W(canvas.dc(), u"HHHHH", 5, &extent);
  ASSERT_TRUE(TextOutW(canvas.dc(), 30, 120, u"HHHHH", 5));
  const Box ink = InkOf(canvas);
  ASSERT_FALSE(ink.empty());
  // Rotated upwards, the run starts at the reference point and climbs, so the ink's height matches
  // the horizontal extent.
  EXPECT_NEAR(ink.bottom, 120, 3);
  EXPECT_NEAR(ink.bottom - ink.top, extent.cx, 3);
  // A quarter turn anticlockwise moves the letters' tops to the left. Their height covers only the
  // ascent, which is less than the cell height.
  EXPECT_LE(ink.right, 31);  // the letters stand to the left of their baseline
  EXPECT_LT(ink.right - ink.left, extent.cy);
}

TEST_F(GdiText, AMissingFaceFallsBackToAnInstalledOne) {
  Canvas canvas(60, 30);
  UseFont(canvas.dc(), -16, 0, u"No Such Face");
  SetBkMode(canvas.dc(), TRANSPARENT);
  ASSERT_TRUE(TextOutW(canvas.dc(), 2, 2, u"Hi", 2));
  EXPECT_FALSE(InkOf(canvas).empty());
}

TEST_F(GdiText, TextInAPathBecomesGlyphOutlines) {
  Canvas drawn(90, 40), filled(90, 40);
  for (Canvas* canvas : {&drawn, &filled}) {
    UseFont(canvas->dc(), -24);
    SetBkMode(canvas->dc(), TRANSPARENT);
  }
  ASSERT_TRUE(TextOutW(drawn.dc(), 5, 5, u"HOW", 3));
  ASSERT_TRUE(BeginPath(filled.dc()));
  ASSERT_TRUE(TextOutW(filled.dc(), 5, 5, u"HOW", 3));
  ASSERT_TRUE(EndPath(filled.dc()));
  // The box still holds its inverted start value, so not one black pixel was drawn while the path
  // was recorded.
  EXPECT_EQ(InkOf(filled).right, -(1 << 20));  // nothing drawn while recording
  SelectObject(filled.dc(), GetStockObject(NULL_PEN));
  SelectObject(filled.dc(), GetStockObject(BLACK_BRUSH));
  // With WINDING, the O's counter stays empty only if its inner contour winds opposite to the
  // outer one after the y flip.
  SetPolyFillMode(filled.dc(), WINDING);
  ASSERT_TRUE(FillPath(filled.dc()));
  const Box a = InkOf(drawn), b = InkOf(filled);
  EXPECT_NEAR(a.left, b.left, 1);
  EXPECT_NEAR(a.top, b.top, 1);
  EXPECT_NEAR(a.right, b.right, 1);
  EXPECT_NEAR(a.bottom, b.bottom, 1);
  // The filled outlines cover about the pixels of the drawn glyphs; the O keeps its hole.
  const auto x = drawn.Colors(), y = filled.Colors();
  int ink = 0, differing = 0;
  for (size_t row = 0; row < x.size(); ++row) {
    for (size_t col = 0; col < x[row].size(); ++col) {
      ink += x[row][col] == RGB(0, 0, 0);
      differing += x[row][col] != y[row][col];
    }
  }
  EXPECT_GT(ink, 100);
  // Drawn glyphs are hinted, outlines are not: stems may gain a pixel column, no more.
  EXPECT_LT(differing * 2, ink);
  const LONG middle = (b.top + b.bottom) / 2;
  bool holeFound = false;
  // The search looks along the middle row for a column that is blank in both images, within the
  // band where the O's counter lies at this size and position.
  for (LONG col = b.left; col < b.right && !holeFound; ++col) {
    holeFound =
        y[middle][col] != RGB(0, 0, 0) && x[middle][col] != RGB(0, 0, 0) && col > a.left + 20 && col < a.left + 30;
  }
  EXPECT_TRUE(holeFound);
}

}  // namespace
