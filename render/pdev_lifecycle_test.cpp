// Devices of the rendering library on installed printers: what DrvEnablePDEV reports and keeps,
// the printer-data settings, both surface modes, the refusal of handles that are not live PDEVs,
// DrvResetPDEV's hand-over, and nothing left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/machine.h"
#include "platform/spooler/printer_data.h"
#include "platform/spooler/printer_events.h"
#include "platform/spooler/settings_module.h"
#include "render/device_caps.h"
#include "render/hooks.h"
#include "render/printer_settings.h"
#include "render/render_fixture.h"
#include "render/surface.h"

namespace vdrender {
namespace {

// The size is also flagged in dmFields, so it is marked as supplied and not only stored.
void SetPaper(vdcore::DRIVER_DEVMODE& dm, SHORT paper) {
  dm.dmPublic.dmPaperSize = paper;
  dm.dmPublic.dmFields |= DM_PAPERSIZE;
}

// Each installed model is run through both papers, every quality and both colour settings. Each
// PDEV is enabled, given a direct surface and released again, and the test checks that no block is
// left behind.
TEST_F(RendererTest, EnablePdevReportsTheResolutionOfEachQualityOnA4AndLetter) {
  struct Paper {
    const char* name;
    SHORT code;
  };
  for (const auto& model : models_) {
    OpenPrinter(model);
    for (const Paper& paper : {Paper{"A4", DMPAPER_A4}, Paper{"Letter", DMPAPER_LETTER}}) {
      // The DMRES constants are negative, DMRES_HIGH being -4 and DMRES_DRAFT -1, so this loop
      // covers four qualities.
      for (SHORT quality = DMRES_HIGH; quality <= DMRES_DRAFT; ++quality) {
        for (bool color : {true, false}) {
          SCOPED_TRACE(std::string(paper.name) + " quality " + std::to_string(quality) + (color ? " colour" : " mono"));
          vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
          SetPaper(dm, paper.code);
          dm.dmPublic.dmPrintQuality = quality;
          dm.dmPublic.dmColor = color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
          dm.dmPrivate.wBlackFinish &= ~0x100;  // direct rendering
          GDIINFO gdi{};
          DEVINFO info{};
          PDEV* pdev = Enable(&dm, &gdi, &info);
          ASSERT_NE(pdev, nullptr);
          EXPECT_EQ(pdev->dm.dmPublic.dmPaperSize, paper.code);
          // The logical resolution is the PDEV's resolution and the pixels are square.
          EXPECT_EQ(gdi.ulLogPixelsX, static_cast<ULONG>(pdev->wResolution));
          EXPECT_EQ(gdi.ulLogPixelsY, gdi.ulLogPixelsX);
          // The width in millimetres is pixels times 25.4 over dpi, within 1 mm. For example, 4960
          // pixels at 600 dpi gives about 209.97.
          EXPECT_NEAR(static_cast<double>(gdi.ulHorzSize), gdi.ulHorzRes * 25.4 / pdev->wResolution, 1.0);
          EXPECT_EQ(gdi.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
          EXPECT_EQ(gdi.cBitsPixel, 24u);
          EXPECT_EQ(gdi.ciDevice.MagentaInYellowDye, 10000);
          // The style step is the resolution over 25, for example 24 at 600 dpi.
          EXPECT_EQ(gdi.denStyleStep, pdev->wResolution / 25);
          EXPECT_EQ(pdev->dm.dmPublic.dmYResolution, pdev->wResolution);
          // The raster width is a whole number of bytes, and each raster line holds one bit per
          // pixel: cbRasterLine bytes times 8 equals cxRaster.
          EXPECT_EQ(pdev->cxRaster % 8, 0);
          EXPECT_EQ(pdev->cbRasterLine * 8, pdev->cxRaster);
          EXPECT_EQ(pdev->cyRaster, RasterHeight(pdev->cyPage, Is600x1200(*pdev)));
          // The job prints in colour only when colour was asked for and the default devmode is a
          // colour one too.
          EXPECT_EQ(pdev->dm.dmPrivate.wColorPrint == 1, color && DefaultDevmode().dmPrivate.wColorPrint == 1);
          EXPECT_EQ(info.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
          // The dither cell is 32 wide at 600x1200 and 16 otherwise.
          EXPECT_EQ(info.cxDither, Is600x1200(*pdev) ? 32 : 16);
          // These bits must be set whatever the paper, quality or colour.
          EXPECT_EQ(info.flGraphicsCaps & 0x200430, static_cast<FLONG>(0x200430));
          EXPECT_NE(info.hpalDefault, nullptr);
          // Direct rendering: colour allocates four planes, monochrome the black one only.
          HSURF surface = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
          ASSERT_NE(surface, nullptr);
          const bool colorJob = pdev->dm.dmPrivate.wColorPrint == 1;
          // Every plane before PLANE_BLACK exists exactly when the job is in colour.
          for (int plane = PLANE_CYAN; plane < PLANE_BLACK; ++plane)
            EXPECT_EQ(pdev->pPagePlane[plane] != nullptr, colorJob);
          EXPECT_NE(pdev->pPagePlane[PLANE_BLACK], nullptr);
          DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
          DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
          // Disabling the surface and then the PDEV must return every block allocated for them.
          EXPECT_EQ(BlocksLeft(), 0u);
        }
      }
    }
  }
}

// Each case sets one devmode field on a bare, never-enabled record and checks the caps that
// GraphicsCaps reports.
TEST(GraphicsCaps, JournallingIsRefusedOnlyForPlainJobs) {
  struct Case {
    const char* name;
    INT finishing;
    DWORD layoutFlag;
    WORD settingFlags;
    WORD detailFlags;
    FLONG caps;
  };
  // The two expected values differ only in bit 0x2000. It is present for a plain job and dropped
  // by a non-zero finishing mode, the layout flag, the setting flag or detail bit 0x8000. The last
  // row shows that every other detail bit leaves it set.
  const Case kCases[] = {
      {"plain job", 0, 0, 0, 0, 0x202430},
      {"booklet", 1, 0, 0, 0, 0x200430},
      {"poster", 2, 0, 0, 0, 0x200430},
      {"layout flag", 0, 1, 0, 0, 0x200430},
      {"setting flag", 0, 0, 1, 0, 0x200430},
      {"spool as EMF", 0, 0, 0, 0x8000, 0x200430},
      {"other detail bits", 0, 0, 0, 0x7FFF, 0x202430},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PDEV pdev{};
    pdev.dm.dmPrivate.dwFinishingMode = c.finishing;
    pdev.dm.dmPrivate.dwLayoutFlag = c.layoutFlag;
    pdev.dm.dmPrivate.wSettingFlags = c.settingFlags;
    pdev.dm.dmPrivate.wDetailFlags = c.detailFlags;
    EXPECT_EQ(GraphicsCaps(pdev), c.caps);
  }
}

// Each row writes one printer-data value, enables a PDEV and checks the settings it read. The
// printer's own values are then restored before the next row.
TEST_F(RendererTest, PrinterDataValuesAtAndPastTheirLimits) {
  struct Case {
    const char* name;
    const char16_t* value;
    DWORD type;
    std::vector<BYTE> data;
    DWORD division;
    std::u16string font;
    std::u16string colorModule;
    BOOL useJbig;
  };
  // Gives the four raw bytes of the value as a REG_DWORD expects them.
  const auto dword = [](DWORD v) {
    std::vector<BYTE> bytes(4);
    std::memcpy(bytes.data(), &v, 4);
    return bytes;
  };
  // Gives the UTF-16 bytes, with an optional zero unit at the end. "Arial" terminated is (5 + 1) *
  // 2 = 12 bytes.
  const auto text = [](const std::u16string& s, bool terminated) {
    std::vector<BYTE> bytes((s.size() + (terminated ? 1 : 0)) * 2, 0);
    std::memcpy(bytes.data(), s.data(), s.size() * 2);
    return bytes;
  };
  // The face name the printer events write for the shipped models.
  const std::u16string kFont = u"Arial";
  // The lengths sit at the limits. A default font of 32 characters is kept whole, while 33
  // terminated is refused. A colour module name of 31 characters plus a terminator is kept, while
  // 32 terminated is refused.
  const std::u16string name32(32, u'F'), name33(33, u'G'), name31(31, u'M'), module32(32, u'M');
  // A division from 0x10000 up to 0x100000 inclusive is kept, and anything outside falls back to
  // 0x80000. An unterminated name one unit too long is cut, while a terminated one too long leaves
  // the field empty.
  const Case kCases[] = {
      {"division below", u"Division", REG_DWORD, dword(0x8000), 0x80000, kFont, u"VDRKCMSU.DLL", TRUE},
      {"division at low", u"Division", REG_DWORD, dword(0x10000), 0x10000, kFont, u"VDRKCMSU.DLL", TRUE},
      {"division at high", u"Division", REG_DWORD, dword(0x100000), 0x100000, kFont, u"VDRKCMSU.DLL", TRUE},
      {"division above", u"Division", REG_DWORD, dword(0x200000), 0x80000, kFont, u"VDRKCMSU.DLL", TRUE},
      {"no compression", u"DrvComp", REG_DWORD, dword(0), 0x80000, kFont, u"VDRKCMSU.DLL", FALSE},
      {"font terminated", u"DefaultFont", REG_SZ, text(u"Arial", true), 0x80000, u"Arial", u"VDRKCMSU.DLL", TRUE},
      {"font of 32 unterminated", u"DefaultFont", REG_SZ, text(name32, false), 0x80000, name32, u"VDRKCMSU.DLL", TRUE},
      {"font of 33 unterminated keeps 32", u"DefaultFont", REG_SZ, text(name33, false), 0x80000, name33.substr(0, 32),
       u"VDRKCMSU.DLL", TRUE},
      {"font too long", u"DefaultFont", REG_SZ, text(name33, true), 0x80000, u"", u"VDRKCMSU.DLL", TRUE},
      {"module of 31 with terminator", u"ColorModule3", REG_SZ, text(name31, true), 0x80000, kFont, name31, TRUE},
      {"module of 32 unterminated keeps 31", u"ColorModule3", REG_SZ, text(module32, false), 0x80000, kFont,
       module32.substr(0, 31), TRUE},
      {"module too long", u"ColorModule3", REG_SZ, text(module32, true), 0x80000, kFont, u"", TRUE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The value is written before the enable so that DrvEnablePDEV reads it while setting up the
    // PDEV.
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(c.value)), c.type,
                              const_cast<BYTE*>(c.data.data()), static_cast<DWORD>(c.data.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
    DEVINFO info{};
    // With no devmode and no GDIINFO buffer, only DEVINFO is collected.
    PDEV* pdev = Enable(nullptr, nullptr, &info);
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(pdev->dwDivision, c.division);
    EXPECT_EQ(pdev->bUseJbig, c.useJbig);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pdev->wszDefaultFont)), c.font);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pdev->wszColorModule)), c.colorModule);
    // The face name reaches DEVINFO cut to the LOGFONTW field, terminated.
    const std::u16string face(reinterpret_cast<const char16_t*>(info.lfDefaultFont.lfFaceName));
    // LF_FACESIZE is 32, so a 32-character default font reaches DEVINFO as 31 characters even
    // though the PDEV keeps all 32.
    EXPECT_EQ(face, c.font.substr(0, LF_FACESIZE - 1));
    // An empty face name leaves the charset at 0, and any other name gets DEFAULT_CHARSET.
    EXPECT_EQ(info.lfDefaultFont.lfCharSet, c.font.empty() ? 0 : DEFAULT_CHARSET);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
    // Back to the printer's own values for the next row.
    ASSERT_TRUE(vdplatform::CallDrvPrinterEvent(name_, PRINTER_EVENT_INITIALIZE, 0, 0));
    // These two values are deleted as well, so the next row starts without them.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(u"Division")));
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(u"DrvComp")));
  }
}

TEST_F(RendererTest, BandingSurfaceIsMarkedAndReleasedWhole) {
  vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
  // Setting bit 0x100 in wBlackFinish selects banding; the direct cases clear it.
  dm.dmPrivate.wBlackFinish |= 0x100;
  PDEV* pdev = Enable(&dm);
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(IsBandingMode(*pdev));
  HSURF surface = DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(pdev->dwState & PDEV_STATE_BANDING);
  ASSERT_NE(pdev->psoBand, nullptr);
  EXPECT_EQ(pdev->psoBand->dhpdev, reinterpret_cast<DHPDEV>(pdev));
  // Band width is a multiple of 32 pixels and band height a multiple of 8 lines.
  EXPECT_EQ(pdev->cxBand % 32, 0);
  EXPECT_EQ(pdev->cyBand % 8, 0);
  EXPECT_EQ(pdev->pPagePlane[PLANE_BLACK], nullptr);  // one page per sheet: the bands are converted
  const BYTE* bits = pdev->pBandBits;
  // A fresh band starts white, with its bytes set to 0xFF.
  EXPECT_EQ(bits[0], 0xFF);  // white
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  EXPECT_EQ(BlocksLeft(), 0u);
}

// Allocation failures are forced at each point of the enable and in both surface modes, and no
// block may be left behind.
TEST_F(RendererTest, AllocationFailuresLeaveNoBlockBehind) {
  struct Case {
    const char* name;
    bool banding;
    bool surface;  // fail in DrvEnableSurface rather than DrvEnablePDEV
  };
  const Case kCases[] = {
      {"enable device", false, false},
      {"direct surface", false, true},
      {"banding surface", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
    if (c.banding) dm.dmPrivate.wBlackFinish |= 0x100;
    if (!c.surface) {
      // Every allocation of the enable in turn.
      for (int64_t n = 1; n < 40; ++n) {
        vdplatform::Machine().faults.failAllocationAt = n;
        PDEV* pdev = Enable(&dm);
        // The fault is cleared straight after the enable, so the disable and the next case
        // allocate normally.
        vdplatform::Machine().faults.failAllocationAt = 0;
        if (pdev != nullptr) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
        EXPECT_EQ(BlocksLeft(), 0u) << "allocation " << n;
      }
      continue;
    }
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr);
    // Every allocation fails during the surface enable only. The PDEV must then hold neither band
    // bits nor a black plane, so the disable that follows frees nothing twice.
    vdplatform::Machine().faults.failAllAllocations = true;
    EXPECT_EQ(DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev)), nullptr);
    vdplatform::Machine().faults.failAllAllocations = false;
    EXPECT_EQ(pdev->pBandBits, nullptr);
    EXPECT_EQ(pdev->pPagePlane[PLANE_BLACK], nullptr);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
    EXPECT_EQ(BlocksLeft(), 0u);
  }
}

// A set of handles that are not live PDEVs is passed to every hook, and each must refuse it
// without touching the record.
TEST_F(RendererTest, EveryHookRefusesWhatIsNotALivePdev) {
  PDEV* live = Enable();
  ASSERT_NE(live, nullptr);
  PDEV foreign{};
  // Both signatures match, yet the record was never enabled, so the hooks must also check
  // something beyond the signatures.
  foreign.dwPdevMagic = foreign.dwPdevMagic2 = kPdevMagic;  // looks right, never enabled
  struct Handle {
    const char* name;
    DHPDEV handle;
  };
  const Handle kHandles[] = {
      {"null", nullptr},
      {"foreign record", reinterpret_cast<DHPDEV>(&foreign)},
      {"overwritten second signature", reinterpret_cast<DHPDEV>(live)},
  };
  // This is done after the table is built, which holds the live handle; only the second signature
  // is damaged.
  live->dwPdevMagic2 = 0x12345678;
  for (const Handle& h : kHandles) {
    SCOPED_TRACE(h.name);
    SURFOBJ surface{};
    surface.dhpdev = h.handle;
    SURFOBJ* pso = &surface;
    EXPECT_EQ(DrvEnableSurface(h.handle), nullptr);
    EXPECT_FALSE(DrvResetPDEV(h.handle, h.handle));
    EXPECT_EQ(DrvDitherColor(h.handle, 0, 0, nullptr), 0u);
    EXPECT_FALSE(DrvStartDoc(pso, nullptr, 1));
    EXPECT_FALSE(DrvStartPage(pso));
    EXPECT_FALSE(DrvSendPage(pso));
    EXPECT_FALSE(DrvEndDoc(pso, 0));
    POINTL origin{};
    EXPECT_FALSE(DrvStartBanding(pso, &origin));
    EXPECT_FALSE(DrvNextBand(pso, &origin));
    EXPECT_FALSE(DrvBitBlt(pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(DrvStretchBlt(pso, pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(DrvStretchBltROP(pso, pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                  nullptr, 0));
    EXPECT_FALSE(DrvRealizeBrush(nullptr, pso, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(DrvCopyBits(pso, pso, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(DrvStrokePath(pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(DrvFillPath(pso, nullptr, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_FALSE(DrvStrokeAndFillPath(pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_FALSE(DrvTextOut(pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(DrvEscape(pso, 11023, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(DrvDrawEscape(pso, 0, nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_FALSE(DrvPaint(pso, nullptr, nullptr, nullptr, 0));
    DrvCompletePDEV(h.handle, reinterpret_cast<HDEV>(0x77));
    DrvDisableSurface(h.handle);
    DrvDisablePDEV(h.handle);
  }
  EXPECT_EQ(foreign.hdev, nullptr);
  EXPECT_NE(live->hdev, reinterpret_cast<HDEV>(0x77));
  // Refused, the damaged record is still held; repaired, it is released.
  EXPECT_GT(BlocksLeft(), 0u);
  live->dwPdevMagic2 = kPdevMagic;
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(live));
  EXPECT_EQ(BlocksLeft(), 0u);
}

// Blocks of the kind the escapes and the pipeline leave in a PDEV during a document.
void FillDocumentState(PDEV& pdev) {
  // Marking the document open and its header sent lets DrvResetPDEV take its hand-over path.
  pdev.dwState |= PDEV_STATE_DOC_OPEN | PDEV_STATE_HEADER_SENT;
  for (EscapeString& string : pdev.strings) {
    string.pData = static_cast<BYTE*>(GlobalAlloc(GPTR, 8));
    string.cbData = 8;
  }
  pdev.color.pColorData[0] = static_cast<BYTE*>(GlobalAlloc(GPTR, 16));
  pdev.color.cbColorData[0] = 16;
  pdev.pOverlayDib = static_cast<BYTE*>(GlobalAlloc(GPTR, 40));
  pdev.cbOverlayDib = 40;
  pdev.pwszDocName = static_cast<WCHAR*>(GlobalAlloc(GPTR, 16));
  pdev.pOutBuf = static_cast<BYTE*>(GlobalAlloc(GPTR, kOutputBufferBytes));
  pdev.pOutWrite = pdev.pOutBuf;
  // All four colour matrices get thresholds, so MoveDocument's completeness check passes and the
  // screen sets move.
  for (ScreenMatrix& matrix : pdev.screens[SCREEN_COLOR].matrix)
    matrix.thresholds = static_cast<const uint8_t*>(GlobalAlloc(GPTR, 64));
  // These values are checked on the new PDEV after the reset.
  pdev.dwPageCount = 3;
  pdev.dwJobId = 42;
}

// Each case builds a document on an A4 PDEV, resets it onto a second PDEV and then releases both
// in the engine's order. No block may be lost or freed twice.
TEST_F(RendererTest, ResetHandsEveryBlockToTheNewPdevExactlyOnce) {
  struct Case {
    const char* name;
    SHORT newPaper;
    bool nup;
    bool samePaper;
    bool disableAtOnce;
  };
  // Only a change of paper counts as changed settings here. The N-up cases give both PDEVs a 2x2
  // grid, so SameSheetSettings matches and the pending sheet's planes move.
  const Case kCases[] = {
      {"same paper", DMPAPER_A4, false, true, false},
      {"different paper", DMPAPER_LETTER, false, false, false},
      {"4-up sheet in progress", DMPAPER_A4, true, true, false},
      {"4-up sheet, new device deleted at once", DMPAPER_A4, true, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vdcore::DRIVER_DEVMODE oldDm = DefaultDevmode(), newDm = DefaultDevmode();
    SetPaper(oldDm, DMPAPER_A4);
    SetPaper(newDm, c.newPaper);
    PDEV* from = Enable(&oldDm);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(DrvEnableSurface(reinterpret_cast<DHPDEV>(from)), nullptr);
    FillDocumentState(*from);
    // A 4-up sheet with two logical pages drawn (the grid as the N-up settings leave it).
    const auto fourUp = [](PDEV& pdev) {
      pdev.dm.dmPrivate.dwNupColumns = pdev.dm.dmPrivate.dwNupRows = 2;
      pdev.dwNupState |= NUP_ACTIVE;
    };
    if (c.nup) {
      fourUp(*from);
      // Two logical pages already placed, so dwNupIndex > 0 and the sheet continues.
      from->dwNupIndex = 2;
    }
    // The black plane pointer is kept to check that the new PDEV receives this very block.
    BYTE* planes = from->pPagePlane[PLANE_BLACK];
    PDEV* to = Enable(&newDm);
    ASSERT_NE(to, nullptr);
    // The new PDEV also needs the 2x2 grid, or SameSheetSettings would differ and the sheet would
    // be sent first.
    if (c.nup) fourUp(*to);
    ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(from), reinterpret_cast<DHPDEV>(to)));
    EXPECT_EQ(to->dwPageCount, 3u);
    EXPECT_EQ(to->dwJobId, 42u);
    EXPECT_TRUE(to->dwState & PDEV_STATE_CONTINUED);
    EXPECT_TRUE(to->dwState & PDEV_STATE_DOC_OPEN);
    EXPECT_NE(to->strings[0].pData, nullptr);
    EXPECT_EQ(from->strings[0].pData, nullptr);
    EXPECT_NE(to->screens[SCREEN_COLOR].matrix[0].thresholds, nullptr);
    EXPECT_EQ(from->pOutBuf, nullptr);
    // SETTINGS_CHANGED is set exactly when the paper differs.
    EXPECT_EQ(to->dwState & PDEV_STATE_SETTINGS_CHANGED ? false : true, c.samePaper);
    if (c.nup) {
      EXPECT_EQ(to->pPagePlane[PLANE_BLACK], planes);
      EXPECT_EQ(to->dwNupIndex, 2u);
    }
    // The engine disables the old device first, then uses and disables the new one (or, when
    // the DC is deleted at once, disables it without a surface).
    DrvDisableSurface(reinterpret_cast<DHPDEV>(from));
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(from));
    if (c.disableAtOnce) {
      // The new PDEV is released without ever getting a surface. The moved planes must still be
      // freed, through its own release.
      DrvDisablePDEV(reinterpret_cast<DHPDEV>(to));
      EXPECT_EQ(BlocksLeft(), 0u);
      continue;
    }
    ASSERT_NE(DrvEnableSurface(reinterpret_cast<DHPDEV>(to)), nullptr);
    if (c.nup) {
      // Enabling the new PDEV's surface keeps the planes it received, not fresh ones.
      EXPECT_EQ(to->pPagePlane[PLANE_BLACK], planes);
    }
    DrvDisableSurface(reinterpret_cast<DHPDEV>(to));
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(to));
    EXPECT_EQ(BlocksLeft(), 0u);
  }
}

// With no open document only the image escape flags are carried over. The page count stays at the
// new PDEV's 0, since no document state moves.
TEST_F(RendererTest, ResetWithoutADocumentCarriesOnlyThePageOptionFlag) {
  PDEV* from = Enable();
  PDEV* to = Enable();
  ASSERT_TRUE(from && to);
  from->dm.dmPrivate.wImageEscFlags = 8;
  from->dwPageCount = 5;
  EXPECT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(from), reinterpret_cast<DHPDEV>(to)));
  // The new PDEV has bit 2 clear in its flags, so the old value 8 replaces them.
  EXPECT_EQ(to->dm.dmPrivate.wImageEscFlags, 8);
  EXPECT_EQ(to->dwPageCount, 0u);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(from));
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(to));
  EXPECT_EQ(BlocksLeft(), 0u);
}

}  // namespace
}  // namespace vdrender
