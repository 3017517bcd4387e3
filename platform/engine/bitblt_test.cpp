// Block transfers: every ROP3, ROP4 with masks, brush origin, clipping, every bit depth,
// colour translation, overlapping copies and the operands a ROP4 needs.
#include "platform/engine/bitblt.h"

#include <gtest/gtest.h>

#include "platform/engine/clip.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/paint.h"
#include "platform/engine/xlate.h"

namespace {

using vdtesting::Grid;
using vdtesting::TestBitmap;
using vdtesting::TestBrush;

// Owns a CLIPOBJ made of the given rectangles for one case and deletes it when the case ends.
struct Clip {
  explicit Clip(const std::vector<RECTL>& rects) : pco(EngCreateClip()) {
    vdplatform::SetClipRegion(pco, rects.data(), static_cast<ULONG>(rects.size()));
  }
  ~Clip() { EngDeleteClip(pco); }
  CLIPOBJ* pco;
};

// With pattern 0xF0, source 0xCC and destination 0xAA every ROP3 yields its own number.
TEST(EngineBitBlt, EveryRop3CombinesPatternSourceAndDestination) {
  TestBitmap target(BMF_8BPP, 1, 1), source(BMF_8BPP, Grid{{0xCC}});
  TestBrush brush(0xF0, target.so());
  RECTL rect{0, 0, 1, 1};
  POINTL origin{0, 0};
  // Putting rop3 in both bytes keeps the mask out of play. For example, 0xCC copies the source
  // value 0xCC, and 0x5A gives 0xF0 XOR 0xAA = 0x5A.
  for (ULONG rop3 = 0; rop3 < 256; ++rop3) {
    target.Fill(0xAA);
    ASSERT_TRUE(EngBitBlt(target.so(), source.so(), nullptr, nullptr, nullptr, &rect, &origin, nullptr, brush.get(),
                          nullptr, rop3 | (rop3 << 8)));
    EXPECT_EQ(target.Pixels()[0][0], rop3) << "rop3 " << rop3;
  }
}

TEST(EngineBitBlt, MaskChoosesForegroundOrBackgroundRop) {
  TestBitmap target(BMF_8BPP, 4, 1), source(BMF_8BPP, Grid{{1, 2, 3, 4}});
  TestBitmap mask(BMF_1BPP, Grid{{0, 1, 1, 0, 1, 0}});
  TestBrush brush(9, target.so());
  struct Case {
    const char* name;
    ROP4 rop4;
    POINTL maskPoint;
    std::vector<ULONG> expected;
  };
  // With mask {0,1,1,0} and 0xAACC, set bits take source values 2 and 3 and clear bits keep 7.
  // Mask point {2,0} reads mask columns 2..5, which are {1,0,1,0}, so the source lands at pixels 0
  // and 2.
  const Case cases[] = {
      {"source where the mask is set", 0xAACC, {0, 0}, {7, 2, 3, 7}},
      {"mask point moves the mask", 0xAACC, {2, 0}, {1, 7, 3, 7}},
      {"brush where set, source elsewhere", 0xCCF0, {0, 0}, {1, 9, 9, 4}},
      {"text style: brush where set, page elsewhere", 0xAAF0, {0, 0}, {7, 9, 9, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    target.Fill(7);
    RECTL rect{0, 0, 4, 1};
    POINTL src{0, 0}, maskPoint = c.maskPoint;
    ASSERT_TRUE(EngBitBlt(target.so(), source.so(), mask.so(), nullptr, nullptr, &rect, &src, &maskPoint, brush.get(),
                          nullptr, c.rop4));
    EXPECT_EQ(target.Pixels()[0], c.expected);
  }
}

TEST(EngineBitBlt, PatternIsAlignedToTheBrushOrigin) {
  TestBitmap target(BMF_8BPP, 4, 3);
  TestBitmap pattern(BMF_8BPP, Grid{{1, 2}, {3, 4}});
  vdplatform::BrushDescription description;
  description.pattern = pattern.so();
  TestBrush brush(description, target.so());
  struct Case {
    const char* name;
    POINTL origin;
    Grid expected;
  };
  // Pixel (x, y) takes pattern cell ((x - origin.x) mod 2, (y - origin.y) mod 2). With origin 1,0,
  // pixel 0,0 takes cell 1,0, value 2; with origin -1,1 it takes cell 1,1, value 4.
  const Case cases[] = {
      {"origin at 0,0", {0, 0}, {{1, 2, 1, 2}, {3, 4, 3, 4}, {1, 2, 1, 2}}},
      {"origin at 1,0", {1, 0}, {{2, 1, 2, 1}, {4, 3, 4, 3}, {2, 1, 2, 1}}},
      {"origin at -1,1", {-1, 1}, {{4, 3, 4, 3}, {2, 1, 2, 1}, {4, 3, 4, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RECTL rect{0, 0, 4, 3};
    POINTL origin = c.origin;
    ASSERT_TRUE(EngBitBlt(target.so(), nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, brush.get(),
                          &origin, 0xF0F0));
    EXPECT_EQ(target.Pixels(), c.expected);
  }
}

TEST(EngineBitBlt, ClipLimitsTheDrawing) {
  TestBitmap target(BMF_8BPP, 4, 3);
  TestBrush brush(1, target.so());
  struct Case {
    const char* name;
    std::vector<RECTL> clip;
    Grid expected;
  };
  // The first clip runs below the bitmap and is cut to rows 1 and 2; an empty clip draws nothing
  // but still succeeds.
  const Case cases[] = {
      {"one rectangle", {{1, 1, 3, 9}}, {{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}}},
      {"two rectangles", {{0, 0, 1, 1}, {2, 2, 4, 3}}, {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}}},
      {"nothing", {}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    target.Fill(0);
    Clip clip(c.clip);
    RECTL rect{0, 0, 4, 3};
    ASSERT_TRUE(EngBitBlt(target.so(), nullptr, nullptr, clip.pco, nullptr, &rect, nullptr, nullptr, brush.get(),
                          nullptr, 0xF0F0));
    EXPECT_EQ(target.Pixels(), c.expected);
  }
}

TEST(EngineBitBlt, CopiesAtEveryBitDepth) {
  struct Case {
    const char* name;
    ULONG format;
    std::vector<ULONG> row;
  };
  const Case cases[] = {
      {"1 bpp", BMF_1BPP, {1, 0, 0, 1, 1, 0, 1, 0, 1, 1}},
      {"4 bpp", BMF_4BPP, {0xF, 0x1, 0x7, 0x8, 0x0, 0xA, 0x3}},
      {"8 bpp", BMF_8BPP, {0xFF, 0x00, 0x80, 0x01, 0x7F}},
      {"16 bpp", BMF_16BPP, {0xFFFF, 0x0001, 0x8000, 0x1234}},
      {"24 bpp", BMF_24BPP, {0xFFFFFF, 0x000001, 0x800000, 0x123456}},
      {"32 bpp", BMF_32BPP, {0xFFFFFFFF, 0x00000001, 0x80000000, 0x12345678}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LONG width = static_cast<LONG>(c.row.size());
    TestBitmap source(c.format, Grid{c.row});
    TestBitmap target(c.format, width + 3, 2, false);
    RECTL rect{3, 1, width + 3, 2};  // shifted by 3: other bit offsets inside bytes
    POINTL origin{0, 0};
    ASSERT_TRUE(EngCopyBits(target.so(), source.so(), nullptr, nullptr, &rect, &origin));
    const Grid pixels = target.Pixels();
    // Only the copied part may change: row 0 and columns 0..2 of row 1 must stay zero, which
    // catches writes that spill into neighbouring bits of a shared byte.
    EXPECT_EQ(std::vector<ULONG>(pixels[1].begin() + 3, pixels[1].end()), c.row);
    EXPECT_EQ(pixels[0], std::vector<ULONG>(width + 3, 0));
    EXPECT_EQ(std::vector<ULONG>(pixels[1].begin(), pixels[1].begin() + 3), std::vector<ULONG>(3, 0));
  }
}

TEST(EngineBitBlt, SourceIsTranslatedToTheTarget) {
  TestBitmap mono(BMF_1BPP, Grid{{0, 1, 1, 0}});
  TestBitmap colour(BMF_24BPP, 4, 1);
  const ULONG twoColours[] = {0x0000FF, 0xFFFFFF};
  // Index 0 of the 1-bpp source maps to 0x0000FF and index 1 maps to 0xFFFFFF.
  XLATEOBJ* toColour = vdplatform::CreateTableXlate(twoColours, 2, nullptr, nullptr);
  RECTL rect{0, 0, 4, 1};
  POINTL origin{0, 0};
  ASSERT_TRUE(EngCopyBits(colour.so(), mono.so(), nullptr, toColour, &rect, &origin));
  EXPECT_EQ(colour.Pixels()[0], (std::vector<ULONG>{0x0000FF, 0xFFFFFF, 0xFFFFFF, 0x0000FF}));

  // Without a translation, values are cut to the target's width.
  TestBitmap narrow(BMF_4BPP, 4, 1);
  ASSERT_TRUE(EngCopyBits(narrow.so(), colour.so(), nullptr, nullptr, &rect, &origin));
  // The formats differ, so the byte copy is not used; 0x0000FF and 0xFFFFFF both keep 0xF as their
  // low four bits.
  EXPECT_EQ(narrow.Pixels()[0], (std::vector<ULONG>{0xF, 0xF, 0xF, 0xF}));
  vdplatform::DeleteXlate(toColour);
}

TEST(EngineBitBlt, OverlappingCopyReadsTheOriginalPixels) {
  TestBitmap bitmap(BMF_8BPP, Grid{{1, 2, 3, 4, 5}});
  RECTL right{1, 0, 5, 1};
  POINTL from{0, 0};
  ASSERT_TRUE(EngCopyBits(bitmap.so(), bitmap.so(), nullptr, nullptr, &right, &from));
  // Reading pixels as they were written would smear the first pixel into {1,1,1,1,1}.
  EXPECT_EQ(bitmap.Pixels()[0], (std::vector<ULONG>{1, 1, 2, 3, 4}));
}

TEST(EngineBitBlt, PixelsWithoutSourceOrMaskAreLeftAlone) {
  TestBitmap source(BMF_8BPP, Grid{{1, 2}, {3, 4}});
  TestBitmap target(BMF_8BPP, 4, 4);
  RECTL rect{0, 0, 4, 4};
  POINTL from{-1, 1};  // only source column 0..1, row 1 exist
  ASSERT_TRUE(EngCopyBits(target.so(), source.so(), nullptr, nullptr, &rect, &from));
  // Source offset -1,1 leaves only columns 1..2 of target row 0 backed by source row 1, so they
  // get 3 and 4.
  EXPECT_EQ(target.Pixels(), (Grid{{0, 3, 4, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));

  TestBitmap mask(BMF_1BPP, Grid{{1, 1}});
  target.Fill(0);
  POINTL zero{0, 0};
  ASSERT_TRUE(
      EngBitBlt(target.so(), source.so(), mask.so(), nullptr, nullptr, &rect, &zero, &zero, nullptr, nullptr, 0xAACC));
  EXPECT_EQ(target.Pixels()[0], (std::vector<ULONG>{1, 2, 0, 0}));
}

TEST(EngineBitBlt, MissingOperandsFail) {
  TestBitmap target(BMF_8BPP, 2, 2), source(BMF_8BPP, 2, 2);
  TestBitmap wideMask(BMF_8BPP, 2, 2);
  RECTL rect{0, 0, 2, 2};
  POINTL zero{0, 0};
  // A brush with no solid colour and no realization, which pattern ROPs cannot use.
  BRUSHOBJ unrealized{0xFFFFFFFF, nullptr, 0};
  struct Case {
    const char* name;
    SURFOBJ* source;
    SURFOBJ* mask;
    BRUSHOBJ* brush;
    ROP4 rop4;
  };
  const Case cases[] = {
      {"copy without source", nullptr, nullptr, nullptr, 0xCCCC},
      {"pattern without brush", nullptr, nullptr, nullptr, 0xF0F0},
      {"pattern with a brush the engine cannot draw", nullptr, nullptr, &unrealized, 0xF0F0},
      {"two ROPs without mask", source.so(), nullptr, nullptr, 0xAACC},
      {"mask that is not 1 bpp", source.so(), wideMask.so(), nullptr, 0xAACC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(
        EngBitBlt(target.so(), c.source, c.mask, nullptr, nullptr, &rect, &zero, &zero, c.brush, nullptr, c.rop4));
  }
  // The copy has the same fields but is not a surface the engine created, so it is rejected even
  // with a ROP that needs nothing.
  SURFOBJ stranger = *target.so();  // a copy the engine never handed out
  EXPECT_FALSE(EngBitBlt(&stranger, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr, nullptr, 0));
  // 0xFFFF reads neither source nor pattern, so it succeeds with every other operand missing.
  EXPECT_TRUE(
      EngBitBlt(target.so(), nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, nullptr, nullptr, 0xFFFF));
}

TEST(EnginePaint, MixAppliesTheBrushInsideTheClip) {
  TestBitmap target(BMF_4BPP, Grid{{0x3, 0x3, 0x3}, {0x3, 0x3, 0x3}});
  TestBrush brush(0x5, target.so());
  Clip clip({{1, 0, 3, 1}});
  // XOR with brush 0x5 turns 0x3 into 0x6, but only in columns 1..2 of row 0.
  ASSERT_TRUE(EngPaint(target.so(), clip.pco, brush.get(), nullptr, (R2_XORPEN << 8) | R2_XORPEN));
  EXPECT_EQ(target.Pixels(), (Grid{{0x3, 0x6, 0x6}, {0x3, 0x3, 0x3}}));
  ASSERT_TRUE(EngPaint(target.so(), nullptr, nullptr, nullptr, R2_NOT));
  // R2_NOT inverts within four bits: 0x3 becomes 0xC and 0x6 becomes 0x9.
  EXPECT_EQ(target.Pixels(), (Grid{{0xC, 0x9, 0x9}, {0xC, 0xC, 0xC}}));
  // R2_COPYPEN needs a brush, so painting without one fails.
  EXPECT_FALSE(EngPaint(target.so(), nullptr, nullptr, nullptr, R2_COPYPEN));
}

}  // namespace
