// The form overlay: which files and received bitmaps are taken, where the overlay lands, and
// its merge into the page lines (ink added, clipped to the raster, turned on the back side).
#include "render/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "color/transform_builder.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "render/color_binding.h"
#include "render/module_state.h"
#include "render/screen_sets.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

namespace fs = std::filesystem;

// A bitmap file of `width` x `height` at `bitCount`, every pixel index 1 (palette entry 1
// black, entry 0 white) or black for 24 bits, rows bottom-up.
std::vector<BYTE> BitmapFile(LONG width, LONG height, WORD bitCount) {
  const size_t colours = bitCount == 24 ? 0 : size_t{1} << bitCount;
  const size_t rowBytes = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
  std::vector<BYTE> f(14 + 40 + 4 * colours + rowBytes * height, 0);
  f[0] = 'B', f[1] = 'M';
  const uint32_t offBits = static_cast<uint32_t>(14 + 40 + 4 * colours);
  std::memcpy(&f[10], &offBits, 4);
  BITMAPINFOHEADER h = {};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bitCount;
  std::memcpy(&f[14], &h, sizeof h);
  for (size_t i = 0; i < colours; ++i) std::memset(&f[54 + 4 * i], i == 1 ? 0 : 255, 3);
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = &f[offBits + rowBytes * y];
    for (LONG x = 0; x < width; ++x) {
      if (bitCount == 24) continue;  // zero bytes: black
      const size_t bit = static_cast<size_t>(x) * bitCount;
      row[bit / 8] |= static_cast<BYTE>(1 << (8 - bitCount - bit % 8));
    }
  }
  return f;
}

// Changes the info header of a bitmap file (unaligned in the file, so through a copy).
void EditHeader(std::vector<BYTE>& file, const std::function<void(BITMAPINFOHEADER&)>& edit) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, &file[14], sizeof h);
  edit(h);
  std::memcpy(&file[14], &h, sizeof h);
}

TEST(OverlayValidation, FilesAndReceivedBitmapsTakenOnlyWhenWhole) {
  struct Case {
    const char* name;
    WORD bitCount;
    std::function<void(std::vector<BYTE>&)> damage;
    bool valid;
  };
  const Case kCases[] = {
      {"1 bit", 1, nullptr, true},
      {"4 bits", 4, nullptr, true},
      {"8 bits", 8, nullptr, true},
      {"24 bits", 24, nullptr, true},
      {"truncated by a byte", 8, [](auto& f) { f.pop_back(); }, false},
      {"header only", 8, [](auto& f) { f.resize(14 + 40); }, false},
      {"16 bits", 8, [](auto& f) { EditHeader(f, [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }); }, false},
      {"run-length compressed", 8, [](auto& f) { EditHeader(f, [](BITMAPINFOHEADER& h) { h.biCompression = 1; }); },
       false},
      {"old header size", 8, [](auto& f) { EditHeader(f, [](BITMAPINFOHEADER& h) { h.biSize = 12; }); }, false},
      {"no width", 8, [](auto& f) { EditHeader(f, [](BITMAPINFOHEADER& h) { h.biWidth = 0; }); }, false},
      {"absurd height", 8, [](auto& f) { EditHeader(f, [](BITMAPINFOHEADER& h) { h.biHeight = 0x7FFFFFFF; }); }, false},
      {"absurd negative height", 8,
       [](auto& f) { EditHeader(f, [](BITMAPINFOHEADER& h) { h.biHeight = -0x7FFFFFFF - 1; }); }, false},
      {"short colour table", 8, [](auto& f) { EditHeader(f, [](BITMAPINFOHEADER& h) { h.biClrUsed = 16; }); }, false},
      {"two planes", 8, [](auto& f) { EditHeader(f, [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto file = BitmapFile(33, 17, c.bitCount);
    if (c.damage) c.damage(file);
    auto fromFile = OverlayFromFile(file.data(), file.size());
    EXPECT_EQ(fromFile.has_value(), c.valid);
    // The same bitmap received by escape, without the file header.
    auto packed = OverlayFromPackedDib(file.data() + 14, file.size() - 14);
    EXPECT_EQ(packed.has_value(), c.valid);
    if (fromFile) {
      EXPECT_EQ(fromFile->width, 33);
      EXPECT_EQ(fromFile->height, 17);
      EXPECT_EQ(fromFile->bitCount, c.bitCount);
      FreeOverlay(*fromFile);
    }
    if (packed) FreeOverlay(*packed);
  }
  auto file = BitmapFile(8, 8, 1);
  file[0] = 'X';
  EXPECT_FALSE(OverlayFromFile(file.data(), file.size()).has_value());
}

TEST(OverlayPlacement, ResolutionModeAndBackSide) {
  struct Case {
    const char* name;
    OverlayPageGeometry page;
    RECTL expected;
    bool turned;
  };
  const Case kCases[] = {
      {"600 dpi front", {100, 200, 600, false, false, 4760, 6816}, {100, 200, 140, 220}, false},
      {"300 dpi halves", {100, 200, 300, false, false, 2380, 3408}, {50, 100, 70, 110}, false},
      {"600x1200 doubles lines", {100, 200, 600, true, false, 4760, 6816}, {100, 400, 140, 440}, false},
      {"long-edge back side", {100, 200, 600, false, true, 4760, 6816}, {4620, 6596, 4660, 6616}, true},
  };
  Overlay o = {nullptr, 0, 0, 40, 20, 1};
  for (const Case& c : kCases) {
    const OverlayPlacement p = PlaceOverlay(o, c.page);
    EXPECT_EQ(p.destination.left, c.expected.left) << c.name;
    EXPECT_EQ(p.destination.top, c.expected.top) << c.name;
    EXPECT_EQ(p.destination.right, c.expected.right) << c.name;
    EXPECT_EQ(p.destination.bottom, c.expected.bottom) << c.name;
    EXPECT_EQ(p.turned, c.turned) << c.name;
  }
}

class OverlayMergeTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto folder = vdplatform::HostPath(u"C:\\DRV");
    fs::create_directories(*folder);
    fs::copy_file(vdtesting::BuiltDriverFolder() / "VDRKCMSU.so", *folder / "VDRKCMSU.so");
    // The renderer's path may hold a longer one from an earlier device: the whole field is set.
    std::memcpy(savedPath_, Module().wszDriverPath, sizeof savedPath_);
    std::memset(Module().wszDriverPath, 0, sizeof Module().wszDriverPath);
    const std::u16string_view path = u"C:\\DRV\\VDRX_UM.DLL";
    std::copy(path.begin(), path.end(), Module().wszDriverPath);
    const std::u16string_view name = u"VDRKCMSU.DLL";
    std::copy(name.begin(), name.end(), pdev_.wszColorModule);
    pdev_.dm.dmPrivate.wColorPrint = 1;
    pdev_.cxRaster = kRaster;
    pdev_.cyRaster = 256;
    ASSERT_TRUE(BindColorModules(pdev_));
    // Plain complement transforms: black stays black (C, M, Y full), white inks nothing.
    vdcolortest::TransformBuilder builder;
    vdcolortest::StageSpec stage;
    stage.fill = [](const uint32_t* node, uint16_t* e) {
      for (int c = 0; c < 3; ++c) e[c] = static_cast<uint16_t>(255 - vdcolortest::NodeValue(node[c], 17));
      e[3] = 0;
    };
    builder.AddStage(stage);
    const auto image = builder.Build();
    ReceiveColorData(pdev_, 0, image.data(), static_cast<DWORD>(image.size()));
    ReceiveColorData(pdev_, 1, image.data(), static_cast<DWORD>(image.size()));
    std::vector<BYTE> curves(1024, 255);  // every threshold inks from level 1
    ASSERT_EQ(ReceiveToneCurves(pdev_, false, curves.data(), 1024), 1u);
    for (auto& p : planes_) p.assign(static_cast<size_t>(kRowBytes) * kLines, 0);
  }
  void TearDown() override {
    ReleaseColorModules(pdev_);
    FreeScreenSets(pdev_.screens);
    std::memcpy(Module().wszDriverPath, savedPath_, sizeof savedPath_);
    PlatformTest::TearDown();
  }
  OverlayTarget Target(LONG firstLine) {
    return {{planes_[0].data(), planes_[1].data(), planes_[2].data(), planes_[3].data()},
            kRowBytes,
            kRaster,
            firstLine,
            kLines};
  }
  bool Ink(int k, LONG x, LONG y) const { return planes_[k][y * kRowBytes + x / 8] & (0x80 >> (x % 8)); }

  static constexpr LONG kRaster = 64, kRowBytes = 8, kLines = 32;
  WCHAR savedPath_[kDriverPathChars] = {};
  std::unique_ptr<PDEV> owned_ = std::make_unique<PDEV>();
  PDEV& pdev_ = *owned_;
  std::vector<BYTE> planes_[4];
};

// An overlay half off the page on both sides inks exactly its part inside the raster and the
// lines produced, and never clears ink that is there.
TEST_F(OverlayMergeTest, InksOnlyInsideRasterAndLinesAndKeepsPageInk) {
  auto file = BitmapFile(100, 50, 1);
  auto overlay = OverlayFromFile(file.data(), file.size());
  ASSERT_TRUE(overlay.has_value());
  planes_[3][0] = 0x01;  // page ink the overlay does not cover
  const OverlayPlacement placement = {{-20, 40, 80, 90}, false};
  ASSERT_TRUE(MergeOverlay(pdev_, *overlay, placement, Target(48)));
  for (LONG y = 0; y < kLines; ++y)
    for (LONG x = 0; x < kRaster; ++x) ASSERT_EQ(Ink(0, x, y), y + 48 < 90) << x << "," << y;
  EXPECT_TRUE(Ink(3, 7, 0));
  FreeOverlay(*overlay);
}

// The back side's half turn: an overlay inked on its left half inks the right of its place.
TEST_F(OverlayMergeTest, BackSideTurnsTheOverlay) {
  auto file = BitmapFile(32, 8, 24);
  // White right half (24-bit rows bottom-up, bytes B, G, R).
  const size_t rowBytes = 32 * 3;
  for (LONG y = 0; y < 8; ++y) std::memset(&file[54 + rowBytes * y + 16 * 3], 255, 16 * 3);
  auto overlay = OverlayFromFile(file.data(), file.size());
  ASSERT_TRUE(overlay.has_value());
  for (bool turned : {false, true}) {
    for (auto& p : planes_) std::fill(p.begin(), p.end(), 0);
    ASSERT_TRUE(MergeOverlay(pdev_, *overlay, {{0, 0, 32, 8}, turned}, Target(0)));
    EXPECT_EQ(Ink(1, 3, 3), !turned);
    EXPECT_EQ(Ink(1, 28, 3), turned);
  }
  FreeOverlay(*overlay);
}

TEST_F(OverlayMergeTest, AbsentFileAndNoReceivedBitmapIsNoOverlay) {
  EXPECT_FALSE(LoadOverlay(nullptr, 0).has_value());
  // A damaged file counts as absent: the received bitmap is used.
  auto good = BitmapFile(8, 8, 1);
  auto damaged = good;
  damaged.resize(60);
  std::ofstream(*vdplatform::HostPath(u"C:\\_OVERLAY.BMP"), std::ios::binary)
      .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  EXPECT_FALSE(LoadOverlay(nullptr, 0).has_value());
  auto fromDib = LoadOverlay(good.data() + 14, static_cast<DWORD>(good.size() - 14));
  ASSERT_TRUE(fromDib.has_value());
  FreeOverlay(*fromDib);
  // A good file wins over the received bitmap.
  auto wide = BitmapFile(24, 8, 4);
  std::ofstream(*vdplatform::HostPath(u"C:\\_OVERLAY.BMP"), std::ios::binary)
      .write(reinterpret_cast<const char*>(wide.data()), static_cast<std::streamsize>(wide.size()));
  auto fromFile = LoadOverlay(good.data() + 14, static_cast<DWORD>(good.size() - 14));
  ASSERT_TRUE(fromFile.has_value());
  EXPECT_EQ(fromFile->width, 24);
  FreeOverlay(*fromFile);
}

}  // namespace
}  // namespace vdrender
