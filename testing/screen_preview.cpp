// Prints the renderer's screens through the colour module's stretch export and writes what came
// out as PNG pictures for a person to look at: ramps of black, cyan, magenta, yellow and the
// three colour inks together, and flat tints, at 600 dpi. Device CMYK palettes carry the exact
// ink levels to the screens. Writes NAME-view.png (reduced four times, about as an eye sees the
// print at reading distance) and NAME-dots.png (a 1:1 corner with the dots).
//
// Usage: screen_preview OUTPUT-PREFIX [standard|600x1200]
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "color/stretch.h"
#include "color/transform_builder.h"
#include "color/transform_image.h"
#include "render/screen_sets.h"

namespace {

constexpr LONG kWidth = 2400;
constexpr LONG kStrip = 240;

struct Planes {
  LONG width, height, rowBytes;
  std::vector<uint8_t> data[4];
  PlaneSet set = {};
  Planes(LONG w, LONG h) : width(w), height(h), rowBytes((w + 7) / 8) {
    for (auto& d : data) d.assign(static_cast<size_t>(rowBytes) * h, 0);
    set = {w, h, rowBytes, 4, 1, {data[0].data(), data[1].data(), data[2].data(), data[3].data()}};
  }
  bool Ink(int k, LONG x, LONG y) const {
    return data[k][static_cast<size_t>(y) * rowBytes + x / 8] & (0x80 >> (x % 8));
  }
};

// An 8-bit palette DIB, `width` x 1, whose entry i is the ink levels cmyk(i).
struct PaletteStrip {
  std::vector<uint8_t> info = std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 1024, 0);
  std::vector<uint8_t> bits;
  template <typename F>
  PaletteStrip(LONG width, F cmyk) {
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = -1;
    h->biPlanes = 1;
    h->biBitCount = 8;
    bits.assign(static_cast<size_t>((width + 3) / 4 * 4), 0);
    for (LONG i = 0; i < width; ++i) {
      const std::array<uint8_t, 4> v = cmyk(i);
      std::memcpy(info.data() + sizeof(BITMAPINFOHEADER) + 4 * i, v.data(), 4);
      bits[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
  }
};

bool WritePng(const std::string& path, LONG w, LONG h, const std::vector<uint8_t>& rgb) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop pinfo = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &pinfo);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, pinfo, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, pinfo);
  for (LONG y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * w * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &pinfo);
  std::fclose(f);
  return true;
}

// The colour a pixel prints: each ink takes away its share of red, green and blue.
void PrintedColour(const Planes& p, LONG x, LONG y, double out[3]) {
  out[0] = out[1] = out[2] = 1.0;
  if (p.Ink(3, x, y)) out[0] = out[1] = out[2] = 0.0;
  if (p.Ink(0, x, y)) out[0] *= 0.05, out[1] *= 0.7, out[2] *= 0.95;
  if (p.Ink(1, x, y)) out[0] *= 0.95, out[1] *= 0.1, out[2] *= 0.6;
  if (p.Ink(2, x, y)) out[0] *= 1.0, out[1] *= 0.95, out[2] *= 0.1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_preview OUTPUT-PREFIX [standard|600x1200]\n");
    return 2;
  }
  const std::string prefix = argv[1];
  const bool tall = argc > 2 && std::string(argv[2]) == "600x1200";
  const LONG rowsPerUnit = tall ? 2 : 1;

  ScreenSet sets[vdrender::SCREEN_SET_COUNT] = {};
  if (!vdrender::BuildScreenSets(sets, tall, nullptr, 0, {static_cast<uint32_t>(kWidth), 0})) {
    std::fprintf(stderr, "screen_preview: the screens could not be built\n");
    return 1;
  }
  // Any valid transform: device CMYK input skips its tables.
  vdcolortest::TransformBuilder builder;
  vdcolortest::StageSpec stage;
  stage.fill = [](const uint32_t* node, uint16_t* e) {
    for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(255 - vdcolortest::NodeValue(node[c], 17));
    e[3] = 0;
  };
  builder.AddStage(stage);
  const std::vector<uint8_t> image = builder.Build();
  HGLOBAL transform = vdcolor::CopyTransformImage(image.data(), image.size());
  if (!transform) {
    std::fprintf(stderr, "screen_preview: no transform\n");
    return 1;
  }

  using Ink = std::array<uint8_t, 4>;
  auto ramp = [](int k) {
    return [k](LONG i) {
      Ink v = {};
      v[k] = static_cast<uint8_t>(i);
      return v;
    };
  };
  auto cmyRamp = [](LONG i) {
    return Ink{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
  };
  std::vector<PaletteStrip> strips;
  strips.emplace_back(256, ramp(3));
  strips.emplace_back(256, ramp(0));
  strips.emplace_back(256, ramp(1));
  strips.emplace_back(256, ramp(2));
  strips.emplace_back(256, cmyRamp);
  // Flat tints: 10, 25, 50, 75 % of black, cyan, magenta; red, green, blue and a skin tone.
  const Ink kTints[] = {{0, 0, 0, 26},    {0, 0, 0, 64},    {0, 0, 0, 128},   {0, 0, 0, 191},
                        {26, 0, 0, 0},    {64, 0, 0, 0},    {128, 0, 0, 0},   {191, 0, 0, 0},
                        {0, 26, 0, 0},    {0, 64, 0, 0},    {0, 128, 0, 0},   {0, 191, 0, 0},
                        {0, 200, 200, 0}, {200, 0, 200, 0}, {200, 200, 0, 0}, {20, 60, 80, 0}};
  strips.emplace_back(16, [&](LONG i) { return kTints[i]; });

  const LONG strip = kStrip * rowsPerUnit;
  Planes planes(kWidth, strip * static_cast<LONG>(strips.size()));
  for (size_t s = 0; s < strips.size(); ++s) {
    const auto* info = reinterpret_cast<const BITMAPINFO*>(strips[s].info.data());
    const LONG w = reinterpret_cast<const BITMAPINFOHEADER*>(info)->biWidth;
    const RECTL source = {0, 0, w, 1};
    const RECTL dest = {0, static_cast<LONG>(s) * strip, kWidth, static_cast<LONG>(s + 1) * strip - 8 * rowsPerUnit};
    vdrender::SetScreenPhase(sets[vdrender::SCREEN_COLOR], 0, dest.top);
    if (!vdcolor::StretchToPlanes(transform, strips[s].bits.data(), info, &source, &dest, &planes.set, &dest,
                                  &sets[vdrender::SCREEN_COLOR], TCF_DEVICE_CMYK, false)) {
      std::fprintf(stderr, "screen_preview: the colour module refused strip %zu\n", s);
      return 1;
    }
  }

  // Reduced view: average 4 x 4 (x 8 rows in 600 x 1200) pixels.
  const LONG f = 4;
  const LONG vw = kWidth / f, vh = planes.height / (f * rowsPerUnit);
  std::vector<uint8_t> view(static_cast<size_t>(vw) * vh * 3);
  for (LONG y = 0; y < vh; ++y)
    for (LONG x = 0; x < vw; ++x) {
      double sum[3] = {};
      for (LONG dy = 0; dy < f * rowsPerUnit; ++dy)
        for (LONG dx = 0; dx < f; ++dx) {
          double c[3];
          PrintedColour(planes, x * f + dx, y * f * rowsPerUnit + dy, c);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
        }
      for (int k = 0; k < 3; ++k)
        view[(static_cast<size_t>(y) * vw + x) * 3 + k] =
            static_cast<uint8_t>(255 * sum[k] / (f * f * rowsPerUnit) + 0.5);
    }
  // 1:1 corner: the middle of every strip, 600 pixels wide (vertical rows halved in 600 x 1200).
  const LONG dw = 600, dh = planes.height / rowsPerUnit;
  std::vector<uint8_t> dots(static_cast<size_t>(dw) * dh * 3);
  for (LONG y = 0; y < dh; ++y)
    for (LONG x = 0; x < dw; ++x) {
      double c[3];
      PrintedColour(planes, 900 + x, y * rowsPerUnit, c);
      for (int k = 0; k < 3; ++k) dots[(static_cast<size_t>(y) * dw + x) * 3 + k] = static_cast<uint8_t>(255 * c[k]);
    }
  const bool ok = WritePng(prefix + "-view.png", vw, vh, view) && WritePng(prefix + "-dots.png", dw, dh, dots);
  vdcolor::FreeTransform(transform);
  vdrender::FreeScreenSets(sets);
  if (!ok) {
    std::fprintf(stderr, "screen_preview: cannot write %s-*.png\n", prefix.c_str());
    return 1;
  }
  return 0;
}
