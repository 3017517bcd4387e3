// The drawing target of a printer DC and the print job behind it: the printer's spooler handle,
// its rendering library's device and surface, its settings library's document events, the
// document and page state, and where drawing goes (the library's hooks in direct-rendering
// mode; a page recording replayed into bands in GDI-banding mode).
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/dc_target.h"
#include "platform/gdi/printer_dc.h"
#include "platform/gdi/printer_device.h"
#include "platform/gdi/printer_page_recording.h"

namespace vdplatform::gdi {

class PrinterTarget : public DcTarget {
 public:
  // Opens printer `deviceName`, loads its settings library and sends CREATEDCPRE, then enables
  // the rendering library's device with the DEVMODE that event chose. On failure nullptr, with
  // CREATEDCPOST already sent (with no DEVMODE) when CREATEDCPRE was.
  static std::unique_ptr<PrinterTarget> Open(const std::u16string& deviceName, LPCWSTR port, const DEVMODEW* devmode);
  ~PrinterTarget() override;

  // CREATEDCPOST for the DC the target now belongs to (hdc NULL: the DC could not be made).
  void Created(HDC hdc);

  SURFOBJ* Surface() override;
  HPALETTE Palette() override;
  const GDIINFO& Capabilities() override;
  BrushDescription SolidBrush(COLORREF color) override;

  BOOL BitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
              POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) override;
  BOOL CopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                POINTL* pptlSrc) override;
  BOOL StretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                  ULONG iMode) override;
  BOOL StretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                     COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                     ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4) override;
  BOOL TextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
               BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) override;
  BOOL StrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                  LINEATTRS* plineattrs, MIX mix) override;
  BOOL FillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                FLONG flOptions) override;
  BOOL StrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                         LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                         FLONG flOptions) override;
  BOOL Paint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) override;

  // DELETEDC, then the document (if still open) is aborted and the device disabled.
  void OnDeleteDC() override;

  // The job calls of the DC, with the results of the Windows calls of the same names.
  int StartDoc(const DOCINFOW& info);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  bool Reset(const DEVMODEW* devmode);
  int Escape(ULONG iEscape, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);

 private:
  PrinterTarget() = default;

  // GDI banding: the page-sized surface drawing calls are made on, and the page's calls.
  struct BandingPage {
    HSURF handle = nullptr;
    SURFOBJ* so = nullptr;
    std::unique_ptr<PageRecording> recording;
    ~BandingPage();
  };
  static std::unique_ptr<BandingPage> MakeBandingPage(const PrinterDevice& device);

  int Event(int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);
  // The band loop of EndPage: every band of the page drawn from the recording.
  bool PlayBands();
  void Close();

  HANDLE printer_ = nullptr;
  std::u16string deviceName_;
  std::u16string driverName_;
  std::u16string port_;
  HMODULE settings_ = nullptr;
  PFN_DrvDocumentEvent documentEvent_ = nullptr;
  RenderingLibrary* library_ = nullptr;
  std::unique_ptr<PrinterDevice> device_;
  std::unique_ptr<BandingPage> bandingPage_;  // GDI-banding mode only
  DEVMODEW* usedDevmode_ = nullptr;           // what CREATEDCPRE answered (the settings library's)
  HDC hdc_ = nullptr;
  bool preSent_ = false;   // CREATEDCPRE went out ...
  bool postSent_ = false;  // ... and CREATEDCPOST after it

  bool documentOpen_ = false;
  bool inPage_ = false;
  DWORD jobId_ = 0;
  std::u16string documentName_;
  bool closed_ = false;
};

// The printer target of a live DC, else nullptr.
PrinterTarget* PrinterTargetOf(HDC hdc);

}  // namespace vdplatform::gdi
