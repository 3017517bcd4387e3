// The renderer's side of the colour module VDRKCMSU and the enhancement module VDRKCSCU: loading
// and binding them by name for a document, the two colour transforms made from the colour-data
// blocks received by escape, the tone curves and the four screen sets, the switch of transforms
// and screens after the first page, and the call that screens a bitmap into planes with the
// binding's choice of export. The PDEV holds all of it (its colour binding and screen sets).
#pragma once

#include <cstdint>

#include "color/include/color_module.h"
#include "platform/base/types.h"
#include "render/pdev.h"

namespace vdrender {

// Binds the colour module named in the PDEV unless bound, from the renderer's folder or by its
// bare name. False (nothing left bound) when the module or one of its seven exports is missing;
// the enhancement module and the colour module's three enhanced exports are optional and bound
// only for a colour job with super colour.
[[nodiscard]] bool BindColorModules(PDEV& pdev);

// End of a document: frees both transforms and the colour-data blocks (the slots are emptied,
// so the next document's escapes are taken), releases both modules. Screens and curves stay.
void ReleaseColorModules(PDEV& pdev);

// Escapes: a colour-data block for slot 0..3 (the first block of a slot wins), the selector, the
// tone curves (`second` for the second set). Each returns the escape's result.
ULONG ReceiveColorData(PDEV& pdev, DWORD slot, const void* data, DWORD size);
ULONG ReceiveColorTransformOption(PDEV& pdev, DWORD option);
ULONG ReceiveToneCurves(PDEV& pdev, bool second, const void* data, DWORD size);

// After the document's first page, with the selector set: the transforms of slots 0 and 1 and
// the screens from abToneCurves replace those of the first page. False when the screens could
// not be rebuilt.
[[nodiscard]] bool SwitchToLaterPageColors(PDEV& pdev);

// Screens a bitmap into planes: the enhanced or plain colour export for a colour job, the grey
// export otherwise, with the screen set given. Returns the export's result (0 when the
// transform or the export is missing).
DWORD ScreenBitmapIntoPlanes(const PDEV& pdev, HANDLE transform, const BYTE* bits, const BITMAPINFO* info,
                             const RECTL& source, const RECTL& destination, const PlaneSet& planes, const RECTL& clip,
                             const ScreenSet& screens);

}  // namespace vdrender
