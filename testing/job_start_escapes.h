// INTERIM — replaced by the settings library's document events when they land.
//
// The escapes those events send at the start of a job, built the same way: the colour-transform
// selector, the colour transform images made by the colour-module cache VDRKCMSC for the job's
// settings, and the tone curves of DCS_GetGammaResource2. `vdrx print` and the end-to-end tests
// send them through ExtEscape after StartDoc, as the events would. One pair of transforms (no
// cover sheet on other media), no colour sensor.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devmode.h"
#include "platform/base/types.h"

namespace vdtesting {

struct JobStartEscape {
  int code;
  std::vector<uint8_t> data;
};

// The escapes for a DEVMODE, in the order they are sent. Empty when VDRKCMSC or one of its
// exports is missing (the events then skip the colour step) or a transform cannot be built.
std::vector<JobStartEscape> BuildJobStartEscapes(const vdcore::DRIVER_DEVMODE& dm);

// Asks the renderer for its job id (escape 11023), then sends the escapes built for `dm`. False
// when the job id does not match `jobId` or an escape is refused.
bool SendJobStartEscapes(HDC hdc, DWORD jobId, const vdcore::DRIVER_DEVMODE& dm);

}  // namespace vdtesting
