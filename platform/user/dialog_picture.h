// A picture of an open dialog, property sheet or page: every visible control drawn plainly
// with client GDI from its rectangle and its state (texts in the dialog's font, check marks,
// selections, list rows, slider thumbs, tabs), the caption as a band above. Owner-drawn lists
// and combo boxes have their parent draw the items (WM_DRAWITEM). Controls of
// classes the platform does not know get a frame and then their own WM_PAINT, drawn through
// BeginPaint into the picture. Pixels are 0xRRGGBB, rows top-down.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

struct DialogPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// Colours the picture uses, for readers that probe it.
inline constexpr uint32_t kPictureFace = 0xF0F0F0;
inline constexpr uint32_t kPictureCaption = 0x0054A6;
inline constexpr uint32_t kPictureButton = 0xE1E1E1;
inline constexpr uint32_t kPictureBorder = 0x7A7A7A;
inline constexpr uint32_t kPictureWindow = 0xFFFFFF;
inline constexpr uint32_t kPictureSelection = 0x0078D7;
inline constexpr uint32_t kPictureText = 0x000000;
inline constexpr uint32_t kPictureDisabledText = 0xA0A0A0;
// Height of the caption band of a window with WS_CAPTION.
inline constexpr int kPictureCaptionHeight = 22;

// nullopt for a bad handle or a window too large to draw (over 4096 pixels either way).
VD_PLATFORM_API std::optional<DialogPicture> RenderDialogPicture(HWND window);

// While a picture is drawn, the DC and origin that BeginPaint hands to a control's WM_PAINT.
HDC PictureDeviceContext(HWND window, POINT* origin);

}  // namespace vdplatform
