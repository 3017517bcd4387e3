// The print-time job dialog (template 1101): the name and the PIN of a proof or secure job,
// asked when the document starts. It works on a copy of the DC's DEVMODE and writes the name,
// the PIN and the job-type options back only when the user confirms.
#pragma once

#include "core/devmode.h"
#include "platform/base/types.h"

namespace vdui {

// Highest PIN a job takes (four digits).
inline constexpr DWORD kMaxJobPin = 9999;

// Runs the dialog for `devmode`. `shownBefore`: the dialog ran for this DC already, so it starts
// from the name saved at its first showing. True when the user confirmed.
bool RunPrintTimeJobDialog(HDC hdc, vdcore::DRIVER_DEVMODE* devmode, bool shownBefore);

}  // namespace vdui
