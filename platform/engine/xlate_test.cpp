// Palettes and colour translation: indexed, bit-field, RGB and BGR palettes in both directions,
// trivial translations, tables, and the palette queries drivers make.
#include "platform/engine/xlate.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/palette.h"

namespace {

// Creates an engine palette for the test's lifetime and deletes it at scope exit. An empty colour
// list passes NULL with count 0, as the RGB, BGR and bit-field modes are built here. The handle is
// not checked.
struct Palette {
  explicit Palette(ULONG mode, std::vector<ULONG> colors = {}, FLONG r = 0, FLONG g = 0, FLONG b = 0)
      : handle(EngCreatePalette(mode, static_cast<ULONG>(colors.size()), colors.empty() ? nullptr : colors.data(), r, g,
                                b)) {}
  ~Palette() { EngDeletePalette(handle); }
  HPALETTE handle;
};

// The destructor deletes the translation even when an assertion ends the test early. pxlo may be
// NULL, and the tests assert on it before use.
struct Xlate {
  Xlate(const Palette& from, const Palette& to) : pxlo(vdplatform::CreateXlate(from.handle, to.handle)) {}
  ~Xlate() { vdplatform::DeleteXlate(pxlo); }
  XLATEOBJ* pxlo;
};

// The values keep red in the low byte. The nearest-entry cases below depend on black at index 0
// and white at index 1.
const std::vector<ULONG> kThreeColors = {0x000000, 0xFFFFFF, 0x0000FF};  // black, white, red

TEST(EngineXlate, TranslatesBetweenPaletteKinds) {
  Palette rgb(PAL_RGB), bgr(PAL_BGR), indexed(PAL_INDEXED, kThreeColors);
  Palette rgb565(PAL_BITFIELDS, {}, 0xF800, 0x07E0, 0x001F), rgb555(PAL_BITFIELDS, {}, 0x7C00, 0x03E0, 0x001F);
  struct Case {
    const char* name;
    const Palette& from;
    const Palette& to;
    ULONG in, out;
  };
  // Worked examples. For 0x8410 in 5-6-5, the fields are 16, 32 and 16. Repeating their top bits
  // widens them to 0x84, 0x82 and 0x84, which gives 0x848284 with red low. For RGB 0x808080 to
  // 5-5-5, each 0x80 keeps its top five bits (16), giving 16<<10 | 16<<5 | 16 = 0x4210.
  const Case cases[] = {
      {"BGR to RGB swaps red and blue", bgr, rgb, 0x123456, 0x563412},
      {"565 full red", rgb565, rgb, 0xF800, 0x0000FF},
      {"565 full green", rgb565, rgb, 0x07E0, 0x00FF00},
      {"565 full blue", rgb565, rgb, 0x001F, 0xFF0000},
      {"565 channels widened by repeating their bits", rgb565, rgb, 0x8410, 0x848284},
      {"RGB to 555 keeps the top bits", rgb, rgb555, 0x808080, 0x4210},
      {"RGB red to 555", rgb, rgb555, 0x0000FF, 0x7C00},
      {"indexed to RGB", indexed, rgb, 2, 0x0000FF},
      {"RGB to nearest entry: dark red", rgb, indexed, 0x0000F0, 2},
      {"RGB to nearest entry: dark grey", rgb, indexed, 0x202020, 0},
      {"RGB to nearest entry: light grey", rgb, indexed, 0xE0E0E0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Xlate xlate(c.from, c.to);
    ASSERT_NE(xlate.pxlo, nullptr);
    // Every pair here differs, so no case may take the trivial path.
    EXPECT_EQ(xlate.pxlo->flXlate & XO_TRIVIAL, 0u);
    EXPECT_EQ(XLATEOBJ_iXlate(xlate.pxlo, c.in), c.out);
  }
}

TEST(EngineXlate, SamePalettesAreTrivialAndIndexedSourcesGetATable) {
  Palette rgbA(PAL_RGB), rgbB(PAL_RGB), indexed(PAL_INDEXED, kThreeColors), bgr(PAL_BGR);
  // The two handles are separate, but SamePalette compares contents, so two PAL_RGB palettes still
  // give a trivial object.
  Xlate same(rgbA, rgbB);
  EXPECT_EQ(same.pxlo->flXlate & XO_TRIVIAL, static_cast<ULONG>(XO_TRIVIAL));
  EXPECT_EQ(XLATEOBJ_iXlate(same.pxlo, 0x123456), 0x123456u);
  // A NULL object returns the colour unchanged, just as a trivial one does.
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 0x123456), 0x123456u);

  // An indexed source gets a table with one entry per colour, already in the destination's
  // blue-first layout.
  Xlate table(indexed, bgr);
  EXPECT_EQ(table.pxlo->flXlate & XO_TABLE, static_cast<ULONG>(XO_TABLE));
  ASSERT_EQ(table.pxlo->cEntries, 3u);
  EXPECT_EQ(table.pxlo->pulXlate[2], 0xFF0000u);  // red, blue-first
  EXPECT_EQ(XLATEOBJ_iXlate(table.pxlo, 3), 0u);  // past the table
  EXPECT_EQ(table.pxlo->iSrcType, PAL_INDEXED);
  EXPECT_EQ(table.pxlo->iDstType, PAL_BGR);
}

// Palette entries are reported only for an indexed palette, and masks only for a non-indexed one.
// An RGB destination reports made-up masks with red in the low byte.
TEST(EngineXlate, GetPaletteReportsEntriesAndBitFields) {
  Palette indexed(PAL_INDEXED, kThreeColors), rgb(PAL_RGB), rgb565(PAL_BITFIELDS, {}, 0xF800, 0x07E0, 0x001F);
  Xlate fromIndexed(indexed, rgb);
  EXPECT_EQ(XLATEOBJ_cGetPalette(fromIndexed.pxlo, XO_SRCPALETTE, 0, nullptr), 3u);
  // Sentinels show which slots the call writes.
  ULONG entries[4] = {9, 9, 9, 9};
  EXPECT_EQ(XLATEOBJ_cGetPalette(fromIndexed.pxlo, XO_SRCPALETTE, 2, entries), 2u);
  EXPECT_EQ(entries[1], 0xFFFFFFu);
  EXPECT_EQ(entries[2], 9u);  // nothing past cPal
  // The indexed source has no bit fields, so nothing is written.
  EXPECT_EQ(XLATEOBJ_cGetPalette(fromIndexed.pxlo, XO_SRCBITFIELDS, 3, entries), 0u);
  ULONG masks[3] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(fromIndexed.pxlo, XO_DESTBITFIELDS, 3, masks), 3u);
  EXPECT_EQ(masks[0], 0x0000FFu);
  EXPECT_EQ(masks[2], 0xFF0000u);

  Xlate fromBitFields(rgb565, rgb);
  EXPECT_EQ(XLATEOBJ_cGetPalette(fromBitFields.pxlo, XO_SRCBITFIELDS, 3, masks), 3u);
  EXPECT_EQ(masks[0], 0xF800u);
  EXPECT_EQ(masks[1], 0x07E0u);
  EXPECT_EQ(masks[2], 0x001Fu);
  // Masks need room for all three.
  EXPECT_EQ(XLATEOBJ_cGetPalette(fromBitFields.pxlo, XO_SRCBITFIELDS, 2, masks), 0u);  // no room
  EXPECT_EQ(XLATEOBJ_cGetPalette(fromBitFields.pxlo, XO_SRCPALETTE, 0, nullptr), 0u);
  EXPECT_EQ(XLATEOBJ_cGetPalette(nullptr, XO_SRCPALETTE, 0, nullptr), 0u);
}

// The mono source palette is only reported by the queries. The explicit table alone decides the
// values, so 0 and 1 become green and red.
TEST(EngineXlate, TableTranslationMapsMonochromeToTwoColours) {
  Palette mono(PAL_INDEXED, {0x000000, 0xFFFFFF});
  const ULONG colours[] = {0x00FF00, 0x0000FF};
  // This object has no RAII holder, so the test deletes it explicitly at the end.
  XLATEOBJ* pxlo = vdplatform::CreateTableXlate(colours, 2, mono.handle, nullptr);
  ASSERT_NE(pxlo, nullptr);
  EXPECT_EQ(XLATEOBJ_iXlate(pxlo, 0), 0x00FF00u);
  EXPECT_EQ(XLATEOBJ_iXlate(pxlo, 1), 0x0000FFu);
  EXPECT_EQ(XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, 0, nullptr), 2u);
  EXPECT_EQ(XLATEOBJ_cGetPalette(pxlo, XO_DESTPALETTE, 0, nullptr), 0u);
  vdplatform::DeleteXlate(pxlo);
}

// The row translation must give what the pixel translation gives, runs of equal values and a
// leading zero included (the row form remembers the last value it translated).
TEST(EngineXlate, RowTranslationMatchesPixelByPixel) {
  Palette rgb(PAL_RGB), bgr(PAL_BGR), indexed(PAL_INDEXED, kThreeColors);
  Palette rgb565(PAL_BITFIELDS, {}, 0xF800, 0x07E0, 0x001F);
  Xlate bgrToRgb(bgr, rgb), rgbToBgr(rgb, bgr), rgbTo565(rgb, rgb565), indexedToRgb(indexed, rgb), trivial(rgb, rgb);
  Xlate bgrTo565(bgr, rgb565);
  const ULONG colours[] = {0x00FF00, 0x0000FF};
  // This table has no palettes at all, so it exercises the table path with both palettes missing.
  XLATEOBJ* table = vdplatform::CreateTableXlate(colours, 2, nullptr, nullptr);
  ASSERT_NE(table, nullptr);
  const struct {
    const char* name;
    XLATEOBJ* pxlo;
    std::vector<ULONG> values;
  } cases[] = {
      {"BGR to RGB, runs, a leading zero", bgrToRgb.pxlo, {0, 0, 0x123456, 0xFF123456, 0, 0xFFFFFF, 0xFFFFFF, 1}},
      {"RGB to BGR, a high byte set", rgbToBgr.pxlo, {0xFF123456, 0x0000FF, 0x00FF00, 0xFF0000, 0}},
      {"to bit fields", rgbTo565.pxlo, {0x0000FF, 0x0000FF, 0x00FF00, 0, 0xFF0000}},
      {"BGR to bit fields", bgrTo565.pxlo, {0x0000FF, 0x00FF00, 0xFF0000, 0x808080}},
      {"indexed source (table)", indexedToRgb.pxlo, {0, 1, 2, 2, 7}},
      {"explicit table, index past its end", table, {1, 0, 0, 2, 1}},
      {"trivial", trivial.pxlo, {5, 0x123456, 0}},
      {"none", nullptr, {5, 0x123456, 0}},
  };
  for (const auto& c : cases) {
    // The row is a copy, so c.values still holds the inputs for the single-value reference.
    std::vector<ULONG> row = c.values;
    vdplatform::XlateRow(c.pxlo, row.data(), row.size());
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_EQ(row[i], XLATEOBJ_iXlate(c.pxlo, c.values[i])) << c.name << ", value " << i;
    }
  }
  vdplatform::DeleteXlate(table);
}

TEST(EnginePalette, BadPalettesAreRefused) {
  ULONG one = 0;
  // An indexed palette is refused if it has zero entries or no entry array. The third call passes
  // a mode value the engine refuses.
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, &one, 0, 0, 0), nullptr);
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 4, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(EngCreatePalette(0x40, 0, nullptr, 0, 0, 0), nullptr);
  HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  ASSERT_NE(rgb, nullptr);
  EXPECT_TRUE(EngDeletePalette(rgb));
  // A second delete of the same handle fails.
  EXPECT_FALSE(EngDeletePalette(rgb));
  // The deleted handle no longer resolves, so no translation is made.
  EXPECT_EQ(vdplatform::CreateXlate(rgb, rgb), nullptr);  // deleted palette
}

}  // namespace
