// Drawing the entries of the border and page-order lists with GDI.
#include "ui/layout_list_pictures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace vdui {
namespace {

constexpr COLORREF kSheetEdgeColour = RGB(128, 128, 128);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kSelectedTextColour = RGB(255, 255, 255);

// Fill and Frame each create and delete their own brush per call, so no GDI object outlives the
// call.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

// Shrinks every side by `by`; a width or height under 2 * `by` gives an inverted rectangle.
RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour, int width) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  const HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // The old pen is selected back before the new one is deleted, because a pen still selected into
  // the DC cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A sheet: white with a grey edge.
void Sheet(HDC dc, const RECT& sheet) {
  Fill(dc, sheet, kListSheetColour);
  Frame(dc, sheet, kSheetEdgeColour);
}

// One page of a border entry: three grey lines of text, framed in the entry's style.
void FramedPage(HDC dc, const RECT& page, int style) {
  // Text rows sit at top + 3, + 6 and + 9, each one pixel high. For a page with top 5 that gives
  // rows 8, 11 and 14. The last row stops 2 pixels earlier on the right, like a short final line.
  for (int line = 0; line < 3; ++line) {
    const int y = page.top + 3 + line * 3;
    Fill(dc, RECT{page.left + 2, y, page.right - (line == 2 ? 4 : 2), y + 1}, kListPageColour);
  }
  switch (style) {
    case 1:  // thin line
      Frame(dc, page, kListBorderColour);
      break;
    case 2:  // thick line
      Frame(dc, page, kListBorderColour);
      Frame(dc, Inset(page, 1), kListBorderColour);
      break;
    case 3:  // dotted line
      // Every second pixel from the corner on all four edges; right and bottom use the last pixel
      // inside the exclusive edges.
      for (int x = page.left; x < page.right; x += 2) {
        SetPixel(dc, x, page.top, kListBorderColour);
        SetPixel(dc, x, page.bottom - 1, kListBorderColour);
      }
      for (int y = page.top; y < page.bottom; y += 2) {
        SetPixel(dc, page.left, y, kListBorderColour);
        SetPixel(dc, page.right - 1, y, kListBorderColour);
      }
      break;
    case 4:  // double line
      Frame(dc, page, kListBorderColour);
      // The inner frame is inset by 2, so one background pixel separates the two rings; the thick
      // style's inset of 1 leaves none.
      Frame(dc, Inset(page, 2), kListBorderColour);
      break;
    case 5: {  // crop marks: short strokes outside each corner
      // Right and bottom are already exclusive edges, so all four reference points lie one pixel
      // outside the page. Two 4-pixel strokes cross at each of them.
      const int left = page.left - 1, right = page.right, top = page.top - 1, bottom = page.bottom;
      for (const auto& [x, y, dx, dy] : {std::array{left, top, -1, -1}, std::array{right, top, 1, -1},
                                         std::array{left, bottom, -1, 1}, std::array{right, bottom, 1, 1}}) {
        Line(dc, x + dx * -2, y, x + dx * 2, y, kListBorderColour, 1);
        Line(dc, x, y + dy * -2, x, y + dy * 2, kListBorderColour, 1);
      }
      break;
    }
    default:  // none
      break;
  }
}

void BorderPicture(HDC dc, const RECT& box, int style) {
  // The sheet fills the whole box. With the entry's box x 2..32 and y 2..18, the middle is 17. The
  // pages then span x 6..15 and 19..28, and y 5..15, right and bottom exclusive.
  const RECT sheet = {box.left, box.top, box.right, box.bottom};
  Sheet(dc, sheet);
  const int middle = (sheet.left + sheet.right) / 2;
  FramedPage(dc, RECT{sheet.left + 4, sheet.top + 3, middle - 2, sheet.bottom - 3}, style);
  FramedPage(dc, RECT{middle + 2, sheet.top + 3, sheet.right - 4, sheet.bottom - 3}, style);
}

// Corners of the 2 x 2 pages in the order each list entry fills them (0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right): across, down, across from the right, down from the right.
constexpr int kFillOrder[4][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {1, 0, 3, 2}, {1, 3, 0, 2}};

void OrderPicture(HDC dc, const RECT& box, bool landscape, int order) {
  const int height = box.bottom - box.top;
  // A portrait sheet is three quarters as wide as it is high; a landscape one is 1.5 times, capped
  // at the box width. For a 16-pixel box that is 12 against min(30, 24) = 24. Centred in x 2..32
  // they start at 11 and 5.
  const int width = landscape ? std::min<int>(box.right - box.left, height * 3 / 2) : height * 3 / 4;
  const int left = (box.left + box.right - width) / 2;
  const RECT sheet = {left, box.top, left + width, box.bottom};
  Sheet(dc, sheet);
  const int middleX = (sheet.left + sheet.right) / 2, middleY = (sheet.top + sheet.bottom) / 2;
  POINT centres[4];
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 selects the right column and bit 1 the bottom row, matching the corner numbers of
    // kFillOrder.
    const bool right = corner & 1, bottom = corner & 2;
    // Pages keep 2 pixels from the sheet edges and 1 pixel either side of the middle lines.
    const RECT page = {right ? middleX + 1 : sheet.left + 2, bottom ? middleY + 1 : sheet.top + 2,
                       right ? sheet.right - 2 : middleX - 1, bottom ? sheet.bottom - 2 : middleY - 1};
    Fill(dc, page, kListPageColour);
    centres[corner] = POINT{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
  }
  POINT path[4];
  for (int step = 0; step < 4; ++step) path[step] = centres[kFillOrder[order][step]];
  HPEN pen = CreatePen(PS_SOLID, 2, kListOrderColour);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  Polyline(dc, path, 4);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  // A 4 x 4 square from 2 pixels left of and above the first page's centre, drawn after the line
  // so it stays on top.
  Fill(dc, RECT{path[0].x - 2, path[0].y - 2, path[0].x + 2, path[0].y + 2}, kListOrderColour);
}

void Text(HDC dc, const RECT& item, int left, std::u16string_view text, bool selected) {
  if (text.empty()) return;
  LOGFONTW face = {};
  face.lfHeight = -11;  // 8 points on the screen
  face.lfWeight = 400;
  static constexpr char16_t kFace[] = u"MS Shell Dlg";
  // sizeof copies the terminator as well; the face name fits well inside lfFaceName.
  std::memcpy(face.lfFaceName, kFace, sizeof kFace);
  HFONT font = CreateFontIndirectW(&face);
  // If the font cannot be created, the DC's current font is used and nothing is restored or
  // deleted.
  const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  const std::u16string shown(text);
  SIZE size = {};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? kSelectedTextColour : kTextColour);
  // Vertically centred from the measured text height; the transparent mode leaves the band or
  // sheet colour behind the glyphs.
  TextOutW(dc, left, (item.top + item.bottom - size.cy) / 2, shown.c_str(), static_cast<int>(shown.size()));
  if (font) {
    SelectObject(dc, old);
    DeleteObject(font);
  }
}

}  // namespace

void DrawLayoutListEntry(HDC dc, const RECT& item, LayoutList list, int index, std::u16string_view text,
                         bool selected) {
  if (!dc) return;
  // The whole entry is filled first, so the band lies behind both picture and text.
  Fill(dc, item, selected ? kListSelectionColour : kListSheetColour);
  // The picture box is inset 2 pixels from the entry's left, top and bottom and is
  // kLayoutListPictureWidth - 4 wide; with a 20-pixel entry it is 30 x 16.
  const RECT box = {item.left + 2, item.top + 2, item.left + 2 + kLayoutListPictureWidth - 4, item.bottom - 2};
  // Border styles 0 to 5 and orders 0 to 3; the order bound also keeps the index inside the four
  // rows of kFillOrder.
  const bool known = list == LayoutList::kBorder ? index >= 0 && index < 6 : index >= 0 && index < 4;
  // Entries shorter than 12 pixels leave a box under 8 pixels high, and the picture is skipped.
  if (known && box.bottom - box.top >= 8) {
    if (list == LayoutList::kBorder) {
      BorderPicture(dc, box, index);
    } else {
      OrderPicture(dc, box, list == LayoutList::kLandscapeOrder, index);
    }
  }
  // The text starts 2 pixels past the picture column whether or not a picture was drawn.
  Text(dc, item, item.left + kLayoutListPictureWidth + 2, text, selected);
}

}  // namespace vdui
