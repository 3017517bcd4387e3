// Page imposition: page sizes, binding margin, N-up order and cells, booklet placement, page
// flips, the logical-to-raster mapping and the N-up borders. Every function reads and writes
// PDEV fields only; the paper records come through the caller's lookup.
#include "render/imposition.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vdrender {
namespace {

// The zoom is per mille, and 0 is read as 1000 (no reduction). Every later division by the zoom
// therefore has a nonzero divisor.
LONGLONG Zoom(const PDEV& pdev) { return pdev.wZoom == 0 ? 1000 : pdev.wZoom; }

// v x zoom / 1000 and its inverse, rounded down and up (64 bits: no overflow at any page size).
LONGLONG FloorDiv(LONGLONG a, LONGLONG b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// A single page the renderer reduces is drawn by GDI enlarged by 1000 / zoom (rounded up), so
// that, reduced as its bands are converted, it covers the page the engine's reduction gives;
// the application then lays out the page it would have had without the renderer's help.
LONG EnlargedByZoom(LONG v, LONGLONG z) { return static_cast<LONG>((static_cast<LONGLONG>(v) * 1000 + z - 1) / z); }

// The single logical page's extent on the sheet: the page GDI draws, reduced by zoom.
SIZEL PageOnSheet(const PDEV& pdev) {
  const LONGLONG z = Zoom(pdev);
  // FloorDiv rounds towards minus infinity, so negative products land on the lower pixel. For
  // example, cxLogical 5000 at zoom 500 gives 2500.
  return SIZEL{static_cast<LONG>(FloorDiv(static_cast<LONGLONG>(pdev.cxLogical) * z, 1000)),
               static_cast<LONG>(FloorDiv(static_cast<LONGLONG>(pdev.cyLogical) * z, 1000))};
}

// These are dwFinishingMode values and dwBookletFlags bits, tested by the predicates below.
constexpr DWORD kFinishingBooklet = 1;
constexpr DWORD kFinishingPoster = 2;
constexpr DWORD kBookletTwoUp = 0x20;
constexpr DWORD kBookletRightToLeft = 0x02;

const vdcore::DEVMODE_PRIVATE& Private(const PDEV& pdev) { return pdev.dm.dmPrivate; }
vdcore::DEVMODE_PRIVATE& Private(PDEV& pdev) { return pdev.dm.dmPrivate; }

bool Booklet(const PDEV& pdev) { return Private(pdev).dwFinishingMode == kFinishingBooklet; }
bool Poster(const PDEV& pdev) { return Private(pdev).dwFinishingMode == kFinishingPoster; }
bool TwoUpBooklet(const PDEV& pdev) { return (Private(pdev).dwBookletFlags & kBookletTwoUp) != 0; }
bool RightToLeft(const PDEV& pdev) { return (Private(pdev).dwBookletFlags & kBookletRightToLeft) != 0; }
bool NupActive(const PDEV& pdev) { return (pdev.dwNupState & NUP_ACTIVE) != 0; }
bool LandscapeSheet(const PDEV& pdev) { return (pdev.dwNupState & NUP_LANDSCAPE_SHEET) != 0; }
// Compares the raw column and row counts, before Columns and Rows raise them to at least 1.
bool EvenGrid(const PDEV& pdev) { return Private(pdev).dwNupColumns == Private(pdev).dwNupRows; }
// Raised to at least 1, so the cell-size divisions by Columns and Rows never divide by zero.
LONG Columns(const PDEV& pdev) { return std::max(1, Private(pdev).dwNupColumns); }
LONG Rows(const PDEV& pdev) { return std::max(1, Private(pdev).dwNupRows); }
// The back of a DMDUP_VERTICAL duplex sheet. It selects the back order code and inverts the N-up
// flip mask.
bool LongEdgeBack(const PDEV& pdev) {
  return pdev.dwDuplexSide == DUPLEX_SIDE_BACK && pdev.dm.dmPublic.dmDuplex == DMDUP_VERTICAL;
}

// Only bits 0 and 1 of wImageOption1 are replaced; the other bits are kept.
void SetFlipBits(PDEV& pdev, int bits) {
  SHORT& option = Private(pdev).wImageOption1;
  option = static_cast<SHORT>((option & ~3) | (bits & 3));
}
// The value is 0..3, and 3 means the image is turned by 180 degrees (see PageFlipped).
int FlipBits(const PDEV& pdev) { return Private(pdev).wImageOption1 & 3; }

// A portrait-like page: portrait without N-up, an even grid on a portrait sheet, or an uneven
// grid on a landscape sheet.
bool PortraitLike(const PDEV& pdev) {
  if (!NupActive(pdev)) return pdev.dm.dmPublic.dmOrientation == DMORIENT_PORTRAIT;
  // Under N-up this is the same test StartSheetOrder uses for sameKind. A landscape sheet with a
  // 2x2 grid is not portrait-like, while a 2x1 grid on it is.
  return LandscapeSheet(pdev) ? !EvenGrid(pdev) : EvenGrid(pdev);
}

// The fitted size of a page of aspect w:l inside avail x availH (the larger that fits).
SIZEL FitAspect(LONG availW, LONG availH, LONG w, LONG l) {
  // The width is tried first, and the height falls back when it overflows. For example, avail
  // 1000x1200 with aspect 2:3 gives H 1500 > 1200, so the result is 800x1200.
  LONG W = availW, H = static_cast<LONG>(static_cast<int64_t>(availW) * l / w);
  if (H > availH) {
    H = availH;
    W = static_cast<LONG>(static_cast<int64_t>(availH) * w / l);
  }
  return {W, H};
}

// Turns a paper record into landscape axes by swapping each width/length and x/y pair.
void SwapPaper(PaperGeometry& paper) {
  std::swap(paper.fullWidth, paper.fullLength);
  std::swap(paper.printWidth, paper.printLength);
  std::swap(paper.marginX, paper.marginY);
  std::swap(paper.widthHundredths, paper.lengthHundredths);
}

// Order code as its low form: 0x10000 -> 1 ... 0x400000 -> 64.
DWORD LowOrder(DWORD code) { return code >= 0x10000 ? code >> 16 : code; }

// Maps order codes 2, 4 and 8 to table index 1, 2 and 3. Every other code, including 1 and 0, maps
// to index 0.
int OrderIndex(DWORD userCode) {
  switch (LowOrder(userCode)) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      return 0;
  }
}

// The user's order code of the sheet: the low nibble of dwPageOrder for a portrait sheet, bits
// 16..19 for a landscape one.
DWORD UserOrderCode(const PDEV& pdev) {
  const DWORD order = Private(pdev).dwPageOrder;
  // A landscape sheet's code stays in the high form. For example, 0x20000 becomes 2 through
  // LowOrder.
  return LandscapeSheet(pdev) ? (order & 0xF0000) : (order & 0xF);
}

}  // namespace

// Geometry is in 300-dpi dots. For example, a user width of 2100 tenths of a millimetre gives
// 2100*300/254 = 2480 dots.
PaperGeometry PaperFromRecord(const vdcore::PAPER_RECORD& record, SHORT code, SHORT widthTenths, SHORT lengthTenths) {
  PaperGeometry paper{};
  paper.code = code;
  paper.flags = static_cast<WORD>(record.wPaperFlags);
  paper.marginX = record.Portrait.wMarginX;
  paper.marginY = record.Portrait.wMarginY;
  // The user-size codes take their size from the arguments, with the record's margins on both
  // sides. Other codes take the record's dot values as they stand.
  if (code == 263 || code == 264) {
    paper.fullWidth = widthTenths * 300 / 254;
    paper.fullLength = lengthTenths * 300 / 254;
    paper.printWidth = paper.fullWidth - 2 * paper.marginX;
    paper.printLength = paper.fullLength - 2 * paper.marginY;
  } else {
    paper.fullWidth = record.wWidthDots;
    paper.fullLength = record.wLengthDots;
    paper.printWidth = record.Portrait.wPrintableWidth;
    paper.printLength = record.Portrait.wPrintableLength;
  }
  // Hundredths of a millimetre of the printable area: 2480 dots gives 2480*2540/300 = 20997.
  paper.widthHundredths = paper.printWidth * 2540 / 300;
  paper.lengthHundredths = paper.printLength * 2540 / 300;
  return paper;
}

bool ComputePageGeometry(PDEV& pdev, PaperLookup lookup, void* context) {
  DEVMODEW& pub = pdev.dm.dmPublic;
  vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  const bool fit = (priv.dwFitPageFlags & 1) != 0;
  // With fit-to-page bit 0 set, the output sheet is the fit paper. The document keeps the public
  // paper size.
  const SHORT outputCode = fit ? static_cast<SHORT>(priv.dwFitPaperSize) : pub.dmPaperSize;
  // The fit size is written into the public record before either lookup is called.
  if (fit && (outputCode == 263 || outputCode == 264)) {
    pub.dmPaperWidth = priv.wFitPaperWidth;
    pub.dmPaperLength = priv.wFitPaperLength;
  }
  PaperGeometry output{}, document{};
  if (!lookup(pdev, outputCode, &output, context) || !lookup(pdev, pub.dmPaperSize, &document, context)) return false;
  // Nonpositive printable sizes are rejected. ComputeLogicalPage divides by these sizes.
  if (output.printWidth <= 0 || output.printLength <= 0 || document.printWidth <= 0 || document.printLength <= 0)
    return false;
  pub.dmPaperSize = outputCode;

  // Landscape counts only when the orientation field is marked valid.
  pdev.bLandscape = (pub.dmFields & DM_ORIENTATION) != 0 && pub.dmOrientation == DMORIENT_LANDSCAPE;
  pdev.dwNupState = 0;
  // A poster leaves dwNupState at 0, so every N-up path below stays off for it.
  if (!Poster(pdev)) {
    if (priv.dwNupColumns != 1 || priv.dwNupRows != 1) pdev.dwNupState = NUP_ACTIVE;
    if (priv.dwNupColumns != priv.dwNupRows) pdev.dwNupState |= NUP_UNEVEN_GRID;
    if ((pdev.dwNupState & NUP_ACTIVE) && pub.dmOrientation == DMORIENT_LANDSCAPE)
      pdev.dwNupState |= NUP_LANDSCAPE_SHEET;
    // An uneven grid (for example 2x1) turns each cell across the sheet, so the logical page's
    // orientation is inverted.
    if (pdev.dwNupState & NUP_UNEVEN_GRID) pdev.bLandscape = !pdev.bLandscape;
  }

  // 300-dpi dots are scaled to the device resolution: 2400 dots at 600 dpi gives 4800 pixels.
  pdev.cxPage = output.printWidth * pdev.wResolution / 300;
  pdev.cyPage = output.printLength * pdev.wResolution / 300;
  // The layout starts as the whole printable output area. BindingMargin may shrink it later.
  pdev.layout.cxLayout = pdev.cxPage;
  pdev.layout.cyLayout = pdev.cyPage;

  // Each condition toggles both flip bits, so two conditions that hold cancel out.
  if (priv.wPrintMode != 0) {
    int flip = FlipBits(pdev);
    if (output.flags & 2) flip ^= 3;
    if ((pdev.bLandscape && priv.wLandDirect == 0) || (!pdev.bLandscape && priv.wPortDirect != 0)) flip ^= 3;
    SetFlipBits(pdev, flip);
  }
  // Only the document paper is swapped into landscape axes. The output paper stays in sheet axes.
  if (pub.dmOrientation == DMORIENT_LANDSCAPE) SwapPaper(document);
  pdev.layout.outputPaper = output;
  pdev.layout.documentPaper = document;
  return true;
}

bool ComputeLogicalPage(PDEV& pdev, GDIINFO* gdi) {
  const PaperGeometry& paper = pdev.layout.documentPaper;
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  const LONG w = paper.printWidth, l = paper.printLength;
  const LONG scale = pdev.dm.dmPublic.dmScale;
  // These guards cover every divisor used below: w and l in the aspect fits, scale in the sizes,
  // and widthHundredths in logPixels.
  if (w <= 0 || l <= 0 || scale <= 0 || paper.widthHundredths <= 0) return false;
  const LONG px = pdev.layout.cxLayout, py = pdev.layout.cyLayout;
  // The document's printable area at device resolution, used when the page is laid out at full
  // size.
  const LONG paperX = w * pdev.wResolution / 300, paperY = l * pdev.wResolution / 300;
  LONG W = 0, H = 0;
  // Hundredths of a millimetre divided by the percent scale gives millimetres of the enlarged
  // page. For example, 20997 at scale 100 gives 209 mm, and at scale 50 gives 419 mm.
  LONG horzSize = paper.widthHundredths / scale, vertSize = paper.lengthHundredths / scale;
  if (NupActive(pdev)) {
    // A landscape logical page lies across the sheet, so its width divides the sheet's y extent by
    // rows. For example, a 4800x6600 layout split 2x2 gives 2400x3300 cells.
    W = (pdev.bLandscape ? py : px) / (pdev.bLandscape ? Rows(pdev) : Columns(pdev));
    H = (pdev.bLandscape ? px : py) / (pdev.bLandscape ? Columns(pdev) : Rows(pdev));
    if (!EvenGrid(pdev) || Booklet(pdev)) {
      // The side that shrinks more, relative to the document's printable size, decides the cell
      // size. The other side is then cut to keep the document's aspect ratio.
      if (static_cast<int64_t>(H) * 100 / l < static_cast<int64_t>(W) * 100 / w) {
        W = static_cast<LONG>(static_cast<int64_t>(H) * w / l);
      } else {
        H = static_cast<LONG>(static_cast<int64_t>(W) * l / w);
      }
    }
    if (Booklet(pdev) && (priv.wDetailFlags & 1)) {
      // A cell wider than the paper is capped at the paper's full size. Otherwise the millimetre
      // sizes shrink by the ratio W/paperX, since W*300/(res*w) equals W/paperX.
      if (W > paperX) {
        W = paperX;
        H = paperY;
      } else {
        horzSize =
            static_cast<LONG>(static_cast<int64_t>(horzSize) * W * 300 / (pdev.wResolution * static_cast<int64_t>(w)));
        vertSize =
            static_cast<LONG>(static_cast<int64_t>(vertSize) * H * 300 / (pdev.wResolution * static_cast<int64_t>(l)));
      }
    }
  } else if (Poster(pdev)) {
    // A poster's logical page is the whole layout page in logical axes.
    W = pdev.bLandscape ? py : px;
    H = pdev.bLandscape ? px : py;
  } else if (priv.wDetailFlags & 1) {
    // Detail bit 0 on a single page lays the document out at its own size, without fitting.
    W = paperX;
    H = paperY;
  } else {
    // The document's aspect ratio is fitted into the layout page, in logical axes.
    const SIZEL fitted = FitAspect(pdev.bLandscape ? py : px, pdev.bLandscape ? px : py, w, l);
    W = fitted.cx;
    H = fitted.cy;
  }
  if (W <= 0 || H <= 0) return false;
  // LogPixels keeps the page's own resolution; every size GDI lays the page out by grows.
  const LONG logPixels = static_cast<LONG>(static_cast<int64_t>(W) * scale * 254 / paper.widthHundredths / 10);
  const LONGLONG z = Zoom(pdev);
  // For example, W 4960 at zoom 500 becomes 9920. N-up pages are never enlarged this way.
  if (!NupActive(pdev) && z != 1000) {
    W = EnlargedByZoom(W, z);
    H = EnlargedByZoom(H, z);
    horzSize = EnlargedByZoom(horzSize, z);
    vertSize = EnlargedByZoom(vertSize, z);
  }
  pdev.cxLogical = pdev.cxSurface = W;
  pdev.cyLogical = pdev.cySurface = H;
  if (gdi != nullptr) {
    gdi->ulHorzRes = static_cast<ULONG>(W);
    gdi->ulVertRes = static_cast<ULONG>(H);
    gdi->ulHorzSize = static_cast<ULONG>(horzSize);
    gdi->ulVertSize = static_cast<ULONG>(vertSize);
    gdi->ulLogPixelsX = gdi->ulLogPixelsY = static_cast<ULONG>(logPixels);
    // Paper margins and full size in 300-dpi dots are scaled by H/l into logical pixels.
    gdi->ptlPhysOffset = {static_cast<LONG>(static_cast<int64_t>(H) * paper.marginX / l),
                          static_cast<LONG>(static_cast<int64_t>(H) * paper.marginY / l)};
    gdi->szlPhysSize = {static_cast<LONG>(static_cast<int64_t>(H) * paper.fullWidth / l),
                        static_cast<LONG>(static_cast<int64_t>(H) * paper.fullLength / l)};
  }
  return true;
}

DWORD BindingEdge(const PDEV& pdev) {
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  // Only the low nibble of wBandArea holds the edge. Values outside 1..4 mean no binding.
  DWORD edge = priv.wBandArea & 0xF;
  if (edge < 1 || edge > 4) return 0;
  // Moves the edge to its opposite: 1 to 3, 2 to 4, 3 to 1 and 4 to 2.
  if (pdev.dm.dmPublic.dmDuplex != DMDUP_SIMPLEX && (priv.wReserved10 & 1)) edge = (edge + 1) % 4 + 1;
  return edge;
}

LONG BindingMarginWidth(const PDEV& pdev) {
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  // Bit 0x10 of wBandArea enables the margin. wBandWidth is scaled by resolution/254, so 100 at
  // 600 dpi gives 236 pixels. A booklet doubles it.
  if ((priv.wBandArea & 0x10) == 0) return 0;
  LONG margin = pdev.wResolution * priv.wBandWidth / 254;
  return Booklet(pdev) ? margin * 2 : margin;
}

SIZEL NupGrid(const PDEV& pdev) {
  // The logical page lies turned on the sheet when bLandscape.
  if (!NupActive(pdev)) {
    // A single page is the reduced page, turned into sheet axes when it is landscape. N-up
    // multiplies the sheet-axis cell by the grid.
    const SIZEL page = PageOnSheet(pdev);
    return pdev.bLandscape ? SIZEL{page.cy, page.cx} : page;
  }
  const LONG alongX = pdev.bLandscape ? pdev.cyLogical : pdev.cxLogical;
  const LONG alongY = pdev.bLandscape ? pdev.cxLogical : pdev.cyLogical;
  return {alongX * Columns(pdev), alongY * Rows(pdev)};
}

void BindingMargin(PDEV& pdev, bool atEnable) {
  ImpositionState& layout = pdev.layout;
  // The edge is retaken on every call. PageShift reads this frozen copy under N-up and the live
  // edge otherwise.
  layout.dwEdgeFrozen = BindingEdge(pdev);
  if (!atEnable) return;
  layout.dwBindingEdge = layout.dwEdgeFrozen;
  const LONG margin = BindingMarginWidth(pdev);
  layout.lBindingMargin = margin;
  // Edges 1 and 3 take the margin along x. Edges 2 and 4, and edge 0, take it along y.
  const bool alongX = layout.dwBindingEdge == 1 || layout.dwBindingEdge == 3;
  if (Booklet(pdev)) {
    const LONG side = pdev.dm.dmPublic.dmOrientation == DMORIENT_LANDSCAPE ? pdev.cyLogical : pdev.cxLogical;
    const LONG S =
        (TwoUpBooklet(pdev) == (pdev.dm.dmPublic.dmOrientation == DMORIENT_PORTRAIT)) ? pdev.cyLogical : side;
    // A quarter of the sheet length left beyond two pages of extent S. For example, cyPage 6600
    // and S 3000 give 150.
    layout.lBookletOffset = (pdev.cyPage - 2 * S) / 4;
  }
  if (layout.dwBindingEdge != 0 || Booklet(pdev)) {
    const SIZEL grid = NupGrid(pdev);
    const LONG free = alongX || Booklet(pdev) ? layout.cxLayout - grid.cx : layout.cyLayout - grid.cy;
    const bool reduce =
        Booklet(pdev) ? layout.lBookletOffset * 2 < margin : (Private(pdev).wBandArea & 0x10) != 0 && free < margin;
    if (reduce && margin > 0) {
      LONG& side = (alongX || Booklet(pdev)) ? layout.cxLayout : layout.cyLayout;
      LONG& other = (alongX || Booklet(pdev)) ? layout.cyLayout : layout.cxLayout;
      const LONG before = side;
      LONG reduced = side - margin;
      // The part of the margin that fits into the existing free space. For a single page, the
      // reduced side is stretched back by side/(side-taken).
      const LONG taken = std::min(margin, std::max<LONG>(free, 0));
      if (!NupActive(pdev) && side - taken > 0)
        reduced = static_cast<LONG>(static_cast<int64_t>(reduced) * side / (side - taken));
      reduced = std::clamp<LONG>(reduced, 1, side);
      other = static_cast<LONG>(static_cast<int64_t>(other) * reduced / before);
      side = reduced;
      // Recorded for BookletOffset, which shifts odd pages by half of it.
      if (Booklet(pdev)) layout.lBookletReduction = before - reduced;
      // Logical sizes follow the reduced layout. No GDIINFO is passed, so only the PDEV is
      // updated.
      ComputeLogicalPage(pdev, nullptr);
    }
  }
  // Centring offset across the binding axis.
  const SIZEL grid = NupGrid(pdev);
  const bool centre = Booklet(pdev) || ((Private(pdev).wBandArea & 0x10) != 0 && margin != 0);
  if (!centre) {
    layout.lBindingCentre = 0;
  } else if (Booklet(pdev) || alongX) {
    // Half the free space across the binding axis, never negative.
    layout.lBindingCentre =
        std::max<LONG>(0, (Booklet(pdev) ? layout.cxLayout - grid.cx : layout.cyLayout - grid.cy) / 2);
  } else {
    layout.lBindingCentre = std::max<LONG>(0, (layout.cxLayout - grid.cx) / 2);
  }
}

void PageShift(PDEV& pdev, DWORD page) {
  const LONG M = pdev.layout.lBindingMargin, C = pdev.layout.lBindingCentre;
  // Under N-up the edge frozen by BindingMargin is used, so a later settings change does not move
  // cells mid-sheet.
  const DWORD edge = NupActive(pdev) ? pdev.layout.dwEdgeFrozen : BindingEdge(pdev);
  POINTL& gutter = pdev.ptGutter;
  if (Booklet(pdev)) {
    // A booklet centres along x and puts the margin along y, for every page.
    gutter = {C, M};
    return;
  }
  const bool duplex = pdev.dm.dmPublic.dmDuplex != DMDUP_SIMPLEX && (pdev.dm.dmPublic.dmFields & DM_DUPLEX) != 0;
  switch (edge) {
    case 1:
      gutter = {M, C};
      return;
    case 3:
      gutter = {0, C};
      return;
    case 2:
    case 4: {
      if (!duplex) {
        gutter = edge == 2 ? POINTL{C, M} : POINTL{C, 0};
        return;
      }
      // Duplex alternates the margin per page. With edge 2, page 1 gets {C, M} and page 2 gets {C,
      // 0}. Edge 4 gives the reverse.
      const DWORD n = edge == 2 ? page + 1 : page;
      gutter = (n % 2 == 1) ? POINTL{C, 0} : POINTL{C, M};
      return;
    }
    default:
      gutter = {0, 0};
  }
}

void StartSheetOrder(PDEV& pdev) {
  ImpositionState& layout = pdev.layout;
  if (layout.dwOrderComputed) return;
  // Columns: user order code 1, 2, 4, 8 (or 0x10000 ...).
  static constexpr DWORD kSameBack[4] = {48, 64, 16, 32};
  static constexpr DWORD kOtherFront[4] = {0x200000, 0x100000, 0x20000, 0x10000};
  static constexpr DWORD kOtherBack[4] = {0x80000, 0x40000, 0x400000, 0x300000};
  const DWORD user = UserOrderCode(pdev);
  const int index = OrderIndex(user);
  // A cell whose kind matches the sheet keeps the user's code on the front. Otherwise a code from
  // the turned tables is used.
  const bool sameKind = LandscapeSheet(pdev) ? !EvenGrid(pdev) : EvenGrid(pdev);
  if (sameKind) {
    layout.dwOrderFront = user;
    layout.dwOrderBack = kSameBack[index];
  } else {
    layout.dwOrderFront = kOtherFront[index];
    layout.dwOrderBack = kOtherBack[index];
  }
  // Reads the flip bits in force at the first call, so the front/back swap depends on when that
  // call happens.
  if (PageFlipped(pdev)) std::swap(layout.dwOrderFront, layout.dwOrderBack);
  layout.dwOrderComputed = 1;
}

DWORD CurrentOrderCode(const PDEV& pdev) {
  return LongEdgeBack(pdev) ? pdev.layout.dwOrderBack : pdev.layout.dwOrderFront;
}

POINTL CellOfPage(DWORD orderCode, LONG k, LONG d, LONG e) {
  d = std::max<LONG>(d, 1);
  e = std::max<LONG>(e, 1);
  // Codes of 0x10000 and above are reduced to their low form first: 0x300000 becomes 48. With 2
  // columns, 2 rows and k=1, the default gives (1,0), code 2 gives (0,1) and code 4 gives (0,0).
  switch (LowOrder(orderCode)) {
    case 2:
      return {k / e, k % e};
    case 4:
      return {d - 1 - k % d, k / d};
    case 8:
      return {d - 1 - k / e, k % e};
    case 16:
      return {k % d, e - 1 - k / d};
    case 32:
      return {k / e, e - 1 - k % e};
    case 48:
      return {d - 1 - k % d, e - 1 - k / d};
    case 64:
      return {d - 1 - k / e, e - 1 - k % e};
    default:
      return {k % d, k / d};
  }
}

POINTL CellOrigin(const PDEV& pdev, LONG index) {
  const SIZEL grid = NupGrid(pdev);
  const POINTL cell = CellOfPage(CurrentOrderCode(pdev), index, Columns(pdev), Rows(pdev));
  // The cell size comes from the grid by integer division, so any remainder stays at the grid's
  // right and bottom edge.
  return {cell.x * (grid.cx / Columns(pdev)), cell.y * (grid.cy / Rows(pdev))};
}

POINTL BookletOffset(const PDEV& pdev, LONG k) {
  const bool rtl = RightToLeft(pdev);
  // The page's extent in sheet axes. g runs along x and h along y.
  const LONG g = pdev.bLandscape ? pdev.cySurface : pdev.cxSurface;
  const LONG h = pdev.bLandscape ? pdev.cxSurface : pdev.cySurface;
  const LONG gx = pdev.ptGutter.x, gy = pdev.ptGutter.y;
  const LONG Px = pdev.cxPage, Py = pdev.cyPage;
  const SIZEL grid = NupGrid(pdev);
  const LONG Gw = grid.cx, Gh = grid.cy;
  const LONG R = pdev.layout.lBookletReduction;
  const LONG O = pdev.layout.lBookletOffset;
  POINTL offset{0, 0};
  if (TwoUpBooklet(pdev)) {
    LONG k1 = k, k2 = k;
    // On a landscape sheet the x choice uses the next index. Right to left swaps pages 0 and 2,
    // and 1 and 3, for the y choice.
    if (LandscapeSheet(pdev)) {
      if (!rtl) k2 = k + 1;
      if (rtl) k1 = (k & 2) ? k - 2 : k + 2;
    }
    // The vertical layout below is used only when half the horizontal room left is smaller than a
    // quarter of the vertical room.
    if ((Px - 2 * gx - 2 * g) / 2 < (Py - 2 * h - gy) / 4) {
      const LONG r = (Py - 2 * h) / 4;
      const bool nearEdge = gy / 2 < r;
      const LONG B = 2 * r - gy / 2;
      if (pdev.bLandscape && rtl) {
        offset.y = -((k1 & 2) ? (nearEdge ? r : B + Gh - Py) : (nearEdge ? r : (gy + Gh - Py) / 2));
      } else if (k1 & 2) {
        offset.y = nearEdge ? r : (gy + Py - Gh) / 2;
      } else {
        offset.y = nearEdge ? r : B;
      }
    } else {
      offset.y = (k1 & 2) ? gy : 0;
    }
    // Odd pages sit one extra half gutter further along x, plus a quarter of the grid width not
    // covered by two pages.
    offset.x = ((k2 & 1) ? 3 * gx : gx) / 2 + (Gw - 2 * g) / 4;
    return offset;
  }
  // Half the width left across the sheet beside one page and two gutters.
  const LONG u = (Px - 2 * gx - g) / 2;
  LONG y = O;
  // Y is recomputed only when twice the booklet offset cannot hold the gutter. Odd pages then also
  // allow for half of any reduction.
  if (2 * O < gy) {
    if (k & 1) {
      y = (R == 0 && (Py - 2 * h - gy) / 2 >= u) ? gy / 2 : gy - R / 2;
    } else {
      y = Py / 2 - gy / 2 - h;
    }
  }
  // Right to left mirrors y within the sheet's length.
  if (rtl) y = Py - Gh - y;
  offset.y = y;
  offset.x = ((!pdev.bLandscape && !rtl) || (pdev.bLandscape && rtl)) ? gx + u : gx - u;
  return offset;
}

namespace {

// The N-up flip of the logical page being placed: bits 0 and 1 of wImageOption1.
void NupFlip(PDEV& pdev) {
  // The mask packs one flag per nibble. A shift picks the sheet kind, and & 0x11 keeps bit 0 for a
  // portrait document and bit 4 for a landscape one.
  const DWORD user = LowOrder(UserOrderCode(pdev));
  DWORD mask = 0;
  if (Booklet(pdev) && RightToLeft(pdev)) {
    mask = (TwoUpBooklet(pdev) && !LandscapeSheet(pdev)) ? 0x11001010 : 0x110101;
  } else if (user == 4 || user == 8) {
    mask = 0x110;
  } else {
    mask = 0x1100000;
  }
  if (LandscapeSheet(pdev)) {
    // For example, user code 4 on an even-grid landscape sheet gives 0x110 >> 8 = 0x1. On a
    // portrait sheet with an even grid there is no shift, leaving 0x10.
    mask >>= EvenGrid(pdev) ? 8 : 24;
  } else if (!EvenGrid(pdev)) {
    mask >>= 16;
  }
  mask &= 0x11;
  // The back of a long-edge duplex sheet inverts both flags.
  if (LongEdgeBack(pdev)) mask ^= 0x11;
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  // The base flip comes from the direction setting of the page's kind. A set mask flag for the
  // document's orientation then toggles it.
  int flip = (PortraitLike(pdev) ? priv.wPortDirect == 0 : priv.wLandDirect != 0) ? 0 : 3;
  const bool portrait = pdev.dm.dmPublic.dmOrientation == DMORIENT_PORTRAIT;
  if ((portrait && (mask & 0x1)) || (!portrait && (mask & 0x10))) flip ^= 3;
  pdev.layout.dwNupFlipMask = mask;
  SetFlipBits(pdev, flip);
}

}  // namespace

void PlaceLogicalPage(PDEV& pdev) {
  if (!NupActive(pdev)) {
    // A single page starts at the gutter shift.
    pdev.ptPageOrigin = pdev.ptGutter;
    return;
  }
  LONG k = static_cast<LONG>(pdev.dwNupIndex);
  if (Booklet(pdev) && RightToLeft(pdev)) {
    // Right-to-left booklets reverse the page order within the sheet: 3-k for four pages, 1-k for
    // two.
    if (TwoUpBooklet(pdev) && !LandscapeSheet(pdev)) k = 3 - k;
    if (!TwoUpBooklet(pdev) && LandscapeSheet(pdev)) k = 1 - k;
  }
  // The N-up flip is set before placement, so Map's later calls see this page's flip bits.
  NupFlip(pdev);
  const POINTL origin = CellOrigin(pdev, k);
  // A booklet page uses its own offset. Other N-up cells shift by the gutter.
  const POINTL shift = Booklet(pdev) ? BookletOffset(pdev, k) : pdev.ptGutter;
  pdev.ptPageOrigin = {origin.x + shift.x, origin.y + shift.y};
}

bool PageFlipped(const PDEV& pdev) { return FlipBits(pdev) == 3; }

void NextSheetSide(PDEV& pdev) {
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  // Which flip bits start a side: the direction test, toggled when bit 1 of the output paper flags
  // is set.
  const bool rotate = PortraitLike(pdev) ? priv.wPortDirect == 1 : priv.wLandDirect == 0;
  const bool turnedPaper = (pdev.layout.outputPaper.flags & 2) != 0;
  SetFlipBits(pdev, rotate != turnedPaper ? 3 : 0);
  const DEVMODEW& pub = pdev.dm.dmPublic;
  // Without a valid duplex setting the side is never changed.
  if ((pub.dmFields & DM_DUPLEX) == 0 || pub.dmDuplex == DMDUP_SIMPLEX) return;
  if (pdev.dwDuplexSide == DUPLEX_SIDE_FRONT) {
    pdev.dwDuplexSide = DUPLEX_SIDE_BACK;
    // Turning to the back of a DMDUP_VERTICAL sheet adds a 180-degree turn.
    if (pub.dmDuplex == DMDUP_VERTICAL) SetFlipBits(pdev, FlipBits(pdev) ^ 3);
  } else {
    pdev.dwDuplexSide = DUPLEX_SIDE_FRONT;
  }
}

namespace {

RECTL Map(const PDEV& pdev, const RECTL& rect, bool clamp) {
  LONG D = 0, E = 0;
  if (NupActive(pdev)) {
    // D and E are the cell extent in sheet axes, or the reduced single page turned into sheet
    // axes.
    D = pdev.layout.cxLayout / Columns(pdev);
    E = pdev.layout.cyLayout / Rows(pdev);
  } else {
    const SIZEL page = PageOnSheet(pdev);
    D = pdev.bLandscape ? page.cy : page.cx;
    E = pdev.bLandscape ? page.cx : page.cy;
  }
  const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  RECTL out = rect;
  const bool flipped = PageFlipped(pdev);
  // A landscape page is rotated by 90 degrees, one way or the other depending on the flip. A
  // flipped portrait page is mirrored in both axes. For example, with D 2400 and E 3300 the
  // flipped portrait rectangle {0,0,100,50} becomes {2300,3250,2400,3300}.
  if (pdev.bLandscape && flipped) {
    out = {D - b, l, D - t, r};
  } else if (pdev.bLandscape) {
    out = {t, E - r, b, E - l};
  } else if (flipped) {
    out = {D - r, E - b, D - l, E - t};
  }
  // Clamping happens after the turn, in cell axes, before the page origin is added.
  if (clamp) {
    out.left = std::max<LONG>(out.left, 0);
    out.top = std::max<LONG>(out.top, 0);
  }
  out.left += pdev.ptPageOrigin.x;
  out.right += pdev.ptPageOrigin.x;
  out.top += pdev.ptPageOrigin.y;
  out.bottom += pdev.ptPageOrigin.y;
  // In 600x1200 mode raster lines are twice as dense as pixels across, so only y is doubled.
  if (Is600x1200(pdev)) {
    out.top *= 2;
    out.bottom *= 2;
  }
  return out;
}

}  // namespace

RECTL MapRect(const PDEV& pdev, const RECTL& rect) { return Map(pdev, rect, true); }
RECTL MapRectNoClamp(const PDEV& pdev, const RECTL& rect) { return Map(pdev, rect, false); }

SIZEL LogicalFrame(const PDEV& pdev) {
  if (!NupActive(pdev)) return PageOnSheet(pdev);
  const LONG cellWidth = pdev.layout.cxLayout / Columns(pdev), cellHeight = pdev.layout.cyLayout / Rows(pdev);
  return pdev.bLandscape ? SIZEL{cellHeight, cellWidth} : SIZEL{cellWidth, cellHeight};
}

RECTL ZoomedRect(const PDEV& pdev, const RECTL& rect) {
  const LONGLONG z = Zoom(pdev);
  auto scale = [&](LONG v) { return static_cast<LONG>(FloorDiv(static_cast<LONGLONG>(v) * z, 1000)); };
  return RECTL{scale(rect.left), scale(rect.top), scale(rect.right), scale(rect.bottom)};
}

bool ClipToZoomedFrame(const PDEV& pdev, RECTL* rect) {
  const SIZEL frame = LogicalFrame(pdev);
  const LONGLONG z = Zoom(pdev);
  const RECTL mapped = ZoomedRect(pdev, *rect);
  // A rectangle lying wholly past the frame, or wholly before its origin, has nothing to clip to.
  if (mapped.left > frame.cx || mapped.top > frame.cy || mapped.right <= 0 || mapped.bottom <= 0) return false;
  // A side that sticks out is pulled in to the last logical position whose reduced place is on
  // the frame: 0 for left and top (a negative position reduces to a negative one), and for right
  // and bottom the largest v with v x zoom / 1000 (rounded down) not past the frame.
  auto farEdge = [&](LONG extent) {
    // For example, frame 2500 at zoom 500 gives (2501*1000-1)/500 = 5001. That reduces to 2500,
    // and 5002 would reduce to 2501.
    return static_cast<LONG>(FloorDiv((static_cast<LONGLONG>(extent) + 1) * 1000 - 1, z));
  };
  rect->left = std::max<LONG>(rect->left, 0);
  rect->top = std::max<LONG>(rect->top, 0);
  if (mapped.right > frame.cx) rect->right = std::min(rect->right, farEdge(frame.cx));
  if (mapped.bottom > frame.cy) rect->bottom = std::min(rect->bottom, farEdge(frame.cy));
  // A rectangle emptied by clamping or by pulling in its edges is reported as nothing inside.
  return rect->left < rect->right && rect->top < rect->bottom;
}

namespace {

// Ink and gap runs of a border style, in the style's units: dash A, gap B, dot T.
struct Run {
  // True for an inked run, false for a gap.
  bool ink;
  LONG length;
};

// Style 2 is dash/gap, style 3 dot/gap, style 4 dash-dot and style 5 dash-dot-dot. Any other style
// has no runs and draws solid.
int StyleRuns(DWORD style, LONG A, LONG B, LONG T, Run* runs) {
  switch (style) {
    case 2:
      runs[0] = {true, A};
      runs[1] = {false, B};
      return 2;
    case 3:
      runs[0] = {true, T};
      runs[1] = {false, B};
      return 2;
    case 4:
      runs[0] = {true, A};
      runs[1] = {false, B};
      runs[2] = {true, T};
      runs[3] = {false, B};
      return 4;
    case 5:
      runs[0] = {true, A};
      runs[1] = {false, B};
      runs[2] = {true, T};
      runs[3] = {false, B};
      runs[4] = {true, T};
      runs[5] = {false, B};
      return 6;
    default:
      return 0;  // solid
  }
}

bool InkAt(const Run* runs, int count, LONG position) {
  LONG period = 0;
  for (int i = 0; i < count; ++i) period += runs[i].length;
  // No runs, or a zero period, means solid: every position is inked.
  if (count == 0 || period <= 0) return true;
  // The pattern repeats every period, so a position far along the line folds back into the first
  // cycle.
  position %= period;
  for (int i = 0; i < count; ++i) {
    if (position < runs[i].length) return runs[i].ink;
    position -= runs[i].length;
  }
  return true;
}

}  // namespace

void BorderLineBytes(DWORD style, LONG resolution, BYTE* line, LONG bytes) {
  // Run lengths are pixels rounded to whole bytes, because a horizontal line is tested byte by
  // byte. For example, at 600 dpi the dash is (100+4)/8 = 13 bytes.
  const auto unit = [](LONG v) { return (v + 4) / 8; };
  Run runs[6];
  const int count = StyleRuns(style, unit(resolution / 6), unit(resolution / 10), unit(resolution / 21), runs);
  for (LONG i = 0; i < bytes; ++i) line[i] = InkAt(runs, count, i) ? 0xFF : 0x00;
}

bool BorderColumnInked(DWORD style, LONG resolution, bool lines1200, LONG phase, LONG line) {
  // Vertical runs are counted in raster lines and rounded to multiples of 8. For example, at 600
  // dpi the dash is (100+4)/8*8 = 104.
  const auto unit = [](LONG v) { return (v + 4) / 8 * 8; };
  const LONG A = unit(lines1200 ? resolution / 5 : resolution / 6);
  const LONG B = unit(lines1200 ? resolution / 3 : resolution / 10);
  const LONG T = unit(lines1200 ? resolution / 10 : resolution / 21);
  Run runs[6];
  const int count = StyleRuns(style, A, B, T, runs);
  return InkAt(runs, count, phase + line);
}

void DrawBorders(const PDEV& pdev, BYTE* plane) {
  // Borders are drawn only for plain N-up. Booklets, posters and single pages never get them.
  if (plane == nullptr || !NupActive(pdev) || Booklet(pdev) || Poster(pdev)) return;
  if (Private(pdev).wPageBorder == 0) return;
  const DWORD style = static_cast<DWORD>(Private(pdev).dwPageBorder);
  const bool lines1200 = Is600x1200(pdev);
  // In 600x1200 mode each y from the layout covers two raster lines.
  const LONG factor = lines1200 ? 2 : 1;
  const SIZEL grid = NupGrid(pdev);
  const LONG x0 = pdev.ptGutter.x, y0 = pdev.ptGutter.y * factor;
  const LONG gridLines = grid.cy * factor;
  const LONG lines = PlaneLines(pdev);
  const LONG rowBytes = pdev.cbRasterLine;
  const LONG cellLines = gridLines / Rows(pdev);
  const LONG cellWidth = grid.cx / Columns(pdev);
  const auto setPixel = [&](LONG x, LONG y) {
    // Pixels off the plane are dropped, so a grid reaching past the raster is cut rather than
    // written outside it.
    if (x < 0 || y < 0 || y >= lines || x >= pdev.cxRaster) return;
    // Bits are most significant first: x = 0 is bit 0x80 of byte 0.
    plane[y * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  };
  // Horizontal lines in whole bytes, masked to the line's ends.
  const LONG firstByte = x0 / 8, lastByte = (x0 + grid.cx - 1) / 8;
  const LONG byteCount = lastByte - firstByte + 1;
  std::vector<BYTE> pattern(static_cast<size_t>(std::max<LONG>(byteCount, 0)));
  BorderLineBytes(style, pdev.wResolution, pattern.data(), byteCount);
  const auto horizontal = [&](LONG y) {
    for (LONG i = 0; i < byteCount; ++i) {
      if (pattern[static_cast<size_t>(i)] == 0) continue;
      for (LONG bit = 0; bit < 8; ++bit) {
        const LONG x = (firstByte + i) * 8 + bit;
        // The whole bytes of the pattern are masked to the grid's exact ends.
        if (x >= x0 && x < x0 + grid.cx) setPixel(x, y);
      }
    }
  };
  // The grid's top line and the last line of each row. In 600x1200 mode each is doubled into two
  // raster lines.
  std::vector<LONG> rowsToDraw{y0};
  if (lines1200) rowsToDraw.push_back(y0 + 1);
  for (LONG row = 1; row <= Rows(pdev); ++row) {
    const LONG last = y0 + row * cellLines - 1;
    rowsToDraw.push_back(last);
    if (lines1200) rowsToDraw.push_back(last - 1);
  }
  for (LONG y : rowsToDraw) horizontal(y);
  // Vertical lines down the whole grid height.
  Run runs[6];
  LONG period = 0;
  {
    const auto unit = [](LONG v) { return (v + 4) / 8 * 8; };
    const int count = StyleRuns(style, unit(lines1200 ? pdev.wResolution / 5 : pdev.wResolution / 6),
                                unit(lines1200 ? pdev.wResolution / 3 : pdev.wResolution / 10),
                                unit(lines1200 ? pdev.wResolution / 10 : pdev.wResolution / 21), runs);
    for (int i = 0; i < count; ++i) period += runs[i].length;
  }
  // The vertical pattern starts at cxPage modulo its period.
  const LONG phase = period > 0 ? pdev.cxPage % period : 0;
  std::vector<LONG> columns{x0};
  // The grid's left edge and the last column of each cell.
  for (LONG column = 1; column <= Columns(pdev); ++column) columns.push_back(x0 + column * cellWidth - 1);
  for (LONG line = 0; line < gridLines; ++line) {
    if (!BorderColumnInked(style, pdev.wResolution, lines1200, phase, line)) continue;
    for (LONG x : columns) setPixel(x, y0 + line);
  }
}

}  // namespace vdrender
