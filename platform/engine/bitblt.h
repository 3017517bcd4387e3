// Block transfers: EngBitBlt (a ROP4 of brush, source and destination, a 1-bpp mask choosing
// between its foreground and background ROP3 per pixel) and EngCopyBits, on the engine's own
// bitmaps of every format.
#pragma once

#include "platform/engine/ddi_objects.h"

// The parts of the target rectangle whose source or mask pixels lie outside their surfaces are
// not drawn. FALSE when an operand the ROP4 needs is missing or cannot be drawn.
VD_WINAPI BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                         RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                         ROP4 rop4);
VD_WINAPI BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                           POINTL* pptlSrc);
