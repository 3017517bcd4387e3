// Page pictures: each ink takes away the light its colour absorbs (cyan red, magenta green,
// yellow blue, black all three), so paper without ink stays white and the four inks make black.
#include "host/decode/page_picture.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>

namespace vdrx::decode {
namespace {

// What each plane's ink keeps of red, green and blue, in 1/255.
constexpr std::array<std::array<uint8_t, 3>, 4> kInkKeeps = {{
    {0, 255, 255},  // cyan
    {255, 0, 255},  // magenta
    {255, 255, 0},  // yellow
    {0, 0, 0},      // black
}};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Height is the first plane's height divided by lineMerge, dropping any odd last line; planes
// without kept bits or of another width add no ink, and no planes or a zero lineMerge give an
// empty picture.
RgbPicture ComposePage(const std::vector<PlaneBitmap>& planes, uint32_t lineMerge) {
  RgbPicture picture;
  if (planes.empty() || lineMerge == 0) return picture;
  picture.width = planes.front().width;
  picture.height = planes.front().height / lineMerge;
  picture.pixels.assign(size_t{picture.width} * picture.height * 3, 255);
  std::vector<double> light(size_t{picture.width} * 3);
  for (uint32_t y = 0; y < picture.height; ++y) {
    // Each row starts as full light in all three channels and every inked plane multiplies it
    // down, so the plane order does not change the result.
    std::fill(light.begin(), light.end(), 1.0);
    for (const PlaneBitmap& plane : planes) {
      if (plane.bits.empty() || plane.width != picture.width) continue;
      const auto& keeps = kInkKeeps[plane.planeNumber & 3];
      for (uint32_t x = 0; x < picture.width; ++x) {
        uint32_t inked = 0;
        for (uint32_t part = 0; part < lineMerge; ++part) {
          const size_t row = size_t{y} * lineMerge + part;
          // Bits are MSB first: x = 10 reads byte 1 shifted right by 5.
          inked += (plane.bits[row * plane.rowBytes + x / 8] >> (7 - x % 8)) & 1;
        }
        if (inked == 0) continue;
        // With lineMerge 2 and one of the two lines inked, ink is 0.5, so cyan multiplies red by 1
        // - 0.5 * (1 - 0) = 0.5 and leaves green and blue at 1.
        const double ink = static_cast<double>(inked) / lineMerge;
        for (int c = 0; c < 3; ++c) light[size_t{x} * 3 + c] *= 1.0 - ink * (1.0 - keeps[c] / 255.0);
      }
    }
    uint8_t* out = picture.pixels.data() + size_t{y} * picture.width * 3;
    // Light 0.5 becomes 127.5 + 0.5, stored as 128.
    for (size_t i = 0; i < light.size(); ++i) out[i] = static_cast<uint8_t>(light[i] * 255.0 + 0.5);
  }
  return picture;
}

bool WritePng(const std::string& path, const RgbPicture& picture) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // volatile keeps ok's value across the longjmp libpng uses to report errors; setjmp then returns
  // nonzero, ok turns false and the writing block is skipped.
  volatile bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, file.get());
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < picture.height; ++y) {
      png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + size_t{y} * picture.width * 3));
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return ok && std::fflush(file.get()) == 0;
}

bool WritePbm(const std::string& path, const PlaneBitmap& plane) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  // P4 rows are packed MSB first with 1 as black, the same layout as PlaneBitmap bits, so they are
  // written unchanged.
  std::fprintf(file.get(), "P4\n%u %u\n", plane.width, plane.height);
  const bool written = std::fwrite(plane.bits.data(), 1, plane.bits.size(), file.get()) == plane.bits.size();
  return written && std::fflush(file.get()) == 0;
}

}  // namespace vdrx::decode
