// The enhancement exports as the colour module and other callers use them: what each accepts
// and refuses, the brightening of flat areas, formats and orientation kept, the full-size and
// reduced passes, the rectangle variant and the returned block.
#include "enhance/enhance.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

#include "enhance/enhance_fixture.h"
#include "platform/kernel/memory.h"
#include "testing/driver_fixture.h"

namespace vdenhancetest {
namespace {

using vdenhance::ImgProc;
using vdenhance::ImgProcEx;
using vdenhance::ImgProcEx2;

// One pixel format the ex exports take: bit count, compression and, for BI_BITFIELDS only, the
// red, green and blue masks that MakeImage writes after the 40-byte header.
struct Format {
  const char* name;
  WORD bitCount;
  DWORD compression;
  uint32_t masks[3];
};
// Both BI_BITFIELDS entries use 8-bit masks, one with red in the low byte and one with red in the
// top byte. The fixture's Put and Get shift whole bytes by each mask's lowest set bit, so their
// values stay exact.
const Format kFormats[] = {
    {"24-bit B, G, R", 24, BI_RGB, {}},
    {"24-bit R, G, B", 24, BI_RGB_BYTEORDER, {}},
    {"32-bit BI_RGB", 32, BI_RGB, {}},
    {"32-bit byte order", 32, BI_RGB_BYTEORDER, {}},
    {"32-bit masks, red low", 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}},
    {"32-bit masks, red high", 32, BI_BITFIELDS, {0xFF000000, 0x00FF0000, 0x0000FF00}},
};

// Makes a zeroed image. Masks are copied only for BI_BITFIELDS; for the other formats the 12 bytes
// after the header stay zero.
Image MakeImage(const Format& f, LONG width, LONG height) {
  Image image(width, height, f.bitCount, f.compression);
  if (f.compression == BI_BITFIELDS) image.SetMasks(f.masks[0], f.masks[1], f.masks[2]);
  return image;
}

// 128 × (1 + 0.129714 / 2.456095) ≈ 134.8. The 133 to 136 window leaves room for rounding, and red
// and blue may differ from green by one step.
TEST(Enhance, FlatGreyComesBackAboutFivePercentBrighterAndWhiteStaysWhite) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    // 9 pixels at 24 bits make 27 bytes, padded to 28, so every 24-bit row has one padding byte
    // for the white comparison to check.
    Image grey = MakeImage(f, 9, 7);
    Fill(grey, {128, 128, 128});
    const std::vector<uint8_t> out = Enhanced(grey);
    ASSERT_FALSE(out.empty());
    // The kernel's coefficients sum to 0.129714 of its centre 2.456095: a flat area gains 5.3 %.
    for (size_t y = 0; y < 7; ++y) {
      for (size_t x = 0; x < 9; ++x) {
        const Rgb c = Get(grey, out, x, y);
        EXPECT_GE(c.g, 133);
        EXPECT_LE(c.g, 136);
        // The subtraction is done in int after promotion, so a red below green gives a negative
        // difference that std::abs folds.
        EXPECT_LE(std::abs(c.r - c.g), 1);
        EXPECT_LE(std::abs(c.b - c.g), 1);
      }
    }

    Image white = MakeImage(f, 9, 7);
    Fill(white, {255, 255, 255});
    // Enhanced pre-fills its output with 0xCD. A padding byte or unused 32-bit byte left unwritten
    // would therefore differ from the zeroed source.
    EXPECT_EQ(Enhanced(white), white.bits) << "white, padding and unused bits all kept";
  }
}

// The 24-bit B, G, R output serves as the reference. Each format, painted with the same colours,
// must decode to the same enhanced pixels, so converting 8-bit channels in and out loses nothing
// in any layout.
TEST(Enhance, EveryFormatGivesTheSamePicture) {
  Image reference = MakeImage(kFormats[0], 23, 11);
  Paint(reference);
  const std::vector<uint8_t> expected = Enhanced(reference);
  ASSERT_FALSE(expected.empty());
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    Image image = MakeImage(f, 23, 11);
    Paint(image);
    const std::vector<uint8_t> out = Enhanced(image);
    ASSERT_FALSE(out.empty());
    // The output header is a copy of the source header, with the masks of BI_BITFIELDS.
    const size_t headerBytes = f.compression == BI_BITFIELDS ? 52 : 40;
    // The header buffer is longer than any copied header and pre-filled with 0xCD, so the byte
    // just past headerBytes shows whether the export wrote beyond the header.
    std::vector<uint8_t> outHeader(64, 0xCD), outBits(image.bits.size());
    ASSERT_EQ(ImgProcEx(image.Header(), image.bits.data(), reinterpret_cast<BITMAPINFOHEADER*>(outHeader.data()),
                        outBits.data()),
              1);
    EXPECT_TRUE(std::equal(outHeader.begin(), outHeader.begin() + headerBytes, image.info.begin()));
    EXPECT_EQ(outHeader[headerBytes], 0xCD);
    for (size_t y = 0; y < 11; ++y) {
      for (size_t x = 0; x < 23; ++x) {
        // The pixels compared here come from the first call, the one made without an output
        // header.
        ASSERT_EQ(Get(image, out, x, y), Get(reference, expected, x, y)) << x << "," << y;
      }
    }
  }
}

// Values worked out by a separate implementation of the enhancement (written apart from this
// one, double precision with single-precision stores), in blue, green, red order.
void PaintReference(Image& image) {
  // Each channel follows its own pattern. The largest values are red 70 + 100 + 59 = 229 and green
  // and blue 179, so every cast fits a byte without wrapping.
  for (size_t y = 0; y < image.Rows(); ++y) {
    for (size_t x = 0; x < static_cast<size_t>(image.header().biWidth); ++x) {
      const uint8_t b = static_cast<uint8_t>(60 + (x * 23 + y * 7) % 120);
      const uint8_t g = static_cast<uint8_t>(80 + (x * x + 3 * y * y) % 100);
      const uint8_t r = static_cast<uint8_t>(70 + ((x / 2 + y) % 5 == 0 ? 100 : 0) + (x * y * 7) % 60);
      Put(image, x, y, {r, g, b});
    }
  }
}

TEST(Enhance, MatchesValuesWorkedOutIndependently) {
  // Indexed [y][x] over top-down rows; each entry is blue, green, red.
  const uint8_t kFullSize[6][9][3] = {
      {{67, 87, 177},
       {99, 97, 186},
       {84, 62, 48},
       {113, 73, 54},
       {141, 85, 59},
       {172, 102, 67},
       {58, 96, 50},
       {85, 113, 54},
       {114, 134, 60}},
      {{39, 55, 42},
       {68, 62, 55},
       {98, 72, 69},
       {126, 82, 81},
       {159, 99, 98},
       {45, 91, 88},
       {79, 113, 106},
       {107, 131, 118},
       {193, 209, 255}},
      {{58, 76, 54},
       {84, 80, 71},
       {113, 89, 91},
       {140, 98, 109},
       {176, 118, 136},
       {34, 82, 45},
       {128, 164, 230},
       {162, 188, 255},
       {146, 164, 130}},
      {{64, 90, 53},
       {91, 95, 78},
       {121, 105, 106},
       {121, 87, 44},
       {220, 170, 241},
       {121, 177, 255},
       {76, 120, 53},
       {128, 162, 103},
       {182, 208, 155}},
      {{64, 104, 46},
       {99, 117, 86},
       {192, 190, 255},
       {204, 184, 241},
       {59, 143, 121},
       {89, 159, 96},
       {148, 206, 160},
       {172, 220, 129},
       {119, 59, 81}},
      {{129, 189, 204},
       {172, 210, 255},
       {132, 150, 71},
       {192, 192, 143},
       {82, 186, 105},
       {50, 40, 85},
       {86, 64, 73},
       {108, 76, 47},
       {167, 127, 118}},
  };
  // A negative height makes the image top-down, so y is also the stored row. Each row is 27 bytes
  // padded to 28.
  Image small(9, -6);
  PaintReference(small);
  const std::vector<uint8_t> out = Enhanced(small);
  ASSERT_FALSE(out.empty());
  for (size_t y = 0; y < 6; ++y) {
    for (size_t x = 0; x < 9; ++x) {
      const uint8_t* e = kFullSize[y][x];
      // The table is blue, green, red, so its entries are reversed into Rgb.
      EXPECT_EQ(Get(small, out, x, y), (Rgb{e[2], e[1], e[0]})) << x << "," << y;
    }
  }

  // 1,003 x 6 runs on a 1,000 x 5 copy.
  struct Sample {
    // A position in the full 1,003 × 6 output and the blue, green, red expected there.
    size_t x, y;
    uint8_t bgr[3];
  };
  // The samples cover the first and last columns, several rows and one adjacent pair (500 and
  // 501).
  const Sample kReduced[] = {
      {0, 0, {67, 86, 177}},  {1, 1, {74, 68, 61}},     {250, 4, {81, 131, 113}}, {500, 3, {47, 93, 56}},
      {501, 3, {73, 97, 80}}, {750, 0, {159, 89, 179}}, {1001, 2, {168, 84, 95}}, {1002, 5, {114, 172, 113}},
  };
  // 1,003 pixels make 3,009 bytes, padded to 3,012 a row.
  Image large(1003, -6);
  PaintReference(large);
  const std::vector<uint8_t> outLarge = Enhanced(large);
  ASSERT_FALSE(outLarge.empty());
  for (const Sample& s : kReduced) {
    EXPECT_EQ(Get(large, outLarge, s.x, s.y), (Rgb{s.bgr[2], s.bgr[1], s.bgr[0]})) << s.x << "," << s.y;
  }
}

TEST(Enhance, NarrowMasksAreScaledToEightBitsAndBack) {
  // Five bits a channel: full scale reads as 255 and comes back as full scale.
  Image image(4, 4, 32, BI_BITFIELDS);
  // Trace for 0x7C00: shift 10, five bits, max 31. Reading 31 gives (31 × 255 + 15) / 31 = 255,
  // and writing 255 gives (255 × 31 + 127) / 255 = 31.
  image.SetMasks(0x7C00, 0x03E0, 0x001F);
  for (size_t y = 0; y < 4; ++y) {
    for (size_t x = 0; x < 4; ++x) {
      // 0x7FFF fills all three 5-bit fields and nothing more. Bits 15 to 31 are zero in the source
      // and must come back zero.
      const uint32_t v = 0x7FFF;
      std::memcpy(image.Row(y) + 4 * x, &v, 4);
    }
  }
  EXPECT_EQ(Enhanced(image), image.bits);
}

TEST(Enhance, RefusedImagesReturnZero) {
  struct Case {
    const char* name;
    LONG width, height;
    WORD bitCount;
    DWORD compression;
    // An optional edit of header fields the constructor does not set, applied after construction.
    void (*tweak)(Image&);
  };
  // For "declared size below the rows": 8 pixels at 24 bits make 24-byte rows, 192 bytes for 8
  // rows, and 191 is one short. The 12-byte "short header" and the 0x7FFFFFFF one fall outside the
  // 40 to 124 range that biSize must keep.
  const Case kCases[] = {
      {"8-bit", 8, 8, 8, BI_RGB, nullptr},
      {"16-bit", 8, 8, 16, BI_RGB, nullptr},
      {"16-bit masks", 8, 8, 16, BI_BITFIELDS, [](Image& i) { i.SetMasks(0xF800, 0x07E0, 0x001F); }},
      {"24-bit masks", 8, 8, 24, BI_BITFIELDS, nullptr},
      {"run-length", 8, 8, 8, BI_RLE8, nullptr},
      {"two planes", 8, 8, 24, BI_RGB, [](Image& i) { i.header().biPlanes = 2; }},
      {"mask without bits", 8, 8, 32, BI_BITFIELDS, [](Image& i) { i.SetMasks(0xFF0000, 0, 0xFF); }},
      {"zero width", 0, 8, 24, BI_RGB, nullptr},
      {"negative width", -8, 8, 24, BI_RGB, nullptr},
      {"zero height", 8, 0, 24, BI_RGB, nullptr},
      {"short header", 8, 8, 24, BI_RGB, [](Image& i) { i.header().biSize = 12; }},
      {"absurd header", 8, 8, 24, BI_RGB, [](Image& i) { i.header().biSize = 0x7FFFFFFF; }},
      {"declared size below the rows", 8, 8, 24, BI_RGB, [](Image& i) { i.header().biSizeImage = 8 * 24 - 1; }},
      {"size overflowing 32 bits", 8, 8, 32, BI_RGB,
       [](Image& i) {
         // At 32 bits one row alone is 4 × 0x40000000 = 2^32 bytes, already past the 0xFFFFFFFF
         // limit before the 4 rows multiply it.
         i.header().biWidth = 0x40000000;
         i.header().biHeight = 4;
       }},
      {"size overflowing 64-bit products", 8, 8, 24, BI_RGB,
       [](Image& i) {
         // A 24-bit row is 6,442,450,944 bytes here. Multiplied by 2,147,483,647 rows it is far
         // past the image size limit.
         i.header().biWidth = 0x7FFFFFFF;
         i.header().biHeight = -0x7FFFFFFF;
       }},
      {"most negative height", 8, 8, 24, BI_RGB, [](Image& i) { i.header().biHeight = INT32_MIN; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Image image(c.width, c.height, c.bitCount, c.compression);
    if (c.tweak) c.tweak(image);
    // These buffers are separate from the Image's own bits. 4,096 bytes is more than any real 8 ×
    // 8 case needs (256 at 32 bits), while the tweaked sizes are far larger, so the header alone
    // decides these calls.
    std::vector<uint8_t> bits(4096, 0x80), out(4096);
    // A one-pixel rectangle that lies inside every 8 × 8 image, so the ImgProcEx2 result turns on
    // the header rather than on the rectangle.
    const EnhanceRect all = {0, 0, 1, 1};
    EXPECT_EQ(ImgProcEx(image.Header(), bits.data(), nullptr, out.data()), 0);
    EXPECT_EQ(ImgProcEx2(image.Header(), bits.data(), &all, nullptr, out.data()), 0);
    EXPECT_EQ(ImgProc(image.Header(), bits.data()), nullptr);
  }

  // Each pointer is null in turn while the rest of the call is acceptable.
  Image good(4, 4);
  std::vector<uint8_t> out(good.bits.size());
  EXPECT_EQ(ImgProcEx(nullptr, good.bits.data(), nullptr, out.data()), 0);
  EXPECT_EQ(ImgProcEx(good.Header(), nullptr, nullptr, out.data()), 0);
  EXPECT_EQ(ImgProcEx(good.Header(), good.bits.data(), nullptr, nullptr), 0);
  EXPECT_EQ(ImgProc(nullptr, good.bits.data()), nullptr);
}

// 32-bit BI_RGB and BI_BITFIELDS match only the Entry::kEx branches of DescribeImage, so ImgProc
// returns null while Enhanced succeeds.
TEST(Enhance, ThirtyTwoBitBiRgbOnlyThroughTheExExports) {
  Image image(6, 5, 32, BI_RGB);
  Fill(image, {100, 150, 200});
  EXPECT_EQ(ImgProc(image.Header(), image.bits.data()), nullptr);
  EXPECT_FALSE(Enhanced(image).empty());
  Image masks(6, 5, 32, BI_BITFIELDS);
  masks.SetMasks(0xFF0000, 0xFF00, 0xFF);
  EXPECT_EQ(ImgProc(masks.Header(), masks.bits.data()), nullptr);
  EXPECT_FALSE(Enhanced(masks).empty());
  // 32-bit byte-order images are taken by every export.
  Image byteOrder(6, 5, 32, BI_RGB_BYTEORDER);
  void* block = ImgProc(byteOrder.Header(), byteOrder.bits.data());
  EXPECT_NE(block, nullptr);
  // The block ImgProc returns goes back through ReleaseMem.
  vdenhance::ReleaseMem(block);
}

TEST(Enhance, ReducedSizeKeepsTheLongestSideAtAThousandAndTheShortestAtThree) {
  struct Case {
    int32_t w, h, expectW, expectH;
  };
  // The cases follow a pattern. 7016 × 4960 scales to 1,000 on the long side, and 4960 × 1000 /
  // 7016 = 706.96 is floored to 706. 2000 × 4 is held at a short side of 3, so 2000 × 3 / 4 =
  // 1500. 3000 × 7 gives 3000 × 3 / 7 = 1285.7, floored to 1285. 2000 × 2 already has a short side
  // below 3 and is left whole.
  const Case kCases[] = {
      {1000, 1000, 1000, 1000}, {1000, 3, 1000, 3},      {1001, 1001, 1000, 1000},
      {1001, 10, 1000, 9},      {2000, 2, 2000, 2},      {2000, 4, 1500, 3},
      {4960, 7016, 706, 1000},  {7016, 4960, 1000, 706}, {1, 1, 1, 1},
      {3000, 7, 1285, 3},
  };
  for (const Case& c : kCases) {
    const vdenhance::WorkSize s = vdenhance::ReducedSize(c.w, c.h);
    EXPECT_EQ(s.width, c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.expectH) << c.w << "x" << c.h;
  }
}

// One-pixel stripes of 100 and 200: at full size sharpening drives them far apart; a reduced
// copy cannot hold them, so where its samples fall between two columns (the middle of a
// 1,001-pixel row) the added correction leaves them about their own contrast of 100.
TEST(Enhance, LargeImagesRunOnAReducedCopy) {
  struct Case {
    LONG width, height;
    bool reduced;
  };
  // 1000 × 10 and 2000 × 2 match full-size results in ReducedSize's cases; 1001 × 10 becomes 1000
  // × 9.
  const Case kCases[] = {{1000, 10, false}, {1001, 10, true}, {2000, 2, false}, {1600, 12, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Image image(c.width, c.height);
    for (size_t y = 0; y < image.Rows(); ++y) {
      for (size_t x = 0; x < static_cast<size_t>(c.width); ++x) {
        Put(image, x, y, x % 2 ? Rgb{200, 200, 200} : Rgb{100, 100, 100});
      }
    }
    const std::vector<uint8_t> out = Enhanced(image);
    ASSERT_FALSE(out.empty());
    const size_t y = image.Rows() / 2;
    // x runs from width / 2 − 8 to width / 2 + 7, so x + 1 stays inside the row for every width
    // here.
    for (size_t x = static_cast<size_t>(c.width) / 2 - 8; x < static_cast<size_t>(c.width) / 2 + 8; ++x) {
      const int contrast = std::abs(Get(image, out, x + 1, y).g - Get(image, out, x, y).g);
      if (c.reduced) {
        // The source contrast is 100: full-size sharpening must push it past 200, and the reduced
        // pass must keep it below 150.
        EXPECT_LT(contrast, 150) << x;
      } else {
        EXPECT_GT(contrast, 200) << x;
      }
    }
  }
}

// Rows of a bottom-up image are read and written bottom-up: its output is the top-down
// image's output with the stored rows in reverse order, at full size and through the
// corner-aligned (not mirror-symmetric) reduced pass alike.
TEST(Enhance, BottomUpSourceGivesBottomUpOutput) {
  // A width of 40 runs at full size, while 1,003 exceeds the 1,000-pixel longest side and takes
  // the reduced pass.
  for (LONG width : {40L, 1003L}) {
    SCOPED_TRACE(width);
    // Paint and Put address top-down rows, so both images hold the same picture with their stored
    // rows in opposite order.
    Image topDown(width, -9);
    Image bottomUp(width, 9);
    Paint(topDown);
    Paint(bottomUp);
    // Top rows red, bottom rows blue: the output's first stored row must stay blue.
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
      for (size_t y = 0; y < 3; ++y) {
        Put(topDown, x, y, {220, 20, 20}), Put(bottomUp, x, y, {220, 20, 20});
        Put(topDown, x, 8 - y, {20, 20, 220}), Put(bottomUp, x, 8 - y, {20, 20, 220});
      }
    }
    const std::vector<uint8_t> a = Enhanced(topDown), b = Enhanced(bottomUp);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // b[0] is the blue byte of the first pixel of the first stored row, which in the bottom-up
    // image is top-down row 8, painted with blue 220.
    EXPECT_GT(b[0], 200) << "first stored row of the bottom-up output is the blue bottom";
    for (size_t y = 0; y < 9; ++y) {
      for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        ASSERT_EQ(Get(topDown, a, x, y), Get(bottomUp, b, x, y)) << x << "," << y;
      }
    }
  }
}

// Rectangle rows count in storage order, so for the bottom-up image stored rows 2 to 8 are copied
// as they are into a part with the same orientation. The expected output is that part enhanced on
// its own.
TEST(Enhance, RectangleIsCutFromStoredRowsAndProcessedAlone) {
  for (LONG height : {-12L, 12L}) {
    SCOPED_TRACE(height);
    Image image(30, height);
    Paint(image);
    const EnhanceRect rect = {5, 2, 22, 9};  // 17 x 7, rows counted in storage order
    Image part(17, height < 0 ? -7 : 7);
    for (size_t k = 0; k < 7; ++k) {
      // Copies 17 × 3 = 51 bytes from column 5 (byte 15) of each stored row into the part's
      // 52-byte padded rows.
      std::memcpy(part.bits.data() + k * part.RowBytes(), image.bits.data() + (2 + k) * image.RowBytes() + 5 * 3,
                  17 * 3);
    }
    const std::vector<uint8_t> expected = Enhanced(part);
    // Sized to the 17 × 7 part and pre-filled with 0xCD, so each row's unwritten padding byte
    // would show.
    std::vector<uint8_t> out(part.bits.size(), 0xCD);
    BITMAPINFOHEADER outHeader = {};
    ASSERT_EQ(ImgProcEx2(image.Header(), image.bits.data(), &rect, &outHeader, out.data()), 1);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(outHeader.biWidth, 17);
    EXPECT_EQ(outHeader.biHeight, height < 0 ? -7 : 7);
    // 7 rows of 52 bytes, 364.
    EXPECT_EQ(outHeader.biSizeImage, part.bits.size());
    EXPECT_EQ(outHeader.biBitCount, 24);
  }
}

TEST(Enhance, RectangleOutsideOrBackwardsIsRefused) {
  Image image(30, 12);
  Paint(image);
  std::vector<uint8_t> out(image.bits.size());
  // Right and bottom are exclusive. With 30 columns and 12 rows, 31 and 13 lie outside, and equal
  // left and right (or top and bottom) leaves nothing.
  const EnhanceRect kBad[] = {
      {10, 0, 9, 5},                                               // right < left
      {0, 6, 5, 5},                                                // bottom < top
      {-1, 0, 5, 5}, {0, -1, 5, 5}, {0, 0, 31, 5}, {0, 0, 5, 13},  // outside the image
      {4, 0, 4, 5},  {0, 3, 5, 3},                                 // empty
  };
  for (const EnhanceRect& r : kBad) {
    EXPECT_EQ(ImgProcEx2(image.Header(), image.bits.data(), &r, nullptr, out.data()), 0)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  EXPECT_EQ(ImgProcEx2(image.Header(), image.bits.data(), nullptr, nullptr, out.data()), 0);
}

// Tests that check heap use through the platform fixture's memory counts and fault settings.
class EnhanceBlock : public vdtesting::PlatformTest {};

TEST_F(EnhanceBlock, BlockHoldsHeaderAndEnhancedBitsUntilReleased) {
  Image image(13, 6, 24, BI_RGB_BYTEORDER);
  Paint(image);
  // The vector grows to 64 bytes so that reading a 52-byte header plus 12 bytes stays inside it.
  image.header().biSize = 52;  // a longer header: the block still carries 40 bytes
  image.info.resize(52 + 12);
  const std::vector<uint8_t> expected = Enhanced(image);
  ASSERT_FALSE(expected.empty());
  auto* block = static_cast<uint8_t*>(ImgProc(image.Header(), image.bits.data()));
  ASSERT_NE(block, nullptr);
  BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 13);
  EXPECT_EQ(header.biCompression, BI_RGB_BYTEORDER);
  // The enhanced bits start right after the 40-byte header and match ImgProcEx's output byte for
  // byte.
  EXPECT_EQ(std::vector<uint8_t>(block + 40, block + 40 + expected.size()), expected);
  EXPECT_EQ(vdenhance::ReleaseMem(block), 0);
  // ReleaseMem returns 0, and the live block count is back where the test started.
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, memoryAtStart_.liveBlocks);

  // The first allocation is set to fail, and ImgProc must then return null.
  vdplatform::Machine().faults.failAllocationAt = 1;
  EXPECT_EQ(ImgProc(image.Header(), image.bits.data()), nullptr);
}

TEST_F(EnhanceBlock, ModuleExportsItsFourEntryPoints) {
  // RTLD_LOCAL keeps the module's symbols out of the global lookup, so dlsym sees only what the
  // module itself exports.
  void* module = dlopen((vdtesting::BuiltDriverFolder() / "VDRKCSCU.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto proc = reinterpret_cast<PFN_ZTC_img_proc>(dlsym(module, "ZTC_img_proc"));
  auto release = reinterpret_cast<PFN_ZTC_release_mem_proc>(dlsym(module, "ZTC_release_mem_proc"));
  EXPECT_NE(dlsym(module, "ZTC_img_proc_ex"), nullptr);
  EXPECT_NE(dlsym(module, "ZTC_img_proc_ex_2"), nullptr);
  EXPECT_EQ(dlsym(module, "ImgProcEx"), nullptr) << "internals stay hidden";
  ASSERT_TRUE(proc && release);
  Image image(5, 5);
  Fill(image, {128, 128, 128});
  void* block = proc(image.Header(), image.bits.data());
  ASSERT_NE(block, nullptr);
  // Byte 40 is the first pixel byte after the header; flat grey 128 must come back brighter.
  EXPECT_GT(static_cast<uint8_t*>(block)[40], 128);
  EXPECT_EQ(release(block), 0);
  dlclose(module);
}

}  // namespace
}  // namespace vdenhancetest
