// Input files made in code for the tests of `vdrx print`: PNG and JPEG pictures from a colour
// function, PDF documents written by hand from content streams, and the ink coverage of a
// rectangle of a PBM bitmap (what `vdrx decode --pbm` writes for each plane).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vdrx::print::testfiles {

struct Rgb {
  uint8_t r, g, b;
};
using ColourAt = std::function<Rgb(int x, int y)>;

std::string PngFile(int width, int height, const ColourAt& colour);
std::string JpegFile(int width, int height, const ColourAt& colour);
// One page of width x height points per content stream.
std::string PdfFile(double width, double height, const std::vector<std::string>& contents);

// A PBM bitmap (P4) read from its bytes.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, 1 = ink, leftmost pixel in the top bit
};
std::optional<Bitmap> ReadPbm(const std::string& bytes);
// The inked share of the rectangle [left, right) x [top, bottom) given in fractions of the
// bitmap's width and height.
double Coverage(const Bitmap& bitmap, double left, double top, double right, double bottom);

}  // namespace vdrx::print::testfiles
