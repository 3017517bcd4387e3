// DrvDocumentEvent: what the settings library does around every printer DC of the
// application — the DEVMODE GDI makes the DC with, the print-time job dialog, the
// PC-environment check, and the job-start sequence that hands the renderer the job's data.
#pragma once

#include "platform/base/types.h"

namespace vdui {

int OnDocumentEvent(HANDLE printer, HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);

}  // namespace vdui
