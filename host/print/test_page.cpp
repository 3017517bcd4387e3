// The test page, drawn with the calls an application makes.
#include "host/print/test_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vdrx::print {
namespace {

constexpr const char16_t* kSans = u"DejaVu Sans";
constexpr const char16_t* kMono = u"DejaVu Sans Mono";

// A brush is made and deleted for each fill, so nothing stays selected in the DC.
void Fill(HDC hdc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &r, brush);
  DeleteObject(brush);
}

void Text(HDC hdc, int x, int y, const char16_t* face, int pixels, int weight, int escapement,
          const std::u16string& s) {
  HFONT font = CreateFontW(-pixels, 0, escapement, escapement, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(hdc, font);
  TextOutW(hdc, x, y, s.c_str(), static_cast<int>(s.size()));
  SelectObject(hdc, old);
  DeleteObject(font);
}

// A photo-like 24-bit picture: a sky, a sun and a green hill, with soft edges.
std::vector<BYTE> Photo(LONG width, LONG height, BITMAPINFO* info) {
  *info = BITMAPINFO{};
  // The negative height makes the DIB top-down, so row 0 is the top of the picture; it is 24-bit
  // and uncompressed.
  info->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // DIB rows are padded to a multiple of 4 bytes: width 241 gives 723 bytes, rounded up to 724.
  // The 240 used below gives exactly 720.
  const LONG rowBytes = (width * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(static_cast<size_t>(rowBytes) * height);
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      const double fx = double(x) / width, fy = double(y) / height;
      double r = 90 + 120 * fy, g = 150 + 80 * fy, b = 235 - 40 * fy;  // sky
      const double sun = std::hypot(fx - 0.72, fy - 0.3);
      // Later tests overwrite earlier ones, so the hill covers the sun wherever the two meet.
      if (sun < 0.14) r = 255, g = 210 - 300 * sun, b = 60;
      const double hill = 0.62 + 0.12 * std::sin(fx * 6.0);
      if (fy > hill) r = 40 + 60 * fx, g = 120 + 80 * (fy - hill), b = 40;
      // 24-bit DIB pixels are stored blue, green, red, which is why the writes below are in
      // reverse order.
      BYTE* p = &bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3];
      p[0] = static_cast<BYTE>(std::clamp(b, 0.0, 255.0));
      p[1] = static_cast<BYTE>(std::clamp(g, 0.0, 255.0));
      p[2] = static_cast<BYTE>(std::clamp(r, 0.0, 255.0));
    }
  }
  return bits;
}

// Prepare and DrawPage ignore their inputs and the page index. The region list that DrawTestPage
// returns is dropped here.
class TestPageDocument : public Document {
 public:
  const char* Kind() const override { return "test page"; }
  bool Prepare(HDC, const PageArea&, std::string&) override { return true; }
  size_t PageCount() const override { return 1; }
  bool DrawPage(HDC hdc, size_t, const PageArea& area, const DrawOptions&, std::string&) override {
    DrawTestPage(hdc, area);
    return true;
  }
};

}  // namespace

std::vector<TestPageRegion> DrawTestPage(HDC hdc, const PageArea& area) {
  std::vector<TestPageRegion> regions;
  // The grid unit fits 24 units across and 40 down and is never below 8 pixels; a 4800 x 6600 area
  // gives min(200, 165) = 165.
  const int u = std::max(std::min(area.width / 24, area.height / 40), 8);  // the grid unit
  // At 600 dpi one point is 8 pixels; below 72 dpi it stays at 1.
  const int pt = std::max(area.dpiY / 72, 1);                              // pixels a point
  // This outer SaveDC is matched by the final RestoreDC, so the caller gets its DC back with its
  // background mode, text colour and objects unchanged.
  SaveDC(hdc);
  SetBkMode(hdc, TRANSPARENT);

  // Colour and grey bars.
  const COLORREF bars[] = {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0),
                           RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(200, 120, 60)};
  // There are eight bars, each 2u wide on a 2u pitch; the last spans 15u to 17u, which is the
  // right edge of the recorded region.
  for (int k = 0; k < 8; ++k) Fill(hdc, RECT{u + 2 * k * u, u, 3 * u + 2 * k * u, 3 * u}, bars[k]);
  regions.push_back({"colour bars", RECT{u, u, 17 * u, 3 * u}});
  for (int k = 0; k < 11; ++k) {
    // Eleven steps from white to black: k=5 gives 255-127 = 128 and k=10 gives 0. Each step is
    // 16u/11 wide, so they also end at 17u.
    const BYTE v = static_cast<BYTE>(255 - k * 255 / 10);
    Fill(hdc, RECT{u + k * 2 * u * 8 / 11, 3 * u + u / 2, u + (k + 1) * 2 * u * 8 / 11, 5 * u}, RGB(v, v, v));
  }
  regions.push_back({"grey bars", RECT{u, 3 * u + u / 2, 17 * u, 5 * u}});

  // Text in sizes and faces, and a line turned by 90 degrees.
  SetTextColor(hdc, RGB(0, 0, 0));
  Text(hdc, u, 6 * u, kSans, 8 * pt, FW_NORMAL, 0, u"8 pt The quick brown fox jumps over the lazy dog");
  Text(hdc, u, 6 * u + 12 * pt, kSans, 12 * pt, FW_NORMAL, 0, u"12 pt The quick brown fox 0123456789");
  Text(hdc, u, 6 * u + 28 * pt, kMono, 12 * pt, FW_NORMAL, 0, u"12 pt mono  {[( ;:,.!? )]}");
  Text(hdc, u, 6 * u + 44 * pt, kSans, 24 * pt, FW_BOLD, 0, u"24 pt bold");
  SetTextColor(hdc, RGB(0, 80, 200));
  Text(hdc, u, 6 * u + 74 * pt, kSans, 36 * pt, FW_NORMAL, 0, u"36 pt colour");
  // A region height of 120 points covers all five lines; the last starts 74 points down and is 36
  // points tall.
  regions.push_back({"text", RECT{u, 6 * u, 13 * u, 6 * u + 120 * pt}});
  SetTextColor(hdc, RGB(0, 0, 0));
  Text(hdc, 22 * u, 14 * u, kSans, 14 * pt, FW_NORMAL, 900, u"turned text");
  // The turned line runs upward from (22u, 14u), so its region lies above that point.
  regions.push_back({"turned text", RECT{22 * u, 8 * u, 23 * u + u / 2, 14 * u}});

  // Lines of every pen style and width.
  const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  const int widths[] = {0, 2, 5};
  int y = 14 * u;
  for (int style : styles) {
    for (int width : widths) {
      // GDI draws dash and dot styles only for pens one pixel wide or less, so widths 2 and 5 are
      // made solid. Width 0 keeps the style at one device pixel.
      HPEN pen = CreatePen(width > 1 ? static_cast<int>(PS_SOLID) : style, width, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(hdc, pen);
      MoveToEx(hdc, u, y, nullptr);
      LineTo(hdc, 11 * u, y);
      SelectObject(hdc, old);
      DeleteObject(pen);
      // Fifteen lines are drawn u/4 apart; y ends one step below the last line and becomes the
      // region's bottom.
      y += u / 4;
    }
  }
  HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(hdc, red);
  for (int k = 0; k <= 8; ++k) {
    MoveToEx(hdc, 12 * u, 14 * u, nullptr);
    // Nine lines start at (12u, 14u). k=0 ends straight down at (12u, 18u) and k=8 ends level at
    // (20u, 14u), each step moving u across and u/2 up.
    LineTo(hdc, 12 * u + 8 * u * k / 8, 18 * u - 4 * u * k / 8);  // fan of angles
  }
  SelectObject(hdc, oldPen);
  DeleteObject(red);
  regions.push_back({"lines", RECT{u, 14 * u - u / 8, 11 * u, y}});
  regions.push_back({"line fan", RECT{12 * u, 14 * u, 20 * u, 18 * u}});

  // Hatched and pattern brushes.
  const int hatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
  for (int k = 0; k < 6; ++k) {
    HBRUSH hatch = CreateHatchBrush(hatches[k], RGB(0, 0, 160));
    const RECT r{u + 2 * k * u, 19 * u, 2 * u + 2 * k * u + u / 2, 21 * u};
    FillRect(hdc, &r, hatch);
    DeleteObject(hatch);
  }
  regions.push_back({"hatched brushes", RECT{u, 19 * u, 13 * u, 21 * u}});
  // A 1-bit bitmap's rows are padded to 16 bits, so each 8-pixel row takes two bytes and the
  // second is unused. Four rows of 0xF0 followed by four of 0x0F make a 4 by 4 checker.
  const BYTE checker[] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, checker);
  HBRUSH pattern = CreatePatternBrush(bitmap);
  const RECT patterned{14 * u, 19 * u, 18 * u, 21 * u};
  FillRect(hdc, &patterned, pattern);
  // The brush is deleted before the bitmap it was made from.
  DeleteObject(pattern);
  DeleteObject(bitmap);
  regions.push_back({"pattern brush", patterned});

  // A photo-like picture at its size and stretched.
  BITMAPINFO info;
  const std::vector<BYTE> photo = Photo(240, 160, &info);
  const RECT small{u, 22 * u, u + 6 * u, 22 * u + 4 * u};
  // The 240 x 160 source is scaled into a 6u by 4u box of the same 3:2 shape, and into a 12u by 8u
  // box below.
  StretchDIBits(hdc, small.left, small.top, small.right - small.left, small.bottom - small.top, 0, 0, 240, 160,
                photo.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  regions.push_back({"picture", small});
  const RECT large{8 * u, 22 * u, 8 * u + 12 * u, 22 * u + 8 * u};
  StretchDIBits(hdc, large.left, large.top, large.right - large.left, large.bottom - large.top, 0, 0, 240, 160,
                photo.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  regions.push_back({"stretched picture", large});

  // Transparent and opaque text over fills.
  const RECT band{u, 31 * u, 21 * u, 33 * u};
  Fill(hdc, band, RGB(255, 230, 80));
  SetTextColor(hdc, RGB(0, 0, 0));
  Text(hdc, u + u / 2, 31 * u + u / 3, kSans, 16 * pt, FW_BOLD, 0, u"transparent text over a fill");
  // Opaque mode fills the text cell with the background colour; transparent mode is then restored
  // for everything after.
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, RGB(180, 220, 255));
  Text(hdc, 12 * u, 31 * u + u / 3, kSans, 16 * pt, FW_NORMAL, 0, u"opaque text");
  SetBkMode(hdc, TRANSPARENT);
  regions.push_back({"text over fills", band});

  // Shapes cut by a clip rectangle.
  SaveDC(hdc);
  // The clip is bounded by the SaveDC just before it and the RestoreDC(-1) below, so it does not
  // reach the rest of the page. Together the ellipse and the rectangle reach past it on every
  // side.
  IntersectClipRect(hdc, 2 * u, 34 * u, 10 * u, 37 * u);
  HBRUSH magenta = CreateSolidBrush(RGB(220, 0, 160));
  HGDIOBJ oldBrush = SelectObject(hdc, magenta);
  Ellipse(hdc, u, 33 * u, 7 * u, 38 * u);
  Rectangle(hdc, 6 * u, 35 * u, 12 * u, 39 * u);
  SelectObject(hdc, oldBrush);
  DeleteObject(magenta);
  // This pops only the clip state; the outer save is popped just before returning.
  RestoreDC(hdc, -1);
  regions.push_back({"clipped shapes", RECT{2 * u, 34 * u, 10 * u, 37 * u}});

  RestoreDC(hdc, -1);
  return regions;
}

std::unique_ptr<Document> MakeTestPageDocument() { return std::make_unique<TestPageDocument>(); }

}  // namespace vdrx::print
