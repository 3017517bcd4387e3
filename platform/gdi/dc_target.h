// The drawing target of a device context: the surface its drawing lands on, the palette its
// pixel values mean, the device capabilities it reports, and one method per DDI drawing call,
// which is where every client drawing call ends. The defaults draw with the engine's own
// routines; a printer target overrides them to reach the driver's hooks (or to record the
// page for banding). A memory DC's target draws on the bitmap selected into it.
#pragma once

#include "platform/engine/brush.h"
#include "platform/engine/ddi_driver.h"

namespace vdplatform {

class VD_PLATFORM_API DcTarget {
 public:
  virtual ~DcTarget();

  // The surface the DC draws on; never NULL while the DC lives (a memory DC always has a
  // bitmap selected, at first its 1x1 monochrome one).
  virtual SURFOBJ* Surface() = 0;
  // How the surface's pixel values map to colours (an engine palette).
  virtual HPALETTE Palette() = 0;
  // What GetDeviceCaps reports.
  virtual const GDIINFO& Capabilities() = 0;

  // How a solid colour is drawn: by default the palette's nearest pixel value, offered to a
  // driver as a solid colour. A printer target may ask for realization (dithering) instead.
  virtual BrushDescription SolidBrush(COLORREF color);

  // A memory DC takes a new bitmap (surface and its palette); other targets refuse.
  virtual bool SelectBitmap(SURFOBJ* surface, HPALETTE palette);

  // The drawing calls, with the arguments of the DDI call of the same name. The surface passed
  // is Surface() (a banding recorder may replay them onto another). FALSE: nothing or not all
  // was drawn; for FillPath the client then breaks the fill into rectangles (BitBlt).
  virtual BOOL BitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                      POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
  virtual BOOL CopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc);
  virtual BOOL StretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                          ULONG iMode);
  virtual BOOL StretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                             ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
  virtual BOOL TextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                       BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
  virtual BOOL StrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                          LINEATTRS* plineattrs, MIX mix);
  virtual BOOL FillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                        FLONG flOptions);
  virtual BOOL StrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions);
  virtual BOOL Paint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);

  // DeleteDC calls this once, first, while the DC's objects are still selected; the target is
  // destroyed afterwards.
  virtual void OnDeleteDC();
};

}  // namespace vdplatform
