// Fuzz target: arbitrary bytes taken as a colour transform image (its empty scratch tail is
// appended here, so inputs stay small), then, when the image is accepted, a few colours, a row
// and two small stretches run through it.
//
// With VD_FUZZ_SEED_DIR set, the target first writes a few well-formed images there to start
// the corpus from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "color/bitmap_bits.h"
#include "color/rows.h"
#include "color/stretch.h"
#include "color/transform_builder.h"
#include "color/transform_image.h"
#include "color/translate_colors.h"

namespace {

// The tail is cut off because LLVMFuzzerTestOneInput appends it again, so a seed matches the
// inputs the target reads. A file that cannot be opened is skipped silently.
void WriteSeed(const std::string& dir, const char* name, std::vector<uint8_t> image) {
  image.resize(image.size() - kImageTailBytes);
  if (FILE* f = std::fopen((dir + "/" + name).c_str(), "wb")) {
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }
}

// There are three seeds: one stage with a memo, a two-stage chain that changes grid and entry
// width, and a stage with no table.
void WriteSeeds(const std::string& dir) {
  using vdcolortest::StageSpec;
  using vdcolortest::TransformBuilder;
  auto ramp = [](const uint32_t* node, uint16_t* e) {
    // Each output entry takes one of the first three grid indices and is masked into the 8-bit
    // range.
    for (int c = 0; c < 4; ++c) e[c] = static_cast<uint16_t>((node[c % 3] * 37 + c * 11) & 0xFF);
  };
  {
    TransformBuilder b;
    b.header().blackMode = 3;
    b.header().blackGenParams.mode = 0xF;
    b.header().toneCurveOn = b.header().secondaryCurveOn = 1;
    StageSpec s;
    s.fill = ramp;
    s.withMemo = true;
    // useMemo must go together with withMemo, since an image asking for memos whose stages lack
    // them is refused.
    b.header().useMemo = 1;
    b.AddStage(s);
    WriteSeed(dir, "one-stage-memo", b.Build());
  }
  {
    TransformBuilder b;
    b.header().blackMode = 1;
    StageSpec first;
    first.entryWidth = 2;
    // The first stage puts out three XYZ channels, which is what the last stage takes in, so the
    // chain is consistent.
    first.outChannels = 3;
    first.outSpace = SPACE_XYZ;
    first.fill = [](const uint32_t* node, uint16_t* e) {
      // On a 17-point grid, index 16 gives 16*4095 = 65520, near the top of the 16-bit range.
      for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(node[c] * 4095);
    };
    StageSpec last;
    last.inSpace = SPACE_XYZ;
    last.gridPoints = 33;
    last.fill = ramp;
    b.AddStage(first).AddStage(last);
    WriteSeed(dir, "two-stages", b.Build());
  }
  {
    TransformBuilder b;
    b.header().lutEnabled = 0;
    b.header().blackMode = 2;
    StageSpec s;
    // With no table, the stage's record carries lutSize 0 and nothing is laid out for it.
    s.withTable = false;
    b.AddStage(s);
    WriteSeed(dir, "no-table", b.Build());
  }
}

struct SmallPage {
  std::vector<uint8_t> planes[4];
  PlaneSet set = {};
  uint8_t cells[4][6] = {
      {10, 200, 90, 30, 250, 120}, {60, 0, 255, 128, 5, 99}, {1, 2, 3, 4, 5, 6}, {128, 128, 128, 64, 64, 64}};
  ScreenSet screens = {};
  // Each of the four planes gets 10 zeroed bytes, and each screen matrix gets its own 6-byte cell
  // table.
  SmallPage() {
    set = {13, -5, 2, 4, 1, {}};
    for (int k = 0; k < 4; ++k) {
      planes[k].assign(10, 0);
      set.plane[k] = planes[k].data();
      screens.matrix[k] = {3, 2, static_cast<uint32_t>(k % 3), 1, 3, 0, cells[k]};
    }
    screens.polarity = 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Seeds are written once, at start-up, and only when the variable is set.
  if (const char* dir = std::getenv("VD_FUZZ_SEED_DIR")) WriteSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  // The zeroed tail is appended so an input's layout can end exactly at totalSize. Most random
  // inputs are refused and return at once.
  image.resize(size + kImageTailBytes, 0);
  HGLOBAL transform = vdcolor::CopyTransformImage(image.data(), image.size());
  if (transform == nullptr) return 0;

  COLOR colours[3] = {};
  colours[0].rgb = {0xFFFF, 0, 0x8080};
  colours[1].rgb = {0, 0, 0};
  colours[2].cmyk = {0x1234, 0xFFFF, 0, 0x7F7F};
  COLOR out[3];
  vdcolor::TranslateColorArray(transform, colours, 3, COLOR_RGB, out, COLOR_CMYK);
  // The same colours are read once as RGB and once as CMYK.
  vdcolor::TranslateColorArray(transform, colours, 3, COLOR_CMYK, out, COLOR_CMYK);

  uint8_t rgb[28 * 3];  // three rows of a 9-pixel 24-bit bitmap (28 bytes a row)
  // The pixel bytes change with the input size, so different inputs do not all feed the same row.
  for (size_t i = 0; i < sizeof rgb; ++i) rgb[i] = static_cast<uint8_t>(i * 29 + (size & 0xFF));
  uint8_t row[28 * 3];
  vdcolor::TranslateBitmapBits(transform, rgb, SRC_RGB24, 9, 3, 28, row);

  SmallPage page;
  uint8_t packed[4 * 2 * 3];
  vdcolor::RowsToBinary(transform, rgb, SRC_RGB24, 9, -3, 28, packed, OUT_PLANES, &page.screens, 0);

  BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER), 9, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // The source rectangle has left greater than right, and the destination has top greater than
  // bottom.
  const RECTL src = {9, 0, 0, 3}, dst = {0, 5, 13, 0}, clip = {2, 1, 12, 5};
  vdcolor::StretchToPlanes(transform, rgb, reinterpret_cast<const BITMAPINFO*>(&header), &src, &dst, &page.set, &clip,
                           &page.screens, 0, false);
  struct {
    BITMAPINFOHEADER header;
    uint8_t palette[16 * 4];
  } paletted = {{sizeof(BITMAPINFOHEADER), 9, -3, 1, 4, BI_RGB, 0, 0, 0, 0, 0}, {}};
  for (int i = 0; i < 64; ++i) paletted.palette[i] = static_cast<uint8_t>(i * 17);
  const RECTL whole = {0, 0, 9, 3};
  vdcolor::StretchToPlanes(transform, rgb, reinterpret_cast<const BITMAPINFO*>(&paletted), &whole, &dst, &page.set,
                           &clip, &page.screens, TCF_INVERT_BITS, true);
  vdcolor::FreeTransform(transform);
  return 0;
}
