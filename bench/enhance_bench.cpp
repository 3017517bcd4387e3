// The enhancement module on photo-like images: a 1,000 x 1,000 24-bit image (processed at full
// size) and an A4 600-dpi page of 4,960 x 7,016 (processed on a reduced copy), each through
// ZTC_img_proc_ex's implementation, timed against LittleCMS converting the same pixels from
// sRGB to Lab in the same run. Prints processor times and their ratios; the goal for the
// 1,000 x 1,000 image is 0.25 s or less on one core.
//
// Usage: enhance_bench [runs]
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "enhance/enhance.h"

namespace {

// Smooth colour fields with a little grain, stored B, G, R with rows padded to 4 bytes.
std::vector<uint8_t> PhotoLike(LONG width, LONG height, size_t rowBytes) {
  std::vector<uint8_t> bits(rowBytes * static_cast<size_t>(height), 0);
  uint32_t seed = 12345;
  for (LONG y = 0; y < height; ++y) {
    uint8_t* row = bits.data() + static_cast<size_t>(y) * rowBytes;
    for (LONG x = 0; x < width; ++x) {
      const double fx = x * 7.0 / width, fy = y * 7.0 / height;
      const double base[3] = {128 + 110 * std::sin(fx + 0.3 * fy), 128 + 100 * std::sin(0.7 * fx - fy + 1.0),
                              128 + 90 * std::cos(0.4 * fx + 0.8 * fy)};
      for (int c = 0; c < 3; ++c) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = static_cast<int>((seed >> 24) % 13) - 6;
        row[3 * x + c] = static_cast<uint8_t>(std::clamp(static_cast<int>(base[c]) + grain, 0, 255));
      }
    }
  }
  return bits;
}

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

struct Figures {
  double enhance = 1e9;
  double reference = 1e9;
};

bool Measure(LONG width, LONG height, int runs, cmsHTRANSFORM reference, Figures* figures) {
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const std::vector<uint8_t> bits = PhotoLike(width, height, rowBytes);
  std::vector<uint8_t> out(bits.size());
  std::vector<float> lab(static_cast<size_t>(width) * 3);
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  for (int run = 0; run < runs; ++run) {
    double start = CpuSeconds();
    if (vdenhance::ImgProcEx(&header, bits.data(), nullptr, out.data()) != 1) return false;
    figures->enhance = std::min(figures->enhance, CpuSeconds() - start);

    start = CpuSeconds();
    for (LONG y = 0; y < height; ++y) {
      cmsDoTransform(reference, bits.data() + static_cast<size_t>(y) * rowBytes, lab.data(), width);
    }
    figures->reference = std::min(figures->reference, CpuSeconds() - start);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM reference = cmsCreateTransform(srgb, TYPE_BGR_8, lab, TYPE_Lab_FLT, INTENT_PERCEPTUAL, 0);
  if (reference == nullptr) {
    std::fprintf(stderr, "enhance_bench: LittleCMS cannot make the transform\n");
    return 1;
  }
  Figures photo, page;
  if (!Measure(1000, 1000, runs, reference, &photo) || !Measure(4960, 7016, runs, reference, &page)) {
    std::fprintf(stderr, "enhance_bench: the enhancement failed\n");
    return 1;
  }
  std::printf("best of %d runs, processor time of one thread\n", runs);
  std::printf(
      "1000x1000, full size:  enhancement %.3f s, LittleCMS sRGB->Lab %.3f s, ratio %.2f (goal 0.25 s or less)\n",
      photo.enhance, photo.reference, photo.enhance / photo.reference);
  std::printf("4960x7016, reduced:    enhancement %.3f s, LittleCMS sRGB->Lab %.3f s, ratio %.2f\n", page.enhance,
              page.reference, page.enhance / page.reference);
  std::printf("page / photo enhancement: %.2f for %.1f times the pixels\n", page.enhance / photo.enhance,
              4960.0 * 7016.0 / 1e6);
  cmsDeleteTransform(reference);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return 0;
}
