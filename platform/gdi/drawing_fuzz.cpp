// Fuzz target: client GDI drawing calls with arbitrary coordinates, extents, origins and pens
// on a small memory DC. Each input is a list of commands: one byte picks the call, the 32-bit
// words after it are its arguments. Every call must return without a fault, whatever it draws.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

// Reads the command bytes; past the end every read gives zero.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return offset_ >= size_; }
  // Reads past the end return zero, so a short input still runs its last command with zero
  // arguments.
  uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  int32_t Int() {
    uint32_t v = 0;
    // Little-endian: the first byte read is the low byte. memcpy then gives the same 32 bits as a
    // signed value.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

// 24x24 device pixels, made as a top-down DIB section in LLVMFuzzerTestOneInput.
constexpr LONG kCanvasSide = 24;
// Sizes the fixed POINT array of the polygon commands.
constexpr int kMaxPoints = 8;

void Run(HDC dc, Reader& in) {
  BITMAPINFO info{};
  // A bottom-up 3x2 24-bit DIB; each stored row of 9 bytes is padded to 12, the multiple of four
  // DIB rows need, hence dibBits[2][12].
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const BYTE dibBits[2][12] = {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {9, 9, 9, 200, 200, 200, 90, 90, 90}};
  int commands = 0;
  // At most 64 commands per input keep each run short.
  while (!in.done() && ++commands <= 64) {
    const uint8_t op = in.Byte();
    // The low four bits pick the call; bit 7 picks a variant in the commands that have one,
    // independently of the pick.
    switch (op % 16) {
      case 0:
        SetViewportOrgEx(dc, in.Int(), in.Int(), nullptr);
        break;
      case 1:
        SetWindowOrgEx(dc, in.Int(), in.Int(), nullptr);
        break;
      case 2:
        MoveToEx(dc, in.Int(), in.Int(), nullptr);
        break;
      case 3:
        LineTo(dc, in.Int(), in.Int());
        break;
      case 4: {
        const int l = in.Int(), t = in.Int(), r = in.Int(), b = in.Int();
        Rectangle(dc, l, t, r, b);
        break;
      }
      case 5: {
        const int l = in.Int(), t = in.Int(), r = in.Int(), b = in.Int();
        Ellipse(dc, l, t, r, b);
        break;
      }
      case 6:
      case 7: {
        POINT points[kMaxPoints];
        // 2 plus a byte modulo 7 gives 2 to 8 points, never more than kMaxPoints.
        const int count = 2 + in.Byte() % (kMaxPoints - 1);
        for (int i = 0; i < count; ++i) points[i] = POINT{in.Int(), in.Int()};
        if (op % 16 == 6) {
          Polygon(dc, points, count);
        } else {
          Polyline(dc, points, count);
        }
        break;
      }
      case 8: {
        const int x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
        PatBlt(dc, x, y, w, h, op & 0x80 ? DSTINVERT : PATCOPY);
        break;
      }
      case 9: {
        const int x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
        const int sx = in.Int(), sy = in.Int(), sw = in.Int(), sh = in.Int();
        StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, dibBits, &info, DIB_RGB_COLORS, SRCCOPY);
        break;
      }
      case 10: {
        const int x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
        const int sx = in.Int(), sy = in.Int(), sw = in.Int(), sh = in.Int();
        StretchBlt(dc, x, y, w, h, dc, sx, sy, sw, sh, op & 0x80 ? SRCINVERT : SRCCOPY);
        break;
      }
      case 11: {
        const int x = in.Int(), y = in.Int();
        // Width and height are taken as unsigned, so negative words become huge extents.
        const DWORD w = static_cast<DWORD>(in.Int()), h = static_cast<DWORD>(in.Int());
        const int sx = in.Int(), sy = in.Int();
        // Start scan and line count of 0 to 2, around the DIB's two rows.
        const UINT start = in.Byte() % 3, lines = in.Byte() % 3;
        SetDIBitsToDevice(dc, x, y, w, h, sx, sy, start, lines, dibBits, &info, DIB_RGB_COLORS);
        break;
      }
      case 12: {
        const RECT r{in.Int(), in.Int(), in.Int(), in.Int()};
        HBRUSH brush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        if (op & 0x80) {
          FrameRect(dc, &r, brush);
        } else {
          FillRect(dc, &r, brush);
        }
        break;
      }
      case 13: {
        const int x = in.Int(), y = in.Int();
        if (op & 0x80) {
          GetPixel(dc, x, y);
        } else {
          SetPixel(dc, x, y, static_cast<COLORREF>(in.Int()) & 0xFFFFFF);
        }
        break;
      }
      case 14: {
        const int l = in.Int(), t = in.Int(), r = in.Int(), b = in.Int();
        if (op & 0x80) {
          IntersectClipRect(dc, l, t, r, b);
        } else {
          SelectClipRgn(dc, nullptr);
        }
        break;
      }
      case 15: {
        // A pen of a small width and style, so that wide strokes are driven too.
        const int style = in.Byte() % 6;
        const int width = in.Byte() % 9;
        // DeleteObject frees the pen this one replaces.
        DeleteObject(SelectObject(dc, CreatePen(style, width, static_cast<COLORREF>(in.Int()) & 0xFFFFFF)));
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  BITMAPINFO info{};
  // The negative height makes the DIB top-down.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kCanvasSide, -kCanvasSide, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  Reader in(data, size);
  Run(dc, in);
  // Puts back the original pen and frees the one Run left selected; the brush is only restored, as
  // Run selects none.
  DeleteObject(SelectObject(dc, oldPen));
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
