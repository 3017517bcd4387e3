// The renderer's normalisation of the working DEVMODE, row by row.
#include "render/pdev_setup.h"

#include <gtest/gtest.h>

#include <functional>

namespace vdrender {
namespace {

// Builds the baseline that each row starts from: A4, one copy, full scale, colour in both fields,
// simplex portrait and a one-by-one layout, with every other field zero. On this baseline only the
// zoom output and dmYResolution are set. Every other step leaves it unchanged, so each row's own
// edits decide what moves.
vdcore::DRIVER_DEVMODE Plain() {
  vdcore::DRIVER_DEVMODE dm{};
  dm.dmPublic.dmPaperSize = DMPAPER_A4;
  dm.dmPublic.dmCopies = 1;
  dm.dmPublic.dmScale = 100;
  dm.dmPublic.dmColor = DMCOLOR_COLOR;
  dm.dmPublic.dmDuplex = DMDUP_SIMPLEX;
  dm.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPrivate.wColorPrint = 1;
  dm.dmPrivate.dwNupColumns = dm.dmPrivate.dwNupRows = dm.dmPrivate.dwNupPages = 1;
  return dm;
}

// One table row holds a label for SCOPED_TRACE, the edits applied to the baseline before
// normalising, and the checks on the normalised DEVMODE and on the zoom it reported.
struct Row {
  const char* name;
  std::function<void(vdcore::DRIVER_DEVMODE&)> before;
  std::function<void(const vdcore::DRIVER_DEVMODE&, WORD zoom)> check;
};

// Each row runs against a fresh copy of the baseline, so no row sees another row's edits.
TEST(Normalisation, Rows) {
  const Row kRows[] = {
      {"proof print of one copy becomes a normal print", [](auto& dm) { dm.dmPrivate.wJobType = 1; },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.wJobType, 0); }},
      {"proof print of two copies stays",
       [](auto& dm) {
         // Two copies keep the proof print, because step 1 downgrades a proof only when dmCopies
         // is exactly 1.
         dm.dmPrivate.wJobType = 1;
         dm.dmPublic.dmCopies = 2;
       },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.wJobType, 1); }},
      {"colour kept when both fields say colour", [](auto&) {},
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.wColorPrint, 1); }},
      {"monochrome public field wins", [](auto& dm) { dm.dmPublic.dmColor = DMCOLOR_MONOCHROME; },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.wColorPrint, 8); }},
      {"other private colour value is monochrome", [](auto& dm) { dm.dmPrivate.wColorPrint = 3; },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.wColorPrint, 8); }},
      {"poster fits to the document paper",
       [](auto& dm) {
         dm.dmPrivate.dwFinishingMode = 2;
         // 0x11 carries bit 0x10, which the poster step clears, leaving 0x01. The two columns
         // check that the poster forces a single grid cell.
         dm.dmPrivate.wBandArea = 0x11;
         dm.dmPrivate.dwNupColumns = 2;
         dm.dmPublic.dmPaperWidth = 2100;
         dm.dmPublic.dmPaperLength = 2970;
       },
       [](const auto& dm, WORD) {
         // The fit flag was clear, so the poster copies the document paper into the fit fields:
         // code A4 from the baseline, width 2100 and length 2970.
         EXPECT_EQ(dm.dmPrivate.dwFitPageFlags & 1, 1u);
         EXPECT_EQ(dm.dmPrivate.dwFitPaperSize, static_cast<DWORD>(DMPAPER_A4));
         EXPECT_EQ(dm.dmPrivate.wFitPaperWidth, 2100);
         EXPECT_EQ(dm.dmPrivate.wFitPaperLength, 2970);
         EXPECT_EQ(dm.dmPrivate.wBandArea, 0x01);
         EXPECT_EQ(dm.dmPrivate.wDetailFlags & 1, 1);
         EXPECT_EQ(dm.dmPrivate.dwNupColumns, 1);
         EXPECT_EQ(dm.dmPrivate.dwNupRows, 1);
       }},
      {"poster keeps a fit paper already chosen",
       [](auto& dm) {
         dm.dmPrivate.dwFinishingMode = 2;
         // With fit bit 1 already set, the poster leaves the fit paper alone, so Letter survives
         // instead of being replaced by the baseline's A4.
         dm.dmPrivate.dwFitPageFlags = 1;
         dm.dmPrivate.dwFitPaperSize = DMPAPER_LETTER;
       },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.dwFitPaperSize, static_cast<DWORD>(DMPAPER_LETTER)); }},
      {"booklet",
       [](auto& dm) {
         dm.dmPrivate.dwFinishingMode = 1;
         // A nonzero border checks that booklet forces dwPageBorder to 0.
         dm.dmPrivate.dwPageBorder = 3;
       },
       [](const auto& dm, WORD) {
         // Without flag 0x20 the booklet is one column by two rows with two pages. Without flag
         // 0x02 the page order is 0x20001.
         EXPECT_EQ(dm.dmPublic.dmDuplex, DMDUP_HORIZONTAL);
         EXPECT_EQ(dm.dmPrivate.dwNupRows, 2);
         EXPECT_EQ(dm.dmPrivate.dwNupColumns, 1);
         EXPECT_EQ(dm.dmPrivate.dwNupPages, 2);
         EXPECT_EQ(dm.dmPrivate.dwPageBorder, 0);
         EXPECT_EQ(dm.dmPrivate.dwPageOrder, 0x20001u);
       }},
      {"two-up booklet with a binding margin",
       [](auto& dm) {
         dm.dmPrivate.dwFinishingMode = 1;
         dm.dmPrivate.dwBookletFlags = 0x20;
         // 0x13 has bit 0x10 set, so the booklet step replaces the whole field with 18 rather than
         // masking bits.
         dm.dmPrivate.wBandArea = 0x13;
       },
       [](const auto& dm, WORD) {
         EXPECT_EQ(dm.dmPrivate.dwNupPages, 4);
         EXPECT_EQ(dm.dmPrivate.dwNupColumns, 2);
         EXPECT_EQ(dm.dmPrivate.wBandArea, 18);
       }},
      {"right-to-left booklet on a portrait page",
       [](auto& dm) {
         dm.dmPrivate.dwFinishingMode = 1;
         dm.dmPrivate.dwBookletFlags = 0x02;
         // wPortDirect starts at 1 to show that a portrait right-to-left booklet resets both
         // directions to 0. Its one-column layout still takes order 0x20004.
         dm.dmPrivate.wPortDirect = 1;
       },
       [](const auto& dm, WORD) {
         EXPECT_EQ(dm.dmPrivate.dwPageOrder, 0x20004u);
         EXPECT_EQ(dm.dmPrivate.wPortDirect, 0);
       }},
      {"right-to-left booklet on a landscape page",
       [](auto& dm) {
         dm.dmPrivate.dwFinishingMode = 1;
         dm.dmPrivate.dwBookletFlags = 0x02;
         // Landscape is the only right-to-left case that sets both direction fields to 1.
         dm.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
       },
       [](const auto& dm, WORD) {
         EXPECT_EQ(dm.dmPrivate.dwPageOrder, 0x20004u);
         EXPECT_EQ(dm.dmPrivate.wPortDirect, 1);
         EXPECT_EQ(dm.dmPrivate.wLandDirect, 1);
       }},
      {"fit to a user size becomes the free size",
       [](auto& dm) {
         dm.dmPrivate.dwFitPageFlags = 1;
         // 256 counts as a user-size code, and fit flags without 0x10 map it to 263.
         dm.dmPrivate.dwFitPaperSize = 256;
       },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.dwFitPaperSize, 263u); }},
      {"fit to a user paper with bit 4 becomes 264",
       [](auto& dm) {
         dm.dmPrivate.dwFitPageFlags = 0x11;
         // 300 is above 275, so it is a user-size code, and flag 0x10 selects 264.
         dm.dmPrivate.dwFitPaperSize = 300;
       },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.dwFitPaperSize, 264u); }},
      {"fit code 275 is kept",
       [](auto& dm) {
         dm.dmPrivate.dwFitPageFlags = 1;
         // 275 is the boundary: IsUserSizeCode needs a value above 275 or exactly 256, so 275
         // passes through unchanged.
         dm.dmPrivate.dwFitPaperSize = 275;
       },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPrivate.dwFitPaperSize, 275u); }},
      {"reduction drawn by the renderer in GDI banding",
       [](auto& dm) {
         dm.dmPrivate.wColorOption4 = 1;
         // The two reduction rows differ only in bit 0x100 of wBlackFinish, which, going by the
         // row names, separates GDI banding from direct rendering.
         dm.dmPrivate.wBlackFinish |= 0x100;
         dm.dmPublic.dmScale = 70;
       },
       [](const auto& dm, WORD zoom) {
         // A scale of 70 becomes a zoom of 70 * 10 = 700 thousandths. dmScale is reset to 100 so
         // the engine does not reduce the page a second time.
         EXPECT_EQ(zoom, 700);
         EXPECT_EQ(dm.dmPublic.dmScale, 100);
       }},
      {"reduction left to the engine in direct rendering",
       [](auto& dm) {
         dm.dmPrivate.wColorOption4 = 1;
         dm.dmPrivate.wBlackFinish &= ~0x100;
         dm.dmPublic.dmScale = 70;
       },
       [](const auto& dm, WORD zoom) {
         // In direct rendering the zoom stays 1000 and the 70 percent scale is left in dmScale for
         // the engine.
         EXPECT_EQ(zoom, 1000);
         EXPECT_EQ(dm.dmPublic.dmScale, 70);
       }},
      {"reduction left to the engine without the switch", [](auto& dm) { dm.dmPublic.dmScale = 70; },
       [](const auto& dm, WORD zoom) {
         // wColorOption4 is 0 in the baseline, so the reduction switch is off and the scale is
         // kept.
         EXPECT_EQ(zoom, 1000);
         EXPECT_EQ(dm.dmPublic.dmScale, 70);
       }},
      {"user paper code 256", [](auto& dm) { dm.dmPublic.dmPaperSize = 256; },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPublic.dmPaperSize, 263); }},
      {"user paper above 275 with a user-defined paper",
       [](auto& dm) {
         // 280 is a user-size code, and a nonzero wUserDefPaper selects 264. The row before, with
         // the field zero, gave 263 for 256.
         dm.dmPublic.dmPaperSize = 280;
         dm.dmPrivate.wUserDefPaper = 1;
       },
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPublic.dmPaperSize, 264); }},
      {"vertical resolution from the resolution entry", [](auto&) {},
       [](const auto& dm, WORD) { EXPECT_EQ(dm.dmPublic.dmYResolution, 600); }},
  };
  // The loop gives each row its own trace label, so a failed check names the row.
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    vdcore::DRIVER_DEVMODE dm = Plain();
    row.before(dm);
    // zoom starts at 0, so every row also proves that NormaliseDevmode writes 1000 when it applies
    // no reduction.
    WORD zoom = 0;
    // 600 passed as the resolution is the value the last row reads back from dmYResolution.
    NormaliseDevmode(dm, 600, &zoom);
    row.check(dm, zoom);
  }
}

}  // namespace
}  // namespace vdrender
