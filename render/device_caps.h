// What the renderer tells the engine about the device: GDIINFO (page size and resolution from
// the page geometry, colour information, halftone settings), DEVINFO (graphics capabilities,
// default font, dither format and size, the RGB default palette).
#pragma once

#include "render/pdev.h"

namespace vdrender {

// The fixed members of GDIINFO, with the size members from the logical page; false when the
// page geometry cannot give them.
bool FillGdiInfo(PDEV& pdev, GDIINFO* gdi);

// DEVINFO's graphics capabilities for the PDEV's settings.
FLONG GraphicsCaps(const PDEV& pdev);

// Fills DEVINFO and creates the default palette (deleting a previous one); false when the
// palette cannot be created.
bool FillDevInfo(PDEV& pdev, DEVINFO* info);

}  // namespace vdrender
