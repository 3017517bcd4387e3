// A printer DC's target: opening the printer and its libraries, the surface drawing calls are
// made on, where those calls go, and closing everything again.
#include "platform/gdi/printer_target.h"

#include <mutex>
#include <vector>

#include "platform/engine/palette.h"
#include "platform/engine/surface.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer_drawing.h"
#include "platform/kernel/modules.h"
#include "platform/spooler/winspool.h"

namespace vdplatform::gdi {

// Opening a printer DC, in this order:
//   1. OpenPrinterW on the printer; GetPrinterDriverW (level 2) names the rendering library
//      (driver path) and the settings library (config file).
//   2. The settings library is loaded and gets CREATEDCPRE with the application's DEVMODE; the
//      DEVMODE it answers is the one the device is made with. A printer whose settings library
//      is missing or has no DrvDocumentEvent prints with the application's DEVMODE, and no
//      document events are sent.
//   3. The rendering library: DrvQueryDriverInfo and DrvEnableDriver (first use in the process),
//      then DrvEnablePDEV, DrvCompletePDEV and DrvEnableSurface.
//   4. Once the DC exists: CREATEDCPOST with a pointer to the same DEVMODE pointer (a null
//      pointer when the DC could not be made after CREATEDCPRE).
std::unique_ptr<PrinterTarget> PrinterTarget::Open(const std::u16string& deviceName, LPCWSTR port,
                                                   const DEVMODEW* devmode) {
  std::unique_ptr<PrinterTarget> target(new PrinterTarget);
  target->deviceName_ = deviceName;
  if (port != nullptr) target->port_ = port;
  std::u16string name = deviceName;
  if (!OpenPrinterW(name.data(), &target->printer_, nullptr)) return nullptr;

  DWORD needed = 0;
  GetPrinterDriverW(target->printer_, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return nullptr;
  std::vector<BYTE> record(needed);
  if (!GetPrinterDriverW(target->printer_, nullptr, 2, record.data(), needed, &needed)) return nullptr;
  const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(record.data());
  if (driver->pDriverPath == nullptr) return nullptr;
  target->driverName_ = driver->pName ? driver->pName : u"";
  const std::u16string driverPath = driver->pDriverPath;

  if (driver->pConfigFile != nullptr && *driver->pConfigFile != 0) {
    target->settings_ = LoadLibraryW(driver->pConfigFile);
    if (target->settings_ != nullptr) {
      target->documentEvent_ = reinterpret_cast<PFN_DrvDocumentEvent>(
          reinterpret_cast<void (*)()>(GetProcAddress(target->settings_, "DrvDocumentEvent")));
    }
  }

  DOCEVENT_CREATEDCPRE pre{target->driverName_.data(), name.data(), const_cast<DEVMODEW*>(devmode), FALSE};
  DEVMODEW* chosen = nullptr;
  target->preSent_ = target->documentEvent_ != nullptr;
  if (target->Event(DOCUMENTEVENT_CREATEDCPRE, sizeof(pre), &pre, sizeof(chosen), &chosen) == DOCUMENTEVENT_FAILURE) {
    return nullptr;
  }
  target->usedDevmode_ = chosen != nullptr ? chosen : const_cast<DEVMODEW*>(devmode);

  target->library_ = AcquireRenderingLibrary(driverPath);
  if (target->library_ == nullptr) return nullptr;
  std::unique_ptr<PrinterDevice> device =
      EnablePrinterDevice(target->library_, target->usedDevmode_, deviceName,
                          target->port_.empty() ? nullptr : target->port_.data(), target->printer_);
  if (device == nullptr) return nullptr;
  if (!EnablePrinterSurface(*device)) {
    DisablePrinterDevice(*device);
    return nullptr;
  }
  std::unique_ptr<BandingPage> page;
  if (device->banding && (page = MakeBandingPage(*device)) == nullptr) {
    DisablePrinterDevice(*device);
    return nullptr;
  }
  target->device_ = std::move(device);
  target->bandingPage_ = std::move(page);
  return target;
}

PrinterTarget::~PrinterTarget() { Close(); }

void PrinterTarget::Created(HDC hdc) {
  hdc_ = hdc;
  DEVMODEW* used = hdc != nullptr ? usedDevmode_ : nullptr;
  postSent_ = true;
  Event(DOCUMENTEVENT_CREATEDCPOST, sizeof(used), &used, 0, nullptr);
}

void PrinterTarget::Close() {
  if (closed_) return;
  closed_ = true;
  if (preSent_ && !postSent_) {
    // The DC was never made: the settings library hears of it.
    DEVMODEW* none = nullptr;
    postSent_ = true;
    Event(DOCUMENTEVENT_CREATEDCPOST, sizeof(none), &none, 0, nullptr);
  }
  bandingPage_.reset();
  if (device_) DisablePrinterDevice(*device_);
  device_.reset();
  ReleaseRenderingLibrary(library_);
  library_ = nullptr;
  documentEvent_ = nullptr;
  if (settings_ != nullptr) FreeLibrary(settings_);
  settings_ = nullptr;
  if (printer_ != nullptr) ClosePrinter(printer_);
  printer_ = nullptr;
}

int PrinterTarget::Event(int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  if (documentEvent_ == nullptr) return DOCUMENTEVENT_UNSUPPORTED;
  return documentEvent_(printer_, hdc_, iEsc, cbIn, pvIn, cbOut, pvOut);
}

PrinterTarget::BandingPage::~BandingPage() {
  if (so != nullptr) EngUnlockSurface(so);
  if (handle != nullptr) EngDeleteSurface(handle);
}

// GDI banding: drawing calls are made on a page-sized surface of the device that only the
// recording sees (it hooks nothing); the band bitmap is what the library draws on.
std::unique_ptr<PrinterTarget::BandingPage> PrinterTarget::MakeBandingPage(const PrinterDevice& device) {
  auto page = std::make_unique<BandingPage>();
  SIZEL size{static_cast<LONG>(device.gdiInfo.ulHorzRes), static_cast<LONG>(device.gdiInfo.ulVertRes)};
  if (size.cx <= 0 || size.cy <= 0) size = device.pso->sizlBitmap;
  page->handle = EngCreateDeviceSurface(nullptr, size, device.pso->iBitmapFormat);
  if (page->handle == nullptr || !EngAssociateSurface(page->handle, device.hdev, 0)) return nullptr;
  page->so = EngLockSurface(page->handle);
  if (page->so == nullptr) return nullptr;
  page->so->dhpdev = device.dhpdev;
  try {
    page->recording = std::make_unique<PageRecording>(size, device.pso->iBitmapFormat, device.devInfo.hpalDefault);
  } catch (...) {
    return nullptr;
  }
  return page;
}

// After DeleteDC has closed the target, it offers no surface and empty capabilities.
SURFOBJ* PrinterTarget::Surface() {
  if (bandingPage_) return bandingPage_->so;
  return device_ ? device_->pso : nullptr;
}

HPALETTE PrinterTarget::Palette() { return device_ ? device_->devInfo.hpalDefault : nullptr; }

const GDIINFO& PrinterTarget::Capabilities() {
  static const GDIINFO none{};
  return device_ ? device_->gdiInfo : none;
}

// A solid colour reaches the library as its colour when the device palette shows it exactly, as
// an RGB palette shows every colour: the library then draws it with its own solid-colour path
// (black text can be laid over the page). Only a colour the palette lacks is offered for
// realization, to a library that dithers solid colours itself (GCAPS_DITHERONREALIZE).
BrushDescription PrinterTarget::SolidBrush(COLORREF color) {
  BrushDescription description = DcTarget::SolidBrush(color);
  if (!device_ || (device_->devInfo.flGraphicsCaps & GCAPS_DITHERONREALIZE) == 0) return description;
  const EnginePalette* palette = PaletteFromHandle(Palette());
  const bool exact = palette != nullptr && PaletteColor(*palette, description.solidColor) == (color & 0x00FFFFFF);
  if (!exact) {
    description.reportSolid = false;
    description.realizeHatch = RB_DITHERCOLOR | (color & 0x00FFFFFF);
  }
  return description;
}

// Drawing is taken between StartPage and EndPage only: recorded for the bands in GDI-banding
// mode, sent to the surface's hooks in direct-rendering mode.

BOOL PrinterTarget::BitBlt(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                           POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!inPage_) return FALSE;
  if (bandingPage_) {
    return bandingPage_->recording->BitBlt(psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                                           rop4);
  }
  return RouteBitBlt(device_->pso, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

BOOL PrinterTarget::CopyBits(SURFOBJ*, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                             POINTL* pptlSrc) {
  if (!inPage_) return FALSE;
  if (bandingPage_) return bandingPage_->recording->CopyBits(psoSrc, pco, pxlo, prclDest, pptlSrc);
  return RouteCopyBits(device_->pso, psoSrc, pco, pxlo, prclDest, pptlSrc);
}

BOOL PrinterTarget::StretchBlt(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                               POINTL* pptlMask, ULONG iMode) {
  if (!inPage_) return FALSE;
  if (bandingPage_) {
    return bandingPage_->recording->StretchBlt(psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                                               iMode);
  }
  return RouteStretchBlt(device_->pso, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
}

BOOL PrinterTarget::StretchBltROP(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                  COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                  POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4) {
  if (!inPage_) return FALSE;
  if (bandingPage_) {
    return bandingPage_->recording->StretchBltROP(psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                                                  pptlMask, iMode, pbo, rop4);
  }
  return RouteStretchBltROP(device_->pso, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                            iMode, pbo, rop4);
}

BOOL PrinterTarget::TextOut(SURFOBJ*, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                            BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (!inPage_) return FALSE;
  if (bandingPage_) {
    return bandingPage_->recording->TextOut(pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  }
  return RouteTextOut(device_->pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

BOOL PrinterTarget::StrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                               LINEATTRS* plineattrs, MIX mix) {
  if (!inPage_) return FALSE;
  if (bandingPage_) return bandingPage_->recording->StrokePath(ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  return RouteStrokePath(device_->pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL PrinterTarget::FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                             FLONG flOptions) {
  if (!inPage_) return FALSE;
  if (bandingPage_) return bandingPage_->recording->FillPath(ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  return RouteFillPath(device_->pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL PrinterTarget::StrokeAndFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                      LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                      FLONG flOptions) {
  if (!inPage_) return FALSE;
  if (bandingPage_) {
    return bandingPage_->recording->StrokeAndFillPath(ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg,
                                                      mixFill, flOptions);
  }
  return RouteStrokeAndFillPath(device_->pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                flOptions);
}

BOOL PrinterTarget::Paint(SURFOBJ*, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  if (!inPage_) return FALSE;
  if (bandingPage_) return bandingPage_->recording->Paint(pco, pbo, pptlBrushOrg, mix);
  return RoutePaint(device_->pso, pco, pbo, pptlBrushOrg, mix);
}

PrinterTarget* PrinterTargetOf(HDC hdc) {
  std::lock_guard guard(GdiLock());
  return dynamic_cast<PrinterTarget*>(DcTargetOf(hdc));
}

}  // namespace vdplatform::gdi
