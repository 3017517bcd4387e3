// The page in GDI-banding mode: DrvStartBanding and DrvNextBand walk the page's bands, each band
// drawn by GDI is turned into raster order, screened into the 256-line blocks and sent as soon as
// the blocks are full; the page header goes out with the first band and the end of page after the
// last. DrvSendPage of this mode (SendBandedPage) only finishes what the walk left.
#pragma once

#include "platform/engine/ddi_objects.h"
#include "render/pdev.h"

namespace vdrender {

// DrvSendPage in GDI-banding mode: the pending band (if any), the band erased, the output flushed.
BOOL SendBandedPage(PDEV& pdev, SURFOBJ* pso);

}  // namespace vdrender
