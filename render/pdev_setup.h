// Setting up a new PDEV: the working DEVMODE (the printer's default merged with the caller's),
// its normalisation for the renderer, the resolution entry, the page geometry and the raster
// geometry derived from it.
#pragma once

#include "render/imposition.h"
#include "render/pdev.h"

namespace vdrender {

// The normalisation of the working DEVMODE, in order: proof print with one copy, colour only
// when the model's DEVMODE allows it, poster, booklet, fit paper codes, reduction by zoom, user
// paper codes, the vertical resolution. `zoom` receives the drawing reduction (1000 = none).
void NormaliseDevmode(vdcore::DRIVER_DEVMODE& dm, SHORT resolution, WORD* zoom);

// The paper lookup on the PDEV's model and the library's paper table.
bool ModelPaperLookup(const PDEV& pdev, SHORT code, PaperGeometry* out, void* context);

// Raster geometry from cxPage/cyPage and the resolution mode.
void SetRasterGeometry(PDEV& pdev);

// Everything of DrvEnablePDEV between the allocation and the dither pattern. False when the
// default DEVMODE cannot be built or the geometry has no paper.
bool InitialisePdev(PDEV& pdev, const DEVMODEW* pdm, const WCHAR* deviceName);

}  // namespace vdrender
