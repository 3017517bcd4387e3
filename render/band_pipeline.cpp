// DrvStartBanding, DrvNextBand and the banded page's send (see band_pipeline.h).
#include "render/band_pipeline.h"

#include <algorithm>

#include "platform/engine/device.h"
#include "platform/engine/surface.h"
#include "platform/kernel/memory.h"
#include "render/band_convert.h"
#include "render/band_walk.h"
#include "render/hooks.h"
#include "render/imposition.h"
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

// The page's first band: page header, the top binding margin as empty blocks and skipped
// lines, the screens' phase at the page's gutter.
bool StartPageData(PDEV& pdev) {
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

// Emits the band the walk stands on: turned, converted into the blocks, the full ones sent, and
// the page ended after its last band. A page without colour transform fails rather than print
// blank.
bool EmitBand(PDEV& pdev) {
  BandWalk& walk = pdev.bandWalk;
  if (walk.step == 0) return true;
  if (pdev.pBandBits == nullptr || pdev.color.hTransformA == nullptr) return false;
  bool ok = true;
  if (walk.progress == 0) ok = StartPageData(pdev);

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
  if (Is600x1200(pdev)) band.lines *= 2;
  const OverlayOnPage noOverlay = {nullptr, {}};
  ok = ok && ConvertBandIntoBlocks(pdev, band, noOverlay, pdev.lBandPageLine, SendCurrentBlocks);
  if (ownTurned) GlobalFree(turned);
  if (ok && LastBand(walk)) ok = EndBandedPage(pdev);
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
    DiscardPage(*pdev);
    pdev->bandWalk.step = 0;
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
  if (IsDuplexJob(pdev) && pdev.dwDuplexSide == 0) NextSheetSide(pdev);
  if (pdev.bandWalk.step != 0 && EngCheckAbort(pso)) {
    DiscardPage(pdev);
    pdev.bandWalk.step = 0;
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
