// A page of drawing kept for GDI banding: every DDI drawing call made on the page, with copies
// of what it names (clip rectangles, brushes with their patterns, source and mask bitmaps,
// colour translations, paths, line styles, fonts and glyph strings), so that the page can be
// drawn again into each band after the application has freed its objects. Replaying moves
// every coordinate by the band's origin, limits each call's clip to the band, skips calls
// that do not reach the band, and routes the calls as on any printer surface (the band
// bitmap's hooks, else the engine). Large source pictures wait in a temporary file rather than
// in memory.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/ddi_driver.h"
#include "platform/gdi/spill_file.h"

namespace vdplatform::gdi {

class PageRecording {
 public:
  // `pageSize`: the page the calls are made on; `deviceFormat` and `devicePalette`: the format
  // and palette of the bands (copied sources that need a translation are stored translated
  // into that format, or keep a table translation into that palette).
  PageRecording(SIZEL pageSize, ULONG deviceFormat, HPALETTE devicePalette);
  ~PageRecording();
  PageRecording(const PageRecording&) = delete;
  PageRecording& operator=(const PageRecording&) = delete;

  void Clear();
  size_t size() const { return calls_.size(); }

  // Each keeps the call; false when it cannot be kept (a source that is not a bitmap, an object
  // the engine did not make, no memory).
  bool BitBlt(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
              POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
  bool CopyBits(SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
  bool StretchBlt(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                  POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
  bool StretchBltROP(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                     POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo,
                     ROP4 rop4);
  bool TextOut(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
               BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
  bool StrokePath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                  MIX mix);
  bool FillPath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
  bool StrokeAndFillPath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                         BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
  bool Paint(CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);

  // Draws the page into `band`, whose top-left pixel is page pixel `origin`. False when a call
  // failed (the others are still drawn).
  bool Replay(SURFOBJ* band, POINTL origin) const;

  struct Call;

 private:
  bool Keep(std::unique_ptr<Call> call);

  SIZEL pageSize_;
  ULONG deviceFormat_;
  HPALETTE devicePalette_;
  std::vector<std::unique_ptr<Call>> calls_;
  SpillFile spill_;  // large source pictures, until the page is drawn
};

}  // namespace vdplatform::gdi
