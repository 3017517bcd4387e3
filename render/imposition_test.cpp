// Page imposition on PDEVs set up in code: page sizes and what GDIINFO reports, N-up order codes
// and cells, page shift, sheet sides and flips, the logical-to-raster mapping, booklet offsets
// and the N-up border patterns.
#include "render/imposition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vdrender {
namespace {

// Papers in 300-dpi dots: full size, printable size, margins.
struct TestPaper {
  // Paper code that FakeLookup matches against dmPaperSize.
  SHORT code;
  // Sizes are in 300-dpi dots, and each printable size is the full size less two margins; the one
  // margin fills both margin slots of PaperGeometry.
  LONG fullWidth, fullLength, printWidth, printLength, margin;
};
// A4: 2480 - 2 x 50 = 2380 and 3508 - 2 x 50 = 3408, the cxPage and cyPage the 300-dpi cases
// expect; at 600 dpi they double to 4760 x 6816.
constexpr TestPaper kA4{9, 2480, 3508, 2380, 3408, 50};
// Letter: 2550 - 100 = 2450 and 3300 - 100 = 3200 printable dots.
constexpr TestPaper kLetter{1, 2550, 3300, 2450, 3200, 50};

// Paper lookup handed to ComputePageGeometry, with the trailing context pointer passed as nullptr
// throughout. For any code other than 9 or 1 it returns false and leaves *out untouched, which is
// how paper 77 makes page geometry fail.
bool FakeLookup(const PDEV&, SHORT code, PaperGeometry* out, void*) {
  for (const TestPaper& paper : {kA4, kLetter}) {
    // The last two fields convert the printable size from 300-dpi dots to hundredths of a
    // millimetre by integer division: the A4 width gives 2380 x 2540 / 300 = 20150.
    if (paper.code != code) continue;
    *out = PaperGeometry{paper.code,
                         0,
                         paper.fullWidth,
                         paper.fullLength,
                         paper.printWidth,
                         paper.printLength,
                         paper.margin,
                         paper.margin,
                         paper.printWidth * 2540 / 300,
                         paper.printLength * 2540 / 300};
    return true;
  }
  return false;
}

// A PDEV with a zeroed DEVMODE set to one page per sheet, portrait, 100 %.
std::unique_ptr<PDEV> MakePdev(SHORT paper, SHORT resolution, WORD flags = 0) {
  // make_unique with no arguments value-initialises the PDEV before the fields below are set.
  auto pdev = std::make_unique<PDEV>();
  pdev->dm.dmPublic.dmPaperSize = paper;
  pdev->dm.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
  pdev->dm.dmPublic.dmFields = DM_ORIENTATION | DM_DUPLEX;
  // A zero scale lets page geometry succeed but makes ComputeLogicalPage fail.
  pdev->dm.dmPublic.dmScale = 100;
  pdev->dm.dmPublic.dmDuplex = DMDUP_SIMPLEX;
  // A 1 x 1 grid puts one logical page on each sheet, so N-up is off.
  pdev->dm.dmPrivate.dwNupColumns = pdev->dm.dmPrivate.dwNupRows = 1;
  // Order code 1, which fills rows left to right on the square grids in NupOrder.
  pdev->dm.dmPrivate.dwPageOrder = 1;
  pdev->wResolution = resolution;
  // Flag value 1 is what the 600x1200 cases use: it leaves cxPage and the reported DPI unchanged
  // and doubles y coordinates in MapRect.
  pdev->wResolutionFlags = flags;
  return pdev;
}

// Runs the setup in the order the tests rely on: first page geometry from the paper lookup, then
// the logical page and GDIINFO, then the raster width and its bytes per line. Any failure returns
// false before the raster fields are touched.
bool PrepareGeometry(PDEV& pdev, GDIINFO* gdi = nullptr) {
  // Scratch GDIINFO for callers that do not inspect it.
  GDIINFO local{};
  if (!ComputePageGeometry(pdev, FakeLookup, nullptr)) return false;
  if (!ComputeLogicalPage(pdev, gdi ? gdi : &local)) return false;
  // The raster width comes from the printable page cxPage, not from the logical page.
  pdev.cxRaster = RasterWidth(pdev.cxPage);
  // At one bit per pixel there are eight pixels per byte, so 4760 pixels give 595 bytes.
  pdev.cbRasterLine = pdev.cxRaster / 8;
  return true;
}

// At 300 dpi cxPage is the paper's printable width, and at 600 dpi it doubles (2380 to 4760). The
// 600x1200 case keeps the 600-dpi page and DPI, so only the resolution sets the pixel counts GDI
// sees.
TEST(PageGeometry, ReportsTheTrueResolutionAndAMatchingSizeInMillimetres) {
  struct Case {
    const char* name;
    SHORT paper;
    SHORT resolution;
    WORD flags;
    LONG cxPage, cyPage;
  };
  const Case kCases[] = {
      {"A4 300", 9, 300, 0, 2380, 3408},      {"A4 600", 9, 600, 0, 4760, 6816},
      {"A4 600x1200", 9, 600, 1, 4760, 6816}, {"Letter 300", 1, 300, 0, 2450, 3200},
      {"Letter 600", 1, 600, 0, 4900, 6400},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto pdev = MakePdev(c.paper, c.resolution, c.flags);
    GDIINFO gdi{};
    ASSERT_TRUE(PrepareGeometry(*pdev, &gdi));
    EXPECT_EQ(pdev->cxPage, c.cxPage);
    EXPECT_EQ(pdev->cyPage, c.cyPage);
    // GDI's horizontal resolution is the printable page width itself.
    EXPECT_EQ(gdi.ulHorzRes, static_cast<ULONG>(c.cxPage));
    EXPECT_EQ(gdi.ulLogPixelsX, static_cast<ULONG>(c.resolution));
    // Square pixels are reported even for 600x1200; its doubled lines do not reach GDIINFO.
    EXPECT_EQ(gdi.ulLogPixelsY, gdi.ulLogPixelsX);
    // The printable size in millimetres agrees with the pixels at that resolution (within 1 mm).
    const double mm = gdi.ulHorzRes * 25.4 / c.resolution;
    // For A4 at 600 dpi the expected width is 4760 x 25.4 / 600 = 201.5 mm.
    EXPECT_NEAR(static_cast<double>(gdi.ulHorzSize), mm, 1.0);
    EXPECT_NEAR(static_cast<double>(gdi.ulVertSize), gdi.ulVertRes * 25.4 / c.resolution, 1.0);
  }
}

// The two failures come from different steps. Paper 77 is absent from FakeLookup, so
// ComputePageGeometry fails. A zero scale passes page geometry and is rejected only by
// ComputeLogicalPage.
TEST(PageGeometry, UnknownPaperOrZeroScaleFails) {
  auto unknown = MakePdev(77, 600);
  EXPECT_FALSE(ComputePageGeometry(*unknown, FakeLookup, nullptr));
  auto zeroScale = MakePdev(9, 600);
  zeroScale->dm.dmPublic.dmScale = 0;
  // ASSERT here so that the failure expected below can only come from the logical-page step.
  ASSERT_TRUE(ComputePageGeometry(*zeroScale, FakeLookup, nullptr));
  GDIINFO gdi{};
  EXPECT_FALSE(ComputeLogicalPage(*zeroScale, &gdi));
}

// Landscape turns the A4 600-dpi printable page of 4760 x 6816 into a logical page 6816 wide and
// 4760 high, while the reported DPI stays 600.
TEST(PageGeometry, LandscapeTurnsTheLogicalPage) {
  auto pdev = MakePdev(9, 600);
  pdev->dm.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
  GDIINFO gdi{};
  ASSERT_TRUE(PrepareGeometry(*pdev, &gdi));
  EXPECT_TRUE(pdev->bLandscape);
  EXPECT_EQ(pdev->cxLogical, 6816);
  EXPECT_EQ(pdev->cyLogical, 4760);
  EXPECT_EQ(gdi.ulLogPixelsX, 600u);
}

TEST(PageGeometry, RasterHeightIsRoundedThenDoubled) {
  // 6816 lines round up to 6912, and the second argument doubles that to 13824; 256 is left as it
  // is.
  EXPECT_EQ(RasterHeight(6816, false), 6912);
  EXPECT_EQ(RasterHeight(6816, true), 13824);
  EXPECT_EQ(RasterHeight(256, false), 256);
  // The width rounds up as well: 4757 becomes 4760.
  EXPECT_EQ(RasterWidth(4757), 4760);
}

// Cells of logical pages 0.. in sheet order for a grid and the user's order.
struct CellCase {
  const char* name;
  INT columns, rows;
  DWORD pageOrder;
  SHORT orientation;
  // cells[k] is the (column, row) of logical page k; the test turns it into pixels by multiplying
  // by the cell size.
  std::vector<POINTL> cells;
};

// The same code places pages differently depending on the grid. Code 1 fills rows left to right on
// the 2 x 2, 3 x 3 and 4 x 4 grids. On the uneven 1 x 2 and 2 x 3 portrait grids, which turn the
// logical page, it starts at the bottom row and climbs each column. On 2 x 2, code 2 fills columns
// left to right, code 4 fills rows right to left and code 8 fills columns right to left.
TEST(NupOrder, CellsPerOrderCode) {
  const CellCase kCases[] = {
      {"4-up order 1", 2, 2, 1, DMORIENT_PORTRAIT, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"4-up order 2", 2, 2, 2, DMORIENT_PORTRAIT, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {"4-up order 4", 2, 2, 4, DMORIENT_PORTRAIT, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
      {"4-up order 8", 2, 2, 8, DMORIENT_PORTRAIT, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
      {"2-up portrait order 1 starts at the bottom", 1, 2, 1, DMORIENT_PORTRAIT, {{0, 1}, {0, 0}}},
      {"2-up portrait order 4", 1, 2, 4, DMORIENT_PORTRAIT, {{0, 0}, {0, 1}}},
      {"6-up portrait order 1", 2, 3, 1, DMORIENT_PORTRAIT, {{0, 2}, {0, 1}, {0, 0}, {1, 2}, {1, 1}, {1, 0}}},
      {"9-up order 1",
       3,
       3,
       1,
       DMORIENT_PORTRAIT,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
      {"16-up default fills rows left to right",
       4,
       4,
       1,
       DMORIENT_PORTRAIT,
       {{0, 0},
        {1, 0},
        {2, 0},
        {3, 0},
        {0, 1},
        {1, 1},
        {2, 1},
        {3, 1},
        {0, 2},
        {1, 2},
        {2, 2},
        {3, 2},
        {0, 3},
        {1, 3},
        {2, 3},
        {3, 3}}},
      {"2-up landscape sheet order 0x10000", 1, 2, 0x10000, DMORIENT_LANDSCAPE, {{0, 0}, {0, 1}}},
      {"4-up landscape sheet order 0x10000", 2, 2, 0x10000, DMORIENT_LANDSCAPE, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
  };
  for (const CellCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto pdev = MakePdev(9, 300);
    pdev->dm.dmPrivate.dwNupColumns = c.columns;
    pdev->dm.dmPrivate.dwNupRows = c.rows;
    pdev->dm.dmPrivate.dwPageOrder = c.pageOrder;
    pdev->dm.dmPublic.dmOrientation = c.orientation;
    ASSERT_TRUE(PrepareGeometry(*pdev));
    // StartSheetOrder is called after the geometry is prepared and before any cell is read.
    StartSheetOrder(*pdev);
    const SIZEL grid = NupGrid(*pdev);
    for (size_t k = 0; k < c.cells.size(); ++k) {
      const POINTL origin = CellOrigin(*pdev, static_cast<LONG>(k));
      // The expectation uses integer division of the grid by the column or row count for the cell
      // size.
      EXPECT_EQ(origin.x, c.cells[k].x * (grid.cx / c.columns)) << "page " << k;
      EXPECT_EQ(origin.y, c.cells[k].y * (grid.cy / c.rows)) << "page " << k;
    }
  }
}

// On long-edge duplex the back of a 2 x 2 sheet uses code 48 instead of the front's 1. The side is
// set directly on dwDuplexSide rather than through NextSheetSide.
TEST(NupOrder, BackSideOfLongEdgeDuplexUsesTheBackCode) {
  auto pdev = MakePdev(9, 300);
  pdev->dm.dmPrivate.dwNupColumns = pdev->dm.dmPrivate.dwNupRows = 2;
  pdev->dm.dmPublic.dmDuplex = DMDUP_VERTICAL;
  ASSERT_TRUE(PrepareGeometry(*pdev));
  StartSheetOrder(*pdev);
  EXPECT_EQ(CurrentOrderCode(*pdev), 1u);
  pdev->dwDuplexSide = DUPLEX_SIDE_BACK;
  EXPECT_EQ(CurrentOrderCode(*pdev), 48u);
  // Code 48 places page 0 bottom right.
  const POINTL cell = CellOfPage(48, 0, 2, 2);
  EXPECT_EQ(cell.x, 1);
  EXPECT_EQ(cell.y, 1);
}

TEST(NupGeometry, UnevenGridTurnsTheLogicalPageAndFitsItsAspect) {
  auto pdev = MakePdev(9, 600);
  pdev->dm.dmPrivate.dwNupColumns = 1;
  pdev->dm.dmPrivate.dwNupRows = 2;
  ASSERT_TRUE(PrepareGeometry(*pdev));
  EXPECT_TRUE(pdev->bLandscape);
  // The whole word is compared, so both flags must be set and no others.
  EXPECT_EQ(pdev->dwNupState, static_cast<DWORD>(NUP_ACTIVE | NUP_UNEVEN_GRID));
  // The cell is half the sheet's length wide along the logical x axis; the page keeps A4's shape.
  EXPECT_LE(pdev->cxLogical, 6816 / 2);
  // 3408 / 2380 is about 1.432, the A4 printable aspect, checked to within 0.01.
  EXPECT_NEAR(static_cast<double>(pdev->cyLogical) / pdev->cxLogical, 3408.0 / 2380.0, 0.01);
}

struct ShiftCase {
  const char* name;
  // The low nibble picks the binding edge, 0 for none and 1 to 4 for an edge; on simplex
  // BindingEdge returns it as it is, as the 0x12 case in the next test shows.
  SHORT bandArea;
  SHORT duplex;
  // One-based page number given to PageShift; on duplex its parity picks which pages are shifted.
  DWORD page;
  // Expected ptGutter after PageShift.
  POINTL gutter;
};

TEST(BindingMargin, PageShiftPerEdgeAndSide) {
  // 300 dpi, 10 mm margin: M = 300 * 100 / 254 = 118 pixels; no centring without free space.
  const ShiftCase kCases[] = {
      {"no edge", 0x10, DMDUP_SIMPLEX, 1, {0, 0}},
      {"simplex edge 1", 0x11, DMDUP_SIMPLEX, 1, {118, 0}},
      {"simplex edge 2", 0x12, DMDUP_SIMPLEX, 1, {0, 118}},
      {"simplex edge 3", 0x13, DMDUP_SIMPLEX, 1, {0, 0}},
      {"simplex edge 4", 0x14, DMDUP_SIMPLEX, 1, {0, 0}},
      {"duplex edge 2 page 1", 0x12, DMDUP_VERTICAL, 1, {0, 118}},
      {"duplex edge 2 page 2", 0x12, DMDUP_VERTICAL, 2, {0, 0}},
      {"duplex edge 2 page 3", 0x12, DMDUP_VERTICAL, 3, {0, 118}},
      {"duplex edge 4 page 1", 0x14, DMDUP_VERTICAL, 1, {0, 0}},
      {"duplex edge 4 page 2", 0x14, DMDUP_VERTICAL, 2, {0, 118}},
      {"duplex edge 1", 0x11, DMDUP_VERTICAL, 2, {118, 0}},
  };
  for (const ShiftCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto pdev = MakePdev(9, 300);
    pdev->dm.dmPrivate.wBandArea = c.bandArea;
    pdev->dm.dmPrivate.wBandWidth = 100;
    pdev->dm.dmPublic.dmDuplex = c.duplex;
    ASSERT_TRUE(PrepareGeometry(*pdev));
    // BindingMargin runs before PageShift, as it also does in the booklet test.
    BindingMargin(*pdev, true);
    // Edge 1 shifts x and edge 2 shifts y by 118. On simplex, edges 3 and 4 leave ptGutter at
    // zero. On long-edge duplex, edge 2 shifts odd pages and edge 4 shifts even ones, while edge 1
    // still shifts page 2.
    PageShift(*pdev, c.page);
    EXPECT_EQ(pdev->ptGutter.x, c.gutter.x);
    EXPECT_EQ(pdev->ptGutter.y, c.gutter.y);
  }
}

// With wReserved10 set and duplex on, the edge moves to the opposite one: 1 to 3 and 2 to 4. On
// simplex the switch has no effect and 0x12 gives 2. BindingEdge is called here without
// PrepareGeometry.
TEST(BindingMargin, OppositeEdgeOnDuplexWithTheSwitch) {
  auto pdev = MakePdev(9, 300);
  pdev->dm.dmPrivate.wBandArea = 0x11;
  pdev->dm.dmPrivate.wReserved10 = 1;
  pdev->dm.dmPublic.dmDuplex = DMDUP_VERTICAL;
  EXPECT_EQ(BindingEdge(*pdev), 3u);
  pdev->dm.dmPrivate.wBandArea = 0x12;
  EXPECT_EQ(BindingEdge(*pdev), 4u);
  pdev->dm.dmPublic.dmDuplex = DMDUP_SIMPLEX;
  EXPECT_EQ(BindingEdge(*pdev), 2u);
}

// Edge 1 with a 10 mm band, which is 118 pixels at 300 dpi.
TEST(BindingMargin, MarginThatDoesNotFitReducesTheLayoutPageOnly) {
  auto pdev = MakePdev(9, 300);
  pdev->dm.dmPrivate.wBandArea = 0x11;
  pdev->dm.dmPrivate.wBandWidth = 100;
  ASSERT_TRUE(PrepareGeometry(*pdev));
  // Saved before BindingMargin so the shrink can be compared.
  const LONG logicalBefore = pdev->cxLogical;
  BindingMargin(*pdev, true);
  EXPECT_EQ(pdev->cxPage, 2380);  // the raster keeps the full page
  EXPECT_LT(pdev->layout.cxLayout, 2380);
  EXPECT_LT(pdev->cxLogical, logicalBefore);
  // The reduced logical width plus the margin fits within the unchanged 2380-pixel page.
  EXPECT_LE(pdev->cxLogical + pdev->layout.lBindingMargin, 2380);
}

// Expected dwDuplexSide and PageFlipped after one NextSheetSide call.
struct SideStep {
  DWORD side;
  bool flipped;
};

// Each step is one NextSheetSide call, and the first gives the front side. Long-edge duplex flips
// every back side, short-edge never flips, and simplex leaves the side at 0.
TEST(SheetSides, SequencesForLongAndShortEdgeDuplex) {
  struct Case {
    const char* name;
    SHORT duplex;
    std::vector<SideStep> steps;  // before the first page, then after each page
  };
  const Case kCases[] = {
      {"long edge",
       DMDUP_VERTICAL,
       {{DUPLEX_SIDE_FRONT, false}, {DUPLEX_SIDE_BACK, true}, {DUPLEX_SIDE_FRONT, false}, {DUPLEX_SIDE_BACK, true}}},
      {"short edge",
       DMDUP_HORIZONTAL,
       {{DUPLEX_SIDE_FRONT, false}, {DUPLEX_SIDE_BACK, false}, {DUPLEX_SIDE_FRONT, false}}},
      {"simplex", DMDUP_SIMPLEX, {{0, false}, {0, false}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto pdev = MakePdev(9, 600);
    pdev->dm.dmPublic.dmDuplex = c.duplex;
    ASSERT_TRUE(PrepareGeometry(*pdev));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      NextSheetSide(*pdev);
      EXPECT_EQ(pdev->dwDuplexSide, c.steps[i].side) << "step " << i;
      EXPECT_EQ(PageFlipped(*pdev), c.steps[i].flipped) << "step " << i;
    }
  }
}

// wPortDirect 1 flips the page already on the first, simplex side.
TEST(SheetSides, PortraitDirectionTurnsEveryPage) {
  auto pdev = MakePdev(9, 600);
  pdev->dm.dmPrivate.wPortDirect = 1;
  ASSERT_TRUE(PrepareGeometry(*pdev));
  NextSheetSide(*pdev);
  EXPECT_TRUE(PageFlipped(*pdev));
}

// With the 100 x 200 frame, flipping maps x to 100 - x and y to 200 - y, giving (70, 140, 90,
// 180). Landscape takes top..bottom as x and 100 - right..100 - left as y, giving (20, 70, 60,
// 90). Landscape flipped uses 200 - bottom..200 - top and left..right. The 600x1200 flag doubles
// only y: 20 and 60 become 40 and 120.
TEST(MapRect, FourOrientationsAndTheDoubledLines) {
  struct Case {
    const char* name;
    bool landscape;
    bool flipped;
    bool lines1200;
    RECTL expected;
  };
  // Frame: logical page 100 x 200 (portrait) or 200 x 100 turned; rectangle (10, 20, 30, 60).
  const Case kCases[] = {
      {"portrait", false, false, false, {10, 20, 30, 60}},
      {"portrait flipped", false, true, false, {70, 140, 90, 180}},
      {"landscape", true, false, false, {20, 70, 60, 90}},
      {"landscape flipped", true, true, false, {140, 10, 180, 30}},
      {"portrait 600x1200", false, false, true, {10, 40, 30, 120}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PDEV pdev{};
    pdev.wResolution = 600;
    pdev.wResolutionFlags = c.lines1200 ? 1 : 0;
    pdev.bLandscape = c.landscape;
    pdev.cxLogical = c.landscape ? 100 : 100;
    pdev.cyLogical = c.landscape ? 200 : 200;
    // wImageOption1 of 3 selects the flipped cases.
    pdev.dm.dmPrivate.wImageOption1 = c.flipped ? 3 : 0;
    // ptPageOrigin is zero here, so the results are pure turns of the frame.
    const RECTL mapped = MapRect(pdev, {10, 20, 30, 60});
    EXPECT_EQ(mapped.left, c.expected.left);
    EXPECT_EQ(mapped.top, c.expected.top);
    EXPECT_EQ(mapped.right, c.expected.right);
    EXPECT_EQ(mapped.bottom, c.expected.bottom);
  }
}

// MapRect puts the negative corners on the page origin (50, 60). MapRectNoClamp adds the origin as
// it is: -5 + 50 = 45, -7 + 60 = 53 and 10 + 50 = 60.
TEST(MapRect, ClampsNegativeCornersOnlyWhenAsked) {
  PDEV pdev{};
  pdev.wResolution = 600;
  pdev.cxLogical = 100;
  pdev.cyLogical = 200;
  pdev.ptPageOrigin = {50, 60};
  const RECTL clamped = MapRect(pdev, {-5, -7, 10, 10});
  EXPECT_EQ(clamped.left, 50);
  EXPECT_EQ(clamped.top, 60);
  const RECTL raw = MapRectNoClamp(pdev, {-5, -7, 10, 10});
  EXPECT_EQ(raw.left, 45);
  EXPECT_EQ(raw.top, 53);
  EXPECT_EQ(raw.right, 60);
}

// The pattern repeats up to the byte length and is cut off there. Dash-dot fills 13 + 8 + 4 + 8 =
// 33 bytes, so its next dash gets only 7 bytes to reach 40. Dash-dot-dot ends on a 3-byte gap.
// Dashed and dotted are checked only over their first 34 and 24 bytes.
TEST(NupBorders, HorizontalBytesPerStyle) {
  struct Case {
    const char* name;
    DWORD style;
    std::vector<std::pair<bool, int>> runs;  // ink or gap, bytes
  };
  // 600 dpi: dash 100 -> 13 bytes, gap 60 -> 8 bytes, dot 28 -> 4 bytes.
  const Case kCases[] = {
      {"solid", 1, {{true, 40}}},
      {"dashed", 2, {{true, 13}, {false, 8}, {true, 13}}},
      {"dotted", 3, {{true, 4}, {false, 8}, {true, 4}, {false, 8}}},
      {"dash-dot", 4, {{true, 13}, {false, 8}, {true, 4}, {false, 8}, {true, 7}}},
      {"dash-dot-dot", 5, {{true, 13}, {false, 8}, {true, 4}, {false, 8}, {true, 4}, {false, 3}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // 0x55 is neither ink nor gap, so any byte the function leaves unwritten fails the check.
    std::vector<BYTE> line(40, 0x55);
    BorderLineBytes(c.style, 600, line.data(), static_cast<LONG>(line.size()));
    size_t at = 0;
    for (const auto& [ink, bytes] : c.runs) {
      for (int i = 0; i < bytes; ++i, ++at) EXPECT_EQ(line[at], ink ? 0xFF : 0x00) << "byte " << at;
    }
  }
}

TEST(NupBorders, DrawnIntoTheBlackPlaneAtTheCellEdges) {
  auto pdev = MakePdev(9, 300);
  pdev->dm.dmPrivate.dwNupColumns = pdev->dm.dmPrivate.dwNupRows = 2;
  pdev->dm.dmPrivate.wPageBorder = 1;
  pdev->dm.dmPrivate.dwPageBorder = 1;
  ASSERT_TRUE(PrepareGeometry(*pdev));
  // One bit per pixel: cbRasterLine bytes per line and cyPage lines, all cleared to no ink.
  std::vector<BYTE> plane(static_cast<size_t>(pdev->cbRasterLine) * pdev->cyPage, 0);
  DrawBorders(*pdev, plane.data());
  const auto ink = [&](LONG x, LONG y) {
    // Pixel x is bit 7 - x % 8 of byte x / 8, so the leftmost pixel sits in the high bit.
    return (plane[static_cast<size_t>(y) * pdev->cbRasterLine + x / 8] & (0x80 >> (x % 8))) != 0;
  };
  const SIZEL grid = NupGrid(*pdev);
  // The sheet's top-left corner carries the outer border.
  EXPECT_TRUE(ink(0, 0));
  // The top edge is inked where the two cell columns meet.
  EXPECT_TRUE(ink(grid.cx / 2, 0));
  EXPECT_TRUE(ink(grid.cx / 2 - 1, grid.cy / 4));  // last column of the first cell column
  EXPECT_TRUE(ink(grid.cx / 4, grid.cy / 2 - 1));  // last line of the first cell row
  EXPECT_FALSE(ink(grid.cx / 4, grid.cy / 4));     // inside a cell
  // No borders without the switch.
  std::vector<BYTE> empty(plane.size(), 0);
  // wPageBorder is the switch; dwPageBorder stays 1.
  pdev->dm.dmPrivate.wPageBorder = 0;
  DrawBorders(*pdev, empty.data());
  EXPECT_EQ(std::count(empty.begin(), empty.end(), 0), static_cast<long>(empty.size()));
}

// Finishing mode 1 with a 1 x 2 grid and order 0x20001. The margin, the sheet order and the shift
// are all set up before PlaceLogicalPage is called.
TEST(Booklet, StandardBookletPagesSitSideBySideOnTheSheet) {
  auto pdev = MakePdev(9, 300);
  pdev->dm.dmPrivate.dwFinishingMode = 1;
  pdev->dm.dmPrivate.dwNupColumns = 1;
  pdev->dm.dmPrivate.dwNupRows = 2;
  pdev->dm.dmPrivate.dwPageOrder = 0x20001;
  ASSERT_TRUE(PrepareGeometry(*pdev));
  BindingMargin(*pdev, true);
  StartSheetOrder(*pdev);
  PageShift(*pdev, 1);
  std::vector<POINTL> origins;
  for (DWORD k = 0; k < 2; ++k) {
    // dwNupIndex picks the cell, and PlaceLogicalPage writes that cell's origin to ptPageOrigin.
    pdev->dwNupIndex = k;
    PlaceLogicalPage(*pdev);
    origins.push_back(pdev->ptPageOrigin);
  }
  // Two pages on one sheet: one above the other along the sheet's length, neither outside it.
  EXPECT_NE(origins[0].y, origins[1].y);
  for (const POINTL& origin : origins) {
    EXPECT_GE(origin.y, 0);
    // The page's extent along the sheet's y axis is cxLogical, because the 1 x 2 grid turns the
    // logical page.
    EXPECT_LE(origin.y + pdev->cxLogical, pdev->cyPage);
  }
}

}  // namespace
}  // namespace vdrender

namespace vdrender {
namespace {

TEST(WindowClip, ZoomedFramePullsInTheSidesThatStickOut) {
  struct Case {
    const char* name;
    bool fourUp;  // else one page of 1000 x 2000
    WORD zoom;
    RECTL clip;
    bool draws;
    RECTL expected;
  };
  // One page: the frame is the page on the sheet, 1000 x 2000 (GDI draws it enlarged by 1000 /
  // zoom, rounded up). 4-up on a 2000 x 4000 layout: the cell is 1000 x 2000 too. Halved (500
  // per mille), the frame reaches 2001 x 4001 logical pixels.
  const Case kCases[] = {
      {"inside stays", false, 1000, {10, 20, 300, 400}, true, {10, 20, 300, 400}},
      {"every side sticks out", false, 1000, {-50, -60, 1200, 2300}, true, {0, 0, 1000, 2000}},
      {"wholly left of the frame", false, 1000, {-50, 10, 0, 20}, false, {}},
      {"wholly below the frame", false, 1000, {10, 2001, 20, 2100}, false, {}},
      {"halved: a full-size page fits", false, 500, {-8, -8, 2000, 4000}, true, {0, 0, 2000, 4000}},
      {"halved: far sides pulled in by twice the overhang",
       false,
       500,
       {100, 100, 3000, 5000},
       true,
       {100, 100, 2001, 4001}},
      {"halved: past the frame only once reduced", false, 500, {4100, 10, 4200, 20}, false, {}},
      {"86 %: right edge pulled in to the frame", false, 860, {0, 0, 1500, 100}, true, {0, 0, 1163, 100}},
      {"4-up cell: clipped to the cell, not the sheet",
       true,
       1000,
       {500, 1500, 1800, 3000},
       true,
       {500, 1500, 1000, 2000}},
      {"4-up cell halved", true, 500, {500, 1500, 1800, 3000}, true, {500, 1500, 1800, 3000}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PDEV pdev{};
    pdev.wResolution = 600;
    pdev.wZoom = c.zoom;
    // The one-page frame is enlarged by rounding up. At 860 per mille, (1000 x 1000 + 859) / 860 =
    // 1163, which is the right edge the 86 % case expects.
    const auto enlarged = [&](LONG v) { return c.fourUp ? v : (v * 1000 + c.zoom - 1) / c.zoom; };
    pdev.cxLogical = enlarged(1000);
    pdev.cyLogical = enlarged(2000);
    if (c.fourUp) {
      pdev.dwNupState = NUP_ACTIVE;
      pdev.dm.dmPrivate.dwNupColumns = pdev.dm.dmPrivate.dwNupRows = 2;
      pdev.layout.cxLayout = 2000;
      pdev.layout.cyLayout = 4000;
    }
    RECTL clip = c.clip;
    // ClipToZoomedFrame trims the rectangle in place and returns false when none of it lies on the
    // frame.
    ASSERT_EQ(ClipToZoomedFrame(pdev, &clip), c.draws);
    // Rejected rectangles have no expected corners.
    if (!c.draws) continue;
    EXPECT_EQ(clip.left, c.expected.left);
    EXPECT_EQ(clip.top, c.expected.top);
    EXPECT_EQ(clip.right, c.expected.right);
    EXPECT_EQ(clip.bottom, c.expected.bottom);
    // What is kept lands on the frame once reduced, and nothing on the frame was cut off.
    const RECTL reduced = ZoomedRect(pdev, clip);
    const SIZEL frame = LogicalFrame(pdev);
    EXPECT_GE(reduced.left, 0);
    EXPECT_GE(reduced.top, 0);
    EXPECT_LE(reduced.right, frame.cx);
    EXPECT_LE(reduced.bottom, frame.cy);
  }
}

TEST(WindowClip, LandscapeCellIsTurnedBackToTheLogicalAxes) {
  PDEV pdev{};
  // A zoom of 1000 per mille is 100 %.
  pdev.wZoom = 1000;
  pdev.bLandscape = 1;
  pdev.dwNupState = NUP_ACTIVE | NUP_UNEVEN_GRID;
  pdev.dm.dmPrivate.dwNupColumns = 1;
  pdev.dm.dmPrivate.dwNupRows = 2;
  pdev.layout.cxLayout = 2000;
  pdev.layout.cyLayout = 3000;
  // The cell is 2000 wide and 1500 high on the sheet: 1500 wide and 2000 high on the page.
  const SIZEL frame = LogicalFrame(pdev);
  EXPECT_EQ(frame.cx, 1500);
  EXPECT_EQ(frame.cy, 2000);
  RECTL clip{0, 0, 1800, 1800};
  ASSERT_TRUE(ClipToZoomedFrame(pdev, &clip));
  // 1800 passes the 1500-wide turned cell and is pulled in; the bottom of 1800 fits the 2000
  // height and stays.
  EXPECT_EQ(clip.right, 1500);
  EXPECT_EQ(clip.bottom, 1800);
}

}  // namespace
}  // namespace vdrender
