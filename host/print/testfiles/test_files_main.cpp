// print_test_files: the fixtures of host/print_test.sh.
//   print_test_files write DIR
//     writes chart.pdf (two A4 pages), photo.png and photo.jpg: see kPictures for what is where.
//   print_test_files coverage FILE.pbm LEFT TOP RIGHT BOTTOM MIN MAX
//     prints the inked share of the rectangle (fractions of the bitmap) and exits 0 when it lies
//     in [MIN, MAX], 1 when not, 2 when the file cannot be read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/print/testfiles/test_files.h"

namespace {

using namespace vdrx::print::testfiles;

constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kCyan{0, 255, 255}, kMagenta{255, 0, 255}, kYellow{255, 255, 0};

// A picture of the paper's aspect in four quadrants: top left, top right, bottom left, bottom right.
ColourAt Quadrants(int width, int height, Rgb topLeft, Rgb topRight, Rgb bottomLeft, Rgb bottomRight) {
  return [=](int x, int y) {
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? bottomRight : bottomLeft) : (right ? topRight : topLeft);
  };
}

// A filled rectangle of a PDF page given in fractions of the page from its top left corner.
std::string PdfRect(Rgb colour, double left, double top, double right, double bottom) {
  constexpr double kWidth = 595.28, kHeight = 841.89;
  char text[160];
  std::snprintf(text, sizeof text, "%g %g %g rg %.2f %.2f %.2f %.2f re f\n", colour.r / 255.0, colour.g / 255.0,
                colour.b / 255.0, left * kWidth, (1 - bottom) * kHeight, (right - left) * kWidth,
                (bottom - top) * kHeight);
  return text;
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

int WriteAll(const std::string& dir) {
  constexpr int kWidth = 210, kHeight = 297;
  const std::string pdf = PdfFile(595.28, 841.89,
                                  {PdfRect(kBlack, 0.1, 0.1, 0.4, 0.4) + PdfRect(kCyan, 0.6, 0.6, 0.9, 0.9),
                                   PdfRect(kMagenta, 0.6, 0.1, 0.9, 0.4) + PdfRect(kYellow, 0.1, 0.6, 0.4, 0.9)});
  const bool ok =
      Write(dir + "/chart.pdf", pdf) &&
      Write(dir + "/photo.png", PngFile(kWidth, kHeight, Quadrants(kWidth, kHeight, kRed, kGreen, kBlue, kWhite))) &&
      Write(dir + "/photo.jpg",
            JpegFile(kWidth, kHeight, Quadrants(kWidth, kHeight, kCyan, kMagenta, kYellow, kWhite)));
  if (!ok) std::fprintf(stderr, "print_test_files: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 2;
}

int CheckCoverage(char** argv) {
  std::ifstream in(argv[2], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto bitmap = ReadPbm(bytes);
  if (!bitmap) {
    std::fprintf(stderr, "print_test_files: %s is no PBM bitmap\n", argv[2]);
    return 2;
  }
  double v[6];
  for (int i = 0; i < 6; ++i) v[i] = std::atof(argv[3 + i]);
  const double coverage = Coverage(*bitmap, v[0], v[1], v[2], v[3]);
  std::printf("%.3f\n", coverage);
  return coverage >= v[4] && coverage <= v[5] ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "write" && argc == 3) return WriteAll(argv[2]);
  if (command == "coverage" && argc == 9) return CheckCoverage(argv);
  std::fprintf(stderr, "usage: print_test_files write DIR | coverage FILE.pbm L T R B MIN MAX\n");
  return 2;
}
