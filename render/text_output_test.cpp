// DrvTextOut in direct rendering, called as the engine calls it: every glyph bit lands on its
// own page pixel whether the text bounds start on the text bitmap's 32-pixel grid, inside it (the
// mask then starts part-way into the bitmap) or left of the page.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "render/direct_test_support.h"
#include "render/hooks.h"

namespace vdrender {
namespace {

using testing::TestPage;

// A glyph image of `width` x `height` whose bit (x, y) is set by `bit`, rows of whole bytes.
class Glyph {
 public:
  template <typename Bit>
  Glyph(LONG width, LONG height, Bit bit)
      : storage_(offsetof(GLYPHBITS, aj) + static_cast<size_t>((width + 7) / 8) * height + 1) {
    GLYPHBITS* g = get();
    g->ptlOrigin = POINTL{0, 0};
    g->sizlBitmap = SIZEL{width, height};
    const LONG rowBytes = (width + 7) / 8;
    for (LONG y = 0; y < height; ++y) {
      for (LONG x = 0; x < width; ++x) {
        if (bit(x, y)) g->aj[y * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
  }
  GLYPHBITS* get() { return reinterpret_cast<GLYPHBITS*>(storage_.data()); }
  bool Bit(LONG x, LONG y) {
    const GLYPHBITS* g = get();
    if (x < 0 || y < 0 || x >= g->sizlBitmap.cx || y >= g->sizlBitmap.cy) return false;
    return (g->aj[y * ((g->sizlBitmap.cx + 7) / 8) + x / 8] & (0x80 >> (x % 8))) != 0;
  }

 private:
  std::vector<BYTE> storage_;
};

TEST(TextOutput, GlyphBitsLandOnTheirPixelsWhereverTheBoundsStart) {
  struct Case {
    const char* name;
    LONG left;  // the glyph's (and the text bounds') left edge
  };
  const Case kCases[] = {
      {"bounds at 70: bitmap from 64, mask from its pixel 6", 70},
      {"bounds on the grid at 32", 32},
      {"bounds at 95, one short of the next grid line", 95},
      {"bounds left of the page at -5: bitmap from -32, mask from its pixel 27", -5},
  };
  // An asymmetric glyph: a shift by any number of pixels changes the inked set.
  Glyph glyph(13, 6, [](LONG x, LONG y) { return x == 0 || (x + 2 * y) % 5 == 0; });
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestPage page(192, 48, false);
    ASSERT_TRUE(page.ok());
    PDEV& pdev = page.pdev();
    pdev.dwPdevMagic = pdev.dwPdevMagic2 = kPdevMagic;
    pdev.hsurf = reinterpret_cast<HSURF>(&pdev);
    ASSERT_TRUE(RegisterPdev(&pdev));
    SURFOBJ surface{};
    surface.dhpdev = HandleOfPdev(&pdev);
    surface.hsurf = pdev.hsurf;

    const LONG top = 20;
    GLYPHDEF def{};
    def.pgb = glyph.get();
    GLYPHPOS position{0, &def, POINTL{c.left, top}};
    STROBJ text{};
    text.cGlyphs = 1;
    text.flAccel = SO_HORIZONTAL;
    text.rclBkGround = RECTL{c.left, top, c.left + 13, top + 6};
    text.pgp = &position;
    BRUSHOBJ black{0x000000, nullptr, 0};
    POINTL brushOrigin{0, 0};
    EXPECT_TRUE(DrvTextOut(&surface, &text, nullptr, nullptr, nullptr, nullptr, &black, nullptr, &brushOrigin,
                           R2_COPYPEN | (R2_COPYPEN << 8)));
    UnregisterPdev(&pdev);

    // Every pixel of the page: ink exactly where the glyph, put at (left, top), has a bit.
    size_t wrong = 0, inked = 0;
    for (LONG y = 0; y < 48; ++y) {
      for (LONG x = 0; x < 192; ++x) {
        const bool expected = glyph.Bit(x - c.left, y - top);
        const bool got = page.Ink(PLANE_BLACK, x, y);
        wrong += expected != got ? 1 : 0;
        inked += got ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(inked, 5u);
  }
}

}  // namespace
}  // namespace vdrender
