// An A4 600-dpi photo-like page (4960 x 7016, 24-bit) through the colour module's stretch
// export (colour matching with a 33-point RGB to CMYK table and the black stage, then screening
// into four planes), timed against LittleCMS matching the same pixels from sRGB to the same
// CMYK profile. Prints both times and their ratio; the goal is a ratio of 0.5 or less.
//
// Usage: color_stretch_bench [CMYK profile] [runs]
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench/photo_like_page.h"
#include "color/stretch.h"
#include "color/transform_builder.h"
#include "color/transform_image.h"
#include "platform/kernel/memory.h"

namespace {

constexpr LONG kWidth = 4960;
constexpr LONG kHeight = 7016;
constexpr const char* kDefaultProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// 16 x 16 dispersed-dot thresholds, the same for the four inks but with different phases.
std::vector<uint8_t> Bayer16() {
  std::vector<uint8_t> m(256);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int v = 0;
      for (int bit = 0; bit < 4; ++bit) {
        const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
        v |= ((xb ^ yb) << (2 * (3 - bit) + 1)) | (yb << (2 * (3 - bit)));
      }
      m[y * 16 + x] = static_cast<uint8_t>(v);
    }
  }
  return m;
}

// Processor time of this thread: the machine may be shared, and wall time would count the
// waits for other processes.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  const char* profilePath = argc > 1 ? argv[1] : kDefaultProfile;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE cmyk = cmsOpenProfileFromFile(profilePath, "r");
  if (cmyk == nullptr) {
    std::fprintf(stderr, "color_stretch_bench: cannot open %s\n", profilePath);
    return 1;
  }
  cmsHTRANSFORM reference = cmsCreateTransform(srgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
  if (reference == nullptr) {
    std::fprintf(stderr, "color_stretch_bench: LittleCMS cannot make the transform\n");
    return 1;
  }

  // The colour transform: a 33-point RGB to CMYK table sampled from the same LittleCMS
  // transform, black stage on (pure-black shortcut, 300 % ink limit, identity curves).
  vdcolortest::TransformBuilder builder;
  builder.header().blackMode = 1;
  builder.header().blackGenParams.mode = BLACK_MODE_PURE_BLACK_CMY;
  for (auto& limit : builder.header().inkLimitTable) limit = 765;
  vdcolortest::StageSpec stage;
  stage.gridPoints = 33;
  stage.fill = [&](const uint32_t* node, uint16_t* entries) {
    const uint8_t rgb[3] = {static_cast<uint8_t>(vdcolortest::NodeValue(node[0], 33)),
                            static_cast<uint8_t>(vdcolortest::NodeValue(node[1], 33)),
                            static_cast<uint8_t>(vdcolortest::NodeValue(node[2], 33))};
    uint8_t out[4];
    cmsDoTransform(reference, rgb, out, 1);
    for (int c = 0; c < 4; ++c) entries[c] = out[c];
  };
  builder.AddStage(stage);
  const std::vector<uint8_t> image = builder.Build();
  HGLOBAL transform = vdcolor::CopyTransformImage(image.data(), image.size());
  if (transform == nullptr) {
    std::fprintf(stderr, "color_stretch_bench: transform image refused\n");
    return 1;
  }

  const std::vector<uint8_t> page = vdbench::PhotoLikePage(kWidth, kHeight);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB_BYTEORDER;  // R, G, B as LittleCMS reads them

  const int32_t planeRowBytes = (kWidth + 7) / 8;
  std::vector<uint8_t> planes[4];
  PlaneSet planeSet = {kWidth, kHeight, planeRowBytes, 4, 1, {}};
  for (int k = 0; k < 4; ++k) {
    planes[k].assign(static_cast<size_t>(planeRowBytes) * kHeight, 0);
    planeSet.plane[k] = planes[k].data();
  }
  const std::vector<uint8_t> bayer = Bayer16();
  ScreenSet screens = {};
  screens.polarity = 1;
  for (int k = 0; k < 4; ++k) {
    screens.matrix[k] = {16, 16, static_cast<uint32_t>(4 * k), static_cast<uint32_t>(3 * k), 16, 0, bayer.data()};
  }
  const RECTL all = {0, 0, kWidth, kHeight};
  std::vector<uint8_t> cmykRow(static_cast<size_t>(kWidth) * 4);

  double best = 1e9, bestReference = 1e9;
  DWORD result = 0;
  for (int run = 0; run < runs; ++run) {
    double start = CpuSeconds();
    result = vdcolor::StretchToPlanes(transform, page.data(), &info, &all, &all, &planeSet, &all, &screens, 0, false);
    best = std::min(best, CpuSeconds() - start);

    start = CpuSeconds();
    for (LONG y = 0; y < kHeight; ++y) {
      cmsDoTransform(reference, page.data() + static_cast<size_t>(y) * kWidth * 3, cmykRow.data(), kWidth);
    }
    bestReference = std::min(bestReference, CpuSeconds() - start);
  }
  if (result == 0) {
    std::fprintf(stderr, "color_stretch_bench: the stretch failed\n");
    return 1;
  }
  std::printf("page %dx%d, best of %d runs\n", kWidth, kHeight, runs);
  std::printf("colour module stretch (matching + screening): %.3f s processor time\n", best);
  std::printf("LittleCMS cmsDoTransform (matching only):      %.3f s processor time\n", bestReference);
  std::printf("ratio: %.3f (goal 0.5 or less)\n", best / bestReference);

  vdcolor::FreeTransform(transform);
  cmsDeleteTransform(reference);
  cmsCloseProfile(cmyk);
  cmsCloseProfile(srgb);
  return 0;
}
