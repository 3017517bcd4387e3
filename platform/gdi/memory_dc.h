// Memory device contexts: a DC whose target is the bitmap selected into it, drawn on by the
// engine, with the device capabilities of the DC it was made compatible with (or of the
// screen-like default device when made from NULL).
#pragma once

#include "platform/gdi/dc.h"

namespace vdplatform {

// The capabilities of the default device (a 96-dpi, 32-bit screen of 1024 x 768 pixels).
VD_PLATFORM_API const GDIINFO& DefaultDeviceCapabilities();

}  // namespace vdplatform

// A memory DC with a 1x1 monochrome bitmap selected. hdc NULL: compatible with the default
// device. NULL for a stale hdc.
VD_WINAPI HDC CreateCompatibleDC(HDC hdc);
