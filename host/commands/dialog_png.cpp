// Dialog pictures as PNG files.
#include "host/commands/dialog_png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/engine/font.h"
#include "platform/kernel/virtual_drive.h"

namespace vdrx {

namespace fs = std::filesystem;

// Any libpng error longjmps back to the setjmp test and turns ok false. The code then falls
// through to the same cleanup as success, so the struct is destroyed and the file closed on every
// path after fopen succeeds.
bool WritePng(const vdplatform::DialogPicture& picture, const fs::path& path, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path.string();
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(picture.width) * 3);
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // Bits 16-23, 8-15 and 0-7 of the pixel become the R, G and B bytes, so 0x336699 writes
        // 0x33, 0x66, 0x99.
        const uint32_t pixel = picture.At(x, y);
        row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(pixel >> 16);
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(pixel >> 8);
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  // A failing fclose counts as a failed write, since buffered PNG bytes may not have reached the
  // file.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) error = "cannot write " + path.string();
  return ok;
}

// Does nothing when DejaVu Sans is installed, the root has no fonts folder or the system file is
// absent. Otherwise it copies the file without replacing one already there, and ignores errors, so
// a failure leaves texts undrawn rather than stopping the command.
void EnsureFont() {
  if (vdplatform::FindInstalledFont(u"DejaVu Sans", false, false)) return;
  const fs::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const auto fonts = vdplatform::HostPath(vdplatform::kFontsFolder);
  if (!fonts || !fs::exists(system)) return;
  std::error_code ignored;
  fs::create_directories(*fonts, ignored);
  fs::copy_file(system, *fonts / "DejaVuSans.ttf", fs::copy_options::skip_existing, ignored);
}

}  // namespace vdrx
