// DrvStartBanding, DrvNextBand and the banded page's send (see band_pipeline.h).
#include "render/band_pipeline.h"

#include <algorithm>
#include <vector>

#include "platform/engine/device.h"
#include "platform/engine/surface.h"
#include "platform/kernel/memory.h"
#include "render/band_convert.h"
#include "render/band_reduce.h"
#include "render/band_walk.h"
#include "render/color_binding.h"
#include "render/hooks.h"
#include "render/imposition.h"
#include "render/overlay.h"
#include "render/page_output.h"
#include "render/screen_sets.h"

namespace vdrender {

namespace {

bool IsDuplexJob(const PDEV& pdev) {
  const DEVMODEW& pub = pdev.dm.dmPublic;
  return (pub.dmFields & DM_DUPLEX) != 0 && pub.dmDuplex != DMDUP_SIMPLEX;
}

bool LastBand(const BandWalk& walk) { return walk.progress + walk.step >= walk.extent; }

// The band's part to emit; the last band also takes the page's lines past the last full 8.
RECTL PartToEmit(const PDEV& pdev, const BandWalk& walk) {
  RECTL part = BandPartToEmit(walk, pdev.cxBand, pdev.cyBand);
  if (!LastBand(walk)) return part;
  const bool across = walk.turn == BandTurn::kCounterClockwise || walk.turn == BandTurn::kClockwise;
  const LONG rest = (across ? walk.cxLogical : walk.cyLogical) - walk.progress * 8;
  if (across) {
    part.right = std::clamp(rest, part.right, pdev.cxBand);
  } else {
    part.bottom = std::clamp(rest, part.bottom, pdev.cyBand);
  }
  return part;
}

bool NupActive(const PDEV& pdev) { return (pdev.dwNupState & NUP_ACTIVE) != 0; }

// The page's first band: page header, the top binding margin as empty blocks and skipped
// lines, the screens' phase at the page's gutter, the form overlay for the page's lines.
bool StartPageData(PDEV& pdev) {
  LoadPageOverlay(pdev);
  bool ok = StartBandedPage(pdev);
  ResetCurrentBlocks(pdev);
  const LONG gutter = std::max<LONG>(pdev.ptGutter.y, 0);
  for (LONG block = 0; ok && block < gutter / kBlockLines; ++block) ok = SendCurrentBlocks(pdev);
  const LONG skipped = gutter % kBlockLines;
  for (PlaneBlock& block : pdev.blocks) {
    if (block.pBase == nullptr) continue;
    block.pWrite = block.pBase + static_cast<size_t>(skipped) * static_cast<size_t>(pdev.cbRasterLine);
    block.cbData = static_cast<DWORD>(skipped * pdev.cbRasterLine);
  }
  pdev.cBlockFill = skipped;
  pdev.lBandPageLine = gutter;
  SetScreenPhase(pdev.screens[IsColorJob(pdev) ? SCREEN_COLOR : SCREEN_MONO], pdev.ptGutter.x, gutter);
  return ok;
}

// A sheet composed in the planes (N-up, or a page the renderer reduces): the band's lines go
// straight into the sheet's whole-page planes, at the place its rectangle on the logical page
// maps to in the page's cell or on the sheet; the sheet is sent once it is full.
bool ConvertBandIntoSheet(PDEV& pdev, const BandLines& band, const RECTL& part) {
  const BandWalk& walk = pdev.bandWalk;
  const RECTL logical = {walk.origin.x + part.left, walk.origin.y + part.top, walk.origin.x + part.right,
                         walk.origin.y + part.bottom};
  // A page reduced by `wZoom` lands reduced in its cell (the colour module scales the band).
  const RECTL to = MapRectNoClamp(pdev, ZoomedRect(pdev, logical));
  const LONG lines = PlaneLines(pdev);
  const RECTL clip = {std::max<LONG>(to.left, 0), std::max<LONG>(to.top, 0), std::min(to.right, pdev.cxRaster),
                      std::min(to.bottom, lines)};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return true;
  const bool color = IsColorJob(pdev);
  BYTE* black = pdev.pPagePlane[PLANE_BLACK];
  if (black == nullptr || (color && pdev.pPagePlane[PLANE_CYAN] == nullptr)) return false;
  // The grey export writes only the black plane but wants four: a monochrome sheet has one.
  PlaneSet planes = {pdev.cxRaster, lines, pdev.cbRasterLine, color ? 4 : 1, 1, {}};
  for (int k = 0; k < PLANE_COUNT; ++k) planes.plane[k] = color ? pdev.pPagePlane[k] : black;

  // A reduced page is averaged down to its place first: the colour module's stretch samples
  // rows and columns, and thin lines and fine patterns would fall between them.
  BandLines source = band;
  std::vector<BYTE> reduced;
  const LONG toWidth = to.right - to.left, toLines = (to.bottom - to.top) / (Is600x1200(pdev) ? 2 : 1);
  if (pdev.wZoom != 0 && pdev.wZoom != 1000 && (toWidth < band.width || toLines < band.lines) && toWidth > 0 &&
      toLines > 0) {
    if (!ReduceBandLines(band.bits, band.width, band.rowBytes, band.lines, toWidth, toLines, &reduced)) return false;
    source = {reduced.data(), toWidth, ReducedRowBytes(toWidth), toLines};
  }

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  const bool strideIsWholePixels = source.rowBytes % 3 == 0 && source.rowBytes / 3 >= source.width;
  header.biWidth = strideIsWholePixels ? source.rowBytes / 3 : source.width;
  header.biHeight = -source.lines;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = 0x10000;  // R, G, B byte order
  // The matrices are tiled from the clip's corner: phase them there so the screens stay aligned
  // to the sheet across bands and cells.
  ScreenSet screens = pdev.screens[color ? SCREEN_COLOR : SCREEN_MONO];
  SetScreenPhase(screens, clip.left, clip.top);
  const RECTL from = {0, 0, source.width, source.lines};
  const DWORD used =
      ScreenBitmapIntoPlanes(pdev, pdev.color.hTransformA, source.bits, reinterpret_cast<const BITMAPINFO*>(&header),
                             from, to, planes, clip, screens);
  if (used == 0) return false;
  pdev.dwColorUsed |= used & 0x1E;
  return true;
}

// Emits the band the walk stands on: turned, converted into the blocks (the full ones sent, the
// page ended after its last band) or, on an N-up sheet, into the sheet's planes. A page without
// colour transform fails rather than print blank.
bool EmitBand(PDEV& pdev) {
  BandWalk& walk = pdev.bandWalk;
  if (walk.step == 0) return true;
  if (pdev.pBandBits == nullptr || pdev.color.hTransformA == nullptr) return false;
  const bool nup = ComposesSheetInPlanes(pdev);
  bool ok = true;
  if (walk.progress == 0 && !nup) ok = StartPageData(pdev);

  const RECTL part = PartToEmit(pdev, walk);
  BandLines band = {};
  BYTE* turned = nullptr;
  bool ownTurned = false;
  if (walk.turn == BandTurn::kNone) {
    band = {pdev.pBandBits, part.right - part.left, pdev.cxBand * 3, part.bottom - part.top};
  } else {
    const size_t bytes = TurnedBandBytes(part, walk.turn);
    if (pdev.pScratch != nullptr && pdev.cbScratch >= bytes) {
      turned = pdev.pScratch;
    } else {
      turned = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, bytes));
      ownTurned = true;
      if (turned == nullptr) return false;
    }
    LONG width = 0, rows = 0;
    TurnBand(pdev.pBandBits, pdev.cxBand * 3, part, walk.turn, turned, &width, &rows);
    band = {turned, width, (width * 3 + 3) / 4 * 4, rows};
  }
  if (nup) {
    ok = ConvertBandIntoSheet(pdev, band, part);
  } else {
    if (Is600x1200(pdev)) band.lines *= 2;
    OverlayOnPage overlay = {nullptr, {}};
    if (pdev.pageOverlay.dib) overlay = {&pdev.pageOverlay, PageOverlayPlacement(pdev)};
    ok = ok && ConvertBandIntoBlocks(pdev, band, overlay, pdev.lBandPageLine, SendCurrentBlocks);
  }
  if (ownTurned) GlobalFree(turned);
  if (ok && !nup && LastBand(walk)) ok = EndBandedPage(pdev);
  return ok;
}

bool FlushAtPageEnd(PDEV& pdev) {
  pdev.dm.dmPublic.dmYResolution = pdev.wResolution;
  if (!FlushOutputBuffer(pdev)) {
    pdev.dwState |= PDEV_STATE_OUTPUT_ERROR;
    return false;
  }
  return true;
}

// A cancelled job: a page whose data have begun ends with the discard code; one that has sent
// nothing yet (its first band, or a logical page of an N-up sheet) is dropped without a byte,
// since an end of page outside a page would break the stream.
void CancelPage(PDEV& pdev) {
  if (ComposesSheetInPlanes(pdev)) {
    DiscardSheet(pdev);
  } else if (pdev.bandWalk.progress > 0) {
    DiscardPage(pdev);
  } else {
    ResetCurrentBlocks(pdev);
  }
  pdev.bandWalk.step = 0;
}

SURFOBJ* BandSurface(PDEV& pdev, SURFOBJ* pso) { return pdev.psoBand != nullptr ? pdev.psoBand : pso; }

}  // namespace

BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  PDEV* pdev = PdevFromSurface(pso);
  if (pdev == nullptr || pptl == nullptr || !IsBandingMode(*pdev)) return FALSE;
  if (pdev->cxBand <= 0 || pdev->cyBand <= 0) return FALSE;
  StartPageLayout(*pdev);
  if (IsDuplexJob(*pdev) && pdev->dwDuplexSide == 0) NextSheetSide(*pdev);
  pdev->bandWalk = StartBandWalk(pdev->cxLogical, pdev->cyLogical, pdev->cxBand, pdev->cyBand, pdev->bLandscape != 0,
                                 PageFlipped(*pdev));
  pdev->lBandPageLine = 0;
  *pptl = pdev->bandWalk.origin;
  return TRUE;
}

BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  PDEV* pdev = PdevFromSurface(pso);
  if (pdev == nullptr || pptl == nullptr || !IsBandingMode(*pdev)) return FALSE;
  if (EngCheckAbort(pso)) {
    CancelPage(*pdev);
    return FALSE;
  }
  bool ok = EmitBand(*pdev);
  if (NextBand(pdev->bandWalk, pdev->cxBand, pdev->cyBand)) {
    *pptl = pdev->bandWalk.origin;
  } else {
    *pptl = {-1, -1};
    ok = FlushAtPageEnd(*pdev) && ok;
  }
  EngEraseSurface(BandSurface(*pdev, pso), nullptr, 0xFFFFFF);
  return ok ? TRUE : FALSE;
}

BOOL SendBandedPage(PDEV& pdev, SURFOBJ* pso) {
  if (ComposesSheetInPlanes(pdev)) {
    // The logical page is in its cell (or reduced on its sheet) already; the sheet goes when it
    // is full.
    bool ok = EmitBand(pdev);
    pdev.bandWalk.step = 0;
    EngEraseSurface(BandSurface(pdev, pso), nullptr, 0xFFFFFF);
    const vdcore::DEVMODE_PRIVATE& priv = pdev.dm.dmPrivate;
    if (NupActive(pdev) && pdev.dwNupIndex < static_cast<DWORD>(priv.dwNupColumns * priv.dwNupRows))
      return ok ? TRUE : FALSE;
    if (IsDuplexJob(pdev) && pdev.dwDuplexSide == 0) NextSheetSide(pdev);
    if (EngCheckAbort(pso)) {
      DiscardSheet(pdev);
      return FALSE;
    }
    ok = SendWholePage(pdev) && ok;
    ok = FlushAtPageEnd(pdev) && ok;
    pdev.dwNupIndex = 0;
    return ok ? TRUE : FALSE;
  }
  if (IsDuplexJob(pdev) && pdev.dwDuplexSide == 0) NextSheetSide(pdev);
  if (pdev.bandWalk.step != 0 && EngCheckAbort(pso)) {
    CancelPage(pdev);
    return FALSE;
  }
  bool ok = EmitBand(pdev);
  pdev.bandWalk.step = 0;
  EngEraseSurface(BandSurface(pdev, pso), nullptr, 0xFFFFFF);
  ok = FlushAtPageEnd(pdev) && ok;
  pdev.dwNupIndex = 0;
  return ok ? TRUE : FALSE;
}

}  // namespace vdrender
