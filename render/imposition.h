// Page imposition: where the page an application draws (the logical page) lands on the sheet.
// The physical and logical page sizes, the binding margin and page shift, the N-up order codes
// and cells, booklet placement, the page flip and duplex side of each sheet side, the mapping
// of logical rectangles to raster rectangles, and the N-up borders. Pure functions over the
// PDEV's fields: no platform calls; papers come through a lookup the caller supplies.
#pragma once

#include "render/pdev.h"

namespace vdrender {

// Finds the paper record of a code for the PDEV's model; false when the model has none.
using PaperLookup = bool (*)(const PDEV& pdev, SHORT code, PaperGeometry* out, void* context);

// A paper record in the geometry's units; `widthTenths`/`lengthTenths` (0.1 mm) give the size of
// the user-size codes 263 and 264, whose record is the model's user-size entry.
PaperGeometry PaperFromRecord(const vdcore::PAPER_RECORD& record, SHORT code, SHORT widthTenths, SHORT lengthTenths);

// Output and document paper, cxPage/cyPage, bLandscape, dwNupState, the initial page flip.
bool ComputePageGeometry(PDEV& pdev, PaperLookup lookup, void* context);
// cxLogical/cyLogical (and cxSurface/cySurface) and the size members of GDIINFO; false when a
// divisor the page needs is zero. A single page the renderer reduces by `wZoom` is laid out
// enlarged by 1000 / `wZoom` at the page's own resolution.
bool ComputeLogicalPage(PDEV& pdev, GDIINFO* gdi);

// The binding edge (0 none, 1..4) and margin width in pixels of the current settings.
DWORD BindingEdge(const PDEV& pdev);
LONG BindingMarginWidth(const PDEV& pdev);
// At DrvEnablePDEV (`atEnable`): fits the margin, reducing the layout page and recomputing the
// logical page when it does not fit, and sets the centring offset. Otherwise only the edge code
// of the sheet is taken again.
void BindingMargin(PDEV& pdev, bool atEnable);
// ptGutter for page number `page` (1-based).
void PageShift(PDEV& pdev, DWORD page);

// N-up order codes of front and back sides (once per PDEV).
void StartSheetOrder(PDEV& pdev);
// The code in force for the side being filled.
DWORD CurrentOrderCode(const PDEV& pdev);
// Column and row of logical page k in a grid of d columns and e rows under an order code.
POINTL CellOfPage(DWORD orderCode, LONG k, LONG columns, LONG rows);
// Origin of N-up cell `index` on the sheet.
POINTL CellOrigin(const PDEV& pdev, LONG index);
// Grid width and height on the sheet.
SIZEL NupGrid(const PDEV& pdev);
// ptPageOrigin of the logical page dwNupIndex (or the single page), with the N-up flip.
void PlaceLogicalPage(PDEV& pdev);
// Offset of a booklet page k from its cell origin.
POINTL BookletOffset(const PDEV& pdev, LONG k);

// Page flip and duplex side at the end of a page and before the first side of a duplex job.
void NextSheetSide(PDEV& pdev);
// True when the page image is turned by 180 degrees (both flip bits).
bool PageFlipped(const PDEV& pdev);

// Logical-page rectangle to raster rectangle (right and bottom exclusive). MapRect clamps a
// negative left or top to 0, MapRectNoClamp does not.
RECTL MapRect(const PDEV& pdev, const RECTL& rect);
RECTL MapRectNoClamp(const PDEV& pdev, const RECTL& rect);

// The logical page's frame in logical-page axes: the N-up cell (turned back for a landscape
// logical page) or the single page as it lands on the sheet (reduced by `wZoom`).
SIZEL LogicalFrame(const PDEV& pdev);
// A logical-page rectangle reduced by `wZoom` (per mille) towards the frame's origin, edges
// rounded down: where GDI's full-size drawing lands once the page is reduced.
RECTL ZoomedRect(const PDEV& pdev, const RECTL& rect);
// The window clip of GDI banding: the part of `rect` (logical page) that, once reduced by
// `wZoom`, lands inside the frame. Each side that sticks out is pulled in by its overhang
// converted back to logical units. False when nothing of it lands inside.
bool ClipToZoomedFrame(const PDEV& pdev, RECTL* rect);

// N-up borders drawn into a plane of cxRaster x PlaneLines bytes-per-line layout.
void DrawBorders(const PDEV& pdev, BYTE* plane);
// One horizontal border line's bytes for a style at a resolution: ink bytes are 0xFF.
void BorderLineBytes(DWORD style, LONG resolution, BYTE* line, LONG bytes);
// Whether line `line` of a vertical border is inked, for a style, resolution and mode.
bool BorderColumnInked(DWORD style, LONG resolution, bool lines1200, LONG phase, LONG line);

}  // namespace vdrender
