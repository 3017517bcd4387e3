// Merging a caller's DEVMODE into a valid one of this driver: the public settings the caller
// names, the private part when it is ours, and then every field repaired and made consistent
// with the model (paper, source, media, output bin, finishing, duplex, N-up).
#pragma once

#include <cstddef>

#include "core/devmode.h"
#include "core/devmode_model.h"
#include "platform/base/types.h"

namespace vdcore {

// Merges `input` into `result`, which must already be a valid DEVMODE of this driver for the
// model (usually fresh from BuildDefaultDevmode). `input` may hold anything: only the first
// `inputBytes` bytes are ever read, and only as far as its own header claims. Returns 1; 0
// when `result` is null.
BOOL MergeDevmode(DRIVER_DEVMODE* result, const void* input, size_t inputBytes, const DevmodeModel& model,
                  const DevmodeRules& rules);

}  // namespace vdcore
