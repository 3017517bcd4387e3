// Stretched block transfers: EngStretchBlt and EngStretchBltROP map every destination pixel to
// the source pixel under its centre (COLORONCOLOR), mirror when one rectangle is given
// right-to-left or bottom-to-top, and combine with a ROP4, mask and brush as EngBitBlt does.
#pragma once

#include "platform/engine/ddi_objects.h"

// Every stretch mode is drawn as COLORONCOLOR. The brush is aligned to pptlHTOrg. Destination
// pixels whose source or mask pixel lies outside its surface are left alone.
VD_WINAPI BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
VD_WINAPI BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                             COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                             ULONG iMode);

namespace vdplatform::engine {

// The source index of destination index k (0 <= k < destinationLength) on one axis: the source
// pixel under the destination pixel's centre, counted from the far end when `mirrored`.
VD_PLATFORM_API LONG StretchSourceIndex(LONG k, LONG destinationLength, LONG sourceLength, bool mirrored);

}  // namespace vdplatform::engine
