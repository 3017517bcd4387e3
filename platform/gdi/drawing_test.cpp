// Drawing on memory bitmaps, read back with GetDIBits: mixes, lines and pens, shapes, polygon
// fill rules, clipping, brushes, block transfers with raster operations and stretching.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/base/last_error.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_support.h"
#include "testing/driver_fixture.h"

namespace {

using vdtesting::Canvas;
using vdtesting::Picture;

class GdiDrawing : public vdtesting::PlatformTest {
 protected:
  // Select a new pen or brush and free the one they replace (stock objects stay).
  static void UsePen(HDC dc, int style, int width, COLORREF color) {
    DeleteObject(SelectObject(dc, CreatePen(style, width, color)));
  }
  static void UseBrush(HDC dc, HBRUSH brush) { DeleteObject(SelectObject(dc, brush)); }
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

TEST_F(GdiDrawing, PenMixesCombineWithTheDestination) {
  struct Case {
    const char* name;
    int rop2;
    COLORREF pen, under, expected;
  };
  // Example: XOR of red with white is (0, 255, 255); mask of (0, 255, 255) and (255, 255, 0) keeps
  // only green; merge-pen-not of blue over white is blue OR black, blue.
  const Case kCases[] = {
      {"copy", R2_COPYPEN, kRed, kWhite, kRed},
      {"xor", R2_XORPEN, kRed, kWhite, RGB(0, 255, 255)},
      {"not destination", R2_NOT, kRed, kRed, RGB(0, 255, 255)},
      {"mask (and)", R2_MASKPEN, RGB(0, 255, 255), RGB(255, 255, 0), kGreen},
      {"merge (or)", R2_MERGEPEN, kRed, kBlue, RGB(255, 0, 255)},
      {"not copy", R2_NOTCOPYPEN, kRed, kWhite, RGB(0, 255, 255)},
      {"merge pen and not destination", R2_MERGEPENNOT, kBlue, kWhite, kBlue},
      {"nop", R2_NOP, kRed, kGreen, kGreen},
      {"black", R2_BLACK, kRed, kWhite, kBlack},
      {"white", R2_WHITE, kRed, kBlack, kWhite},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(5, 3);
    canvas.Fill(c.under);
    HPEN pen = CreatePen(PS_SOLID, 1, c.pen);
    SelectObject(canvas.dc(), pen);
    SetROP2(canvas.dc(), c.rop2);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    // The line runs along row 1 from x = 0; pixel (2, 1) is on it and (2, 0) must keep the colour
    // under it.
    ASSERT_TRUE(LineTo(canvas.dc(), 5, 1));
    EXPECT_EQ(canvas.At(2, 1), c.expected);
    EXPECT_EQ(canvas.At(2, 0), c.under);
    // The pen is deselected before it is deleted.
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST_F(GdiDrawing, CosmeticLinesLeaveOutTheirLastPixel) {
  struct Case {
    const char* name;
    std::vector<POINT> points;
    Picture expected;
  };
  // '#' marks black and '.' white. From (1, 1) to (6, 1) pixels 1 to 5 are drawn; the reversed
  // line gives 6 down to 2. The diagonal stops at (2, 2), and the polyline draws its joint (3, 0)
  // once and leaves out its end (3, 3).
  const std::vector<Case> kCases = {
      {"horizontal", {{1, 1}, {6, 1}}, {"........", ".#####..", "........"}},
      {"right to left", {{6, 1}, {1, 1}}, {"........", "..#####.", "........"}},
      {"diagonal", {{0, 0}, {3, 3}}, {"#.......", ".#......", "..#....."}},
      {"polyline", {{0, 0}, {3, 0}, {3, 3}}, {"####....", "...#....", "...#...."}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 3);
    ASSERT_TRUE(Polyline(canvas.dc(), c.points.data(), static_cast<int>(c.points.size())));
    EXPECT_EQ(canvas.Show(), c.expected);
  }
}

TEST_F(GdiDrawing, MoveToAndLineToFollowTheCurrentPositionAndOrigins) {
  Canvas canvas(6, 4);
  // Viewport origin (1, 1) moves every logical point one pixel right and down on the device.
  SetViewportOrgEx(canvas.dc(), 1, 1, nullptr);
  POINT previous{};
  MoveToEx(canvas.dc(), 0, 0, &previous);
  // Before the first MoveToEx the current position is (0, 0).
  EXPECT_EQ(previous.x, 0);
  // Logical (0, 0) to (3, 0) is device (1, 1) to (4, 1): pixels 1 to 3 of row 1.
  LineTo(canvas.dc(), 3, 0);
  LineTo(canvas.dc(), 3, 2);
  POINT now{};
  GetCurrentPositionEx(canvas.dc(), &now);
  EXPECT_EQ(now.x, 3);
  EXPECT_EQ(now.y, 2);
  // The joint pixel (4, 1) is the first of the second line.
  EXPECT_EQ(canvas.Show(), (Picture{"......", ".####.", "....#.", "......"}));
}

TEST_F(GdiDrawing, PenStylesAndWidths) {
  Canvas canvas(30, 7);
  UsePen(canvas.dc(), PS_DASH, 1, kBlack);
  MoveToEx(canvas.dc(), 0, 1, nullptr);
  // 30 pixels: one full 24-pixel period and then 6 pixels of the next dash.
  LineTo(canvas.dc(), 30, 1);
  // Dashes of the default device: 18 pixels on, 6 off.
  EXPECT_EQ(canvas.Show()[1], std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
  UsePen(canvas.dc(), PS_SOLID, 3, kBlue);
  MoveToEx(canvas.dc(), 5, 4, nullptr);
  LineTo(canvas.dc(), 25, 4);
  const Picture shown = canvas.Show();
  // Three rows thick, centred on the line.
  EXPECT_EQ(shown[2][15], '.');
  // 'b' is blue; column 15 is checked above, on and below row 4.
  EXPECT_EQ(shown[3][15], 'b');
  EXPECT_EQ(shown[4][15], 'b');
  EXPECT_EQ(shown[5][15], 'b');
  EXPECT_EQ(shown[6][15], '.');
  UsePen(canvas.dc(), PS_NULL, 1, kRed);
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  // A null pen still reports success and leaves row 0 white.
  EXPECT_TRUE(LineTo(canvas.dc(), 30, 0));
  EXPECT_EQ(canvas.Show()[0], std::string(30, '.'));
  // Restores the stock pen and frees the null pen selected above.
  DeleteObject(SelectObject(canvas.dc(), GetStockObject(BLACK_PEN)));
}

TEST_F(GdiDrawing, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  Canvas canvas(7, 6);
  UseBrush(canvas.dc(), CreateSolidBrush(kRed));
  // Box (1, 1)-(6, 5) with exclusive right and bottom: outline on columns 1 to 5 and rows 1 to 4,
  // red on columns 2 to 4 of rows 2 and 3.
  ASSERT_TRUE(Rectangle(canvas.dc(), 1, 1, 6, 5));
  EXPECT_EQ(canvas.Show(), (Picture{".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}));
  // Without a pen the inside stops one pixel short of the right and bottom edges.
  canvas.Fill(kWhite);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(canvas.dc(), 1, 1, 6, 5));
  EXPECT_EQ(canvas.Show(), (Picture{".......", ".rrrr..", ".rrrr..", ".rrrr..", ".......", "......."}));
  // Selecting the stock white brush frees the red one.
  UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

TEST_F(GdiDrawing, EllipseStaysInsideItsBoxAndIsSymmetric) {
  Canvas canvas(13, 11);
  UseBrush(canvas.dc(), CreateSolidBrush(kRed));
  // The box covers columns 1 to 11 and rows 1 to 9, so the mirror of x is 12 - x and of y is 10 -
  // y.
  ASSERT_TRUE(Ellipse(canvas.dc(), 1, 1, 12, 10));
  const Picture p = canvas.Show();
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 13; ++x) {
      const bool inBox = x >= 1 && x < 12 && y >= 1 && y < 10;
      if (!inBox) {
        EXPECT_EQ(p[y][x], '.') << x << "," << y;
      }
      // Only drawn against undrawn is compared, so outline and fill may differ at mirrored places.
      EXPECT_EQ(p[y][x] == '.', p[y][12 - x] == '.') << "mirror of " << x << "," << y;
      EXPECT_EQ(p[y][x] == '.', p[10 - y][x] == '.') << "flip of " << x << "," << y;
    }
  }
  EXPECT_EQ(p[5][6], 'r');
  EXPECT_EQ(p[5][1], '#');  // the outline touches the box's sides
  EXPECT_EQ(p[1][6], '#');
  EXPECT_EQ(p[1][1], '.');  // and leaves its corners
  UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

TEST_F(GdiDrawing, PolygonFillModes) {
  // A five-pointed star drawn in one stroke: its centre is enclosed twice.
  const POINT star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  struct Case {
    int mode;
    char centre;
  };
  // The same star is filled once per mode; only the doubly enclosed centre should differ.
  for (const Case& c : {Case{ALTERNATE, '.'}, Case{WINDING, 'g'}}) {
    SCOPED_TRACE(c.mode);
    Canvas canvas(21, 21);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    UseBrush(canvas.dc(), CreateSolidBrush(kGreen));
    SetPolyFillMode(canvas.dc(), c.mode);
    ASSERT_TRUE(Polygon(canvas.dc(), star, 5));
    const Picture p = canvas.Show();
    EXPECT_EQ(p[11][10], c.centre);
    EXPECT_EQ(p[4][10], 'g');   // a point of the star
    EXPECT_EQ(p[19][10], '.');  // between the two lower points
    UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

TEST_F(GdiDrawing, DrawingStaysInsideTheClipRegion) {
  const POINT triangle[] = {{1, 1}, {14, 3}, {4, 11}};
  HRGN region = CreatePolygonRgn(triangle, 3, ALTERNATE);
  HRGN hole = CreateRectRgn(5, 4, 7, 6);
  CombineRgn(region, region, hole, RGN_DIFF);
  Canvas canvas(16, 12);
  SetViewportOrgEx(canvas.dc(), 3, 3, nullptr);  // the clip region is in device coordinates
  ASSERT_EQ(SelectClipRgn(canvas.dc(), region), COMPLEXREGION);
  UseBrush(canvas.dc(), CreateSolidBrush(kBlack));
  // Logical (-3, -3) with origin (3, 3) is device (0, 0), so the blit covers the whole 16x12
  // canvas and the clip alone decides what is painted.
  ASSERT_TRUE(PatBlt(canvas.dc(), -3, -3, 16, 12, PATCOPY));
  const Picture p = canvas.Show();
  int drawn = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Every pixel must be black exactly when it lies in the region, hole included.
      EXPECT_EQ(p[y][x] == '#', PtInRegion(region, x, y) != FALSE) << x << "," << y;
      drawn += p[y][x] == '#';
    }
  }
  // Rules out a clip that lets nothing through, where the check above would pass trivially.
  EXPECT_GT(drawn, 20);
  // Later changes of the region object do not reach the DC's copy.
  OffsetRgn(region, 100, 100);
  RECT box{};
  GetClipBox(canvas.dc(), &box);
  // The clip box still starts inside the canvas though the region object now lies 100 pixels away.
  EXPECT_LT(box.left, 16);
  UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DeleteObject(region);
  DeleteObject(hole);
}

TEST_F(GdiDrawing, ClipRectanglesAreLogicalAndAccumulate) {
  Canvas canvas(8, 4);
  SetWindowOrgEx(canvas.dc(), 1, 0, nullptr);                                // logical x = device x + 1
  IntersectClipRect(canvas.dc(), 1, 0, 7, 3);                                // device columns 0..5, rows 0..2
  ExcludeClipRect(canvas.dc(), 3, 1, 5, 2);                                  // minus device columns 2..3 of row 1
  // Row 1 keeps columns 0, 1, 4 and 5 and row 2 columns 0 to 5, more than one rectangle, hence
  // COMPLEXREGION.
  EXPECT_EQ(IntersectClipRect(canvas.dc(), 0, 1, 100, 100), COMPLEXREGION);  // rows 1..2 only
  UseBrush(canvas.dc(), CreateSolidBrush(kBlack));
  // The blit asks for far more than the canvas; the clip trims it to the picture below.
  PatBlt(canvas.dc(), 0, 0, 20, 20, PATCOPY);
  EXPECT_EQ(canvas.Show(), (Picture{"........", "##..##..", "######..", "........"}));
  SelectClipRgn(canvas.dc(), nullptr);
  // With the clip gone, logical row 3 from x = 0 starts at device x = -1 and covers the whole row.
  PatBlt(canvas.dc(), 0, 3, 20, 1, PATCOPY);
  EXPECT_EQ(canvas.Show()[3], "########");
  UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

TEST_F(GdiDrawing, HatchBrushesInOpaqueAndTransparentMode) {
  struct Case {
    const char* name;
    int hatch;
    int bkMode;
    Picture expected;  // 'b' hatch lines, 'r' background colour, 'g' what was there
  };
  const Case kCases[] = {
      {"horizontal, opaque", HS_HORIZONTAL, OPAQUE, {"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr", "bbbbbb", "rrrrrr"}},
      {"horizontal, transparent",
       HS_HORIZONTAL,
       TRANSPARENT,
       {"gggggg", "gggggg", "gggggg", "gggggg", "bbbbbb", "gggggg"}},
      {"vertical, transparent", HS_VERTICAL, TRANSPARENT, {"ggggbg", "ggggbg", "ggggbg", "ggggbg", "ggggbg", "ggggbg"}},
      {"cross, opaque", HS_CROSS, OPAQUE, {"rrrrbr", "rrrrbr", "rrrrbr", "rrrrbr", "bbbbbb", "rrrrbr"}},
  };
  // Only the first 6 of the 8x8 hatch rows and columns show: the horizontal line falls on row 4
  // and the vertical one on column 4. Opaque gaps take the red background colour; transparent gaps
  // keep the green fill.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(6, 6);
    canvas.Fill(kGreen);
    SetBkColor(canvas.dc(), kRed);
    SetBkMode(canvas.dc(), c.bkMode);
    UseBrush(canvas.dc(), CreateHatchBrush(c.hatch, kBlue));
    ASSERT_TRUE(PatBlt(canvas.dc(), 0, 0, 6, 6, PATCOPY));
    EXPECT_EQ(canvas.Show(), c.expected);
    UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

TEST_F(GdiDrawing, PatternBrushesTileFromTheBrushOrigin) {
  // A 2x2 monochrome pattern: 0 bits draw in the text colour, 1 bits in the background colour.
  const BYTE rows[4] = {0x40, 0x00, 0x80, 0x00};  // bits 0 1 / 1 0, rows padded to 16 bits
  HBITMAP pattern = CreateBitmap(2, 2, 1, 1, rows);
  Canvas canvas(5, 3);
  SetTextColor(canvas.dc(), kRed);
  SetBkColor(canvas.dc(), kBlue);
  UseBrush(canvas.dc(), CreatePatternBrush(pattern));
  // With origin (0, 0) rows 0 and 1 show the pattern as stored.
  PatBlt(canvas.dc(), 0, 0, 5, 2, PATCOPY);
  // Shifting the brush origin one column right makes row 2, pattern row 0 again, start with the
  // other colour: "brbrb" where row 0 has "rbrbr".
  SetBrushOrgEx(canvas.dc(), 1, 0, nullptr);
  UseBrush(canvas.dc(), CreatePatternBrush(pattern));
  PatBlt(canvas.dc(), 0, 2, 5, 1, PATCOPY);
  EXPECT_EQ(canvas.Show(), (Picture{"rbrbr", "brbrb", "brbrb"}));
  UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DeleteObject(pattern);
}

TEST_F(GdiDrawing, BlockTransferRasterOperations) {
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF expected;
  };
  // Source red, destination RGB(0, 255, 255), brush blue.
  const Case kCases[] = {
      {"SRCCOPY", SRCCOPY, kRed},
      {"SRCINVERT", SRCINVERT, kWhite},
      {"SRCAND", SRCAND, kBlack},
      {"SRCPAINT", SRCPAINT, kWhite},
      {"NOTSRCCOPY", NOTSRCCOPY, RGB(0, 255, 255)},
      {"DSTINVERT", DSTINVERT, kRed},
      {"MERGECOPY", MERGECOPY, kBlack},
      {"PATCOPY", PATCOPY, kBlue},
      {"PATINVERT", PATINVERT, kGreen},
      {"BLACKNESS", BLACKNESS, kBlack},
      {"WHITENESS", WHITENESS, kWhite},
  };
  // Source red against the cyan destination: SRCINVERT gives red XOR cyan, white; SRCAND gives
  // black; DSTINVERT gives red; MERGECOPY ANDs source and blue brush, black; PATINVERT gives blue
  // XOR cyan, green.
  Canvas source(3, 2);
  source.Fill(kRed);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(4, 3);
    canvas.Fill(RGB(0, 255, 255));
    UseBrush(canvas.dc(), CreateSolidBrush(kBlue));
    // The 3x2 block lands on columns 1 to 3, rows 1 and 2: (2, 2) is inside, (0, 0) outside.
    ASSERT_TRUE(BitBlt(canvas.dc(), 1, 1, 3, 2, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(canvas.At(2, 2), c.expected);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 255, 255));
    UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

TEST_F(GdiDrawing, MonochromeSourcesAndDestinationsUseTheDcColours) {
  // The third argument makes a canvas of one bit per pixel.
  Canvas mono(4, 1, 1);
  Canvas colour(4, 1);
  // Colour to monochrome: the source's background colour becomes white, the rest black.
  const POINT red[] = {{0, 0}, {1, 0}};
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(colour.dc(), pen);
  // The cosmetic line from (0, 0) to (1, 0) draws only pixel 0, its last pixel being left out.
  Polyline(colour.dc(), red, 2);
  SetBkColor(colour.dc(), kWhite);
  ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY));
  // Red pixel 0 is not the white background colour and turns black; the white rest turns white.
  EXPECT_EQ(mono.Show()[0], "#...");
  // Monochrome to colour: 0 in the destination's text colour, 1 in its background colour.
  SetTextColor(colour.dc(), kGreen);
  SetBkColor(colour.dc(), kBlue);
  ASSERT_TRUE(BitBlt(colour.dc(), 0, 0, 4, 1, mono.dc(), 0, 0, SRCCOPY));
  // Black pixel 0 takes the text colour green, the white rest the background colour blue.
  EXPECT_EQ(colour.Show()[0], "gbbb");
  SelectObject(colour.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(GdiDrawing, StretchingAndMirroring) {
  Canvas source(2, 2);
  const std::pair<POINT, COLORREF> dots[] = {{{0, 0}, kRed}, {{1, 0}, kGreen}, {{0, 1}, kBlue}, {{1, 1}, kBlack}};
  for (const auto& [at, color] : dots) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{at.x, at.y, at.x + 1, at.y + 1};
    // Each 1x1 rectangle colours one source pixel: row 0 red, green and row 1 blue, black.
    FillRect(source.dc(), &r, brush);
    DeleteObject(brush);
  }
  struct Case {
    const char* name;
    int x, y, w, h;
    Picture expected;
  };
  const Case kCases[] = {
      {"doubled", 0, 0, 4, 4, {"rrgg", "rrgg", "bb##", "bb##"}},
      {"mirrored across", 3, 0, -4, 2, {"ggrr", "##bb", "....", "...."}},
      {"flipped", 0, 3, 2, -4, {"b#..", "b#..", "rg..", "rg.."}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(4, 4);
    // Doubling maps each source pixel to a 2x2 block. A negative width from x = 3 mirrors the
    // columns and a negative height from y = 3 flips the rows, each over four destination pixels.
    ASSERT_TRUE(StretchBlt(canvas.dc(), c.x, c.y, c.w, c.h, source.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(canvas.Show(), c.expected);
  }
}

TEST_F(GdiDrawing, DibsDrawnFromTheirFirstStoredRowAtTheBottom) {
  // A bottom-up 2x3 DIB of 24-bit pixels: stored rows red, green, blue from the bottom.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const BYTE bits[3][8] = {{0, 0, 255, 0, 0, 255, 0, 0}, {0, 255, 0, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 0, 0, 0, 0}};
  {
    Canvas canvas(2, 3);
    // The return value is the number of scan lines drawn, 3 here.
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 3, 0, 0, 2, 3, bits, &info, DIB_RGB_COLORS, SRCCOPY), 3);
    EXPECT_EQ(canvas.Show(), (Picture{"bb", "gg", "rr"}));
  }
  {
    // ySrc 1 and height 2 take the upper two stored rows (green, blue), doubled in height.
    Canvas canvas(2, 4);
    StretchDIBits(canvas.dc(), 0, 0, 2, 4, 0, 1, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(canvas.Show(), (Picture{"bb", "bb", "gg", "gg"}));
  }
  {
    // Only stored rows 1 and 2 handed over (StartScan 1): the bottom row stays untouched.
    Canvas canvas(2, 3);
    // bits[1] points at stored row 1, which the call takes as scan line StartScan.
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 3, 0, 0, 1, 2, bits[1], &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(canvas.Show(), (Picture{"bb", "gg", ".."}));
  }
  {
    Canvas canvas(2, 3);
    BITMAPINFO bad = info;
    bad.bmiHeader.biBitCount = 7;
    // A bit count of 7 fails the call with 0.
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 3, 0, 0, 2, 3, bits, &bad, DIB_RGB_COLORS, SRCCOPY), 0);
    // Start scan 2 with two lines reaches past the DIB's three rows; that call also returns 0, and
    // the canvas stays blank.
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 3, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(canvas.Show(), (Picture{"..", "..", ".."}));
  }
}

TEST_F(GdiDrawing, FillRectAndFrameRectIgnoreTheMix) {
  Canvas canvas(5, 4);
  // R2_NOP stops pen drawing, yet FillRect and FrameRect below still draw.
  SetROP2(canvas.dc(), R2_NOP);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{0, 0, 5, 4};
  EXPECT_TRUE(FillRect(canvas.dc(), &r, red));
  RECT inner{1, 1, 4, 4};
  // A one-pixel frame on columns and rows 1 to 3, around the red pixel (2, 2).
  EXPECT_TRUE(FrameRect(canvas.dc(), &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(canvas.Show(), (Picture{"rrrrr", "r###r", "r#r#r", "r###r"}));
  // Zero width: the call succeeds and draws nothing.
  RECT empty{3, 3, 3, 9};
  EXPECT_TRUE(FillRect(canvas.dc(), &empty, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(canvas.Show()[3], "r###r");
  DeleteObject(red);
}

TEST_F(GdiDrawing, PathsAreRecordedThenStrokedFilledOrMadeRegions) {
  const POINT shape[] = {{1, 1}, {10, 2}, {6, 9}};
  HRGN polygon = CreatePolygonRgn(shape, 3, ALTERNATE);
  // Records one closed triangle with the same corners as `polygon` and ends the path so that it
  // can be used.
  auto record = [&](HDC dc) {
    EXPECT_TRUE(BeginPath(dc));
    MoveToEx(dc, shape[0].x, shape[0].y, nullptr);
    LineTo(dc, shape[1].x, shape[1].y);
    LineTo(dc, shape[2].x, shape[2].y);
    EXPECT_TRUE(CloseFigure(dc));
    EXPECT_TRUE(EndPath(dc));
  };
  Canvas canvas(12, 11);
  UseBrush(canvas.dc(), CreateSolidBrush(kBlack));
  // Nothing is drawn while recording.
  record(canvas.dc());
  EXPECT_EQ(canvas.Show(), Canvas(12, 11).Show());
  // Filling: the same pixels as the polygon region.
  ASSERT_TRUE(FillPath(canvas.dc()));
  const auto shown = canvas.Show();
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 12; ++x) EXPECT_EQ(shown[y][x] == '#', PtInRegion(polygon, x, y) != FALSE) << x << "," << y;
  }
  // The path is used up.
  EXPECT_FALSE(FillPath(canvas.dc()));
  EXPECT_FALSE(StrokePath(canvas.dc()));
  // Stroking a closed figure draws its three sides.
  canvas.Fill(kWhite);
  record(canvas.dc());
  ASSERT_TRUE(StrokePath(canvas.dc()));
  // The triangle's corners lie on the outline; (6, 4) is inside and stays white.
  EXPECT_EQ(canvas.At(1, 1), kBlack);
  EXPECT_EQ(canvas.At(6, 9), kBlack);
  EXPECT_EQ(canvas.At(6, 4), kWhite);  // inside
  EXPECT_EQ(canvas.At(2, 2), kBlack);  // on the closing side
  // As a region, and as the clip region.
  record(canvas.dc());
  HRGN fromPath = PathToRegion(canvas.dc());
  ASSERT_NE(fromPath, nullptr);
  EXPECT_TRUE(EqualRgn(fromPath, polygon));
  canvas.Fill(kWhite);
  record(canvas.dc());
  // The clip then matches the polygon, so the blit paints the same pixels FillPath did.
  ASSERT_TRUE(SelectClipPath(canvas.dc(), RGN_COPY));
  PatBlt(canvas.dc(), 0, 0, 12, 11, PATCOPY);
  EXPECT_EQ(canvas.Show(), shown);
  // An unfinished path cannot be used.
  SelectClipRgn(canvas.dc(), nullptr);
  BeginPath(canvas.dc());
  Rectangle(canvas.dc(), 0, 0, 5, 5);
  // Before EndPath the path cannot be used; after it the rectangle is both filled and outlined.
  EXPECT_FALSE(StrokeAndFillPath(canvas.dc()));
  EXPECT_TRUE(EndPath(canvas.dc()));
  EXPECT_TRUE(StrokeAndFillPath(canvas.dc()));
  EXPECT_EQ(canvas.At(2, 2), kBlack);
  UseBrush(canvas.dc(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DeleteObject(polygon);
  DeleteObject(fromPath);
}

TEST_F(GdiDrawing, SinglePixels) {
  // A four-bit canvas, where only colours its sixteen-entry palette holds can be stored.
  Canvas canvas(4, 3, 4);                                        // sixteen colours
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, RGB(250, 5, 5)), kRed);  // the nearest colour there is
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), kRed);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), kWhite);
  // x = 4 lies past the 4-pixel-wide bitmap.
  EXPECT_EQ(GetPixel(canvas.dc(), 4, 0), CLR_INVALID);
  IntersectClipRect(canvas.dc(), 2, 0, 4, 3);
  // Column 1 lies outside the clip of columns 2 and 3, so both setting and reading fail there.
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 2, kBlack), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), CLR_INVALID);
  SelectClipRgn(canvas.dc(), nullptr);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 2), kWhite);
  const RECT row{0, 1, 4, 2};
  EXPECT_TRUE(InvertRect(canvas.dc(), &row));
  // Inversion turns the white row black; the red pixel at (1, 1) becomes a colour shown as '?'.
  EXPECT_EQ(canvas.Show(), (Picture{"....", "#?##", "...."}));
}

TEST_F(GdiDrawing, CoordinatesOutsideTheDeviceRangeFailTheCallAndDrawNothing) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const BYTE bits[16] = {};
  const POINT extremes[3] = {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}};
  // Corners at the int limits lie far beyond the device range, whose last value the next test uses
  // as (1 << 27) - 1.
  const POINT farCorner[3] = {{0, 0}, {1 << 27, 0}, {0, 1}};  // one step past the range
  struct Case {
    const char* name;
    std::function<BOOL(HDC)> draw;
  } cases[] = {
      {"PatBlt at INT_MAX wide INT_MAX", [](HDC dc) { return PatBlt(dc, INT_MAX, 0, INT_MAX, 1, BLACKNESS); }},
      {"PatBlt from 0 wide INT_MAX", [](HDC dc) { return PatBlt(dc, 0, 0, INT_MAX, 2, BLACKNESS); }},
      {"PatBlt from INT_MIN wide -1", [](HDC dc) { return PatBlt(dc, INT_MIN, 0, -1, 2, BLACKNESS); }},
      {"StretchDIBits, source at INT_MAX",
       [&](HDC dc) {
         return StretchDIBits(dc, 0, 0, 2, 2, INT_MAX, INT_MAX, INT_MAX, INT_MAX, bits, &info, DIB_RGB_COLORS, SRCCOPY);
       }},
      {"StretchDIBits, destination at INT_MAX",
       [&](HDC dc) {
         return StretchDIBits(dc, INT_MAX, 0, INT_MAX, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
       }},
      {"BitBlt to INT_MIN", [](HDC dc) { return BitBlt(dc, INT_MIN, INT_MIN, 2, 2, dc, 0, 0, SRCCOPY); }},
      {"Rectangle over the whole int range", [](HDC dc) { return Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
      {"Rectangle one past the range", [](HDC dc) { return Rectangle(dc, -(1 << 27), 0, 4, 4); }},
      {"Ellipse over the whole int range", [](HDC dc) { return Ellipse(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
      {"LineTo INT_MIN", [](HDC dc) { return LineTo(dc, INT_MIN, 1); }},
      {"LineTo from INT_MAX",
       [](HDC dc) {
         MoveToEx(dc, INT_MAX, 1, nullptr);
         return LineTo(dc, 0, 1);
       }},
      {"Polygon with corners at the int limits", [&](HDC dc) { return Polygon(dc, extremes, 3); }},
      {"Polyline one step past the range", [&](HDC dc) { return Polyline(dc, farCorner, 3); }},
      {"FillRect over the whole int range",
       [](HDC dc) {
         const RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
         return static_cast<BOOL>(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
       }},
      {"FrameRect over the whole int range",
       [](HDC dc) {
         const RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
         return static_cast<BOOL>(FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
       }},
      {"Rectangle near 0 with the window origin at INT_MIN",
       [](HDC dc) {
         SetWindowOrgEx(dc, INT_MIN, 0, nullptr);
         return Rectangle(dc, 0, 0, 4, 4);
       }},
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 4);
    UsePen(canvas.dc(), PS_SOLID, 1, kBlack);
    UseBrush(canvas.dc(), CreateSolidBrush(kBlack));
    // Cleared first so the check reads the error this call set.
    SetLastError(0);
    // Each case gets a new canvas, so no case can pass on what an earlier one left.
    EXPECT_FALSE(c.draw(canvas.dc())) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
    EXPECT_EQ(canvas.Show(), (Picture{"....", "....", "....", "...."})) << c.name;
  }
  // Source rows from LONG_MAX on, INT_MAX of them: none of the two rows given lies among them.
  Canvas canvas(4, 4);
  // Returns the two lines given, yet nothing reaches the canvas.
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc(), 0, 0, 2, 0x7FFFFFFF, 0, INT_MAX, 0, 2, bits, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(canvas.Show(), (Picture{"....", "....", "....", "...."}));
}

TEST_F(GdiDrawing, CoordinatesFarOutsideTheBitmapButInRangeStillDraw) {
  // The largest coordinate the device range accepts: 134217727.
  const LONG edge = (1 << 27) - 1;
  struct Case {
    const char* name;
    std::function<BOOL(HDC)> draw;
    Picture picture;
  } cases[] = {
      {"Rectangle to the range's corners", [=](HDC dc) { return Rectangle(dc, -edge, -edge, edge, edge); },
       Picture{"####", "####", "####"}},
      {"line across the range",
       [=](HDC dc) {
         MoveToEx(dc, -edge, 1, nullptr);
         return LineTo(dc, edge, 1);
       },
       Picture{"....", "####", "...."}},
      {"PatBlt from the range's left edge", [=](HDC dc) { return PatBlt(dc, -edge, 0, edge + 2, 3, BLACKNESS); },
       Picture{"##..", "##..", "##.."}},
  };
  // The PatBlt case starts at -edge and is edge + 2 wide, so it ends at device x = 2 and blackens
  // columns 0 and 1.
  for (const Case& c : cases) {
    Canvas canvas(4, 3);
    UsePen(canvas.dc(), PS_SOLID, 1, kBlack);
    UseBrush(canvas.dc(), CreateSolidBrush(kBlack));
    // Far-away coordinates inside the range succeed and draw the part on the canvas.
    EXPECT_TRUE(c.draw(canvas.dc())) << c.name;
    EXPECT_EQ(canvas.Show(), c.picture) << c.name;
  }
}

}  // namespace
