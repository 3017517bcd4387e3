// Bitmaps and icons loaded from module resources: LoadBitmapW and LoadIconW give handles whose
// image data (a packed DIB: BITMAPINFOHEADER, colour table, bits) the drawing layers read
// through the accessors below. The icon chosen from a group is the one closest to 32x32 with
// the most colours.
#pragma once

#include <span>

#include "platform/base/types.h"

VD_WINAPI HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
VD_WINAPI HICON LoadIconW(HINSTANCE module, LPCWSTR name);
VD_WINAPI BOOL DestroyIcon(HICON icon);

namespace vdplatform {

// The packed DIB of a loaded bitmap or icon image; empty for a handle that is not one.
VD_PLATFORM_API std::span<const BYTE> ResourceBitmapData(HBITMAP bitmap);
VD_PLATFORM_API std::span<const BYTE> ResourceIconData(HICON icon);
// Releases a bitmap from LoadBitmapW (the drawing layer's DeleteObject calls this).
VD_PLATFORM_API bool FreeResourceBitmap(HBITMAP bitmap);

}  // namespace vdplatform
