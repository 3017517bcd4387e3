// The working DEVMODE and the geometry of a new PDEV.
#include "render/pdev_setup.h"

#include "core/data_cache.h"
#include "core/datafile_global.h"
#include "core/devmode_model.h"
#include "core/devmode_printer.h"

namespace vdrender {
namespace {

constexpr SHORT kUserDefinedPaper = 264;
constexpr SHORT kFreeSizePaper = 263;

bool IsUserSizeCode(LONG code) { return code > 275 || code == 256; }

}  // namespace

void NormaliseDevmode(vdcore::DRIVER_DEVMODE& dm, SHORT resolution, WORD* zoom) {
  DEVMODEW& pub = dm.dmPublic;
  vdcore::DEVMODE_PRIVATE& priv = dm.dmPrivate;
  // 1. A proof print of one copy is a normal print.
  if (priv.wJobType == 1 && pub.dmCopies == 1) priv.wJobType = 0;
  // 2. Colour only when both the private and the public field say so.
  if (!(priv.wColorPrint == 1 && pub.dmColor == DMCOLOR_COLOR)) priv.wColorPrint = 8;
  // 3. Poster: fit to the document paper, one tile grid cell per sheet.
  if (priv.dwFinishingMode == 2) {
    if ((priv.dwFitPageFlags & 1) == 0) {
      priv.dwFitPageFlags |= 1;
      priv.dwFitPaperSize = static_cast<DWORD>(pub.dmPaperSize);
      priv.wFitPaperWidth = pub.dmPaperWidth;
      priv.wFitPaperLength = pub.dmPaperLength;
    }
    priv.wBandArea = static_cast<SHORT>(priv.wBandArea & ~0x10);
    priv.wDetailFlags |= 1;
    priv.dwNupColumns = priv.dwNupRows = 1;
  }
  // 4. Booklet: short-edge duplex, two rows, no border, binding direction.
  if (priv.dwFinishingMode == 1) {
    pub.dmDuplex = DMDUP_HORIZONTAL;
    priv.dwNupRows = 2;
    const bool twoUp = (priv.dwBookletFlags & 0x20) != 0;
    priv.dwNupPages = twoUp ? 4 : 2;
    priv.dwNupColumns = twoUp ? 2 : 1;
    priv.dwPageBorder = 0;
    const bool rightToLeft = (priv.dwBookletFlags & 0x02) != 0;
    if (!rightToLeft) {
      priv.wLandDirect = priv.wPortDirect = 0;
      priv.dwPageOrder = 0x20001;
    } else if (pub.dmOrientation != DMORIENT_LANDSCAPE) {
      priv.wLandDirect = priv.wPortDirect = 0;
      priv.dwPageOrder = twoUp ? 0x20001 : 0x20004;
    } else {
      priv.dwPageOrder = 0x20004;
      priv.wLandDirect = priv.wPortDirect = 1;
    }
    if (priv.wBandArea & 0x10) priv.wBandArea = 18;
  }
  // 5. Fit-to-page on a user size: the driver's own user-size codes.
  if ((priv.dwFitPageFlags & 1) && IsUserSizeCode(static_cast<LONG>(priv.dwFitPaperSize)))
    priv.dwFitPaperSize = (priv.dwFitPageFlags & 0x10) ? kUserDefinedPaper : kFreeSizePaper;
  // 6. A reduction the renderer applies instead of the engine: GDI then draws the page at full
  // size and the bands are reduced as they are converted. Direct rendering draws every call
  // straight into the page planes and keeps the engine's reduction.
  *zoom = 1000;
  if (priv.wColorOption4 != 0 && pub.dmScale > 0 && pub.dmScale < 100 && IsBandingDevmode(dm)) {
    *zoom = static_cast<WORD>(pub.dmScale * 10);
    pub.dmScale = 100;
  }
  // 7. User paper codes.
  if (IsUserSizeCode(pub.dmPaperSize)) pub.dmPaperSize = priv.wUserDefPaper != 0 ? kUserDefinedPaper : kFreeSizePaper;
  // 8. The vertical resolution.
  pub.dmYResolution = resolution;
}

bool ModelPaperLookup(const PDEV& pdev, SHORT code, PaperGeometry* out, void*) {
  if (pdev.pModel == nullptr) return false;
  const vdcore::DevmodeModel view = vdcore::ModelRecordView(pdev.pModel, vdcore::LibraryPaperTable());
  const vdcore::ModelFacts facts(view);
  const bool userSize = code == kFreeSizePaper || code == kUserDefinedPaper;
  const vdcore::PAPER_RECORD* record = facts.Paper(userSize ? vdcore::kPaperCustom : code);
  if (record == nullptr) return false;
  *out = PaperFromRecord(*record, code, pdev.dm.dmPublic.dmPaperWidth, pdev.dm.dmPublic.dmPaperLength);
  return true;
}

void SetRasterGeometry(PDEV& pdev) {
  pdev.cxRaster = RasterWidth(pdev.cxPage);
  pdev.cbRasterLine = pdev.cxRaster / 8;
  pdev.cBlockLines = kBlockLines;
  pdev.cBlockFill = 0;
  pdev.cyRaster = RasterHeight(pdev.cyPage, Is600x1200(pdev));
}

bool InitialisePdev(PDEV& pdev, const DEVMODEW* pdm, const WCHAR* deviceName) {
  pdev.dwPdevMagic = kPdevMagic;
  pdev.lCachedBrushColor = -1;
  pdev.wZoom = 1000;
  const vdcore::DevmodeRules rules = vdcore::RendererRules();
  if (!vdcore::BuildDefaultDevmodeForPrinter(&pdev.dm, deviceName, pdev.hPrinter, rules)) return false;
  if (pdm != nullptr) {
    const size_t bytes = static_cast<size_t>(pdm->dmSize) + pdm->dmDriverExtra;
    vdcore::MergeDevmodeForModel(&pdev.dm, pdm, bytes, rules);
  }
  pdev.dwPdevMagic2 = kPdevMagic;

  vdcore::DEVMODE_PRIVATE& priv = pdev.dm.dmPrivate;
  vdcore::SetModelFinisherInstalled(pdev.pModel, (priv.wOptions & 1) != 0);
  const vdcore::DevmodeModel view = vdcore::ModelRecordView(pdev.pModel, vdcore::LibraryPaperTable());
  const SHORT defaultQuality = vdcore::ModelFacts(view).DefaultQuality();
  const SHORT quality = pdev.dm.dmPublic.dmPrintQuality;
  pdev.wResolution =
      static_cast<SHORT>(vdcore::ResolutionForQuality(pdev.pModel->Description, quality, defaultQuality));
  pdev.wResolutionFlags = static_cast<WORD>(
      vdcore::VariantFlagsForQuality(pdev.pModel->Description, quality, defaultQuality, priv.wResVariant));
  if (pdev.wResolution <= 0) return false;

  NormaliseDevmode(pdev.dm, pdev.wResolution, &pdev.wZoom);
  if (!ComputePageGeometry(pdev, ModelPaperLookup, nullptr)) return false;
  if (!ComputeLogicalPage(pdev, nullptr)) return false;
  BindingMargin(pdev, true);

  pdev.dwCopies = static_cast<DWORD>(pdev.dm.dmPublic.dmCopies);
  SetRasterGeometry(pdev);
  pdev.dwPageCount = 0;
  pdev.dwDuplexSide = 0;
  pdev.bPageBlank = TRUE;
  return true;
}

}  // namespace vdrender
