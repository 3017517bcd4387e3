// The stretch exports: sampling columns and rows, mirrored and flipped rectangles, clipping
// with the edge bits kept, matrix phases, polarity, inverted output, colour-use bits, the grey
// export, and refusal of arguments that do not fit together.
#include "color/stretch.h"

#include <climits>
#include <functional>

#include "color/halftone_fixture.h"
#include "platform/base/machine.h"

namespace vdcolortest {
namespace {

class StretchTest : public ColorTest {
 protected:
  void SetUp() override {
    ColorTest::SetUp();
    // The builder's single complement stage maps each pixel to C, M, Y = 255 - R, G, B, and
    // pure-black mode sends an all-zero pixel to K alone; tests with flags 0 go through it, while
    // TCF_DEVICE_CMYK tests take the red, green and blue bytes as cyan, magenta and yellow with
    // black 0, as their expectations show.
    TransformBuilder builder;
    builder.header().blackMode = 1;
    builder.header().blackGenParams.mode = BLACK_MODE_PURE_BLACK;
    builder.AddStage(ComplementStage());  // C, M, Y = 255 - R, G, B; black becomes pure K
    transform_ = Make(builder.Build());
    // A fatal failure in SetUp stops the test before its body runs, so no test body stretches with
    // a null transform.
    ASSERT_NE(transform_, nullptr);
  }
  // Takes the rectangles by value so each call has its own copies to point at; grey defaults to
  // the four-plane colour export.
  DWORD Stretch(const Dib& dib, RECTL src, RECTL dst, Planes& planes, RECTL clip, const Screens& screens, DWORD flags,
                bool grey = false) {
    return vdcolor::StretchToPlanes(transform_, dib.bits.data(), dib.Info(), &src, &dst, &planes.set, &clip,
                                    &screens.set, flags, grey);
  }
  // Created in SetUp and shared by every Stretch call of the same test.
  HANDLE transform_ = nullptr;
};

// Inks columns whose index mod 5 is 0 or 3 (0, 3, 5, 8, 10, ...); no two neighbours both ink, so
// sampling one column off in either direction changes some checked bit.
bool Inks(int64_t column) { return (column * 7) % 5 < 2; }

TEST_F(StretchTest, DestinationColumnsTakeTheSourcePixelUnderTheirCentre) {
  Dib dib(200, 1, 24);
  for (LONG x = 0; x < 200; ++x) dib.SetRgb24(x, 0, Inks(x) ? 255 : 0, 0, 0);
  struct Case {
    const char* name;
    LONG srcLeft, srcRight, dstWidth;
    // Maps a destination column to the source pixel under its centre, x + 0.5, scaled into the
    // source. For halving, column 3 has centre 3.5, which lands on 7.0, so pixel 7 = 2 * 3 + 1;
    // for mirrored and doubled, column 2 lands on 10 - 2.5 / 2 = 8.75, pixel 8 = 9 - 2 / 2.
    std::function<int64_t(int64_t)> column;
  } cases[] = {
      {"1:1", 0, 16, 16, [](int64_t x) { return x; }},
      {"doubling", 0, 100, 200, [](int64_t x) { return x / 2; }},
      {"halving", 0, 200, 100, [](int64_t x) { return 2 * x + 1; }},
      {"mirrored", 16, 0, 16, [](int64_t x) { return 15 - x; }},
      {"mirrored and doubled", 10, 0, 20, [](int64_t x) { return 9 - x / 2; }},
      {"offset source", 5, 21, 16, [](int64_t x) { return 5 + x; }},
  };
  for (const Case& c : cases) {
    Planes planes(200, 1);
    const RECTL rect = {0, 0, c.dstWidth, 1};
    // Only row 0 is used and the clip is the whole destination, so every checked column is
    // written; under device CMYK the red byte 255 is cyan ink and 0 none, so plane 0 shows Inks of
    // the sampled column.
    ASSERT_NE(Stretch(dib, {c.srcLeft, 0, c.srcRight, 1}, rect, planes, rect, Screens(), TCF_DEVICE_CMYK), 0u)
        << c.name;
    for (LONG x = 0; x < c.dstWidth; ++x) {
      ASSERT_EQ(planes.Bit(0, x, 0), Inks(c.column(x))) << c.name << " column " << x;
    }
  }
}

// SetRgb24 addresses logical rows whatever the sign of biHeight, so top-down and bottom-up storage
// must give the same page; only a source or destination whose top exceeds its bottom reverses the
// rows, and reversing both cancels out.
TEST_F(StretchTest, RowsFollowStorageOrderAndFlips) {
  // Logical row r of the image inks column r.
  struct Case {
    const char* name;
    LONG biHeight;
    RECTL src, dst;
    int32_t planesHeight;
    std::function<int32_t(int32_t)> pageRowOf;  // page row that shows logical row r
  } cases[] = {
      {"top-down image", -4, {0, 0, 8, 4}, {0, 0, 8, 4}, 4, [](int32_t r) { return r; }},
      {"bottom-up image", 4, {0, 0, 8, 4}, {0, 0, 8, 4}, 4, [](int32_t r) { return r; }},
      {"flipped source", 4, {0, 4, 8, 0}, {0, 0, 8, 4}, 4, [](int32_t r) { return 3 - r; }},
      {"flipped destination", -4, {0, 0, 8, 4}, {0, 4, 8, 0}, 4, [](int32_t r) { return 3 - r; }},
      {"both flipped", -4, {0, 4, 8, 0}, {0, 4, 8, 0}, 4, [](int32_t r) { return r; }},
      {"bottom-up planes", -4, {0, 0, 8, 4}, {0, 0, 8, 4}, -4, [](int32_t r) { return r; }},
      {"lower destination", -4, {0, 0, 8, 4}, {0, 2, 8, 6}, 8, [](int32_t r) { return r + 2; }},
      {"rows doubled", -4, {0, 0, 8, 4}, {0, 0, 8, 8}, 8, [](int32_t r) { return 2 * r; }},
  };
  for (const Case& c : cases) {
    Dib dib(8, c.biHeight, 24);
    for (LONG r = 0; r < 4; ++r) dib.SetRgb24(r, r, 255, 0, 0);
    // The bottom-up planes case expects the same page rows as the top-down one, so the sign of the
    // planes height only changes how rows are stored.
    Planes planes(8, c.planesHeight);
    // The clip must be an ordered rectangle inside the destination, so a flipped destination's top
    // and bottom are sorted here; with rows doubled, row r lands on page rows 2r and 2r + 1 by the
    // centre rule, and only 2r is checked.
    const RECTL clip = {0, std::min(c.dst.top, c.dst.bottom), 8, std::max(c.dst.top, c.dst.bottom)};
    ASSERT_NE(Stretch(dib, c.src, c.dst, planes, clip, Screens(), TCF_DEVICE_CMYK), 0u) << c.name;
    for (int32_t r = 0; r < 4; ++r) {
      const int32_t y = c.pageRowOf(r);
      for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(planes.Bit(0, x, y), x == r) << c.name << " row " << r;
    }
  }
}

TEST_F(StretchTest, BitsOutsideTheClipKeepTheirValues) {
  Dib dib(16, 3, 24);  // all zero: no ink
  struct Case {
    const char* name;
    uint8_t fill;
    DWORD flags;
    uint8_t first, second;
  } cases[] = {
      {"ink-free span cleared", 0xFF, TCF_DEVICE_CMYK, 0xE0, 0x07},
      {"inverted span set", 0x00, TCF_DEVICE_CMYK | TCF_INVERT_BITS, 0x1F, 0xF8},
  };
  // The planes are 16 by 3, two bytes a row, so bytes 2 and 3 are row 1, where the clip covers
  // columns 3 to 12: the low five bits of byte 2 (0x1F) and the high five of byte 3 (0xF8). The
  // all-zero image inks nothing, so those bits clear, or set under TCF_INVERT_BITS, and the rest
  // keep the fill; the result is TCR_DONE alone either way, since inverted bits are not ink.
  for (const Case& c : cases) {
    Planes planes(16, 3, c.fill);
    const RECTL all = {0, 0, 16, 3};
    const DWORD result = Stretch(dib, all, all, planes, {3, 1, 13, 2}, Screens(), c.flags);
    EXPECT_EQ(result, TCR_DONE) << c.name;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(planes.data[k][2], c.first) << c.name << " plane " << k;
      EXPECT_EQ(planes.data[k][3], c.second) << c.name << " plane " << k;
      // Bytes 0, 1, 4 and 5 are rows 0 and 2, wholly outside the clip.
      for (int i : {0, 1, 4, 5}) EXPECT_EQ(planes.data[k][i], c.fill) << c.name << " rows outside";
    }
  }
}

TEST_F(StretchTest, MatricesTileFromTheClipCornerShiftedByThePhases) {
  // Cyan matrix 8 x 8 that inks only in its cell (0, 0); every source pixel at 128.
  Screens screens;
  std::vector<uint8_t> cells(64, 255);
  // Value 128 exceeds this cell's threshold 0 but not 255, so only cell (0, 0) of each tile inks.
  cells[0] = 0;
  screens.SetMatrix(0, 8, 8, cells);
  // Phases count matrix cells and must be below the matrix's width and height, 8 here.
  screens.set.matrix[0].xPhase = 5;
  screens.set.matrix[0].yPhase = 6;
  Dib dib(24, 20, 24);
  for (LONG y = 0; y < 20; ++y)
    for (LONG x = 0; x < 24; ++x) dib.SetRgb24(x, y, 128, 0, 0);
  struct Case {
    const char* name;
    RECTL clip;
  } cases[] = {{"clip at the origin", {0, 0, 24, 20}}, {"clip at (2, 1)", {2, 1, 24, 20}}};
  for (const Case& c : cases) {
    Planes planes(24, 20);
    const RECTL all = {0, 0, 24, 20};
    // Under device CMYK the red byte 128 is the cyan value, so only plane 0 is checked.
    ASSERT_NE(Stretch(dib, all, all, planes, c.clip, screens, TCF_DEVICE_CMYK), 0u);
    for (int32_t y = c.clip.top; y < 20; ++y) {
      for (int32_t x = c.clip.left; x < 24; ++x) {
        // Matrix column (xPhase + x - clip.left) mod 8 and row (yPhase + y - clip.top) mod 8 must
        // both be 0: with the clip at the origin that inks x = 3, 11, 19 on y = 2, 10, 18; with
        // the clip at (2, 1), x = 5, 13, 21 on y = 3, 11, 19.
        const bool corner = (5 + x - c.clip.left) % 8 == 0 && (6 + y - c.clip.top) % 8 == 0;
        ASSERT_EQ(planes.Bit(0, x, y), corner) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(StretchTest, PolarityDecidesWhichSideOfTheThresholdInks) {
  struct Case {
    // Polarity 1 inks a value above the threshold; polarity 0 inks one above 255 minus it, so
    // threshold 127 splits between 128 and 129 there, and threshold 0 never inks, not even 255.
    uint32_t polarity;
    uint8_t threshold, value;
    bool ink;
  } cases[] = {
      {1, 255, 255, false}, {1, 0, 1, true},   {1, 0, 0, false},   {1, 127, 128, true}, {1, 127, 127, false},
      {0, 0, 255, false},   {0, 255, 1, true}, {0, 255, 0, false}, {0, 127, 129, true}, {0, 127, 128, false},
  };
  for (const Case& c : cases) {
    Dib dib(1, 1, 24);
    // Equal bytes give cyan, magenta and yellow the same value and black 0 under device CMYK, so
    // all three colour planes ink or none do, as the expected result says.
    dib.SetRgb24(0, 0, c.value, c.value, c.value);
    Planes planes(1, 1);
    const RECTL one = {0, 0, 1, 1};
    const DWORD result = Stretch(dib, one, one, planes, one, Screens(c.threshold, c.polarity), TCF_DEVICE_CMYK);
    EXPECT_EQ(planes.Bit(0, 0, 0), c.ink)
        << "polarity " << c.polarity << " T " << int(c.threshold) << " v " << int(c.value);
    EXPECT_EQ(result, c.ink ? TCR_DONE | TCR_CYAN | TCR_MAGENTA | TCR_YELLOW : TCR_DONE);
  }
}

TEST_F(StretchTest, ResultTellsWhichPlanesReceivedInk) {
  struct Case {
    const char* name;
    uint8_t r, g, b;
    DWORD flags;
    DWORD result;
  } cases[] = {
      {"white page", 255, 255, 255, 0, TCR_DONE},
      {"black text", 0, 0, 0, 0, TCR_DONE | TCR_BLACK},
      {"red", 255, 0, 0, 0, TCR_DONE | TCR_MAGENTA | TCR_YELLOW},
      {"black text, inverted bits", 0, 0, 0, TCF_INVERT_BITS, TCR_DONE | TCR_BLACK},
  };
  for (const Case& c : cases) {
    Dib dib(16, 4, 24);
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 16; ++x) dib.SetRgb24(x, y, 255, 255, 255);
    // One pixel among white ones decides the result: white gives no ink, black only K under
    // pure-black mode, and red (255, 0, 0) gives C 0 with M and Y 255. Inverted output sets many
    // bits yet still reports only the planes that received ink.
    dib.SetRgb24(5, 2, c.r, c.g, c.b);
    Planes planes(16, 4);
    const RECTL all = {0, 0, 16, 4};
    EXPECT_EQ(Stretch(dib, all, all, planes, all, Screens(), c.flags), c.result) << c.name;
  }
}

TEST_F(StretchTest, PaletteImagesAreMatchedThroughTheirColourTable) {
  Dib dib(8, 1, 1);
  dib.SetColorTableEntry(0, 255, 255, 255);  // white
  dib.SetColorTableEntry(1, 0, 0, 0);        // black
  // At one bit per pixel the first pixel is the byte's top bit, so 0x81 marks pixels 0 and 7 with
  // index 1, black; through the transform they become pure K, giving 0x81 in plane 3 and nothing
  // in cyan.
  dib.bits[0] = 0x81;                        // first and last pixel black
  Planes planes(8, 1);
  const RECTL all = {0, 0, 8, 1};
  EXPECT_EQ(Stretch(dib, all, all, planes, all, Screens(), 0), TCR_DONE | TCR_BLACK);
  EXPECT_EQ(planes.data[3][0], 0x81);
  EXPECT_EQ(planes.data[0][0], 0x00);
}

// Luminance is (77R + 151G + 28B) >> 8 and K is 255 minus it: grey 128 gives 32768 >> 8 = 128 and
// K 127, white gives K 0. Threshold 126 inks pixel 0, the top bit 0x80; threshold 127 does not,
// since a value must exceed its threshold.
TEST_F(StretchTest, GreyExportWritesOnlyTheBlackPlaneFromLuminance) {
  Dib dib(2, 1, 24);
  dib.SetRgb24(0, 0, 128, 128, 128);  // K = 255 - 128 = 127
  dib.SetRgb24(1, 0, 255, 255, 255);
  const RECTL all = {0, 0, 2, 1};
  struct Case {
    uint8_t threshold;
    DWORD result;
    uint8_t black;
  } cases[] = {{126, TCR_DONE | TCR_BLACK, 0x80}, {127, TCR_DONE, 0x00}};
  for (const Case& c : cases) {
    // The fill 0x3F must survive in the six bits past the two clipped columns and in all three
    // colour planes.
    Planes planes(2, 1, 0x3F);
    Screens screens(255);  // the colour matrices would never ink; only the black one counts
    screens.SetMatrix(3, 1, 1, {c.threshold});
    EXPECT_EQ(Stretch(dib, all, all, planes, all, screens, 0, true), c.result);
    EXPECT_EQ(planes.data[3][0], c.black | 0x3F);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(planes.data[k][0], 0x3F) << "plane " << k << " untouched";
  }
  Planes noYellow(2, 1);
  // The grey export still needs every plane pointer: a null yellow plane makes it return 0.
  noYellow.set.plane[2] = nullptr;
  EXPECT_EQ(Stretch(dib, all, all, noYellow, all, Screens(), 0, true), 0u);
}

TEST_F(StretchTest, ArgumentsThatDoNotFitAreRefusedBeforeAnythingIsWritten) {
  using Change = std::function<void(Dib&, RECTL&, RECTL&, Planes&, RECTL&, Screens&)>;
  // Each case spoils one argument of a call that is otherwise valid, with every rectangle 8 x 4 on
  // an 8 x 4 image and planes. Rules exercised: phases below the matrix size; a nonzero image at a
  // supported depth; a nonempty source inside the image; a nonempty destination that may flip
  // vertically but not mirror; a nonempty clip inside both destination and planes.
  struct Case {
    const char* name;
    Change change;
  } cases[] = {
      {"NULL yellow plane", [](Dib&, RECTL&, RECTL&, Planes& p, RECTL&, Screens&) { p.set.plane[2] = nullptr; }},
      {"x phase outside its matrix",
       [](Dib&, RECTL&, RECTL&, Planes&, RECTL&, Screens& s) { s.set.matrix[1].xPhase = 1; }},
      {"y phase outside its matrix",
       [](Dib&, RECTL&, RECTL&, Planes&, RECTL&, Screens& s) { s.set.matrix[3].yPhase = 1; }},
      {"image width 0", [](Dib& d, RECTL&, RECTL&, Planes&, RECTL&, Screens&) { d.header().biWidth = 0; }},
      {"image height 0", [](Dib& d, RECTL&, RECTL&, Planes&, RECTL&, Screens&) { d.header().biHeight = 0; }},
      {"depth 2", [](Dib& d, RECTL&, RECTL&, Planes&, RECTL&, Screens&) { d.header().biBitCount = 2; }},
      {"empty source", [](Dib&, RECTL& s, RECTL&, Planes&, RECTL&, Screens&) { s.right = s.left; }},
      {"source past the right edge", [](Dib&, RECTL& s, RECTL&, Planes&, RECTL&, Screens&) { s.right = 9; }},
      {"source left of the image", [](Dib&, RECTL& s, RECTL&, Planes&, RECTL&, Screens&) { s.left = -1; }},
      {"source below the image", [](Dib&, RECTL& s, RECTL&, Planes&, RECTL&, Screens&) { s.bottom = 5; }},
      {"destination mirrored", [](Dib&, RECTL&, RECTL& d, Planes&, RECTL&, Screens&) { std::swap(d.left, d.right); }},
      {"empty destination", [](Dib&, RECTL&, RECTL& d, Planes&, RECTL&, Screens&) { d.bottom = d.top; }},
      {"clip left of the destination", [](Dib&, RECTL&, RECTL& d, Planes&, RECTL&, Screens&) { d.left = 1; }},
      {"clip below the destination", [](Dib&, RECTL&, RECTL& d, Planes&, RECTL&, Screens&) { d.bottom = 3; }},
      {"clip past the planes",
       [](Dib&, RECTL&, RECTL& d, Planes& p, RECTL& c, Screens&) {
         // Destination and clip reach column 9 while the planes stay 8 wide, so only the planes
         // bound is broken.
         d.right = c.right = 9;
         p.set.width = 8;
       }},
      {"clip below the planes", [](Dib&, RECTL&, RECTL&, Planes& p, RECTL&, Screens&) { p.set.height = -3; }},
      {"empty clip", [](Dib&, RECTL&, RECTL&, Planes&, RECTL& c, Screens&) { c.right = c.left; }},
      {"planes width 0", [](Dib&, RECTL&, RECTL&, Planes& p, RECTL&, Screens&) { p.set.width = 0; }},
  };
  for (const Case& c : cases) {
    Dib dib(8, 4, 24);
    for (auto& b : dib.bits) b = 0;  // black: would ink every plane
    RECTL src = {0, 0, 8, 4}, dst = {0, 0, 8, 4}, clip = {0, 0, 8, 4};
    Planes planes(8, 4, 0x5A);
    Screens screens;
    // A planes height of -3 counts three rows stored bottom-up, so the clip reaching row 4 no
    // longer fits.
    c.change(dib, src, dst, planes, clip, screens);
    // A refused call must return 0 and leave every plane byte at its 0x5A fill.
    EXPECT_EQ(Stretch(dib, src, dst, planes, clip, screens, 0), 0u) << c.name;
    for (int k = 0; k < 4; ++k) {
      for (uint8_t b : planes.data[k]) ASSERT_EQ(b, 0x5A) << c.name;
    }
  }
  Dib dib(8, 4, 24);
  Planes planes(8, 4);
  Screens screens;
  const RECTL all = {0, 0, 8, 4};
  // A null transform is refused even when every other argument is valid.
  EXPECT_EQ(vdcolor::StretchToPlanes(nullptr, dib.bits.data(), dib.Info(), &all, &all, &planes.set, &all, &screens.set,
                                     0, false),
            0u)
      << "no transform";
}

TEST_F(StretchTest, WideSpansUseATemporaryRowWithTheSameBits) {
  // 4810 columns are too wide for the scratch row, so the whole-page call needs a temporary row;
  // the two clipped calls below fit the scratch area, and both outputs must agree bit for bit.
  const LONG width = 4810;
  Dib dib(width, 2, 24);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < width; ++x)
      dib.SetRgb24(x, y, static_cast<uint8_t>(x * 37), static_cast<uint8_t>(x * 11 + y), 90);
  Screens screens;
  std::vector<uint8_t> ramp(16);
  // A 16-wide, 1-high ramp of thresholds 8, 24, ..., 248 for all four matrices; with height 1 no
  // row phase is needed.
  for (int i = 0; i < 16; ++i) ramp[i] = static_cast<uint8_t>(i * 16 + 8);
  for (int k = 0; k < 4; ++k) screens.SetMatrix(k, 16, 1, ramp);
  Planes whole(width, 2), halves(width, 2);
  const RECTL all = {0, 0, width, 2};
  ASSERT_NE(Stretch(dib, all, all, whole, all, screens, 0), 0u);
  // The same page in two clips narrow enough for the scratch area; matrices restart at each
  // clip's left edge, so the right half's phase continues where the left half stops.
  ASSERT_NE(Stretch(dib, all, all, halves, {0, 0, 2400, 2}, screens, 0), 0u);
  // 2400 % 16 = 0, so the right half starts the ramp at cell 0, where the whole-page call is at
  // column 2400.
  for (int k = 0; k < 4; ++k) screens.set.matrix[k].xPhase = 2400 % 16;
  ASSERT_NE(Stretch(dib, all, all, halves, {2400, 0, width, 2}, screens, 0), 0u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(whole.data[k], halves.data[k]) << "plane " << k;
}

TEST_F(StretchTest, TemporariesThatCannotBeAllocated) {
  // A span wider than the scratch areas needs a temporary source row and, for a 1:1 colour
  // stretch, a temporary block of tiled thresholds.
  const LONG width = 4810;
  Dib dib(width, 2, 24);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < width; ++x)
      dib.SetRgb24(x, y, static_cast<uint8_t>(x * 37), static_cast<uint8_t>(x * 11 + y), 90);
  Screens screens;
  std::vector<uint8_t> ramp(16);
  for (int i = 0; i < 16; ++i) ramp[i] = static_cast<uint8_t>(i * 16 + 8);
  for (int k = 0; k < 4; ++k) screens.SetMatrix(k, 16, 1, ramp);
  const RECTL all = {0, 0, width, 2};
  // Output with no allocation failing; the done case must match it and the failed case must keep
  // its 0x5A fill.
  Planes reference(width, 2, 0x5A);
  ASSERT_NE(Stretch(dib, all, all, reference, all, screens, 0), 0u);
  // Going by the case names, the call's first allocation is the source row and the second the
  // threshold block: failing the first refuses the call with nothing written, failing the second
  // gives the reference bits by the general screening path.
  struct Case {
    const char* name;
    int64_t failAllocationAt;
    bool done;
  } cases[] = {
      {"no source row: the call fails and writes nothing", 1, false},
      {"no threshold block: the same bits screened the general way", 2, true},
  };
  for (const Case& c : cases) {
    Planes planes(width, 2, 0x5A);
    vdplatform::Machine().faults.failAllocationAt = c.failAllocationAt;
    const DWORD result = Stretch(dib, all, all, planes, all, screens, 0);
    // Reset straight after the call so the checks and later tests allocate normally.
    vdplatform::Machine().faults.failAllocationAt = 0;
    if (c.done) {
      EXPECT_NE(result, 0u) << c.name;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(planes.data[k], reference.data[k]) << c.name << " plane " << k;
    } else {
      EXPECT_EQ(result, 0u) << c.name;
      for (int k = 0; k < 4; ++k) {
        for (uint8_t b : planes.data[k]) ASSERT_EQ(b, 0x5A) << c.name;
      }
    }
  }
}

TEST_F(StretchTest, EveryBitFollowsTheThresholdRule) {
  // Random pixels and matrices of different sizes and phases; each written bit is checked
  // against the rule directly, for the straight path and the mirrored one.
  const LONG w = 61, h = 5;
  Dib dib(w, -h, 24);
  uint32_t seed = 7;
  // A linear congruential generator with a fixed seed, keeping the upper bits; every run draws the
  // same pixels and thresholds.
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (auto& b : dib.bits) b = static_cast<uint8_t>(next());
  Screens screens;
  const uint32_t sizes[4][2] = {{5, 3}, {16, 2}, {7, 7}, {1, 4}};
  for (int k = 0; k < 4; ++k) {
    std::vector<uint8_t> cells(sizes[k][0] * sizes[k][1]);
    for (auto& c : cells) c = static_cast<uint8_t>(next());
    screens.SetMatrix(k, sizes[k][0], sizes[k][1], cells);
    // x phases come out 0, 1, 2, 0 and the y phase is 1 for every plane, since each matrix height
    // is at least 2.
    screens.set.matrix[k].xPhase = static_cast<uint32_t>(k) % sizes[k][0];
    screens.set.matrix[k].yPhase = 1 % sizes[k][1];
  }
  struct Case {
    const char* name;
    bool mirrored;
    uint32_t polarity;
    DWORD flags;
    RECTL clip;
  } cases[] = {
      {"straight", false, 1, 0, {3, 1, 58, 5}},
      {"straight, polarity 0, inverted", false, 0, TCF_INVERT_BITS, {9, 0, 61, 4}},
      {"mirrored", true, 1, 0, {3, 1, 58, 5}},
      {"mirrored, polarity 0, inverted", true, 0, TCF_INVERT_BITS, {0, 0, 44, 3}},
  };
  for (const Case& c : cases) {
    screens.set.polarity = c.polarity;
    Planes planes(w, h, 0x5A);
    const RECTL all = {0, 0, w, h};
    // A source with left w and right 0 mirrors horizontally; by the centre rule destination column
    // x then shows source pixel w - 1 - x.
    const RECTL src = c.mirrored ? RECTL{w, 0, 0, h} : all;
    ASSERT_NE(Stretch(dib, src, all, planes, c.clip, screens, c.flags | TCF_DEVICE_CMYK), 0u) << c.name;
    for (int k = 0; k < 4; ++k) {
      const ScreenMatrix& m = screens.set.matrix[k];
      for (LONG y = 0; y < h; ++y) {
        for (LONG x = 0; x < w; ++x) {
          const bool inside = x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
          // Outside the clip each bit keeps the 0x5A fill, read from the left by x mod 8.
          bool expected = (0x5A >> (7 - x % 8)) & 1;
          if (inside) {
            const LONG sx = c.mirrored ? w - 1 - x : x;
            const uint8_t* p = dib.Row(y) + 3 * sx;
            // Pixels are stored blue first; device CMYK takes red, green and blue as cyan, magenta
            // and yellow and black as 0, so the black plane never inks and, inverted, is set
            // throughout the clip.
            const uint8_t value = k == 0 ? p[2] : k == 1 ? p[1] : k == 2 ? p[0] : 0;
            const uint32_t col = (m.xPhase + (x - c.clip.left)) % m.width;
            const uint32_t row = (m.yPhase + (y - c.clip.top)) % m.height;
            const uint8_t t = m.thresholds[row * m.rowBytes + col];
            // Polarity 0 compares against 255 - t: with t = 200 a value inks from 56 up.
            const bool ink = c.polarity ? value > t : value > 255 - t;
            expected = ink != ((c.flags & TCF_INVERT_BITS) != 0);
          }
          ASSERT_EQ(planes.Bit(k, x, y), expected) << c.name << " plane " << k << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(StretchTest, WhiteRowsAndWhiteRunsPrintAsTheColourStepGivesThem) {
  // Colour-matched rows that are white all along, white with a few coloured pixels (black among
  // them) and long white stretches, black runs, and coloured throughout; each bit is checked against the complement
  // transform's rule (white inks nothing, black is pure K) for 1:1, stretched, inverted and grey output.
  const LONG w = 150, h = 6;
  Dib dib(w, -h, 24);
  std::fill(dib.bits.begin(), dib.bits.end(), 0xFF);
  uint32_t seed = 3;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  // Rows 0 and 5 stay white throughout; row 1 scatters black and coloured pixels across long white
  // stretches.
  for (LONG x : {0, 17, 18, 40}) dib.SetRgb24(x, 1, 0, 0, 0);
  for (LONG x : {5, 33}) dib.SetRgb24(x, 1, 200, 30, 90);
  for (LONG x = 8; x < 31; ++x) dib.SetRgb24(x, 2, 0, 0, 0);  // black, eight at a time and alone
  // Red 10 is not pure black, so this pixel inside the black run takes the complement path: C 245,
  // M 255, Y 255, K 0.
  dib.SetRgb24(20, 2, 10, 0, 0);
  for (LONG y : {3, 4}) {
    for (LONG x = 0; x < w; ++x) {
      dib.SetRgb24(x, y, static_cast<uint8_t>(next()), static_cast<uint8_t>(next()), static_cast<uint8_t>(next()));
    }
  }
  Screens screens;
  for (int k = 0; k < 4; ++k) {
    std::vector<uint8_t> cells(5 * 3);
    for (auto& c : cells) c = static_cast<uint8_t>(next());
    screens.SetMatrix(k, 5, 3, cells);
  }
  struct Case {
    const char* name;
    LONG destinationWidth;
    DWORD flags;
    bool grey;
    RECTL clip;
  } cases[] = {
      {"1:1", w, 0, false, {3, 0, 147, h}},
      {"1:1, the clip starting and ending in white stretches", w, 0, false, {70, 0, 139, h}},
      {"stretched twice", 2 * w, 0, false, {7, 0, 283, h}},
      {"1:1, inverted", w, TCF_INVERT_BITS, false, {0, 0, w, h}},
      {"grey", w, 0, true, {2, 0, 141, h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Planes planes(c.destinationWidth, h, 0x5A);
    const RECTL src = {0, 0, w, h};
    const RECTL dst = {0, 0, c.destinationWidth, h};
    ASSERT_NE(Stretch(dib, src, dst, planes, c.clip, screens, c.flags, c.grey), 0u);
    for (int k = c.grey ? 3 : 0; k < 4; ++k) {
      // The grey case writes only the black plane with the black matrix; no phases are set and
      // every clip starts at row 0, so cells count from the clip's left edge and from row 0.
      const ScreenMatrix& m = screens.set.matrix[c.grey ? 3 : k];
      for (LONG y = 0; y < h; ++y) {
        for (LONG x = 0; x < c.destinationWidth; ++x) {
          const bool inside = x >= c.clip.left && x < c.clip.right;
          bool expected = (0x5A >> (7 - x % 8)) & 1;
          if (inside) {
            // Centre sampling at a whole-number scale: for the doubled destination x * 150 / 300 =
            // x / 2, so columns 2i and 2i + 1 both show pixel i.
            const LONG sx = x * w / c.destinationWidth;
            const uint8_t* p = dib.Row(y) + 3 * sx;
            const uint8_t r = p[2], g = p[1], b = p[0];
            uint8_t value = 0;
            if (c.grey) {
              // The weights sum to 256, so white gives 255 - 255 = 0 and black 255.
              value = static_cast<uint8_t>(255 - ((77u * r + 151u * g + 28u * b) >> 8));
            } else if (r == 0 && g == 0 && b == 0) {
              // Pure-black mode: an all-zero pixel becomes K 255 with no colour ink.
              value = k == 3 ? 255 : 0;
            } else {
              value = k == 0 ? 255 - r : k == 1 ? 255 - g : k == 2 ? 255 - b : 0;
            }
            const uint8_t t = m.thresholds[(y % m.height) * m.rowBytes + (x - c.clip.left) % m.width];
            expected = (value > t) != ((c.flags & TCF_INVERT_BITS) != 0);
          }
          ASSERT_EQ(planes.Bit(k, x, y), expected) << "plane " << k << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(StretchTest, DestinationsReachingTheLongLimitsAreSampledWithoutOverflow) {
  // Every source pixel 128 on each channel: with thresholds of 0 every clipped pixel inks
  // cyan, magenta and yellow.
  Dib dib(8, 1, 24);
  // Thresholds 0 and value 128 on every colour make each clipped pixel ink whichever source pixel
  // it samples, so the checks pass only if the call accepts destinations as wide as 64 - INT_MIN =
  // 2^31 + 64, too wide for a signed 32-bit value, and writes exactly the clipped columns.
  for (LONG x = 0; x < 8; ++x) dib.SetRgb24(x, 0, 128, 128, 128);
  struct Case {
    const char* name;
    RECTL dst, clip;
  } cases[] = {
      {"destination from LONG_MIN", {INT_MIN, 0, 64, 1}, {10, 0, 64, 1}},
      {"destination to LONG_MAX", {-64, 0, INT_MAX, 1}, {0, 0, 64, 1}},
      {"flipped destination from LONG_MAX", {0, INT_MAX, 64, 0}, {0, 0, 64, 1}},
      {"destination over both limits", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {3, 0, 61, 1}},
  };
  for (const Case& c : cases) {
    Planes planes(64, 1);
    const RECTL src = {0, 0, 8, 1};
    EXPECT_EQ(Stretch(dib, src, c.dst, planes, c.clip, Screens(0), TCF_DEVICE_CMYK),
              TCR_DONE | TCR_CYAN | TCR_MAGENTA | TCR_YELLOW)
        << c.name;
    for (int k = 0; k < 4; ++k) {
      for (LONG x = 0; x < 64; ++x) {
        // Black stays 0 under device CMYK and never exceeds threshold 0, so plane 3 must stay
        // clear everywhere.
        const bool inside = k < 3 && x >= c.clip.left && x < c.clip.right;
        ASSERT_EQ(planes.Bit(k, x, 0), inside) << c.name << " plane " << k << " column " << x;
      }
    }
  }
}

}  // namespace
}  // namespace vdcolortest
