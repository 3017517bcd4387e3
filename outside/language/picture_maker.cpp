// Draws the pictures of the settings dialogs as 24-bit BMP files at build time: the tray
// pictures (every tray region filled by the same polygon test the Setup page clicks with, so a
// click lands where the tray is drawn), the duplex pictures and the printer picture; and the
// warning icon as a 32-pixel ICO file with an alpha channel.
//
//     vdpictures OUTPUT_FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/tray_regions.h"

namespace {

using Colour = uint32_t;  // 0xRRGGBB

constexpr Colour kBackground = 0xF0F0F0;
constexpr Colour kBody = 0xC8CCD2;
constexpr Colour kOutline = 0x505860;
constexpr Colour kPanel = 0x2E7D32;
constexpr Colour kTrayColours[4] = {0x1565C0, 0x42A5F5, 0xFFA726, 0x8D6E63};
constexpr Colour kPaper = 0xFFFFFF;
constexpr Colour kInk = 0x303030;

struct Canvas {
  int width;
  int height;
  std::vector<Colour> pixels;
  Canvas(int w, int h, Colour fill) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
  void Set(int x, int y, Colour c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y * width + x)] = c;
  }
  void Fill(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, Colour c) {
    for (int x = x0; x < x1; ++x) Set(x, y0, c), Set(x, y1 - 1, c);
    for (int y = y0; y < y1; ++y) Set(x0, y, c), Set(x1 - 1, y, c);
  }
  void Region(const vdui::tray::Polygon& region, Colour c) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (vdui::tray::Inside(region, x, y)) Set(x, y, c);
  }
  // Bottom-up rows padded to four bytes, as a BMP holds them.
  bool Write(const std::filesystem::path& path) const {
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * height);
    std::vector<uint8_t> file(54 + imageBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) { file[at] = v & 0xFF, file[at + 1] = (v >> 8) & 0xFF; };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
    file[0] = 'B', file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = file.data() + 54 + static_cast<size_t>((height - 1 - y) * rowBytes);
      for (int x = 0; x < width; ++x) {
        const Colour c = pixels[static_cast<size_t>(y * width + x)];
        row[x * 3] = c & 0xFF, row[x * 3 + 1] = (c >> 8) & 0xFF, row[x * 3 + 2] = (c >> 16) & 0xFF;
      }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
  }
};

// A tray picture: the printer body, the operation panel when the model has one, and each
// region filled in its tray colour; the automatic source is a small mark at its point.
Canvas TrayPicture(const vdui::tray::Picture& picture, bool operationPanel) {
  using namespace vdui::tray;
  Canvas canvas(kPictureWidth, kPictureHeight, kBackground);
  int bottom = 0;
  int left = kPictureWidth;
  int right = 0;
  for (size_t r = 1; r < picture.regionCount; ++r) {
    for (size_t i = 0; i < picture.regions[r].count; ++i) {
      const Point p = picture.regions[r].points[i];
      bottom = std::max(bottom, p.y);
      left = std::min(left, p.x);
      right = std::max(right, p.x);
    }
  }
  canvas.Fill(left - 4, 18, right + 4, bottom + 4, kBody);
  canvas.Frame(left - 4, 18, right + 4, bottom + 4, kOutline);
  if (operationPanel) canvas.Fill(right - 18, 20, right, 28, kPanel);
  for (size_t r = 1; r < picture.regionCount; ++r) canvas.Region(picture.regions[r], kTrayColours[r % 4]);
  const Point automatic = picture.regions[0].points[0];
  canvas.Fill(automatic.x - 2, automatic.y - 2, automatic.x + 3, automatic.y + 3, kTrayColours[0]);
  return canvas;
}

// The duplex pictures: one sheet (none), two sheets turned about the long edge, about the
// short edge.
Canvas DuplexPicture(int duplex) {
  Canvas canvas(40, 40, kBackground);
  auto sheet = [&](int x, int y, int w, int h) {
    canvas.Fill(x, y, x + w, y + h, kPaper);
    canvas.Frame(x, y, x + w, y + h, kOutline);
    for (int line = y + 4; line < y + h - 3; line += 4) canvas.Fill(x + 3, line, x + w - 3, line + 1, kInk);
  };
  if (duplex == 1) {
    sheet(11, 5, 18, 26);
  } else if (duplex == 2) {
    sheet(3, 5, 16, 24);
    sheet(21, 9, 16, 24);
    canvas.Fill(19, 7, 21, 31, kTrayColours[0]);  // the binding on the long edge
  } else {
    sheet(5, 2, 24, 16);
    sheet(11, 21, 24, 16);
    canvas.Fill(7, 18, 33, 20, kTrayColours[0]);  // the binding on the short edge
  }
  return canvas;
}

// The warning icon: a yellow triangle with a dark edge and an exclamation mark; pixels outside
// the triangle are transparent (kTransparent).
constexpr Colour kTransparent = 0xFF000000;
constexpr Colour kWarningYellow = 0xFFC107;
constexpr int kIconSize = 32;

Canvas WarningIcon() {
  Canvas canvas(kIconSize, kIconSize, kTransparent);
  const vdui::tray::Point corners[] = {{16, 1}, {31, 29}, {0, 29}};
  const vdui::tray::Polygon triangle = {corners, 3};
  const vdui::tray::Point inner[] = {{16, 4}, {28, 27}, {3, 27}};
  canvas.Region(triangle, kOutline);
  canvas.Region({inner, 3}, kWarningYellow);
  canvas.Fill(15, 10, 18, 21, kInk);
  canvas.Fill(15, 23, 18, 26, kInk);
  return canvas;
}

// An ICO file of one 32-bit image: the image's header (height doubled for the mask), the
// colour rows bottom-up with alpha, then the one-bit mask (1 where transparent).
bool WriteIcon(const Canvas& canvas, const std::filesystem::path& path) {
  const int size = canvas.width;
  const uint32_t colourBytes = static_cast<uint32_t>(size * size * 4);
  const uint32_t maskRow = static_cast<uint32_t>(((size + 31) / 32) * 4);
  const uint32_t imageBytes = 40 + colourBytes + maskRow * static_cast<uint32_t>(size);
  std::vector<uint8_t> file(6 + 16 + imageBytes, 0);
  auto put16 = [&](size_t at, uint32_t v) { file[at] = v & 0xFF, file[at + 1] = (v >> 8) & 0xFF; };
  auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
  put16(2, 1);  // an icon file
  put16(4, 1);  // one image
  file[6] = static_cast<uint8_t>(size), file[7] = static_cast<uint8_t>(size);
  put16(10, 1);
  put16(12, 32);
  put32(14, imageBytes);
  put32(18, 22);
  const size_t image = 22;
  put32(image, 40);
  put32(image + 4, static_cast<uint32_t>(size));
  put32(image + 8, static_cast<uint32_t>(size * 2));
  put16(image + 12, 1);
  put16(image + 14, 32);
  put32(image + 20, colourBytes + maskRow * static_cast<uint32_t>(size));
  for (int y = 0; y < size; ++y) {
    uint8_t* row = file.data() + image + 40 + static_cast<size_t>((size - 1 - y) * size * 4);
    uint8_t* mask = file.data() + image + 40 + colourBytes + static_cast<size_t>(size - 1 - y) * maskRow;
    for (int x = 0; x < size; ++x) {
      const Colour c = canvas.pixels[static_cast<size_t>(y * size + x)];
      if (c == kTransparent) {
        mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        continue;
      }
      row[x * 4] = c & 0xFF, row[x * 4 + 1] = (c >> 8) & 0xFF, row[x * 4 + 2] = (c >> 16) & 0xFF, row[x * 4 + 3] = 0xFF;
    }
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

Canvas PrinterPicture() {
  Canvas canvas(64, 48, kBackground);
  canvas.Fill(6, 14, 58, 40, kBody);
  canvas.Frame(6, 14, 58, 40, kOutline);
  canvas.Fill(14, 8, 50, 14, kPaper);
  canvas.Frame(14, 8, 50, 14, kOutline);
  canvas.Fill(44, 18, 54, 22, kPanel);
  canvas.Fill(12, 30, 52, 34, kTrayColours[1]);
  return canvas;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vdpictures OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  bool ok = true;
  for (int tray17 = 0; tray17 < 2; ++tray17) {
    for (int panel = 0; panel < 2; ++panel) {
      for (const vdui::tray::Picture& picture : vdui::tray::kPictures[tray17][panel]) {
        ok = TrayPicture(picture, panel != 0).Write(folder / ("tray" + std::to_string(picture.bitmap) + ".bmp")) && ok;
      }
    }
  }
  for (int duplex = 1; duplex <= 3; ++duplex) {
    ok = DuplexPicture(duplex).Write(folder / ("duplex" + std::to_string(119 + duplex) + ".bmp")) && ok;
  }
  ok = PrinterPicture().Write(folder / "printer330.bmp") && ok;
  ok = WriteIcon(WarningIcon(), folder / "warning294.ico") && ok;
  if (!ok) {
    std::fprintf(stderr, "vdpictures: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
