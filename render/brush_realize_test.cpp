// Brush realization: the solid values and screened tiles of colour requests, monochrome tones
// with and without the colour module, copied and converted patterns with their palettes, and
// whole-byte tile rows for every screen set.
#include "render/brush_realize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/direct_test_support.h"
#include "render/screen_sets.h"

namespace vdrender {
namespace {

using testing::FakeColorModule;
using testing::TestPage;

// Frees the GlobalAlloc block of a realization made without a GDI brush.
struct OwnedBrush {
  RBRUSH* rb;
  ~OwnedBrush() {
    if (rb != nullptr) GlobalFree(rb);
  }
};

// Every bit of the tile of `plane` is ink exactly where the matrix threshold is below the solid.
void ExpectTileMatchesScreen(const PDEV& pdev, const RBRUSH& rb, int plane) {
  const ScreenMatrix& m = pdev.screens[IsColorJob(pdev) ? SCREEN_COLOR : SCREEN_MONO].matrix[plane];
  const BYTE* tile = BrushTile(rb, plane);
  ASSERT_NE(tile, nullptr);
  ASSERT_EQ(rb.cyTile[plane], static_cast<LONG>(m.height));
  for (LONG j = 0; j < rb.cyTile[plane]; ++j) {
    for (LONG c = 0; c < rb.cbTileRow[plane] * 8; ++c) {
      const bool ink = (tile[j * rb.cbTileRow[plane] + c / 8] & (0x80 >> (c % 8))) != 0;
      // The check repeats the realization's rule bit by bit: ink exactly where threshold < solid,
      // with the column wrapped to the matrix width.
      ASSERT_EQ(ink, m.thresholds[j * m.rowBytes + c % m.width] < rb.abSolid[plane]) << "row " << j << " col " << c;
    }
  }
}

TEST(BrushRealize, ColourRequestsGiveSolidValuesAndTiles) {
  struct Case {
    const char* name;
    ULONG request;
    BYTE answer[4];  // what the colour module answers
    BYTE solid[4];
    ULONG inks;
    int moduleCalls;
  };
  // Red's module answer {0, 200, 180, 0} becomes the solids and gives inks 0x04 | 0x08 = 0x0C.
  // Four-toner black ignores the answer and calls the module 0 times.
  const Case kCases[] = {
      {"white through an identity-like transform", REALIZE_COLOR | 0xFFFFFF, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1},
      {"a red", REALIZE_COLOR | 0x0000FF, {0, 200, 180, 0}, {0, 200, 180, 0}, 0x0C, 1},
      {"four-toner black, whatever the transform",
       REALIZE_COLOR | REALIZE_FOUR_TONER_BLACK | 0x123456,
       {1, 2, 3, 4},
       {255, 255, 255, 255},
       0x1E,
       0},
  };
  TestPage page(256, 64, true);
  ASSERT_TRUE(page.ok());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeColorModule::Answer(c.answer[0], c.answer[1], c.answer[2], c.answer[3]);
    // The call counter is reset after setting the answer, so only the realization's own calls are
    // counted.
    FakeColorModule::calls = 0;
    OwnedBrush brush{RealizeBrush(&page.pdev(), nullptr, nullptr, nullptr, nullptr, nullptr, c.request)};
    ASSERT_NE(brush.rb, nullptr);
    EXPECT_EQ(FakeColorModule::calls, c.moduleCalls);
    EXPECT_EQ(std::memcmp(brush.rb->abSolid, c.solid, 4), 0);
    EXPECT_EQ(brush.rb->flInks, c.inks);
    for (int k = 0; k < PLANE_COUNT; ++k) {
      // Four-toner black tiles are checked as all 0xFF instead of against the screen.
      if ((c.request & REALIZE_FOUR_TONER_BLACK) == 0) {
        ExpectTileMatchesScreen(page.pdev(), *brush.rb, k);
        continue;
      }
      const BYTE* tile = BrushTile(*brush.rb, k);
      ASSERT_NE(tile, nullptr);
      const size_t bytes = static_cast<size_t>(brush.rb->cbTileRow[k]) * brush.rb->cyTile[k];
      EXPECT_EQ(std::count(tile, tile + bytes, 0xFF), static_cast<long>(bytes)) << "plane " << k;
    }
  }
}

TEST(BrushRealize, MonochromeTonesUseTheModuleOnlyAwayFromNeutral) {
  struct Case {
    const char* name;
    SHORT tone1, tone2, tonerSave;
    BYTE black;
    int moduleCalls;
  };
  // 0x808080 has luma 128, so the neutral tones give 255 - 128 = 127. Every moved tone, and toner
  // save, takes the module's black of 77 instead.
  const Case kCases[] = {
      {"neutral tones: 255 - luma", 128, 128, 0, 255 - 128, 0},
      {"first tone moved", 140, 128, 0, 77, 1},
      {"second tone moved", 128, 100, 0, 77, 1},
      {"toner save", 128, 128, 1, 77, 1},
  };
  TestPage page(256, 64, false);
  ASSERT_TRUE(page.ok());
  FakeColorModule::Answer(0, 0, 0, 77);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto& p = page.pdev().dm.dmPrivate;
    p.wMonoTone1 = c.tone1;
    p.wMonoTone2 = c.tone2;
    p.wTonerSave = c.tonerSave;
    FakeColorModule::calls = 0;
    OwnedBrush brush{RealizeBrush(&page.pdev(), nullptr, nullptr, nullptr, nullptr, nullptr, REALIZE_COLOR | 0x808080)};
    ASSERT_NE(brush.rb, nullptr);
    EXPECT_EQ(FakeColorModule::calls, c.moduleCalls);
    EXPECT_EQ(brush.rb->abSolid[PLANE_BLACK], c.black);
    EXPECT_EQ(brush.rb->flInks, ULONG{BRUSH_INK_BLACK});
    // A monochrome brush has no cyan, magenta or yellow tile.
    for (int k = 0; k < PLANE_BLACK; ++k) EXPECT_EQ(BrushTile(*brush.rb, k), nullptr);
    ExpectTileMatchesScreen(page.pdev(), *brush.rb, PLANE_BLACK);
  }
}

TEST(BrushRealize, PatternsAreCopiedOrConvertedWithTheirPalettes) {
  struct Case {
    const char* name;
    ULONG format;
    LONG width;
    std::vector<BYTE> rows;  // two rows of `stride` bytes
    LONG stride;
    std::vector<BYTE> stored;  // two stored rows
    LONG storedRow;
    ULONG palette;
  };
  // The 32-bit case drops each pixel's fourth byte (9) and pads 6 stored bytes to 8. The 24-bit
  // single pixel copies 3 bytes, and its fourth stored byte stays zero.
  const Case kCases[] = {
      {"1 bit, copied with its palette",
       BMF_1BPP,
       8,
       {0xA5, 0, 0, 0, 0x5A, 0, 0, 0},
       4,
       {0xA5, 0, 0, 0, 0x5A, 0, 0, 0},
       4,
       2},
      {"8 bits, copied with its palette", BMF_8BPP, 3, {1, 2, 3, 0, 4, 5, 6, 0}, 4, {1, 2, 3, 0, 4, 5, 6, 0}, 4, 2},
      {"32 bits become 24 bits, rows padded to 4",
       BMF_32BPP,
       2,
       {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9},
       8,
       {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0},
       8,
       0},
      {"24 bits, one pixel a row", BMF_24BPP, 1, {1, 2, 3, 0, 4, 5, 6, 0}, 4, {1, 2, 3, 0, 4, 5, 6, 0}, 4, 0},
  };
  TestPage page(256, 64, true);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bits = c.rows;
    SURFOBJ pattern{};
    pattern.sizlBitmap = SIZEL{c.width, 2};
    pattern.pvBits = pattern.pvScan0 = bits.data();
    pattern.lDelta = c.stride;
    pattern.iBitmapFormat = c.format;
    ULONG table[2] = {0x0000FF, 0xFFFFFF};
    XLATEOBJ xlate{};
    xlate.flXlate = XO_TABLE;
    xlate.cEntries = 2;
    xlate.pulXlate = table;
    // The translation table is passed only where a palette is expected. iHatch 0 with a pattern
    // makes no tiles.
    OwnedBrush brush{RealizeBrush(&page.pdev(), nullptr, nullptr, &pattern, nullptr, c.palette ? &xlate : nullptr, 0)};
    ASSERT_NE(brush.rb, nullptr);
    EXPECT_EQ(brush.rb->iPatternFormat, c.format);
    EXPECT_EQ(brush.rb->cbPatternRow, c.storedRow);
    EXPECT_EQ(brush.rb->flPattern & 1u, 1u);
    ASSERT_NE(BrushPattern(*brush.rb), nullptr);
    EXPECT_EQ(std::vector<BYTE>(BrushPattern(*brush.rb), BrushPattern(*brush.rb) + c.stored.size()), c.stored);
    ASSERT_EQ(brush.rb->cPalette, c.palette);
    if (c.palette) {
      EXPECT_EQ(BrushPalette(*brush.rb)[0], 0x0000FFu);
    }
    for (int k = 0; k < PLANE_COUNT; ++k) EXPECT_EQ(BrushTile(*brush.rb, k), nullptr);  // patterns are screened
  }
}

TEST(BrushRealize, EveryScreenSetsTileRowsAreWholeBytes) {
  for (bool mode600x1200 : {false, true}) {
    for (uint32_t turn : {0u, 1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(mode600x1200 ? "600 x 1200" : "standard") + " turn " + std::to_string(turn));
      ScreenSet sets[SCREEN_SET_COUNT]{};
      // Each mode is checked in all four turns, and every matrix row must come out as whole bytes.
      ASSERT_TRUE(BuildScreenSets(sets, mode600x1200, nullptr, turn, RasterSize{4968, 7168}));
      for (int set = 0; set < SCREEN_SET_COUNT; ++set) {
        const ScreenSource source =
            set < SCREEN_MONO ? ColorScreenSource(mode600x1200) : MonoScreenSource(mode600x1200);
        for (int ink = 0; ink < 4; ++ink) {
          const ScreenMatrix& m = sets[set].matrix[ink];
          if (m.width == 0) continue;
          const uint32_t repeat = ScreenRepeatCount(source, m, ink);
          EXPECT_NE(repeat, 0u) << "set " << set << " ink " << ink;
          EXPECT_EQ(m.width * repeat % 8, 0u) << "set " << set << " ink " << ink;
        }
      }
      FreeScreenSets(sets);
    }
  }
  // And the tiles made from them.
  for (bool mode600x1200 : {false, true}) {
    TestPage page(512, 64, true, mode600x1200);
    ASSERT_TRUE(page.ok());
    // In a colour job, every plane gets a tile with a nonzero row length.
    for (int k = 0; k < PLANE_COUNT; ++k) EXPECT_GT(TileRowBytes(page.pdev(), k), 0);
  }
}

TEST(BrushRealize, TheCachedBrushIsRealizedAgainOnlyForANewColour) {
  TestPage page(256, 64, true);
  ASSERT_TRUE(page.ok());
  FakeColorModule::Answer(10, 20, 30, 40);
  BRUSHOBJ solid{0x00FF00, nullptr, 0};
  FakeColorModule::calls = 0;
  const RBRUSH* first = BrushForFill(page.pdev(), &solid, false);
  ASSERT_NE(first, nullptr);
  // The same colour returns the same pointer without a second module call.
  EXPECT_EQ(BrushForFill(page.pdev(), &solid, false), first);
  EXPECT_EQ(FakeColorModule::calls, 1);
  // Black drawn as PATCOPY is four-toner black and asks for under-colour removal.
  BRUSHOBJ black{0, nullptr, 0};
  const RBRUSH* fourToner = BrushForFill(page.pdev(), &black, true);
  ASSERT_NE(fourToner, nullptr);
  EXPECT_EQ(page.pdev().lCachedBrushColor, kCachedFourTonerBlack);
  EXPECT_EQ(fourToner->flInks, 0x1Eu);
  EXPECT_TRUE(page.pdev().bUcrFlag);
  // The same black drawn otherwise is the colour module's black.
  FakeColorModule::calls = 0;
  // Black without the four-toner request changes the key to 0, so it is realized again through the
  // module.
  EXPECT_NE(BrushForFill(page.pdev(), &black, false), nullptr);
  EXPECT_EQ(FakeColorModule::calls, 1);
  EXPECT_EQ(page.pdev().lCachedBrushColor, 0);
}

}  // namespace
}  // namespace vdrender
