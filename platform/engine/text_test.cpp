// Fonts and text: installed-font lookup, glyph images from FONTOBJ_cGetGlyphs, string layout
// (positions, batches, rotation) and EngTextOut's glyph placement, opaque and extra rectangles,
// fixed advances and clipping.
#include "platform/engine/text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/clip.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/font.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;
using vdtesting::Grid;
using vdtesting::TestBitmap;
using vdtesting::TestBrush;

// Host directory the DejaVu fonts are copied from; tests fail with a message when they are not
// installed.
const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

class EngineText : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const auto fonts = vdplatform::HostPath(vdplatform::kFontsFolder);
    ASSERT_TRUE(fonts);
    fs::create_directories(*fonts);
    // Regular and bold faces are copied into the virtual fonts folder so they can be reached by
    // their C:\WINDOWS\Fonts paths.
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
      ASSERT_TRUE(fs::exists(kDejaVu / name)) << "fonts-dejavu-core is not installed";
      fs::copy_file(kDejaVu / name, *fonts / name);
    }
    // Shared font for the tests: size 24, escapement 0.
    font_ = vdplatform::CreateEngineFont(u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf", 24, 0);
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override {
    vdplatform::DeleteEngineFont(font_);
    PlatformTest::TearDown();
  }

  const GLYPHBITS* Bits(HGLYPH glyph) {
    void* data = nullptr;
    // EXPECT rather than ASSERT, so a failed lookup returns NULL for the caller to check.
    EXPECT_EQ(FONTOBJ_cGetGlyphs(font_, FO_GLYPHBITS, 1, &glyph, &data), 1u);
    return data ? static_cast<GLYPHDATA*>(data)->gdf.pgb : nullptr;
  }

  // The glyph's image as it should appear with its position at `at`, on a target of `size`.
  Grid Expected(HGLYPH glyph, POINTL at, SIZEL size) {
    // Unpacks the bits as DrawGlyph does; grid.at throws if a pixel falls outside the target,
    // which fails the test.
    Grid grid(size.cy, std::vector<ULONG>(size.cx, 0));
    const GLYPHBITS* bits = Bits(glyph);
    const LONG rowBytes = (bits->sizlBitmap.cx + 7) / 8;
    for (LONG j = 0; j < bits->sizlBitmap.cy; ++j) {
      for (LONG i = 0; i < bits->sizlBitmap.cx; ++i) {
        if ((bits->aj[j * rowBytes + i / 8] >> (7 - i % 8)) & 1) {
          grid.at(at.y + bits->ptlOrigin.y + j).at(at.x + bits->ptlOrigin.x + i) = 1;
        }
      }
    }
    return grid;
  }

  FONTOBJ* font_ = nullptr;
};

TEST_F(EngineText, InstalledFontsAreFoundByFamilyAndStyle) {
  // Family lookup ignores case, and the bold flag selects the bold file.
  EXPECT_EQ(vdplatform::FindInstalledFont(u"dejavu sans", false, false), u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf");
  EXPECT_EQ(vdplatform::FindInstalledFont(u"DejaVu Sans", true, false), u"C:\\WINDOWS\\Fonts\\DejaVuSans-Bold.ttf");
  EXPECT_EQ(vdplatform::FindInstalledFont(u"Nonexistent Sans", false, false), std::nullopt);
  EXPECT_EQ(vdplatform::CreateEngineFont(u"C:\\WINDOWS\\Fonts\\missing.ttf", 24, 0), nullptr);
  // A size of 0 is rejected.
  EXPECT_EQ(vdplatform::CreateEngineFont(u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf", 0, 0), nullptr);
}

// Faces and font look-ups are kept between calls: what is installed, removed or replaced
// afterwards is still seen, and fonts of the same face stay usable when another is deleted.
TEST_F(EngineText, KeptFacesFollowTheFontsFolder) {
  const auto fonts = vdplatform::HostPath(vdplatform::kFontsFolder);
  ASSERT_TRUE(fonts);
  // The lookup sees the folder as it is at each call: absent, then copied in under another file
  // name, then removed.
  EXPECT_EQ(vdplatform::FindInstalledFont(u"DejaVu Sans Mono", false, false), std::nullopt);
  fs::copy_file(kDejaVu / "DejaVuSansMono.ttf", *fonts / "Mono.ttf");
  EXPECT_EQ(vdplatform::FindInstalledFont(u"DejaVu Sans Mono", false, false), u"C:\\WINDOWS\\Fonts\\Mono.ttf");
  fs::remove(*fonts / "Mono.ttf");
  EXPECT_EQ(vdplatform::FindInstalledFont(u"DejaVu Sans Mono", false, false), std::nullopt);

  // Two fonts of one face: each its own FONTOBJ, the second still draws after the first goes.
  HGLYPH glyph = vdplatform::FontGlyphIndex(font_, U'W');
  const GLYPHBITS* regular = Bits(glyph);
  ASSERT_NE(regular, nullptr);
  const LONG regularWidth = regular->sizlBitmap.cx;
  FONTOBJ* first = vdplatform::CreateEngineFont(u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf", 24, 0);
  FONTOBJ* second = vdplatform::CreateEngineFont(u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf", 24, 0);
  ASSERT_TRUE(first && second);
  // Each font of the same face gets its own iUniq.
  EXPECT_NE(first->iUniq, second->iUniq);
  vdplatform::DeleteEngineFont(first);
  void* data = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(second, FO_GLYPHBITS, 1, &glyph, &data), 1u);
  EXPECT_EQ(static_cast<GLYPHDATA*>(data)->gdf.pgb->sizlBitmap.cx, regularWidth);
  vdplatform::DeleteEngineFont(second);

  // The file replaced by another face under the same name: new fonts come from the new file.
  fs::copy_file(kDejaVu / "DejaVuSans-Bold.ttf", *fonts / "DejaVuSans.ttf", fs::copy_options::overwrite_existing);
  FONTOBJ* replaced = vdplatform::CreateEngineFont(u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf", 24, 0);
  ASSERT_NE(replaced, nullptr);
  glyph = vdplatform::FontGlyphIndex(replaced, U'W');
  ASSERT_EQ(FONTOBJ_cGetGlyphs(replaced, FO_GLYPHBITS, 1, &glyph, &data), 1u);
  EXPECT_GT(static_cast<GLYPHDATA*>(data)->gdf.pgb->sizlBitmap.cx, regularWidth) << "the bold W is wider";
  vdplatform::DeleteEngineFont(replaced);
}

TEST_F(EngineText, GlyphImagesSitOnTheBaseline) {
  const HGLYPH capitalI = vdplatform::FontGlyphIndex(font_, U'I');
  const HGLYPH lowP = vdplatform::FontGlyphIndex(font_, U'p');
  ASSERT_NE(capitalI, 0u);
  const GLYPHBITS* i = Bits(capitalI);
  ASSERT_NE(i, nullptr);
  EXPECT_GT(i->sizlBitmap.cx, 0);
  // ptlOrigin is relative to the glyph position on the baseline; a negative y puts the image above
  // it.
  EXPECT_LT(i->ptlOrigin.y, -10);                   // above the baseline
  EXPECT_EQ(i->ptlOrigin.y + i->sizlBitmap.cy, 0);  // and standing on it
  const GLYPHBITS* p = Bits(lowP);
  EXPECT_GT(p->ptlOrigin.y + p->sizlBitmap.cy, 2);  // the descender goes below
  // The same request returns the same image; outlines and batches are not offered.
  HGLYPH glyph = capitalI;
  void* data = nullptr;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(font_, FO_GLYPHBITS, 1, &glyph, &data), 1u);
  EXPECT_EQ(static_cast<GLYPHDATA*>(data)->gdf.pgb, i);
  // Only FO_GLYPHBITS for a single glyph is served; anything else returns 0.
  EXPECT_EQ(FONTOBJ_cGetGlyphs(font_, FO_PATHOBJ, 1, &glyph, &data), 0u);
  EXPECT_EQ(FONTOBJ_cGetGlyphs(font_, FO_GLYPHBITS, 2, &glyph, &data), 0u);
}

TEST_F(EngineText, StringPositionsFollowTheAdvances) {
  STROBJ* string = vdplatform::CreateEngineString(font_, u"IIp", 3, POINTL{10, 30}, nullptr, 0);
  ASSERT_NE(string, nullptr);
  ASSERT_NE(string->pgp, nullptr);
  LONG dx64 = 0, dy64 = 0;
  ASSERT_TRUE(vdplatform::FontGlyphAdvance(font_, string->pgp[0].hg, &dx64, &dy64));
  EXPECT_EQ(string->pgp[0].ptl.x, 10);
  EXPECT_EQ(string->pgp[0].ptl.y, 30);
  // (dx64 + 32) / 64 matches the lround of a positive 1/64-pixel advance.
  EXPECT_EQ(string->pgp[1].ptl.x, 10 + (dx64 + 32) / 64);
  EXPECT_EQ(string->pgp[1].ptl.y, 30);
  EXPECT_EQ(string->flAccel & (SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT),
            static_cast<FLONG>(SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT));
  // The background box reaches back to the origin and spans above and below the baseline by the
  // line metrics.
  EXPECT_LE(string->rclBkGround.left, 10);
  EXPECT_LT(string->rclBkGround.top, 30 - 15);
  EXPECT_GT(string->rclBkGround.bottom, 30);
  vdplatform::DeleteEngineString(string);

  const LONG advances[] = {7, 9, 5};
  string = vdplatform::CreateEngineString(font_, u"IIp", 3, POINTL{10, 30}, advances, 0);
  // Caller advances: 10 + 7 = 17, then 17 + 9 = 26.
  EXPECT_EQ(string->pgp[1].ptl.x, 17);
  EXPECT_EQ(string->pgp[2].ptl.x, 26);
  EXPECT_EQ(string->flAccel & SO_FLAG_DEFAULT_PLACEMENT, 0u);
  vdplatform::DeleteEngineString(string);

  // Turned by 90 degrees the string runs upwards.
  FONTOBJ* turned = vdplatform::CreateEngineFont(u"C:\\WINDOWS\\Fonts\\DejaVuSans.ttf", 24, 900);
  string = vdplatform::CreateEngineString(turned, u"II", 2, POINTL{30, 60}, nullptr, 0);
  EXPECT_EQ(string->pgp[1].ptl.x, 30);
  EXPECT_LT(string->pgp[1].ptl.y, 60 - 3);
  EXPECT_EQ(string->flAccel & (SO_VERTICAL | SO_REVERSED), static_cast<FLONG>(SO_VERTICAL | SO_REVERSED));
  vdplatform::DeleteEngineString(string);
  vdplatform::DeleteEngineFont(turned);
}

TEST_F(EngineText, GlyphsComeInBatches) {
  // Five glyphs in batches of 2, so pgp is NULL and cGlyphs is still 5.
  STROBJ* string = vdplatform::CreateEngineString(font_, u"Hello", 5, POINTL{0, 20}, nullptr, 2);
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->pgp, nullptr);
  EXPECT_EQ(string->cGlyphs, 5u);
  std::vector<ULONG> counts;
  std::vector<BOOL> more;
  STROBJ_vEnumStart(string);
  // The guard bounds the loop if the enumeration never reports its end.
  for (int guard = 0; guard < 10; ++guard) {
    ULONG count = 0;
    GLYPHPOS* positions = nullptr;
    more.push_back(STROBJ_bEnum(string, &count, &positions));
    counts.push_back(count);
    for (ULONG k = 0; k < count; ++k) EXPECT_NE(positions[k].pgdf, nullptr);
    if (!more.back()) break;
  }
  EXPECT_EQ(counts, (std::vector<ULONG>{2, 2, 1}));
  EXPECT_EQ(more, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
  vdplatform::DeleteEngineString(string);
}

TEST_F(EngineText, TextOutPlacesGlyphImagesAtTheirPositions) {
  const SIZEL size{40, 40};
  const POINTL origin{12, 30};
  const HGLYPH glyph = vdplatform::FontGlyphIndex(font_, U'R');
  // Batch 0 takes EngTextOut's pgp path and batch 1 its enumeration path; both must give the same
  // image.
  for (ULONG batch : {0u, 1u}) {
    SCOPED_TRACE(batch ? "enumerated" : "whole array");
    TestBitmap target(BMF_1BPP, size.cx, size.cy);
    TestBrush ink(1, target.so());
    STROBJ* string = vdplatform::CreateEngineString(font_, u"R", 1, origin, nullptr, batch);
    // The mix carries R2_COPYPEN in both the foreground and background bytes.
    ASSERT_TRUE(EngTextOut(target.so(), string, font_, nullptr, nullptr, nullptr, ink.get(), nullptr, nullptr,
                           (R2_COPYPEN << 8) | R2_COPYPEN));
    EXPECT_EQ(target.Pixels(), Expected(glyph, origin, size));
    vdplatform::DeleteEngineString(string);
  }
}

TEST_F(EngineText, OpaqueAndExtraRectanglesAndClip) {
  TestBitmap target(BMF_8BPP, 40, 40);
  TestBrush fore(1, target.so()), back(2, target.so());
  STROBJ* string = vdplatform::CreateEngineString(font_, u"I", 1, POINTL{10, 30}, nullptr, 0);
  RECTL opaque{0, 0, 40, 4};
  RECTL extra[] = {{0, 36, 40, 38}, {0, 0, 0, 0}, {0, 38, 40, 40}};  // the third lies past the end marker
  ASSERT_TRUE(EngTextOut(target.so(), string, font_, nullptr, extra, &opaque, fore.get(), back.get(), nullptr,
                         (R2_COPYPEN << 8) | R2_COPYPEN));
  auto pixels = target.Pixels();
  // Row 1 lies in the opaque rectangle (background brush 2), row 37 in the first extra rectangle
  // (foreground brush 1), and row 39 only in the entry after the end marker, so it stays 0.
  EXPECT_EQ(pixels[1][20], 2u);
  EXPECT_EQ(pixels[37][20], 1u);
  EXPECT_EQ(pixels[39][20], 0u);

  // Wholly outside the clip: nothing changes.
  target.Fill(0);
  CLIPOBJ* clip = EngCreateClip();
  const RECTL elsewhere[] = {{30, 0, 40, 10}};
  // A clip over x 30..40, y 0..10 shuts out the glyph drawn at x 10, and no opaque or extra
  // rectangles are given.
  vdplatform::SetClipRegion(clip, elsewhere, 1);
  ASSERT_TRUE(EngTextOut(target.so(), string, font_, clip, nullptr, nullptr, fore.get(), nullptr, nullptr,
                         (R2_COPYPEN << 8) | R2_COPYPEN));
  EXPECT_EQ(target.Pixels(), Grid(40, std::vector<ULONG>(40, 0)));
  EngDeleteClip(clip);
  vdplatform::DeleteEngineString(string);
}

TEST_F(EngineText, FixedAdvanceOverridesLaterPositions) {
  const SIZEL size{80, 40};
  TestBitmap target(BMF_1BPP, size.cx, size.cy);
  TestBrush ink(1, target.so());
  STROBJ* string = vdplatform::CreateEngineString(font_, u"II", 2, POINTL{10, 30}, nullptr, 0);
  // ulCharInc 40 puts the second glyph at x 50; the 80-pixel target keeps it inside the grid.
  string->ulCharInc = 40;
  string->pgp[1].ptl = POINTL{-500, -500};  // ignored with a fixed advance
  ASSERT_TRUE(EngTextOut(target.so(), string, font_, nullptr, nullptr, nullptr, ink.get(), nullptr, nullptr,
                         (R2_COPYPEN << 8) | R2_COPYPEN));
  Grid expected = Expected(string->pgp[0].hg, POINTL{10, 30}, size);
  const Grid second = Expected(string->pgp[0].hg, POINTL{50, 30}, size);
  for (size_t y = 0; y < expected.size(); ++y) {
    for (size_t x = 0; x < expected[y].size(); ++x) expected[y][x] |= second[y][x];
  }
  EXPECT_EQ(target.Pixels(), expected);
  // Without a foreground brush EngTextOut fails.
  EXPECT_FALSE(EngTextOut(target.so(), string, font_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          (R2_COPYPEN << 8) | R2_COPYPEN));
  vdplatform::DeleteEngineString(string);
}

}  // namespace
