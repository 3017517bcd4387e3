// Drawing the picture of a dialog with client GDI.
#include "platform/user/dialog_picture.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <map>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/common_controls.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_font.h"
#include "platform/user/owner_draw.h"
#include "platform/user/resource_images.h"

namespace vdplatform {
namespace {

// The largest picture width or height in pixels; RenderDialogPicture refuses anything bigger,
// which caps the DIB section at 4096 x 4096 x 4 bytes.
constexpr int kLargest = 4096;

// Turns 0xRRGGBB into a COLORREF; kPictureSelection 0x0078D7 becomes RGB(0x00, 0x78, 0xD7).
COLORREF Colour(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The window being painted through BeginPaint, while a picture is drawn.
struct PaintTarget {
  // The control whose WM_PAINT is running; PictureDeviceContext answers only for this window.
  HWND window = nullptr;
  // The picture's memory DC, with the viewport already moved to the control.
  HDC dc = nullptr;
  // The control's client origin in picture coordinates.
  POINT origin = {};
};
// Thread-local, so each thread drawing a picture has its own target; DrawWindow saves and restores
// it around every WM_PAINT.
thread_local PaintTarget gPaintTarget;

// Caches brushes by colour and fonts by face and size for one picture, and deletes them all when
// it goes; pens live only for one call.
class Painter {
 public:
  explicit Painter(HDC dc) : dc_(dc) {}
  // Every method reselects the previous object before returning, so no cached font or brush is
  // still selected when it is deleted here.
  ~Painter() {
    for (auto& [key, font] : fonts_) DeleteObject(font);
    for (auto& [key, brush] : brushes_) DeleteObject(brush);
  }

  void Fill(const RECT& rect, uint32_t rgb) { FillRect(dc_, &rect, Brush(rgb)); }
  void Frame(const RECT& rect, uint32_t rgb) { FrameRect(dc_, &rect, Brush(rgb)); }
  void Line(int x0, int y0, int x1, int y1, uint32_t rgb, int width = 1) {
    // The pen is made per call and deleted only after the old object is back in the DC, so it is
    // never deleted while selected.
    HPEN pen = CreatePen(PS_SOLID, width, Colour(rgb));
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, x0, y0, nullptr);
    LineTo(dc_, x1, y1);
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
  void Triangle(int cx, int cy, bool up, uint32_t rgb) {
    // With d = 1 (pointing down) the points are (cx-3, cy-2), (cx+4, cy-2) and (cx, cy+2), so the
    // apex is below; up flips the sign.
    const int d = up ? -1 : 1;
    const POINT points[3] = {{cx - 3, cy - d * 2}, {cx + 4, cy - d * 2}, {cx, cy + d * 2}};
    HGDIOBJ oldBrush = SelectObject(dc_, Brush(rgb));
    // NULL_PEN, so only the brush fills the triangle and no outline widens it.
    HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
    Polygon(dc_, points, 3);
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
  }
  void Circle(const RECT& rect, uint32_t fill, uint32_t border) {
    // The border pen is owned by this call; the fill brush comes from the cache.
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(border));
    HGDIOBJ oldPen = SelectObject(dc_, pen);
    HGDIOBJ oldBrush = SelectObject(dc_, Brush(fill));
    Ellipse(dc_, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(pen);
  }

  // Text in the window's dialog font; `align` 0 left, 1 centre, 2 right, vertically centred.
  void Text(HWND window, const RECT& rect, std::u16string_view text, uint32_t rgb, int align) {
    // Empty text returns before any font is selected or measured.
    if (text.empty()) return;
    std::u16string shown;
    for (char16_t c : text) {
      if (c != u'&') shown.push_back(c);  // mnemonic marks are not drawn
    }
    HGDIOBJ old = SelectObject(dc_, FontFor(window));
    SIZE size = {};
    GetTextExtentPoint32W(dc_, shown.c_str(), static_cast<int>(shown.size()), &size);
    // Left and right alignment inset the text by 2 pixels. For a rect from 0 to 100 with text 20
    // wide, centre gives x = 40 and right gives x = 78.
    int x = rect.left + 2;
    if (align == 1) x = (rect.left + rect.right - size.cx) / 2;
    if (align == 2) x = rect.right - size.cx - 2;
    const int y = (rect.top + rect.bottom - size.cy) / 2;
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, Colour(rgb));
    // SaveDC/RestoreDC bracket the clip, so clipping to this rect does not narrow later drawing on
    // the same DC.
    SaveDC(dc_);
    IntersectClipRect(dc_, rect.left, rect.top, rect.right, rect.bottom);
    TextOutW(dc_, x, y, shown.c_str(), static_cast<int>(shown.size()));
    RestoreDC(dc_, -1);
    SelectObject(dc_, old);
  }
  int LineHeight(HWND window) {
    HGDIOBJ old = SelectObject(dc_, FontFor(window));
    SIZE size = {};
    // "Ag" measures both ascender and descender; the floor of 8 keeps rows apart when the
    // measurement leaves the size at 0.
    GetTextExtentPoint32W(dc_, u"Ag", 2, &size);
    SelectObject(dc_, old);
    return std::max<int>(size.cy, 8);
  }
  int TextWidth(HWND window, std::u16string_view text) {
    HGDIOBJ old = SelectObject(dc_, FontFor(window));
    SIZE size = {};
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc_, old);
    return size.cx;
  }
  HDC dc() const { return dc_; }

 private:
  HBRUSH Brush(uint32_t rgb) {
    // operator[] inserts a null entry, so each colour's brush is created once and then reused.
    auto& brush = brushes_[rgb];
    if (!brush) brush = CreateSolidBrush(Colour(rgb));
    return brush;
  }
  HFONT FontFor(HWND window) {
    DialogFontInfo info{u"MS Shell Dlg", 8};
    // If WM_GETFONT returns something that is not a dialog font, DialogFontOf returns before
    // writing, and the 8-point default above stays.
    DialogFontOf(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), &info);
    // The key is the face, a slash, then the point size packed as one character.
    const std::u16string key = info.faceName + u"/" + std::u16string(1, static_cast<char16_t>(info.pointSize));
    auto& font = fonts_[key];
    if (!font) {
      LOGFONTW logFont = {};
      // Points become pixels at 96 dpi, rounded: 8 pt gives -(768+36)/72 = -11. The negative
      // height asks for a character height rather than a cell height.
      logFont.lfHeight = -((info.pointSize * 96 + 36) / 72);
      logFont.lfWeight = 400;
      // The face is cut to LF_FACESIZE-1 characters so the zeroed LOGFONT keeps its terminator.
      std::copy_n(info.faceName.begin(), std::min<size_t>(info.faceName.size(), LF_FACESIZE - 1), logFont.lfFaceName);
      font = CreateFontIndirectW(&logFont);
    }
    return font;
  }

  HDC dc_;
  std::map<std::u16string, HFONT> fonts_;
  std::map<uint32_t, HBRUSH> brushes_;
};

DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

// Shrinks every side by `by`; Inset(mark, 3) turns the 13x13 check box into its 7x7 centre.
RECT Inset(RECT rect, int by) { return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }

void DrawButton(Painter& p, HWND window, const RECT& r, uint32_t text) {
  // The look is chosen by BS_TYPEMASK; check and radio states come from BM_GETCHECK.
  const DWORD type = Style(window) & BS_TYPEMASK;
  const UINT check = static_cast<UINT>(SendMessageW(window, BM_GETCHECK, 0, 0));
  const int box = 13;
  // A 13-pixel box centred vertically at the left edge; with r.top 0 and r.bottom 17 it spans rows
  // 2 to 15, and the label starts 4 pixels to its right.
  const RECT mark = {r.left, (r.top + r.bottom - box) / 2, r.left + box, (r.top + r.bottom - box) / 2 + box};
  const RECT label = {r.left + box + 4, r.top, r.right, r.bottom};
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      p.Fill(mark, kPictureWindow);
      p.Frame(mark, kPictureBorder);
      if (check == BST_CHECKED) {
        p.Line(mark.left + 3, mark.top + 6, mark.left + 5, mark.top + 9, kPictureText, 2);
        p.Line(mark.left + 5, mark.top + 9, mark.left + 10, mark.top + 3, kPictureText, 2);
      } else if (check == BST_INDETERMINATE) {
        // The indeterminate state shows as a filled grey square instead of a tick.
        p.Fill(Inset(mark, 3), kPictureBorder);
      }
      p.Text(window, label, WindowText(window), text, 0);
      return;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      p.Circle(mark, kPictureWindow, kPictureBorder);
      if (check == BST_CHECKED) p.Circle(Inset(mark, 3), kPictureText, kPictureText);
      p.Text(window, label, WindowText(window), text, 0);
      return;
    case BS_GROUPBOX: {
      // The frame starts half a line down so the caption sits across its top edge; the
      // face-coloured fill behind the caption hides that part of the frame.
      const int half = p.LineHeight(window) / 2;
      p.Frame(RECT{r.left, r.top + half, r.right, r.bottom}, kPictureBorder);
      const std::u16string caption = WindowText(window);
      const int width = p.TextWidth(window, caption) + 4;
      const RECT back = {r.left + 6, r.top, r.left + 6 + width, r.top + 2 * half};
      p.Fill(back, kPictureFace);
      p.Text(window, back, caption, text, 0);
      return;
    }
    // Push buttons and every type not listed above are drawn as buttons.
    default:
      p.Fill(r, kPictureButton);
      p.Frame(r, kPictureBorder);
      // The default button gets a second ring 1 pixel inside its border.
      if (type == BS_DEFPUSHBUTTON) p.Frame(Inset(r, 1), kPictureSelection);
      p.Text(window, r, WindowText(window), text, 1);
  }
}

// An icon image of 24 or 32 bits (colour rows, then the mask that marks transparent pixels)
// drawn at the control's corner; a 32-bit image's alpha decides too. False when the data is
// not such an image.
bool DrawIconImage(Painter& p, std::span<const BYTE> image, const RECT& r) {
  if (image.size() < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER header;
  std::memcpy(&header, image.data(), sizeof header);
  const int width = header.biWidth;
  // An icon image's header height counts colour rows and mask rows together, so 32x64 means 32
  // visible rows.
  const int height = header.biHeight / 2;
  const int bits = header.biBitCount;
  if (header.biSize < sizeof header || width <= 0 || width > 256 || height <= 0 || height > 256 ||
      (bits != 24 && bits != 32)) {
    return false;
  }
  // Colour rows are padded to 4 bytes: width 5 at 24 bits is 15 bytes, rounded to 16.
  const size_t colourRow = (static_cast<size_t>(width) * (bits / 8) + 3) & ~size_t{3};
  // Mask rows hold 1 bit per pixel, padded to 32 bits: width 5 takes 4 bytes and width 33 takes 8.
  const size_t maskRow = ((static_cast<size_t>(width) + 31) / 32) * 4;
  // Colour data follows the header directly; 24- and 32-bit images carry no palette here.
  const size_t colours = header.biSize;
  const size_t mask = colours + colourRow * static_cast<size_t>(height);
  // Checks that the whole mask fits, so every index in the loops below stays inside the data.
  if (image.size() < mask + maskRow * static_cast<size_t>(height)) return false;
  for (int y = 0; y < height; ++y) {
    // Stored rows run bottom-up, so picture row y reads stored row height-1-y.
    const size_t row = static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      // Mask bits are read most significant first: x = 0 tests 0x80 and x = 9 tests 0x40 of byte
      // 1.
      const bool transparent = image[mask + row * maskRow + static_cast<size_t>(x / 8)] & (0x80 >> (x % 8));
      const BYTE* pixel = image.data() + colours + row * colourRow + static_cast<size_t>(x) * (bits / 8);
      if (transparent || (bits == 32 && pixel[3] < 0x80)) continue;
      // Pixel bytes are stored blue, green, red and are reassembled into 0xRRGGBB.
      const uint32_t rgb = (static_cast<uint32_t>(pixel[2]) << 16) | (pixel[1] << 8) | pixel[0];
      p.Fill(RECT{r.left + x, r.top + y, r.left + x + 1, r.top + y + 1}, rgb);
    }
  }
  return true;
}

void DrawStatic(Painter& p, HWND window, const RECT& r, uint32_t text) {
  // The drawing is chosen by SS_TYPEMASK; unlisted types fall through to text.
  const DWORD type = Style(window) & SS_TYPEMASK;
  switch (type) {
    case SS_BITMAP: {
      const auto bitmap = ResourceBitmapData(static_cast<HBITMAP>(ControlImage(window, nullptr)));
      if (bitmap.size() >= sizeof(BITMAPINFOHEADER)) {
        const auto* info = reinterpret_cast<const BITMAPINFO*>(bitmap.data());
        const BITMAPINFOHEADER& header = info->bmiHeader;
        const size_t colours =
            header.biBitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount)) : 0;
        const size_t offset = header.biSize + colours * 4;
        if (offset < bitmap.size()) {
          // Top-down DIBs store a negative height; its absolute value draws the image unscaled at
          // the control's top-left.
          const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
          StretchDIBits(p.dc(), r.left, r.top, header.biWidth, height, 0, 0, header.biWidth, height,
                        bitmap.data() + offset, info, DIB_RGB_COLORS, SRCCOPY);
        }
      }
      return;
    }
    case SS_ICON:
      if (!DrawIconImage(p, ResourceIconData(static_cast<HICON>(ControlImage(window, nullptr))), r)) {
        // When no drawable icon is found, only the frame shows.
        p.Frame(r, kPictureBorder);
      }
      return;
    case SS_BLACKRECT:
      p.Fill(r, kPictureText);
      return;
    case SS_GRAYRECT:
      p.Fill(r, kPictureBorder);
      return;
    case SS_BLACKFRAME:
    case SS_ETCHEDFRAME:
      p.Frame(r, kPictureBorder);
      return;
    case SS_ETCHEDHORZ:
      p.Line(r.left, r.top, r.right, r.top, kPictureBorder);
      return;
    default: {
      // The text is one line tall at the control's top, whatever the control's height.
      const int align = type == SS_CENTER ? 1 : type == SS_RIGHT ? 2 : 0;
      p.Text(window, RECT{r.left, r.top, r.right, r.top + p.LineHeight(window) + 2}, WindowText(window), text, align);
    }
  }
}

void DrawRows(Painter& p, HWND window, RECT inside, const std::vector<std::u16string>& rows, int selected,
              uint32_t text) {
  // Rows are a line height plus 3 apart. The loop stops at the first row that would start at or
  // below the bottom, and the last row is clipped.
  const int height = p.LineHeight(window) + 3;
  for (size_t i = 0; i < rows.size() && inside.top + static_cast<int>(i) * height < inside.bottom; ++i) {
    const RECT row = {inside.left, inside.top + static_cast<int>(i) * height, inside.right,
                      std::min<LONG>(inside.bottom, inside.top + static_cast<int>(i + 1) * height)};
    const bool isSelected = static_cast<int>(i) == selected;
    // The selected row is filled with the selection colour and written in the window colour.
    if (isSelected) p.Fill(row, kPictureSelection);
    p.Text(window, row, rows[i], isSelected ? kPictureWindow : text, 0);
  }
}

void DrawListView(Painter& p, HWND window, const RECT& r, uint32_t text) {
  p.Fill(r, kPictureWindow);
  p.Frame(r, kPictureBorder);
  const ListViewContents contents = ListViewRows(window);
  const int header = p.LineHeight(window) + 5;
  const int rowHeight = p.LineHeight(window) + 3;
  RECT band = {r.left + 1, r.top + 1, r.right - 1, r.top + 1 + header};
  p.Fill(band, kPictureButton);
  int x = r.left + 1;
  // Each column's left edge, so body cells line up under the headers; a row's cells beyond the
  // header count are skipped.
  std::vector<int> lefts;
  for (size_t c = 0; c < contents.headers.size(); ++c) {
    lefts.push_back(x);
    // Header cells are clipped at the inner right border, so wide columns do not spill out.
    const RECT cell = {x, band.top, std::min<LONG>(r.right - 1, x + contents.widths[c]), band.bottom};
    p.Text(window, cell, contents.headers[c], text, 0);
    x += contents.widths[c];
    p.Line(x - 1, band.top, x - 1, band.bottom, kPictureBorder);
  }
  for (size_t row = 0; row < contents.rows.size(); ++row) {
    const int top = band.bottom + static_cast<int>(row) * rowHeight;
    if (top >= r.bottom - 1) break;
    // Reads the states in step with the rows; only LVIS_SELECTED affects the drawing.
    const bool selected = contents.states[row] & LVIS_SELECTED;
    const RECT line = {r.left + 1, top, r.right - 1, std::min<LONG>(r.bottom - 1, top + rowHeight)};
    if (selected) p.Fill(line, kPictureSelection);
    for (size_t c = 0; c < contents.rows[row].size() && c < lefts.size(); ++c) {
      const RECT cell = {lefts[c], line.top, std::min<LONG>(line.right, lefts[c] + contents.widths[c]), line.bottom};
      p.Text(window, cell, contents.rows[row][c], selected ? kPictureWindow : text, 0);
    }
  }
}

void DrawTrackbar(Painter& p, HWND window, const RECT& r) {
  const LONG minimum = static_cast<LONG>(SendMessageW(window, TBM_GETRANGEMIN, 0, 0));
  const LONG maximum = static_cast<LONG>(SendMessageW(window, TBM_GETRANGEMAX, 0, 0));
  const LONG position = static_cast<LONG>(SendMessageW(window, TBM_GETPOS, 0, 0));
  const bool vertical = Style(window) & TBS_VERT;
  // The length leaves room for the 10-pixel thumb, so at the maximum it ends flush with the far
  // edge.
  const int length = vertical ? r.bottom - r.top - 10 : r.right - r.left - 10;
  // The thumb offset scales linearly: range 0..100, position 25 and length 90 give 22. The 64-bit
  // product keeps large ranges from overflowing, and an empty or inverted range puts the thumb at
  // 0.
  const int at = maximum > minimum
                     ? static_cast<int>((position - minimum) * static_cast<int64_t>(length) / (maximum - minimum))
                     : 0;
  if (vertical) {
    const int cx = (r.left + r.right) / 2;
    p.Fill(RECT{cx - 2, r.top + 5, cx + 2, r.bottom - 5}, kPictureBorder);
    p.Fill(RECT{r.left + 2, r.top + at, r.right - 2, r.top + at + 10}, kPictureSelection);
  } else {
    const int cy = (r.top + r.bottom) / 2;
    p.Fill(RECT{r.left + 5, cy - 2, r.right - 5, cy + 2}, kPictureBorder);
    p.Fill(RECT{r.left + at, r.top + 2, r.left + at + 10, r.bottom - 2}, kPictureSelection);
  }
}

void DrawTab(Painter& p, HWND window, const RECT& r, uint32_t text) {
  int selected = -1;
  const std::vector<std::u16string> labels = TabLabels(window, &selected);
  // Each tab is its label's width plus 14, with tabs placed left to right from the control's left
  // edge.
  const int height = p.LineHeight(window) + 8;
  p.Frame(RECT{r.left, r.top + height, r.right, r.bottom}, kPictureBorder);
  int x = r.left;
  for (size_t i = 0; i < labels.size(); ++i) {
    const int width = p.TextWidth(window, labels[i]) + 14;
    const bool isSelected = static_cast<int>(i) == selected;
    // The selected tab rises 2 pixels higher and reaches 1 lower; the line drawn in the window
    // colour then covers the page frame under it.
    const RECT tab = {x, r.top + (isSelected ? 0 : 2), x + width, r.top + height + (isSelected ? 1 : 0)};
    p.Fill(tab, isSelected ? kPictureWindow : kPictureButton);
    p.Frame(tab, kPictureBorder);
    if (isSelected) p.Line(tab.left + 1, tab.bottom - 1, tab.right - 1, tab.bottom - 1, kPictureWindow);
    p.Text(window, tab, labels[i], text, 1);
    x += width;
  }
}

// One item of an owner-drawn list or combo box, drawn by the control's parent on the picture's
// DC with the control's client origin and clipped to the item.
void DrawOwnerItem(Painter& p, HWND window, const RECT& control, const RECT& item, int index, UINT state) {
  // The viewport moves to the control's origin so the parent's WM_DRAWITEM can work in
  // control-client coordinates, and the clip keeps it inside the item; RestoreDC undoes both.
  SaveDC(p.dc());
  SetViewportOrgEx(p.dc(), control.left, control.top, nullptr);
  IntersectClipRect(p.dc(), item.left, item.top, item.right, item.bottom);
  DrawOwnerDrawnItem(window, p.dc(), item, index, state);
  RestoreDC(p.dc(), -1);
}

// A forward declaration, because DrawChildren and DrawWindow call each other.
void DrawWindow(Painter& p, HWND window, POINT origin);

void DrawChildren(Painter& p, HWND window, POINT origin) {
  for (HWND child : ChildWindows(window)) {
    // Hidden children are skipped along with everything inside them, so only the visible property
    // sheet page is drawn.
    if (!(Style(child) & WS_VISIBLE)) continue;
    RECT rect;
    GetClientRect(child, &rect);
    POINT at = {0, 0};
    // Maps the child's client origin into the parent's client coordinates, then adds it to the
    // parent's picture origin.
    MapWindowPoints(child, window, &at, 1);
    DrawWindow(p, child, POINT{origin.x + at.x, origin.y + at.y});
  }
}

void DrawWindow(Painter& p, HWND window, POINT origin) {
  RECT client;
  GetClientRect(window, &client);
  // The client rect moved to the picture origin; GetClientRect always starts at 0,0.
  const RECT r = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  const std::u16string kind = WindowClassName(window);
  const bool enabled = IsWindowEnabled(window);
  const uint32_t text = enabled ? kPictureText : kPictureDisabledText;
  const DWORD style = Style(window);
  // "#32770" is the dialog class; a dialog or page draws only its face here and its controls come
  // from the recursion below.
  if (kind == u"#32770") {
    p.Fill(r, kPictureFace);
  } else if (kind == u"Button") {
    DrawButton(p, window, r, text);
  } else if (kind == u"Static") {
    DrawStatic(p, window, r, text);
  } else if (kind == u"Edit") {
    // An edit is white only when it is enabled and not read-only; otherwise it takes the face
    // colour.
    p.Fill(r, enabled && !(style & ES_READONLY) ? kPictureWindow : kPictureFace);
    p.Frame(r, kPictureBorder);
    std::u16string shown = WindowText(window);
    // A password edit shows one '*' for each character, never the text.
    if (style & ES_PASSWORD) shown.assign(shown.size(), u'*');
    const int align = (style & 0x3) == ES_CENTER ? 1 : (style & 0x3) == ES_RIGHT ? 2 : 0;
    p.Text(window, Inset(r, 2), shown, text, align);
  } else if (kind == u"ComboBox") {
    const bool ownerDrawn = IsOwnerDrawnList(window);
    // Only the closed field is drawn: a line plus 8 high, or the owner-drawn item height plus 6
    // when that is larger, clamped to the client.
    int lineHeight = p.LineHeight(window) + 8;
    if (ownerDrawn)
      lineHeight = std::max(lineHeight, static_cast<int>(SendMessageW(window, CB_GETITEMHEIGHT, -1, 0)) + 6);
    const RECT box = {r.left, r.top, r.right, std::min<LONG>(r.bottom, r.top + lineHeight)};
    p.Fill(box, enabled ? kPictureWindow : kPictureFace);
    p.Frame(box, kPictureBorder);
    const RECT arrow = {box.right - 17, box.top + 1, box.right - 1, box.bottom - 1};
    p.Fill(arrow, kPictureButton);
    p.Triangle((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2, false, text);
    if (ownerDrawn) {
      // Owner-drawn combo fields always carry ODS_COMBOBOXEDIT, with focus, selection and disabled
      // flags added from the current state.
      const UINT state =
          ODS_COMBOBOXEDIT | (GetFocus() == window ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      // Coordinates relative to the control, since DrawOwnerItem moves the origin there; the field
      // sits 3 pixels inside and ends before the arrow.
      const RECT field = {3, 3, arrow.left - r.left - 1, box.bottom - box.top - 3};
      DrawOwnerItem(p, window, r, field, ListControlItems(window).selected, state);
    } else {
      p.Text(window, RECT{box.left + 2, box.top, arrow.left, box.bottom}, WindowText(window), text, 0);
    }
  } else if (kind == u"ListBox") {
    p.Fill(r, kPictureWindow);
    p.Frame(r, kPictureBorder);
    const ListItems items = ListControlItems(window);
    if (IsOwnerDrawnList(window)) {
      // Every owner-drawn row uses the single LB_GETITEMHEIGHT height, starting at y = 1, until a
      // row would start on the bottom border.
      const int height = static_cast<int>(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0));
      for (int i = 0; i < static_cast<int>(items.texts.size()) && 1 + i * height < client.bottom - 1; ++i) {
        const RECT row = {1, 1 + i * height, client.right - 1, std::min<LONG>(client.bottom - 1, 1 + (i + 1) * height)};
        DrawOwnerItem(p, window, r, row, i, (i == items.selected ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED));
      }
    } else {
      DrawRows(p, window, Inset(r, 1), items.texts, items.selected, text);
    }
  } else if (kind == WC_LISTVIEWW) {
    DrawListView(p, window, r, text);
  } else if (kind == TRACKBAR_CLASSW) {
    DrawTrackbar(p, window, r);
  } else if (kind == UPDOWN_CLASSW) {
    const int middle = (r.top + r.bottom) / 2;
    // The up-down control is two stacked buttons; the upper one has its triangle pointing up.
    for (const RECT& half : {RECT{r.left, r.top, r.right, middle}, RECT{r.left, middle, r.right, r.bottom}}) {
      p.Fill(half, kPictureButton);
      p.Frame(half, kPictureBorder);
      p.Triangle((half.left + half.right) / 2, (half.top + half.bottom) / 2, half.top == r.top, text);
    }
  } else if (kind == u"ScrollBar") {
    p.Fill(r, kPictureButton);
    p.Frame(r, kPictureBorder);
  } else if (kind == WC_TABCONTROLW) {
    DrawTab(p, window, r, text);
  } else {
    // A control of the driver's own: a frame, then whatever it paints itself.
    p.Frame(r, kPictureBorder);
    SaveDC(p.dc());
    SetViewportOrgEx(p.dc(), r.left, r.top, nullptr);
    IntersectClipRect(p.dc(), 0, 0, client.right, client.bottom);
    // Saved and restored so that a custom control nested inside another finds its own target, and
    // the outer one is back afterwards.
    const PaintTarget saved = gPaintTarget;
    gPaintTarget = PaintTarget{window, p.dc(), POINT{r.left, r.top}};
    // Sent synchronously; the control's BeginPaint picks up the picture DC through
    // PictureDeviceContext while gPaintTarget names it.
    SendMessageW(window, WM_PAINT, 0, 0);
    gPaintTarget = saved;
    RestoreDC(p.dc(), -1);
  }
  // Children draw after their parent, so they cover it.
  DrawChildren(p, window, origin);
}

}  // namespace

HDC PictureDeviceContext(HWND window, POINT* origin) {
  // Returns null outside that control's WM_PAINT and for any other window.
  if (!gPaintTarget.dc || gPaintTarget.window != window) return nullptr;
  if (origin) *origin = gPaintTarget.origin;
  return gPaintTarget.dc;
}

std::optional<DialogPicture> RenderDialogPicture(HWND window) {
  RECT client;
  // A failing GetClientRect, as with a null or unknown handle, gives no picture.
  if (!GetClientRect(window, &client)) return std::nullopt;
  // Both bits of WS_CAPTION must be set for a caption band.
  const bool caption = (Style(window) & WS_CAPTION) == WS_CAPTION;
  const int top = caption ? kPictureCaptionHeight : 0;
  DialogPicture picture;
  // At least 1x1, so a zero-sized window still gets a bitmap.
  picture.width = std::max<int>(client.right, 1);
  picture.height = std::max<int>(client.bottom + top, 1);
  if (picture.width > kLargest || picture.height > kLargest) return std::nullopt;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  // A negative height makes the DIB top-down, so row 0 of `pixels` is the top of the picture.
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!bitmap || !bits) {
    if (dc) DeleteDC(dc);
    return std::nullopt;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  {
    Painter painter(dc);
    painter.Fill(RECT{0, 0, picture.width, picture.height}, kPictureFace);
    if (caption) {
      const RECT band = {0, 0, picture.width, top};
      painter.Fill(band, kPictureCaption);
      painter.Text(window, RECT{6, 0, picture.width - 6, top}, WindowText(window), kPictureWindow, 0);
    }
    // The window's own drawing starts below the caption band.
    DrawWindow(painter, window, POINT{0, top});
  }
  const auto* rows = static_cast<const uint32_t*>(bits);
  // Copies every pixel out before the DIB section is deleted below.
  picture.pixels.assign(rows, rows + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  for (uint32_t& pixel : picture.pixels) pixel &= 0x00FFFFFF;  // BGRA in memory is 0xRRGGBB read as a word
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}

}  // namespace vdplatform
