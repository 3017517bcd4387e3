// The drawing target's defaults: the engine's own drawing routines on the target's surface.
#include "platform/gdi/dc_target.h"

#include "platform/engine/bitblt.h"
#include "platform/engine/paint.h"
#include "platform/engine/palette.h"
#include "platform/engine/stretch.h"
#include "platform/engine/stroke.h"
#include "platform/engine/fill.h"
#include "platform/engine/text.h"

namespace vdplatform {

// The destructor is virtual and defined here, so destroying a DC's target through its DcTarget
// pointer also runs the destructor of the derived target.
DcTarget::~DcTarget() = default;

// Looks up the engine palette behind Palette() and stores the nearest pixel value of the colour's
// low 24 bits, so the top byte of the COLORREF never affects the result; if the palette handle
// does not resolve, the solid colour is pixel value 0.
BrushDescription DcTarget::SolidBrush(COLORREF color) {
  BrushDescription description;
  const EnginePalette* palette = PaletteFromHandle(Palette());
  description.solidColor = palette ? PaletteValue(*palette, color & 0xFFFFFF) : 0;
  return description;
}

// By default any bitmap is refused by returning false; only a target that overrides this, such as
// a memory DC's, can take one.
bool DcTarget::SelectBitmap(SURFOBJ*, HPALETTE) { return false; }

// Each default drawing call passes its arguments unchanged to the engine routine of the same name
// and returns its BOOL as is. A FALSE result therefore reaches the client exactly as the engine
// gave it.
BOOL DcTarget::BitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                      POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

BOOL DcTarget::CopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                        POINTL* pptlSrc) {
  return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
}

BOOL DcTarget::StretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                          ULONG iMode) {
  return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
}

BOOL DcTarget::StretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                             ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4) {
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, pbo,
                          rop4);
}

// Text takes the same path as the other calls: the foreground and opaque brushes, the extra and
// opaque rectangles and the mix all go through unchanged, so any clipping or colour handling
// happens inside EngTextOut.
BOOL DcTarget::TextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                       BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

BOOL DcTarget::StrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                          LINEATTRS* plineattrs, MIX mix) {
  return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

// A FALSE from EngFillPath is what makes the client fall back to breaking the fill into rectangles
// drawn with BitBlt.
BOOL DcTarget::FillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                        FLONG flOptions) {
  return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL DcTarget::StrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                 LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                 FLONG flOptions) {
  return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
}

BOOL DcTarget::Paint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
}

// The default does nothing. DeleteDC calls it while the DC's objects are still selected, so an
// override can still read them before they are released.
void DcTarget::OnDeleteDC() {}

}  // namespace vdplatform
