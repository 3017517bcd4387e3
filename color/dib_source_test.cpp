// Unpacking bitmap pixels of every depth: palette indices, 5-5-5 and bit-field masks, both
// 24-bit byte orders and 32-bit values.
#include "color/dib_source.h"

#include <cstring>
#include <vector>

#include "color/halftone_fixture.h"

namespace vdcolortest {
namespace {

// Palette entry 0 is 1, 2, 3, 4 and entry 1 is 9, 8, 7, 6, so each unpacked palette pixel shows
// its index; 0xA0 is the bits 1, 0, 1 and gives entries 1, 0, 1.
TEST(DibSource, PixelsOfEveryDepthUnpackToFourBytes) {
  struct Case {
    const char* name;
    WORD bitCount;
    DWORD compression;
    std::vector<uint32_t> masks;  // bit-field masks, red, green, blue
    std::vector<uint8_t> row;
    LONG first, count;
    std::vector<uint8_t> expected;  // 4 bytes per pixel
  } cases[] = {
      {"1-bit, most significant bit first", 1, BI_RGB, {}, {0xA0}, 0, 3, {9, 8, 7, 6, 1, 2, 3, 4, 9, 8, 7, 6}},
      {"1-bit from column 7", 1, BI_RGB, {}, {0x01, 0x80}, 7, 2, {9, 8, 7, 6, 9, 8, 7, 6}},
      {"4-bit, high nibble first", 4, BI_RGB, {}, {0x10, 0x01}, 0, 3, {9, 8, 7, 6, 1, 2, 3, 4, 1, 2, 3, 4}},
      {"8-bit index", 8, BI_RGB, {}, {1, 0}, 0, 2, {9, 8, 7, 6, 1, 2, 3, 4}},
      {"5-5-5, full channels become 255",
       16,
       BI_RGB,
       {},
       {0xFF, 0x7F, 0x10, 0x42},
       0,
       2,
       {255, 255, 255, 0, 0x80, 0x80, 0x80, 0}},
      {"5-6-5 bit fields",
       16,
       BI_BITFIELDS,
       {0xF800, 0x07E0, 0x001F},
       {0x00, 0xF8, 0x00, 0x04, 0x1F, 0x00},
       0,
       3,
       {255, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 255, 0}},
      {"24-bit stored blue, green, red", 24, BI_RGB, {}, {10, 20, 30}, 0, 1, {30, 20, 10, 0}},
      {"24-bit stored red, green, blue", 24, BI_RGB_BYTEORDER, {}, {10, 20, 30}, 0, 1, {10, 20, 30, 0}},
      {"32-bit value", 32, BI_RGB, {}, {10, 20, 30, 40}, 0, 1, {30, 20, 10, 0}},
      {"32-bit R, G, B, 0 fields", 32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, {10, 20, 30, 40}, 0, 1, {10, 20, 30, 0}},
      {"32-bit ten-bit fields",
       32,
       BI_BITFIELDS,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0xFF, 0x43, 0x80, 0x00},
       0,
       1,
       {0x02, 0x04, 255, 0}},
  };
  // In the ten-bit case the bytes form 0x008043FF: red (0x008) scales to 0x02, green (0x010) to
  // 0x04, and blue, all bits set, to 255.
  for (const Case& c : cases) {
    // The 16-by-1 bitmap supplies only the header and colour table; the pixels come from c.row.
    Dib dib(16, 1, c.bitCount, c.compression);
    dib.SetColorTableEntry(0, 1, 2, 3, 4);
    dib.SetColorTableEntry(1, 9, 8, 7, 6);
    for (size_t i = 0; i < c.masks.size(); ++i) {
      // Masks are written over the colour table after its entries are set, at the place
      // DescribeDib reads them for BI_BITFIELDS.
      std::memcpy(dib.info.data() + sizeof(BITMAPINFOHEADER) + 4 * i, &c.masks[i], 4);
    }
    vdcolor::DibFormat format;
    ASSERT_TRUE(vdcolor::DescribeDib(dib.Info(), &format)) << c.name;
    // Any byte left at 0xEE shows a pixel or fourth byte that UnpackSpan did not write.
    std::vector<uint8_t> out(c.expected.size(), 0xEE);
    vdcolor::UnpackSpan(format, c.row.data(), c.first, c.count, format.colorTable, out.data());
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// Rows round width x depth up to 32 bits: 5 pixels of 24 bits need 15 bytes and take 16.
TEST(DibSource, RowsFollowTheDibRowRule) {
  struct Case {
    LONG width;
    WORD bitCount;
    size_t rowBytes;
  } cases[] = {{1, 1, 4}, {33, 1, 8}, {9, 4, 8}, {5, 8, 8}, {3, 16, 8}, {5, 24, 16}, {3, 32, 12}};
  for (const Case& c : cases) {
    Dib dib(c.width, 2, c.bitCount);
    vdcolor::DibFormat format;
    ASSERT_TRUE(vdcolor::DescribeDib(dib.Info(), &format));
    EXPECT_EQ(format.rowBytes, c.rowBytes) << c.width << "x" << c.bitCount;
    // Bottom-up: logical row 0 is the second stored row.
    EXPECT_EQ(vdcolor::DibRow(format, dib.bits.data(), 0), dib.bits.data() + c.rowBytes);
  }
}

}  // namespace
}  // namespace vdcolortest
