// The job-start sequence: what the settings library tells the renderer by escape when a
// document starts on a printer DC — the job strings and job-accounting identifiers, the colour
// transform images and tone curves built by the colour-module cache, the colour sensor's
// densities, and the permanent overlay on the models that have one.
#pragma once

#include <cstddef>

#include "core/devmode.h"
#include "platform/base/types.h"
#include "platform/spooler/printers.h"

namespace vdui {

// Escape codes the renderer answers.
enum JobEscape : int {
  kEscOsVersion = 10200,
  kEscSecureJobName = 11000,
  kEscAccountId = 11020,
  kEscAccountUserId = 11021,
  kEscJobIdQuery = 11023,
  kEscAccountJobName = 11024,
  kEscAccountUserName = 11025,
  kEscDocumentName = 11030,
  kEscUserName = 11031,
  kEscComputerName = 11032,
  kEscReceptionTime = 11033,
  kEscPortName = 11034,
  kEscPageOptionOff = 11037,
  kEscColorData = 11040,  // to 11043
  kEscToneCurves = 11044,
  kEscToneCurves2 = 11045,
  kEscTransformSelector = 11046,
  kEscOverlayImage = 11050,
  kEscOverlayPosition = 11051,
  kEscKeyCommand = 11052,
};

// The size of the packed DIB at `bytes` (header, 2, 16 or 256 palette entries for 1, 4 or 8
// bits per pixel, rows rounded to 4 bytes), or 0 when it is malformed or larger than the
// `available` bytes, whatever its header claims.
size_t PackedDibSize(const BYTE* bytes, size_t available);

// The renderer's job id (escape 11023), or 0.
DWORD QueryRendererJobId(HDC hdc);

// Sends the name typed in the job dialog (escape 11000) when `dm` is a proof or secure job with
// a name: for a dialog that runs after the sequence (a reset during the document).
void SendJobDialogName(HDC hdc, const vdcore::DRIVER_DEVMODE& dm);

// Runs the sequence for job `jobId` on `hdc` with the DC's DEVMODE. False when the user
// cancelled the job at the colour-sensor step.
bool RunJobStartSequence(HANDLE printer, const PRINTER_INFO_2W& info, HDC hdc, DWORD jobId,
                         const vdcore::DRIVER_DEVMODE& devmode);

}  // namespace vdui
