// A small rendering library for the printer-DC tests. Every entry point appends a line to
// printer-calls.log in the machine's root folder, shared with the test settings library, so a
// test reads the calls of both in the order they happened.
//
// The page is 40 x 30 pixels. In direct-rendering mode the hooks draw with the engine into a
// page bitmap of the library's own; in GDI-banding mode bands of 40 x 8 pixels (from the top
// down), or with the "column-bands" switch of 16 x 30 pixels (from the right to the left, the
// first reaching past the page's left edge), are copied into that page bitmap, counting how
// often each page pixel was delivered. DrvSendPage writes "P" and
// the page's 24-bit pixels, top row first, to the job; DrvStartDoc writes "S", DrvEndDoc "E",
// PASSTHROUGH escapes their data.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/devmode.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/engine/bitblt.h"
#include "platform/engine/brush.h"
#include "platform/engine/ddi_driver.h"
#include "platform/engine/device.h"
#include "platform/engine/fill.h"
#include "platform/engine/paint.h"
#include "platform/engine/palette.h"
#include "platform/engine/stretch.h"
#include "platform/engine/stroke.h"
#include "platform/engine/surface.h"
#include "platform/engine/text.h"
#include "platform/gdi/printer_dc.h"
#include "platform/spooler/jobs.h"

namespace {

// The page size in pixels; the page bitmap is 24 bits per pixel, so one row holds 40 * 3 = 120
// bytes, and the coverage vector holds 40 * 30 = 1200 counts.
constexpr LONG kPageWidth = 40;
constexpr LONG kPageHeight = 30;
// A row band is 8 rows tall, so four bands start at y = 0, 8, 16 and 24; the last reaches row 31,
// and its two rows below the page are skipped when copied.
constexpr LONG kBandHeight = 8;
// Column bands start at x = 24, 8 and -8, so the last one covers only page columns 0..7 and its
// left half lies off the page.
constexpr LONG kColumnWidth = 16;

// Test switches, set through TestDriverSetOption.
struct Options {
  // Read once per PDEV in FakeEnablePDEV, so changing it affects only PDEVs enabled afterwards.
  bool banding = false;
  // Makes both DrvFillPath and DrvStrokeAndFillPath log "refused" and return FALSE without
  // drawing.
  bool fillPathFails = false;
  bool resetFails = false;
  // Makes DrvEnablePDEV log its call and then return a null PDEV.
  bool enableFails = false;
  bool ditherOnRealize = false;  // DEVINFO asks for solid colours to be realized
  bool indexedPalette = false;   // the device palette holds black and white only
  // Copied into the PDEV like banding; it only matters when banding is also on.
  bool columnBands = false;
  // Hook flags passed to EngAssociateSurface for the direct-rendering device surface; the
  // "direct-hooks" switch replaces the whole mask with its value.
  FLONG directHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH | HOOK_FILLPATH |
                      HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP;
} options;

// State of one enabled PDEV, reached from the engine's DHPDEV and from each surface's dhpdev
// through Pdev.
struct FakePdev {
  HANDLE hPrinter = nullptr;
  HDEV hdev = nullptr;
  bool banding = false;
  bool columnBands = false;
  // Created in FakeEnableSurface and deleted in FakeDisableSurface.
  HSURF hsurf = nullptr;       // device surface or band bitmap
  // Null in direct mode and after FakeDisableSurface; only banding mode locks a band.
  SURFOBJ* band = nullptr;     // the locked band bitmap
  HSURF pageHandle = nullptr;  // the page the library composes
  SURFOBJ* page = nullptr;
  // One delivery count per page pixel at index y * 40 + x; reset to zero at each page start and
  // raised by TakeBand.
  std::vector<int> coverage;
  // Page position of the band bitmap's top-left pixel, and thus the offset TakeBand copies to.
  POINTL bandOrigin{0, 0};
  // Kept so FakeDisablePDEV can delete the palette it handed to the engine.
  HPALETTE palette = nullptr;
};

// Shares the log file with the settings library, so each call's line lands in order with the
// settings library's lines.
void Log(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // vsnprintf truncates a line longer than 511 characters, so a long device or document name
  // cannot overflow the buffer.
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  // Opens the file in append mode for each line and closes it at once, so nothing stays buffered
  // between calls.
  std::ofstream(vdplatform::Machine().root / "printer-calls.log", std::ios::app) << line << '\n';
}

// The DHPDEV the engine passes back is the FakePdev pointer FakeEnablePDEV returned.
FakePdev* Pdev(DHPDEV dhpdev) { return reinterpret_cast<FakePdev*>(dhpdev); }
// A null surface gives a null PDEV instead of a dereference.
FakePdev* Pdev(const SURFOBJ* pso) { return pso ? Pdev(pso->dhpdev) : nullptr; }

void Write(FakePdev* pdev, const void* bytes, DWORD size) {
  DWORD written = 0;
  // The written count is ignored; a short or failed write is not reported to the caller.
  WritePrinter(pdev->hPrinter, const_cast<void*>(bytes), size, &written);
}

// Where a drawing call on `pso` lands: the device surface stands for the page bitmap.
SURFOBJ* Target(SURFOBJ* pso) {
  FakePdev* pdev = Pdev(pso);
  // Only in direct mode is the device surface redirected; in banding mode the hooks draw straight
  // into the band bitmap, which TakeBand later copies.
  if (pdev != nullptr && !pdev->banding && pso->iType == STYPE_DEVICE) return pdev->page;
  return pso;
}

std::string Rect(const RECTL* r) {
  // A hook may get no rectangle; it logs as "none".
  if (r == nullptr) return "none";
  char text[64];
  std::snprintf(text, sizeof(text), "(%d,%d,%d,%d)", r->left, r->top, r->right, r->bottom);
  return text;
}

// The clip as the hooks saw it: its bounds, or "trivial".
std::string Clip(const CLIPOBJ* pco) {
  // A null clip logs the same as DC_TRIVIAL, so the log cannot tell them apart.
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) return "trivial";
  return Rect(&pco->rclBounds);
}

void ClearPage(FakePdev* pdev) {
  // Fills the page with white before drawing starts.
  EngEraseSurface(pdev->page, nullptr, 0xFFFFFF);
  // Resizes and zeroes the coverage counts, so a page with no bands delivered shows all zeros.
  pdev->coverage.assign(kPageWidth * kPageHeight, 0);
}

// Copies the finished band into the page at its origin and counts the pixels delivered.
void TakeBand(FakePdev* pdev) {
  const SURFOBJ* band = pdev->band;
  for (LONG y = 0; y < band->sizlBitmap.cy; ++y) {
    const LONG pageY = pdev->bandOrigin.y + y;
    // Rows of the band outside the page are skipped, e.g. rows 30 and 31 of the band at y = 24.
    if (pageY < 0 || pageY >= kPageHeight) continue;
    for (LONG x = 0; x < band->sizlBitmap.cx; ++x) {
      const LONG pageX = pdev->bandOrigin.x + x;
      // Columns outside the page are skipped, e.g. band columns 0..7 of the column band at x = -8.
      if (pageX < 0 || pageX >= kPageWidth) continue;
      // Three bytes per pixel in both bitmaps; each row starts lDelta bytes after the previous
      // one.
      const BYTE* from = static_cast<const BYTE*>(band->pvScan0) + y * band->lDelta + x * 3;
      BYTE* to = static_cast<BYTE*>(pdev->page->pvScan0) + pageY * pdev->page->lDelta + pageX * 3;
      std::memcpy(to, from, 3);
      // A pixel delivered by two overlapping bands would count 2 here, which DrvSendPage reports
      // as "not once".
      ++pdev->coverage[pageY * kPageWidth + pageX];
    }
  }
}

// Declared ahead of its definition because DrvEnableDriver calls it before the hook table below is
// defined.
BOOL FakeEnableDriverHooks(DRVENABLEDATA* pded);

}  // namespace

// Each if is tested in turn, so an unknown name changes nothing; any nonzero value turns a boolean
// switch on.
VD_EXPORT void TestDriverSetOption(const char* name, ULONG value) {
  const std::string option(name);
  if (option == "banding") options.banding = value != 0;
  if (option == "fillpath-fails") options.fillPathFails = value != 0;
  if (option == "reset-fails") options.resetFails = value != 0;
  if (option == "enable-fails") options.enableFails = value != 0;
  if (option == "dither-on-realize") options.ditherOnRealize = value != 0;
  if (option == "indexed-palette") options.indexedPalette = value != 0;
  if (option == "column-bands") options.columnBands = value != 0;
  // The value is taken as a raw hook-flag mask, not as a boolean.
  if (option == "direct-hooks") options.directHooks = value;
  // Restores every field to its default, direct hooks included.
  if (option == "defaults") options = Options{};
}

VD_EXPORT BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  // The needed size is reported before the checks, so a caller probing with a null buffer still
  // learns it.
  if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
  // Only user-mode queries with room for one DWORD succeed; the answer written is TRUE.
  if (dwMode != DRVQUERY_USERMODE || pBuffer == nullptr || cbBuf < sizeof(DWORD)) return FALSE;
  *static_cast<DWORD*>(pBuffer) = TRUE;
  return TRUE;
}

VD_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  Log("DrvEnableDriver");
  // The call is logged even when the engine version or the table size is too small.
  if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < sizeof(DRVENABLEDATA)) return FALSE;
  return FakeEnableDriverHooks(pded);
}

VD_EXPORT void DrvDisableDriver() { Log("DrvDisableDriver"); }

namespace {

DHPDEV FakeEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                      ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName, HANDLE hDriver) {
  // The copy count comes from the DEVMODE the engine passes, which lets the log show which DEVMODE
  // arrived; a null DEVMODE logs 0.
  Log("DrvEnablePDEV device=%s copies=%d", vdplatform::Utf16ToUtf8(vdplatform::WideView(pwszDeviceName)).c_str(),
      pdm ? pdm->dmCopies : 0);
  // A refused PDEV allocates nothing, so nothing needs freeing on this path.
  if (hDriver == nullptr || hdev == nullptr || options.enableFails) return nullptr;
  auto* pdev = new FakePdev;
  pdev->hPrinter = hDriver;
  pdev->banding = options.banding;
  pdev->columnBands = options.columnBands;
  // A top-down page bitmap of 40 x 30 pixels with a 120-byte stride; TakeBand and DrvSendPage rely
  // on this layout.
  pdev->pageHandle = reinterpret_cast<HSURF>(
      EngCreateBitmap({kPageWidth, kPageHeight}, kPageWidth * 3, BMF_24BPP, BMF_TOPDOWN, nullptr));
  pdev->page = EngLockSurface(pdev->pageHandle);
  ClearPage(pdev);

  GDIINFO gdi{};
  gdi.ulVersion = 0x500;
  gdi.ulTechnology = DT_RASPRINTER;
  gdi.ulHorzRes = kPageWidth;
  gdi.ulVertRes = kPageHeight;
  gdi.cBitsPixel = 24;
  gdi.cPlanes = 1;
  gdi.ulLogPixelsX = gdi.ulLogPixelsY = 600;
  // Copies at most cjCaps bytes, so a smaller caps buffer gets a truncated GDIINFO.
  std::memcpy(pdevcaps, &gdi, std::min<size_t>(cjCaps, sizeof(gdi)));
  DEVINFO info{};
  info.iDitherFormat = BMF_24BPP;
  // Only the flag for dithering on realize is set; otherwise no graphics caps are advertised.
  if (options.ditherOnRealize) info.flGraphicsCaps = GCAPS_DITHERONREALIZE;
  ULONG blackAndWhite[2] = {0x000000, 0xFFFFFF};
  // The same handle is stored in the PDEV and in DEVINFO, so the driver can delete the palette it
  // gave the engine.
  pdev->palette = info.hpalDefault = options.indexedPalette ? EngCreatePalette(PAL_INDEXED, 2, blackAndWhite, 0, 0, 0)
                                                            : EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  std::memcpy(pdi, &info, std::min<size_t>(cjDevInfo, sizeof(info)));
  // No pattern surfaces are provided; every slot the engine asked for is cleared.
  for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
  return reinterpret_cast<DHPDEV>(pdev);
}

void FakeCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  Log("DrvCompletePDEV");
  // The HDEV is needed later by EngAssociateSurface in FakeEnableSurface, so this must run before
  // the surface is enabled.
  Pdev(dhpdev)->hdev = hdev;
}

BOOL FakeResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  Log("DrvResetPDEV");
  // Fails when either PDEV is null or the "reset-fails" switch is on; no state moves between the
  // two PDEVs.
  return Pdev(dhpdevOld) != nullptr && Pdev(dhpdevNew) != nullptr && !options.resetFails;
}

void FakeDisablePDEV(DHPDEV dhpdev) {
  Log("DrvDisablePDEV");
  FakePdev* pdev = Pdev(dhpdev);
  // The page is unlocked before its handle is deleted, and the palette handed out in
  // FakeEnablePDEV is deleted here.
  EngUnlockSurface(pdev->page);
  EngDeleteSurface(pdev->pageHandle);
  EngDeletePalette(pdev->palette);
  delete pdev;
}

HSURF FakeEnableSurface(DHPDEV dhpdev) {
  FakePdev* pdev = Pdev(dhpdev);
  Log("DrvEnableSurface %s", pdev->banding ? "banding" : "direct");
  if (!pdev->banding) {
    // A device surface with the PDEV as its DHSURF; drawing that reaches the hooks is redirected
    // to the page bitmap by Target.
    pdev->hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), {kPageWidth, kPageHeight}, BMF_24BPP);
    EngAssociateSurface(pdev->hsurf, pdev->hdev, options.directHooks);
    return pdev->hsurf;
  }
  // The band is either 40 x 8 pixels or 16 x 30 pixels.
  const SIZEL band = pdev->columnBands ? SIZEL{kColumnWidth, kPageHeight} : SIZEL{kPageWidth, kBandHeight};
  // The band stride is band.cx * 3, e.g. 48 bytes for a column band or 120 for a row band.
  pdev->hsurf = reinterpret_cast<HSURF>(EngCreateBitmap(band, band.cx * 3, BMF_24BPP, BMF_TOPDOWN, nullptr));
  // Unlike the direct default mask, fill-path and stroke-and-fill hooks are not requested for the
  // band.
  EngAssociateSurface(
      pdev->hsurf, pdev->hdev,
      HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP);
  pdev->band = EngLockSurface(pdev->hsurf);
  // Set so that Pdev on the band surface, which the banding hooks receive, finds this PDEV.
  pdev->band->dhpdev = dhpdev;
  // The band starts white, as the page does.
  EngEraseSurface(pdev->band, nullptr, 0xFFFFFF);
  EngMarkBandingSurface(pdev->hsurf);
  return pdev->hsurf;
}

void FakeDisableSurface(DHPDEV dhpdev) {
  Log("DrvDisableSurface");
  FakePdev* pdev = Pdev(dhpdev);
  // The band is unlocked only in banding mode, where it was locked.
  if (pdev->band) EngUnlockSurface(pdev->band);
  EngDeleteSurface(pdev->hsurf);
  pdev->band = nullptr;
  pdev->hsurf = nullptr;
}

BOOL FakeStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  Log("DrvStartDoc name=%s job=%u", vdplatform::Utf16ToUtf8(vdplatform::WideView(pwszDocName)).c_str(), dwJobId);
  // Writes the "S" marker to the job; the write result is ignored and the call always succeeds.
  Write(Pdev(pso), "S", 1);
  return TRUE;
}

BOOL FakeStartPage(SURFOBJ* pso) {
  Log("DrvStartPage");
  // Clears the page and the coverage counts, so each page's counts start at zero.
  ClearPage(Pdev(pso));
  return TRUE;
}

BOOL FakeStartBanding(SURFOBJ* pso, POINTL* pptl) {
  Log("DrvStartBanding");
  FakePdev* pdev = Pdev(pso);
  // The first band is the rightmost column at x = 24 or the top row band at y = 0; the engine and
  // the PDEV get the same origin.
  pdev->bandOrigin = *pptl = pdev->columnBands ? POINTL{kPageWidth - kColumnWidth, 0} : POINTL{0, 0};
  return TRUE;
}

BOOL FakeNextBand(SURFOBJ* pso, POINTL* pptl) {
  FakePdev* pdev = Pdev(pso);
  // On abort the band is neither copied nor cleared, and FALSE ends the banding.
  if (EngCheckAbort(pso)) {
    Log("DrvNextBand cancelled");
    return FALSE;
  }
  if (pdev->columnBands) {
    Log("DrvNextBand x=%d", pdev->bandOrigin.x);
  } else {
    Log("DrvNextBand y=%d", pdev->bandOrigin.y);
  }
  // The finished band is copied before the origin moves, and cleared before the engine draws the
  // next band.
  TakeBand(pdev);
  EngEraseSurface(pdev->band, nullptr, 0xFFFFFF);
  bool more = false;
  if (pdev->columnBands) {
    pdev->bandOrigin.x -= kColumnWidth;
    // Column bands go 24, 8, -8; after -8 the next origin is -24, and -24 + 16 = -8 is not above
    // 0, so banding stops after three bands.
    more = pdev->bandOrigin.x + kColumnWidth > 0;
  } else {
    pdev->bandOrigin.y += kBandHeight;
    // Row bands go 0, 8, 16, 24; the next origin would be 32, which is not below 30, so banding
    // stops after four bands.
    more = pdev->bandOrigin.y < kPageHeight;
  }
  *pptl = more ? pdev->bandOrigin : POINTL{-1, -1};
  return TRUE;
}

BOOL FakeSendPage(SURFOBJ* pso) {
  FakePdev* pdev = Pdev(pso);
  // A cancelled page writes nothing to the job.
  if (EngCheckAbort(pso)) {
    Log("DrvSendPage cancelled");
    return FALSE;
  }
  if (pdev->banding) {
    bool once = true;
    // True only when every page pixel was delivered exactly once; a missed pixel gives 0 and an
    // overlap gives 2.
    for (int count : pdev->coverage) once = once && count == 1;
    Log("DrvSendPage bands cover the page %s", once ? "once" : "not once");
  } else {
    Log("DrvSendPage");
  }
  Write(pdev, "P", 1);
  for (LONG y = 0; y < kPageHeight; ++y) {
    // Each row is found through lDelta and only 40 * 3 = 120 bytes per row are written, top row
    // first.
    Write(pdev, static_cast<BYTE*>(pdev->page->pvScan0) + y * pdev->page->lDelta, kPageWidth * 3);
  }
  return TRUE;
}

BOOL FakeEndDoc(SURFOBJ* pso, FLONG fl) {
  Log("DrvEndDoc fl=%u", fl);
  // Writes the "E" marker whatever the flags are.
  Write(Pdev(pso), "E", 1);
  return TRUE;
}

// Escapes: QUERYESCSUPPORT knows PASSTHROUGH and 10000..10099; PASSTHROUGH writes its data to
// the job; 10000..10099 copy their input, reversed, into the output and return the input size.
ULONG FakeEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  Log("DrvEscape %u in=%u out=%u", iEsc, cjIn, cjOut);
  if (iEsc == QUERYESCSUPPORT) {
    // The escape number is read from the input bytes, so fewer than four input bytes answer 0.
    if (cjIn < sizeof(DWORD)) return 0;
    DWORD asked = 0;
    std::memcpy(&asked, pvIn, sizeof(asked));
    return asked == PASSTHROUGH || (asked >= 10000 && asked < 10100) ? 1 : 0;
  }
  if (iEsc == PASSTHROUGH) {
    if (cjIn < sizeof(WORD)) return 0;
    WORD count = 0;
    std::memcpy(&count, pvIn, sizeof(count));
    // The first WORD is the byte count of the data that follows; it must fit in the input, e.g.
    // cjIn = 5 allows a count of at most 3.
    if (count > cjIn - sizeof(WORD)) return 0;
    // Writes the data that follows the count WORD and returns the count as the result.
    Write(Pdev(pso), static_cast<BYTE*>(pvIn) + sizeof(WORD), count);
    return count;
  }
  if (iEsc >= 10000 && iEsc < 10100) {
    const auto* in = static_cast<const BYTE*>(pvIn);
    auto* out = static_cast<BYTE*>(pvOut);
    // Copies at most cjOut bytes of the reversed input, e.g. input "abc" with room for 4 gives
    // "cba" and returns 3.
    for (ULONG i = 0; i < cjIn && i < cjOut; ++i) out[i] = in[cjIn - 1 - i];
    return cjIn;
  }
  return 0;
}

// A brush the engine did not give a solid colour for is realized, as a driver does before
// drawing with it.
void Realize(BRUSHOBJ* pbo) {
  // The engine reports 0xFFFFFFFF as iSolidColor for a brush that is not solid; asking for the
  // realized brush makes the engine call DrvRealizeBrush.
  if (pbo != nullptr && pbo->iSolidColor == 0xFFFFFFFFu) BRUSHOBJ_pvGetRbrush(pbo);
}

BOOL FakeRealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG iHatch) {
  Log("DrvRealizeBrush hatch=0x%08X", iHatch);
  // The realized brush holds only the hatch value; a failed allocation fails the realization.
  void* block = BRUSHOBJ_pvAllocRbrush(pbo, sizeof(ULONG));
  if (block == nullptr) return FALSE;
  std::memcpy(block, &iHatch, sizeof(iHatch));
  return TRUE;
}

BOOL FakeBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  Log("DrvBitBlt rop=0x%04X rect=%s clip=%s", rop4, Rect(prclTrg).c_str(), Clip(pco).c_str());
  Realize(pbo);
  // A null source (e.g. a pattern-only raster operation) stays null rather than going through
  // Target.
  return EngBitBlt(Target(psoTrg), psoSrc ? Target(psoSrc) : nullptr, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask,
                   pbo, pptlBrush, rop4);
}

BOOL FakeCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  Log("DrvCopyBits rect=%s clip=%s", Rect(prclDest).c_str(), Clip(pco).c_str());
  return EngCopyBits(Target(psoDest), Target(psoSrc), pco, pxlo, prclDest, pptlSrc);
}

BOOL FakeStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                    COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                    ULONG iMode) {
  Log("DrvStretchBlt rect=%s clip=%s", Rect(prclDest).c_str(), Clip(pco).c_str());
  return EngStretchBlt(Target(psoDest), Target(psoSrc), psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                       iMode);
}

BOOL FakeStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                       ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4) {
  Log("DrvStretchBltROP rop=0x%04X rect=%s clip=%s", rop4, Rect(prclDest).c_str(), Clip(pco).c_str());
  return EngStretchBltROP(Target(psoDest), Target(psoSrc), psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                          pptlMask, iMode, pbo, rop4);
}

BOOL FakeTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                 BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  Log("DrvTextOut glyphs=%u clip=%s", pstro ? pstro->cGlyphs : 0, Clip(pco).c_str());
  return EngTextOut(Target(pso), pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

BOOL FakeStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                    LINEATTRS* plineattrs, MIX mix) {
  Log("DrvStrokePath clip=%s", Clip(pco).c_str());
  return EngStrokePath(Target(pso), ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL FakeFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                  FLONG flOptions) {
  // The log line gets " refused" when the switch is on, so a test can see the failure and what the
  // engine does next.
  Log("DrvFillPath clip=%s%s", Clip(pco).c_str(), options.fillPathFails ? " refused" : "");
  if (options.fillPathFails) return FALSE;
  return EngFillPath(Target(pso), ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL FakeStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                           LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                           FLONG flOptions) {
  Log("DrvStrokeAndFillPath clip=%s%s", Clip(pco).c_str(), options.fillPathFails ? " refused" : "");
  if (options.fillPathFails) return FALSE;
  return EngStrokeAndFillPath(Target(pso), ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                              flOptions);
}

BOOL FakePaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  Log("DrvPaint mix=0x%04X clip=%s", mix, Clip(pco).c_str());
  return EngPaint(Target(pso), pco, pbo, pptlBrushOrg, mix);
}

template <typename Hook>
DRVFN Entry(ULONG index, Hook hook) {
  // Converts through a plain function pointer type so that hooks of any signature fit the table's
  // PFN.
  return DRVFN{index, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(hook))};
}

// The table the engine receives; its entries are indexed by DDI function number, not by position.
DRVFN hooks[] = {
    Entry(INDEX_DrvEnablePDEV, FakeEnablePDEV),
    Entry(INDEX_DrvCompletePDEV, FakeCompletePDEV),
    Entry(INDEX_DrvResetPDEV, FakeResetPDEV),
    Entry(INDEX_DrvDisablePDEV, FakeDisablePDEV),
    Entry(INDEX_DrvEnableSurface, FakeEnableSurface),
    Entry(INDEX_DrvDisableSurface, FakeDisableSurface),
    Entry(INDEX_DrvStartDoc, FakeStartDoc),
    Entry(INDEX_DrvStartPage, FakeStartPage),
    Entry(INDEX_DrvStartBanding, FakeStartBanding),
    Entry(INDEX_DrvNextBand, FakeNextBand),
    Entry(INDEX_DrvSendPage, FakeSendPage),
    Entry(INDEX_DrvEndDoc, FakeEndDoc),
    Entry(INDEX_DrvEscape, FakeEscape),
    Entry(INDEX_DrvBitBlt, FakeBitBlt),
    Entry(INDEX_DrvCopyBits, FakeCopyBits),
    Entry(INDEX_DrvStretchBlt, FakeStretchBlt),
    Entry(INDEX_DrvStretchBltROP, FakeStretchBltROP),
    Entry(INDEX_DrvTextOut, FakeTextOut),
    Entry(INDEX_DrvStrokePath, FakeStrokePath),
    Entry(INDEX_DrvFillPath, FakeFillPath),
    Entry(INDEX_DrvStrokeAndFillPath, FakeStrokeAndFillPath),
    Entry(INDEX_DrvPaint, FakePaint),
    Entry(INDEX_DrvRealizeBrush, FakeRealizeBrush),
};

BOOL FakeEnableDriverHooks(DRVENABLEDATA* pded) {
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  // The entry count is taken from the array size, so adding a hook above needs no other change.
  pded->c = sizeof(hooks) / sizeof(hooks[0]);
  pded->pdrvfn = hooks;
  return TRUE;
}

}  // namespace
