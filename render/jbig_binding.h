// The renderer's side of the JBIG module: loading it by its printer-data name (driver folder
// first, then the bare name) for a document whatever the compression switch says, binding its
// three exports, one encoder per plane created at the plane start and closed in plane order at
// the end of the page, and the output callback that writes each compressed chunk list straight
// to the printer as one plane data command.
//
// The encoder is given the plane start's raster height, so every plane's stream describes
// itself: the module encodes the lines past the page as white.
#pragma once

#include <array>

#include "outside/jbig/jbig_module.h"
#include "platform/base/types.h"

namespace vdrender {

struct PDEV;

// Loads and binds the module unless bound. False when the module or an export is missing;
// nothing is left bound then.
[[nodiscard]] bool BindJbigModule(PDEV& pdev);
// Releases the module; open encoders are dropped with it.
void ReleaseJbigModule(PDEV& pdev);

// The 20-byte parameter block of a plane of `width` x `height` in 256-line stripes.
std::array<BYTE, JBIG_PARAMETER_BLOCK_SIZE> JbigParameterBlock(DWORD width, DWORD height);

// Creates the encoder of `plane` unless it exists. False when the module gives none.
[[nodiscard]] bool StartPlaneEncoder(PDEV& pdev, int plane, BYTE planeCode);
// Hands `lineCount` lines of `plane` to its encoder. False without an encoder, when the module
// refuses the lines or when writing the output failed.
[[nodiscard]] bool EncodePlaneLines(PDEV& pdev, int plane, const BYTE* firstLine, DWORD lineCount);
// Closes the open encoders in plane order.
void CloseEncoders(PDEV& pdev);

// The output callback given to the module; the context is the device record.
void CALLBACK JbigOutput(PJBIGCHUNK pChunks, DWORD cbTotal, PVOID pContext);

}  // namespace vdrender
