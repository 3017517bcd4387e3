// The exports with image enhancement as the renderer uses them: when the enhancement module is
// called, that the colour module goes on with its result, the stretch export's cache of the
// last result, its release, and the sources and flags that print as without enhancement.
#include "color/enhance_handoff.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "color/enhance_cache.h"
#include "color/rows.h"
#include "color/stretch.h"
#include "color/halftone_fixture.h"
#include "enhance/include/enhance_module.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"

namespace vdcolortest {
namespace {

namespace fs = std::filesystem;
using vdcolor::RowsToBinaryEnhanced;
using vdcolor::StretchToPlanesEnhanced;
using vdcolor::TranslateBitmapBitsEnhanced;

constexpr LONG kW = 16, kH = 8;

class EnhanceHandoffTest : public ColorTest {
 public:
  HMODULE counter_ = nullptr, enhancer_ = nullptr, withoutExport_ = nullptr;

 protected:
  void SetUp() override {
    ColorTest::SetUp();
    // The counting stand-in, the real enhancement module, and the colour module itself as a
    // module without ZTC_img_proc_ex.
    Install(fs::path(VD_TEST_MODULE_DIR) / "ENHCOUNT.so", "ENHCOUNT.so");
    Install(vdtesting::BuiltDriverFolder() / "VDRKCSCU.so", "VDRKCSCU.so");
    Install(vdtesting::BuiltDriverFolder() / "VDRKCMSU.so", "NOENH.so");
    counter_ = LoadLibraryW(u"ENHCOUNT.DLL");
    enhancer_ = LoadLibraryW(u"VDRKCSCU.DLL");
    withoutExport_ = LoadLibraryW(u"NOENH.DLL");
    ASSERT_TRUE(counter_ && enhancer_ && withoutExport_);
    // The counting module reports how many times its ZTC_img_proc_ex ran, sets the value it
    // returns, and keeps the info it was last given.
    calls_ = reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(counter_, "EnhanceCountCalls")));
    setAnswer_ = reinterpret_cast<void (*)(INT)>(
        reinterpret_cast<void (*)()>(GetProcAddress(counter_, "EnhanceCountSetAnswer")));
    lastInfo_ = reinterpret_cast<const BYTE* (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(counter_, "EnhanceCountLastInfo")));
    ASSERT_TRUE(calls_ && setAnswer_ && lastInfo_);
    // 1 is the only answer EnhanceThroughCache takes as success, so by default the counting
    // module's output is used.
    setAnswer_(1);

    // The transform complements its input; the stretch tests compare an enhanced run with a plain
    // run of complemented bits, so they expect the counting module's output to be the complement
    // of its input.
    TransformBuilder builder;
    builder.AddStage(ComplementStage());
    image_ = builder.Build();
    transform_ = Make(image_);
    ASSERT_NE(transform_, nullptr);
  }
  void TearDown() override {
    for (HMODULE m : {counter_, enhancer_, withoutExport_}) {
      if (m) FreeLibrary(m);
    }
    ColorTest::TearDown();
  }
  void Install(const fs::path& from, const char* name) {
    // Each module is copied into the host folder behind the system folder, replacing any earlier
    // copy.
    auto folder = vdplatform::HostPath(vdplatform::kSystemFolder);
    ASSERT_TRUE(folder.has_value());
    fs::create_directories(*folder);
    fs::copy_file(from, *folder / name, fs::copy_options::overwrite_existing);
  }

  // The planes of one stretch of the whole `dib` onto `dst` through the plain export (module
  // null) or the enhanced one.
  struct Run {
    DWORD result;
    std::vector<uint8_t> planes[4];
  };
  // A null module takes the plain export with its last argument false; otherwise the enhanced
  // export runs with the given flags. The source rectangle is the whole bitmap and the clip equals
  // dst.
  Run Stretch(const Dib& dib, HMODULE module, DWORD flags = 0, RECTL dst = {0, 0, kW, kH}, HANDLE transform = nullptr) {
    Planes planes(kW, kH);
    Screens screens;
    // std::abs covers a header with a negative height.
    const RECTL src = {0, 0, dib.Info()->bmiHeader.biWidth, std::abs(dib.Info()->bmiHeader.biHeight)};
    Run run;
    run.result = module ? StretchToPlanesEnhanced(transform ? transform : transform_, dib.bits.data(), dib.Info(), &src,
                                                  &dst, &planes.set, &dst, &screens.set, flags, module)
                        : vdcolor::StretchToPlanes(transform ? transform : transform_, dib.bits.data(), dib.Info(),
                                                   &src, &dst, &planes.set, &dst, &screens.set, flags, false);
    for (int k = 0; k < 4; ++k) run.planes[k] = planes.data[k];
    return run;
  }
  static void ExpectSame(const Run& a, const Run& b) {
    EXPECT_EQ(a.result, b.result);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a.planes[k], b.planes[k]) << "plane " << k;
  }
  // A picture whose complement screens differently everywhere.
  static Dib Picture() {
    // x * 16 reaches 240 and y * 30 reaches 210 within 16 by 8, so no channel wraps.
    Dib dib(kW, kH, 24);
    for (LONG y = 0; y < kH; ++y) {
      for (LONG x = 0; x < kW; ++x) {
        dib.SetRgb24(x, y, static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 30), x % 3 ? 10 : 240);
      }
    }
    return dib;
  }
  static Dib Complemented(Dib dib) {
    // Complements every byte of the stored rows.
    for (uint8_t& b : dib.bits) b = static_cast<uint8_t>(~b);
    return dib;
  }
  // Counts memory blocks still allocated, to see what the cache keeps and frees.
  size_t LiveBlocks() const { return vdplatform::CurrentMemoryCounts().liveBlocks; }

  int (*calls_)() = nullptr;
  void (*setAnswer_)(INT) = nullptr;
  const BYTE* (*lastInfo_)() = nullptr;
  std::vector<uint8_t> image_;
  HANDLE transform_ = nullptr;
};

TEST_F(EnhanceHandoffTest, StretchEnhancesOncePerSourceAndAgainWhenAByteChanges) {
  Dib dib = Picture();
  const int before = calls_();
  const size_t blocksBefore = LiveBlocks();
  // The first stretch runs the module and caches its result and a copy of the source.
  ExpectSame(Stretch(dib, counter_), Stretch(Complemented(dib), nullptr));
  // A smaller destination from the same source is served from the cache, so the call count stays
  // at 1.
  ExpectSame(Stretch(dib, counter_, 0, {0, 0, kW / 2, kH / 2}),
             Stretch(Complemented(dib), nullptr, 0, {0, 0, kW / 2, kH / 2}));
  EXPECT_EQ(calls_() - before, 1) << "the second band of the same image comes from the cache";
  // Only two blocks remain because the output header block is freed as soon as the module returns.
  EXPECT_EQ(LiveBlocks(), blocksBefore + 2) << "result and source copy";
  EXPECT_EQ(dib.bits, Picture().bits) << "the caller's bits stay as they were";

  // One bit of one byte differs, so the byte compare misses and the module runs again.
  dib.bits[5] ^= 0x40;
  ExpectSame(Stretch(dib, counter_), Stretch(Complemented(dib), nullptr));
  EXPECT_EQ(calls_() - before, 2);
  EXPECT_EQ(LiveBlocks(), blocksBefore + 2) << "the previous result is freed";

  // A module without ZTC_img_proc_ex is no module at all, even with a result in the cache.
  ExpectSame(Stretch(dib, withoutExport_), Stretch(dib, nullptr));

  // A changed header (here the resolution, which the picture does not depend on) misses too.
  dib.header().biXPelsPerMeter = 3780;
  // Only the call count is checked here; the planes are not compared.
  Stretch(dib, counter_);
  EXPECT_EQ(calls_() - before, 3);

  // A pass without bits empties the cache.
  Planes planes(kW, kH);
  Screens screens;
  const RECTL all = {0, 0, kW, kH};
  // With null bits the export returns 0, and the release brings the block count back to where it
  // started.
  EXPECT_EQ(StretchToPlanesEnhanced(transform_, nullptr, dib.Info(), &all, &all, &planes.set, &all, &screens.set, 0,
                                    counter_),
            0u);
  EXPECT_EQ(LiveBlocks(), blocksBefore);
}

TEST_F(EnhanceHandoffTest, FreeingTheTransformReleasesTheCache) {
  // A separate transform, so freeing it leaves transform_ alone.
  HANDLE transform = vdcolor::CopyTransformImage(image_.data(), image_.size());
  ASSERT_NE(transform, nullptr);
  const size_t blocksWithTransform = LiveBlocks();
  Stretch(Picture(), counter_, 0, {0, 0, kW, kH}, transform);
  EXPECT_EQ(LiveBlocks(), blocksWithTransform + 2);
  EXPECT_EQ(vdcolor::FreeTransform(transform), nullptr);
  // The transform's own block and both cache blocks go, leaving one fewer than counted while the
  // transform was alive.
  EXPECT_EQ(LiveBlocks(), blocksWithTransform - 1) << "no block of the cache remains";
}

TEST_F(EnhanceHandoffTest, StretchWithoutEnhancementPrintsAsThePlainExport) {
  struct Case {
    const char* name;
    DWORD flags;
    // A member pointer picks the module, so a static table can name handles that are only loaded
    // in SetUp.
    HMODULE EnhanceHandoffTest::*module;
    INT answer;
    int expectedCalls;
  };
  // Answers 0 and 2 still call the module once, but its result is dropped and both new blocks are
  // freed; the flag and missing-export cases never reach it.
  const Case kCases[] = {
      {"no matching", TCF_NO_MATCHING, &EnhanceHandoffTest::counter_, 1, 0},
      {"device CMYK", TCF_DEVICE_CMYK, &EnhanceHandoffTest::counter_, 1, 0},
      {"module without ZTC_img_proc_ex", 0, &EnhanceHandoffTest::withoutExport_, 1, 0},
      {"module answers other than 1", 0, &EnhanceHandoffTest::counter_, 0, 1},
      {"module answers 2", 0, &EnhanceHandoffTest::counter_, 2, 1},
  };
  const Dib dib = Picture();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    setAnswer_(c.answer);
    const int before = calls_();
    const size_t blocks = LiveBlocks();
    // Every case must print as the plain export with the same flags.
    ExpectSame(Stretch(dib, this->*c.module, c.flags), Stretch(dib, nullptr, c.flags));
    EXPECT_EQ(calls_() - before, c.expectedCalls);
    EXPECT_EQ(LiveBlocks(), blocks) << "nothing cached, nothing left";
  }
}

TEST_F(EnhanceHandoffTest, FailedAllocationsPrintWithoutEnhancementOrWithoutTheSourceCopy) {
  const Dib dib = Picture();
  // First allocation of the pass (the output header): no enhancement at all.
  vdplatform::Machine().faults.failAllocationAt = 1;
  int before = calls_();
  ExpectSame(Stretch(dib, counter_), Stretch(dib, nullptr));
  EXPECT_EQ(calls_() - before, 0);
  // Third allocation (the source copy): the result is used but cannot be found again.
  vdplatform::Machine().faults.failAllocationAt = 3;
  before = calls_();
  // Each pass calls the module and prints its result; with no saved source, the second pass cannot
  // find it in the cache.
  ExpectSame(Stretch(dib, counter_), Stretch(Complemented(dib), nullptr));
  ExpectSame(Stretch(dib, counter_), Stretch(Complemented(dib), nullptr));
  EXPECT_EQ(calls_() - before, 2);
}

// The real enhancement module refuses anything but 24- and 32-bit images.
TEST_F(EnhanceHandoffTest, LowDepthSourcesPrintExactlyAsWithoutTheEnhancementModule) {
  // 16-bit sources get no colour table here; 1-, 4- and 8-bit ones get 2, 16 and 256 entries.
  for (WORD bitCount : {1, 4, 8, 16}) {
    SCOPED_TRACE(bitCount);
    Dib dib(kW, kH, bitCount);
    for (int i = 0; i < (bitCount <= 8 ? 1 << bitCount : 0); ++i) {
      dib.SetColorTableEntry(i, static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11),
                             static_cast<uint8_t>(200 - i));
    }
    // A pattern over every byte, including padding, so any change the module made would show in
    // the planes.
    for (size_t i = 0; i < dib.bits.size(); ++i) dib.bits[i] = static_cast<uint8_t>(i * 53 + 7);
    ExpectSame(Stretch(dib, enhancer_), Stretch(dib, nullptr));
  }

  // A 24-bit source prints as its enhanced pixels.
  const Dib dib = Picture();
  auto process =
      reinterpret_cast<PFN_ZTC_img_proc_ex>(reinterpret_cast<void (*)()>(GetProcAddress(enhancer_, "ZTC_img_proc_ex")));
  ASSERT_NE(process, nullptr);
  Dib enhanced = dib;
  // Called directly with no output header, to get the enhanced rows the stretch should print.
  ASSERT_EQ(process(&dib.Info()->bmiHeader, dib.bits.data(), nullptr, enhanced.bits.data()), 1);
  // An unchanged picture would make the comparison below prove nothing.
  ASSERT_NE(enhanced.bits, dib.bits);
  ExpectSame(Stretch(dib, enhancer_), Stretch(enhanced, nullptr));
}

TEST_F(EnhanceHandoffTest, RowExportsEnhanceTheCallersRowsEveryTime) {
  struct Case {
    const char* name;
    DWORD format;
    int pixelBytes;
    WORD bitCount;
    DWORD compression;
    uint32_t masks[3];
  };
  const Case kCases[] = {
      {"R, G, B", SRC_RGB24, 3, 24, BI_RGB_BYTEORDER, {}},
      {"R, G, B, 0", SRC_RGBX32, 4, 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000}},
      {"0, R, G, B", SRC_XRGB32, 4, 32, BI_BITFIELDS, {0x0000FF00, 0x00FF0000, 0xFF000000}},
  };
  Screens screens;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Rows are padded to 4 bytes: 48 for 3-byte pixels, 64 for 4-byte ones.
    const LONG rowBytes = (kW * c.pixelBytes + 3) & ~3;
    std::vector<uint8_t> original(static_cast<size_t>(rowBytes) * kH);
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 13);
    std::vector<uint8_t> complement = original;
    for (uint8_t& b : complement) b = static_cast<uint8_t>(~b);
    // The nibble output is sized at half a byte per pixel.
    std::vector<uint8_t> expected(kW / 2 * kH), out(kW / 2 * kH);
    // A plain run over the complemented rows: what each enhanced run must match.
    const DWORD plain = vdcolor::RowsToBinary(transform_, complement.data(), c.format, kW, kH, rowBytes,
                                              expected.data(), OUT_NIBBLE, &screens.set, 0);

    const int before = calls_();
    // Each pass starts from the original rows, because the previous pass overwrote them.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<uint8_t> source = original;
      EXPECT_EQ(RowsToBinaryEnhanced(transform_, source.data(), c.format, kW, kH, rowBytes, out.data(), OUT_NIBBLE,
                                     &screens.set, 0, counter_),
                plain);
      EXPECT_EQ(out, expected);
      EXPECT_EQ(source, complement) << "the caller's rows hold the enhanced pixels";
    }
    EXPECT_EQ(calls_() - before, 2) << "row exports never find a cached result";

    BITMAPINFOHEADER seen;
    // The module's copy of the header shows what the row export built for it.
    std::memcpy(&seen, lastInfo_(), sizeof seen);
    EXPECT_EQ(seen.biWidth, kW);
    EXPECT_EQ(seen.biHeight, -kH) << "a positive height is a top-down image";
    EXPECT_EQ(seen.biBitCount, c.bitCount);
    EXPECT_EQ(seen.biCompression, c.compression);
    // biSizeImage equals the padded rows, rowBytes x kH.
    EXPECT_EQ(seen.biSizeImage, static_cast<DWORD>(rowBytes * kH));
    if (c.compression == BI_BITFIELDS) {
      uint32_t masks[4];
      // Masks follow the 40-byte header, with a fourth word of zero after them.
      std::memcpy(masks, lastInfo_() + 40, sizeof masks);
      EXPECT_EQ(masks[0], c.masks[0]);
      EXPECT_EQ(masks[1], c.masks[1]);
      EXPECT_EQ(masks[2], c.masks[2]);
      EXPECT_EQ(masks[3], 0u);
    }

    // Flags that skip matching skip the enhancement; TranslateRGBBitmapBits has no flags.
    std::vector<uint8_t> source = original;
    RowsToBinaryEnhanced(transform_, source.data(), c.format, kW, kH, rowBytes, out.data(), OUT_NIBBLE, &screens.set,
                         TCF_DEVICE_CMYK, counter_);
    EXPECT_EQ(source, original);
    std::vector<uint8_t> matched(source.size());
    // (The RGB to CMYK transform cannot match to RGB; only the enhancement is looked at.)
    (void)TranslateBitmapBitsEnhanced(transform_, source.data(), c.format, kW, kH, rowBytes, matched.data(), counter_);
    // The translate export enhanced source in place, so it now holds the complement.
    EXPECT_EQ(source, complement);
  }
}

TEST_F(EnhanceHandoffTest, RowsNarrowerThanAPackedBitmapAreNotEnhanced) {
  // 15 pixels of 3 bytes packed at 45 bytes a row: a DIB row would take 48.
  std::vector<uint8_t> source(45 * 4, 0x40), out(8 * 4);
  Screens screens;
  const int before = calls_();
  // DibImageBytes gives (45 + 3) >> 2 = 12 words, 48 bytes a row; 45 is less than 48, so the rows
  // are refused before the module is called.
  RowsToBinaryEnhanced(transform_, source.data(), SRC_RGB24, 15, 4, 45, out.data(), OUT_NIBBLE, &screens.set, 0,
                       counter_);
  EXPECT_EQ(calls_() - before, 0);
  EXPECT_EQ(source, std::vector<uint8_t>(45 * 4, 0x40));
}

// The real module through the row export with an identity transform: every source format
// gives the same enhanced pixels.
TEST_F(EnhanceHandoffTest, RowFormatsReachTheEnhancementModuleAsTheSamePicture) {
  TransformBuilder builder;
  // An identity stage, so only the module's change shows.
  builder.AddStage(IdentityRgbStage());
  HANDLE identity = Make(builder.Build());
  ASSERT_NE(identity, nullptr);
  std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 29) % 251);
  std::vector<std::vector<uint8_t>> results;
  for (DWORD format : {SRC_RGB24, SRC_RGBX32, SRC_XRGB32}) {
    // RGBX32 puts red at byte 0 and XRGB32 at byte 1; step is the pixel size.
    const int step = format == SRC_RGB24 ? 3 : 4, first = format == SRC_XRGB32 ? 1 : 0;
    const LONG rowBytes = (kW * step + 3) & ~3;
    std::vector<uint8_t> source(static_cast<size_t>(rowBytes) * kH, 0);
    for (LONG y = 0; y < kH; ++y) {
      for (LONG x = 0; x < kW; ++x) {
        // The same RGB values are scattered into each format's layout.
        for (int c = 0; c < 3; ++c) source[y * rowBytes + x * step + first + c] = rgb[(y * kW + x) * 3 + c];
      }
    }
    // No output buffer is given; only the in-place enhancement of source is read back.
    ASSERT_TRUE(TranslateBitmapBitsEnhanced(identity, source.data(), format, kW, kH, rowBytes, nullptr, enhancer_));
    std::vector<uint8_t> back;
    for (LONG y = 0; y < kH; ++y) {
      for (LONG x = 0; x < kW; ++x) {
        // Gathers each pixel's three colour bytes back into packed R, G, B order.
        for (int c = 0; c < 3; ++c) back.push_back(source[y * rowBytes + x * step + first + c]);
      }
    }
    results.push_back(back);
  }
  EXPECT_NE(results[0], rgb) << "the module changed the picture";
  // All three layouts describe the same picture to the module, so its outputs must agree.
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(results[2], results[0]);
}

}  // namespace
}  // namespace vdcolortest
