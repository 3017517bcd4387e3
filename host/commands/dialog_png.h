// Dialog pictures as PNG files for the commands that show windows: the picture written as an
// RGB PNG, and a font in the root so that texts are drawn.
#pragma once

#include <filesystem>
#include <string>

#include "platform/user/dialog_picture.h"

namespace vdrx {

// Writes the picture; false with a one-line reason in `error`.
bool WritePng(const vdplatform::DialogPicture& picture, const std::filesystem::path& path, std::string& error);

// Texts need a font in the root; the system's DejaVu Sans is installed there when none is.
void EnsureFont();

}  // namespace vdrx
