// Bitmaps read and written as DIBs in every depth: GetDIBits and SetDIBits, row orders, partial
// reads, the header query, DIB sections sharing their bits.
#include "platform/gdi/bitmap.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_support.h"
#include "testing/driver_fixture.h"

namespace {

using vdtesting::Canvas;
using vdtesting::Picture;

class GdiBitmap : public vdtesting::PlatformTest {};

// There is room after the header for 256 RGBQUADs, the largest table an 8-bit DIB has, so
// GetDIBits can write a full table.
struct Info {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// The header uses BI_RGB with biClrUsed 0 and a zeroed table. A negative height asks for top-down
// rows.
Info Header(LONG width, LONG height, WORD bits) {
  Info info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
  return info;
}

TEST_F(GdiBitmap, ColoursSurviveEveryBitmapDepth) {
  struct Case {
    WORD bits;
    COLORREF color;
    COLORREF readBack;
  };
  // Grey 200 at 1 bit becomes white. RGB(102,51,204) is made of multiples of 51, so it is an exact
  // 8-bit cube entry. Each channel of RGB(8,16,24) keeps its value through 5-5-5: 8, for example,
  // becomes 1 and widens back to 8.
  const Case kCases[] = {
      {1, RGB(0, 0, 0), RGB(0, 0, 0)},      {1, RGB(200, 200, 200), RGB(255, 255, 255)},
      {4, RGB(255, 0, 0), RGB(255, 0, 0)},  {4, RGB(128, 128, 128), RGB(128, 128, 128)},
      {8, RGB(255, 0, 0), RGB(255, 0, 0)},  {8, RGB(102, 51, 204), RGB(102, 51, 204)},
      {16, RGB(255, 0, 0), RGB(255, 0, 0)}, {16, RGB(8, 16, 24), RGB(8, 16, 24)},
      {24, RGB(1, 2, 3), RGB(1, 2, 3)},     {32, RGB(250, 128, 7), RGB(250, 128, 7)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, colour " << std::hex << c.color);
    Canvas canvas(3, 2, c.bits);
    canvas.Fill(c.color);
    EXPECT_EQ(canvas.At(2, 1), c.readBack);
  }
}

TEST_F(GdiBitmap, RowsComeInTheOrderTheHeaderAsks) {
  Canvas canvas(2, 3);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT top{0, 0, 2, 1};
  FillRect(canvas.dc(), &top, red);
  DeleteObject(red);
  // Bottom-up 24-bit: the first stored row is the picture's bottom row.
  Info info = Header(2, 3, 24);
  // A 24-bit row of 2 pixels is 6 bytes, padded to 8.
  BYTE bits[3][8] = {};
  ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 3, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            3);
  // In a bottom-up DIB, bits[0] is the bottom row. Byte 2 of a pixel is its red channel.
  EXPECT_EQ(bits[0][2], 255);  // white bottom row
  EXPECT_EQ(bits[2][0], 0);    // red top row: blue byte 0
  EXPECT_EQ(bits[2][2], 255);
  // Scan lines 1 and 2 from the bottom only.
  BYTE part[2][8] = {};
  // cLines 5 is clamped to the 2 rows left above start 1.
  ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 1, 5, part, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            2);
  // Index 1 is the green byte, which is 0 in the red row.
  EXPECT_EQ(part[1][1], 0);  // the red row is the second one given
  EXPECT_EQ(part[0][1], 255);
  // A start equal to the height copies nothing.
  EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 3, 1, part, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            0);
}

TEST_F(GdiBitmap, HeaderQueryAndColourTable) {
  Canvas canvas(5, 4, 8);
  Info info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  // biBitCount is left at 0, so the call fills in the bitmap's own format. Rows of 5 pixels at 8
  // bits pad to 8 bytes, giving a biSizeImage of 32.
  ASSERT_EQ(
      GetDIBits(canvas.dc(), canvas.bitmap(), 0, 4, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 4);
  EXPECT_EQ(info.header.biWidth, 5);
  EXPECT_EQ(info.header.biHeight, 4);
  EXPECT_EQ(info.header.biBitCount, 8);
  EXPECT_EQ(info.header.biSizeImage, 8u * 4u);
  // Reading as 1 bit per pixel reports the black and white table.
  Info mono = Header(5, -4, 1);
  BYTE bits[4][4] = {};
  ASSERT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 4, bits, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS),
            4);
  EXPECT_EQ(mono.colors[0].rgbRed, 0);
  EXPECT_EQ(mono.colors[1].rgbRed, 255);
  // Five white pixels at 1 bit each fill the top five bits: 11111000.
  EXPECT_EQ(bits[0][0], 0xF8);  // five white pixels
  Info bad = Header(5, 4, 24);
  bad.header.biCompression = BI_RLE8;
  EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 4, bits, reinterpret_cast<BITMAPINFO*>(&bad), DIB_RGB_COLORS),
            0);
  EXPECT_EQ(GetDIBits(canvas.dc(), nullptr, 0, 4, bits, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS), 0);
}

// Each 4-bit byte holds two pixels, high nibble first. 0x01 gives red then blue, and 0x10 gives
// blue then red, so the first row reads "rbbr".
TEST_F(GdiBitmap, SetDibitsWritesAnIndexedDib) {
  Canvas canvas(4, 2);
  Info info = Header(4, -2, 4);
  info.colors[0] = RGBQUAD{0, 0, 255, 0};  // red
  info.colors[1] = RGBQUAD{255, 0, 0, 0};  // blue
  info.header.biClrUsed = 2;
  const BYTE bits[2][4] = {{0x01, 0x10, 0, 0}, {0x11, 0x00, 0, 0}};
  ASSERT_EQ(SetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            2);
  EXPECT_EQ(canvas.Show(), (Picture{"rbbr", "bbrr"}));
  info.header.biClrUsed = 17;  // more than four bits can index
  EXPECT_EQ(SetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            0);
}

TEST_F(GdiBitmap, DibSectionBitsAreTheBitmap) {
  // The positive height makes the section bottom-up, so pixels[0] and pixels[1] are its bottom
  // row.
  Info info = Header(2, 2, 32);  // bottom-up
  void* raw = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &raw, nullptr, 0);
  ASSERT_NE(section, nullptr);
  auto* pixels = static_cast<DWORD*>(raw);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT top{0, 0, 2, 1};
  FillRect(dc, &top, green);
  // In 32-bit bits, blue is the low byte, and pure green is 0x00FF00 in either order.
  EXPECT_EQ(pixels[2] & 0xFFFFFF, 0x00FF00u);  // stored last: the top row
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);
  pixels[0] = 0x0000FF;  // bottom-left blue, written by the caller
  Info read = Header(2, -2, 32);
  DWORD back[4] = {};
  // A top-down read puts the bottom row second, so the caller's write shows up at back[2].
  ASSERT_EQ(GetDIBits(dc, section, 0, 2, back, reinterpret_cast<BITMAPINFO*>(&read), DIB_RGB_COLORS), 2);
  EXPECT_EQ(back[2] & 0xFFFFFF, 0x0000FFu);
  Info wrong = Header(2, 2, 32);
  wrong.header.biPlanes = 2;
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&wrong), DIB_RGB_COLORS, &raw, nullptr, 0),
            nullptr);
  // The earlier success set raw, but the failed call cleared it.
  EXPECT_EQ(raw, nullptr);
  // The original bitmap is selected back first, so the section is no longer selected when it is
  // deleted.
  SelectObject(dc, old);
  DeleteObject(green);
  DeleteObject(section);
  DeleteDC(dc);
}

}  // namespace
