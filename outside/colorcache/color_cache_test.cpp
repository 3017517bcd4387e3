// Tests of the colour-module cache through its exports (the built VDRKCMSC.so), with every
// image handed to the colour module VDRKCMSU exactly as the renderer does, and colours checked
// against LittleCMS run directly on the same profile.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "color/include/color_module.h"
#include "outside/colorcache/cache_file.h"
#include "outside/colorcache/color_cache.h"
#include "outside/colorcache/color_cache_module.h"
#include "outside/colorcache/transform_request.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;

// RTLD_NOW resolves every symbol at load time, so a module with unresolved imports fails here and
// the result is null, not a crash later.
void* OpenModule(const char* name) {
  const std::string path = (vdtesting::BuiltDriverFolder() / name).string();
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// A null module yields a null pointer instead of calling dlsym on it, so SetUp can report which
// module or export is missing.
template <typename T>
T Bind(void* module, const char* name) {
  return module ? reinterpret_cast<T>(dlsym(module, name)) : nullptr;
}

// The baseline request: 600 dpi in every direction, colour matching through the printer profile,
// full toner, direct mode, the built-in profile (an empty name) and no user colour data. Tests
// derive every other case from this block.
COLORCACHEPARAMS ColourParams() {
  COLORCACHEPARAMS params{};
  params.cbSize = sizeof params;
  params.dwResolutionX = 600;
  params.dwResolutionY = 600;
  params.dwOutputResolution = 600;
  params.dwFlags = CCP_COLOR_ADJUST;
  return params;
}

// A channel-curves record of the user's colour data: n points per curve, red, green, blue.
COLORCACHEPARAMS WithCurves(std::vector<std::vector<uint8_t>> curves) {
  // The record is a kind byte of 1, then the point count taken from the first curve, then the
  // three curves back to back. For example, {{0, 0}, {0, 255}, {0, 255}} gives the bytes {1, 2, 0,
  // 0, 0, 255, 0, 255}, eight in all.
  COLORCACHEPARAMS params = ColourParams();
  std::vector<uint8_t> record = {1, static_cast<uint8_t>(curves[0].size())};
  for (const auto& curve : curves) record.insert(record.end(), curve.begin(), curve.end());
  params.cbColorData = static_cast<DWORD>(record.size());
  std::memcpy(params.ColorData, record.data(), record.size());
  return params;
}

using Cmyk = std::array<uint8_t, 4>;

class ColorCacheTest : public vdtesting::PlatformTest {
 protected:
  // The modules are bound once for the whole suite and stay loaded. A failed load leaves the
  // pointers null, and SetUp then fails each test.
  static void SetUpTestSuite() {
    cache_ = OpenModule("VDRKCMSC.so");
    colour_ = OpenModule("VDRKCMSU.so");
    create_ = Bind<PFN_CreateColorTransformCCMCache>(cache_, "CreateColorTransformCCMCache");
    copy_ = Bind<PFN_CopyColorTransformHToM>(cache_, "CopyColorTransformHToM");
    delete_ = Bind<PFN_DeleteColorTransform>(cache_, "DeleteColorTransform");
    gamma_ = Bind<PFN_DCS_GetGammaResource2>(cache_, "DCS_GetGammaResource2");
    toHandle_ = Bind<PFN_CopyColorTransformMToH>(colour_, "CopyColorTransformMToH");
    free_ = Bind<PFN_FreeColorTransform>(colour_, "FreeColorTransform");
    translate_ = Bind<PFN_TranslateColors>(colour_, "TranslateColors");
  }

  // The check runs in every test, so a missing module fails each test with a message rather than
  // crashing through a null pointer.
  void SetUp() override {
    vdtesting::PlatformTest::SetUp();
    ASSERT_TRUE(create_ && copy_ && delete_ && gamma_) << "VDRKCMSC.so and its exports";
    ASSERT_TRUE(toHandle_ && free_ && translate_) << "VDRKCMSU.so and its exports";
  }

  // The image for the arguments through the exports; empty when creation fails.
  std::vector<uint8_t> Image(const COLORCACHEPARAMS& params, LONG adjust1 = 0, LONG adjust2 = 0,
                             const char16_t* cacheFile = nullptr, DWORD mode = CCP_MODE_DIRECT) {
    // The two-call protocol of the export: ask for the size with no buffer, then copy into a
    // vector of exactly that size. The handle is deleted afterwards so the table holds nothing
    // between calls.
    HANDLE transform = create_(&params, adjust1, adjust2, CCP_INPUT_CHANNELS, mode, cacheFile);
    if (transform == nullptr) return {};
    DWORD size = 0;
    EXPECT_TRUE(copy_(transform, nullptr, &size));
    std::vector<uint8_t> image(size);
    EXPECT_TRUE(copy_(transform, image.data(), &size));
    EXPECT_TRUE(delete_(transform));
    return image;
  }

  // RGB colours through the colour module, as TranslateColors gives them back.
  std::vector<Cmyk> Translate(const std::vector<uint8_t>& image, const std::vector<std::array<uint8_t, 3>>& rgb) {
    // The colour module builds its own handle from the image bytes, which proves the module
    // accepts the image.
    HANDLE transform = toHandle_(image.data());
    EXPECT_NE(transform, nullptr) << "the colour module refused the image";
    if (transform == nullptr) return {};
    std::vector<COLOR> in(rgb.size()), out(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) {
      // Widens 8-bit levels to 16 bits by multiplying by 257, so that 255 becomes 65535. Dividing
      // the output by 257 maps those values back exactly.
      in[i].rgb = {static_cast<WORD>(rgb[i][0] * 257), static_cast<WORD>(rgb[i][1] * 257),
                   static_cast<WORD>(rgb[i][2] * 257)};
    }
    EXPECT_TRUE(translate_(transform, in.data(), static_cast<DWORD>(in.size()), COLOR_RGB, out.data(), COLOR_CMYK));
    free_(transform);
    std::vector<Cmyk> result(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) {
      result[i] = {static_cast<uint8_t>(out[i].cmyk.cyan / 257), static_cast<uint8_t>(out[i].cmyk.magenta / 257),
                   static_cast<uint8_t>(out[i].cmyk.yellow / 257), static_cast<uint8_t>(out[i].cmyk.black / 257)};
    }
    return result;
  }

  // A refused image yields an all-zero colour, and the expectations that follow then fail.
  Cmyk TranslateOne(const std::vector<uint8_t>& image, std::array<uint8_t, 3> rgb) {
    std::vector<Cmyk> out = Translate(image, {rgb});
    return out.empty() ? Cmyk{} : out[0];
  }

  // Reads the front of the image as its header. Callers check that the image is not empty first.
  static const ColorTransformImage& Header(const std::vector<uint8_t>& image) {
    return *reinterpret_cast<const ColorTransformImage*>(image.data());
  }

  // A cache file path on the virtual drive, its folder made.
  std::u16string CacheFile(const char16_t* name) {
    // The folder is named as the driver sees it and created on the host through the virtual
    // drive's mapping, because the export writes its cache file there and does not make the
    // folder.
    std::u16string folder = u"C:\\Users\\user\\AppData\\Roaming\\VDRX";
    std::optional<fs::path> host = vdplatform::HostPath(folder);
    EXPECT_TRUE(host.has_value());
    if (host) fs::create_directories(*host);
    return folder + u"\\" + name;
  }

  // Reads the whole host file; a missing file reads as empty.
  static std::vector<uint8_t> ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Static so they can be bound once in SetUpTestSuite and shared by every test of the suite.
  static void* cache_;
  static void* colour_;
  static PFN_CreateColorTransformCCMCache create_;
  static PFN_CopyColorTransformHToM copy_;
  static PFN_DeleteColorTransform delete_;
  static PFN_DCS_GetGammaResource2 gamma_;
  static PFN_CopyColorTransformMToH toHandle_;
  static PFN_FreeColorTransform free_;
  static PFN_TranslateColors translate_;
};

void* ColorCacheTest::cache_ = nullptr;
void* ColorCacheTest::colour_ = nullptr;
PFN_CreateColorTransformCCMCache ColorCacheTest::create_ = nullptr;
PFN_CopyColorTransformHToM ColorCacheTest::copy_ = nullptr;
PFN_DeleteColorTransform ColorCacheTest::delete_ = nullptr;
PFN_DCS_GetGammaResource2 ColorCacheTest::gamma_ = nullptr;
PFN_CopyColorTransformMToH ColorCacheTest::toHandle_ = nullptr;
PFN_FreeColorTransform ColorCacheTest::free_ = nullptr;
PFN_TranslateColors ColorCacheTest::translate_ = nullptr;

// For every case, the image must be non-empty and its header's totalSize must equal its byte
// count. The colour module must also turn it into a handle. The mode is set both in the block and
// as the fifth argument, because the request is read from both.
TEST_F(ColorCacheTest, EveryKindOfTransformIsAcceptedByTheColourModule) {
  struct Case {
    const char* name;
    DWORD flags;
    DWORD resolutionX, resolutionY, output;
    DWORD toner;
    LONG adjust1, adjust2;
    DWORD mode;
  };
  const Case kCases[] = {
      {"matched colour", CCP_COLOR_ADJUST, 600, 600, 600, 0, 0, 0, 0},
      {"manual adjustments", CCP_COLOR_ADJUST, 600, 600, 600, 0, 40, -30, 0},
      {"plain device colour", 0, 600, 600, 600, 0, 0, 0, 0},
      {"black only", CCP_COLOR_ADJUST | CCP_BLACK_ONLY, 600, 600, 600, 0, 0, 0, 0},
      {"monochrome with brightness", CCP_MONOCHROME | CCP_BLACK_ONLY, 600, 600, 600, 0, 50, -20, 0},
      {"special matte media", CCP_COLOR_ADJUST | CCP_SPECIAL_MEDIA | CCP_SPECIAL_MEDIA_TONE | CCP_MATTE, 600, 600, 600,
       0, 0, 0, 0},
      {"300 dpi, toner save", CCP_COLOR_ADJUST, 300, 300, 600, 45, 0, 0, 0},
      {"600 x 1200", CCP_COLOR_ADJUST, 600, 1200, 1200, 0, 0, 0, 0},
      {"raster operations for multicolour", CCP_COLOR_ADJUST, 600, 600, 600, 0, 0, 0, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    COLORCACHEPARAMS params = ColourParams();
    params.dwFlags = c.flags;
    params.dwResolutionX = c.resolutionX;
    params.dwResolutionY = c.resolutionY;
    params.dwOutputResolution = c.output;
    params.dwTonerLevel = c.toner;
    params.dwMode = c.mode;
    const std::vector<uint8_t> image = Image(params, c.adjust1, c.adjust2, nullptr, c.mode);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(Header(image).totalSize, image.size());
    HANDLE transform = toHandle_(image.data());
    EXPECT_NE(transform, nullptr);
    if (transform) free_(transform);
  }
}

// The same 100000 random colours (seed 11, so the set is the same every run) go through the module
// and through LittleCMS, sRGB to the built-in profile with perceptual intent. Per channel, the
// mean difference must stay within one level and the worst within six.
TEST_F(ColorCacheTest, RandomColoursAgreeWithLittleCmsOnTheSameProfile) {
  const std::vector<uint8_t> image = Image(ColourParams());
  ASSERT_FALSE(image.empty());
  std::mt19937 random(11);
  std::vector<std::array<uint8_t, 3>> rgb(100000);
  for (auto& c : rgb)
    c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
  const std::vector<Cmyk> module = Translate(image, rgb);
  ASSERT_EQ(module.size(), rgb.size());

  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE printer = cmsOpenProfileFromFile(VD_DEFAULT_CMYK_PROFILE, "r");
  ASSERT_NE(printer, nullptr);
  cmsHTRANSFORM direct = cmsCreateTransform(srgb, TYPE_RGB_8, printer, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
  ASSERT_NE(direct, nullptr);
  std::vector<Cmyk> reference(rgb.size());
  cmsDoTransform(direct, rgb.data(), reference.data(), static_cast<cmsUInt32Number>(rgb.size()));
  cmsDeleteTransform(direct);
  cmsCloseProfile(printer);
  cmsCloseProfile(srgb);

  for (int channel = 0; channel < 4; ++channel) {
    SCOPED_TRACE(channel);
    double sum = 0;
    int worst = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
      // The grid cell at black leans towards black toner alone by design.
      if (std::max({rgb[i][0], rgb[i][1], rgb[i][2]}) < 8) continue;
      const int difference = std::abs(int(module[i][channel]) - int(reference[i][channel]));
      sum += difference;
      worst = std::max(worst, difference);
    }
    EXPECT_LE(sum / rgb.size(), 1.0);
    EXPECT_LE(worst, 6);
  }
}

TEST_F(ColorCacheTest, BlackTakesBlackTonerAloneAndTheDarkestGreysStayRich) {
  const std::vector<uint8_t> image = Image(ColourParams());
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(TranslateOne(image, {255, 255, 255}), (Cmyk{0, 0, 0, 0}));
  EXPECT_EQ(TranslateOne(image, {0, 0, 0}), (Cmyk{0, 0, 0, 255})) << "black text prints in black toner";
  // Near-black greys must stay rich: at least 128 of each colour ink and 200 of black.
  for (const uint8_t level : {1, 8, 16}) {
    SCOPED_TRACE(int(level));
    const Cmyk dark = TranslateOne(image, {level, level, level});
    for (int channel = 0; channel < 3; ++channel) EXPECT_GE(dark[channel], 128) << "colour under black " << channel;
    EXPECT_GE(dark[3], 200);
    const int total = dark[0] + dark[1] + dark[2] + dark[3];
    // Next to black the ink limit's own step (it takes off 15/16 of the excess) may leave a
    // little over the table's figure.
    if (level > 1) EXPECT_LE(total, Header(image).inkLimitTable[dark[3]]);
    // 4 × 255 × 80 / 100 = 816, that is 320 % where one full ink is 100 %.
    EXPECT_LT(total, 4 * 255 * 80 / 100) << "no more than 320 % of ink";
  }

  // Requests whose black stays black print it in black toner alone; one that lightens black
  // prints the lighter colour the profile gives it.
  const std::vector<uint8_t> identity = {0, 255};
  COLORCACHEPARAMS special = ColourParams();
  special.dwFlags |= CCP_SPECIAL_MEDIA;
  struct Case {
    const char* name;
    COLORCACHEPARAMS params;
    LONG lightness;
    std::array<uint8_t, 3> rgb;
    bool blackTonerAlone;
  };
  // Each case holds one lightness adjustment (the first adjust argument) and one colour. An
  // expected true means the result must be pure black toner; false means black must come out
  // lighter, with some colour ink under it.
  const Case kCases[] = {
      {"darker", ColourParams(), -40, {0, 0, 0}, true},
      {"special media", special, 0, {0, 0, 0}, true},
      {"curves that keep black", WithCurves({{0, 200, 255}, identity, identity}), 0, {0, 0, 0}, true},
      {"red taken away: red is black", WithCurves({{0, 0}, identity, identity}), 0, {255, 0, 0}, true},
      {"lighter", ColourParams(), 60, {0, 0, 0}, false},
      {"curves that lift black", WithCurves({{40, 255}, {40, 255}, {40, 255}}), 0, {0, 0, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> adjusted = Image(c.params, c.lightness, 0);
    ASSERT_FALSE(adjusted.empty());
    const Cmyk out = TranslateOne(adjusted, c.rgb);
    if (c.blackTonerAlone) {
      EXPECT_EQ(out, (Cmyk{0, 0, 0, 255}));
    } else {
      EXPECT_LT(out[3], 255);
      EXPECT_GT(out[0] + out[1] + out[2], 0);
    }
  }
}

// Saving 30 % of toner must never raise any colour's total ink. Summed over 2000 random colours
// (seed 5), the total must come to 0.70 of full toner, within ±0.02.
TEST_F(ColorCacheTest, TonerLevelReducesTotalInk) {
  COLORCACHEPARAMS saving = ColourParams();
  saving.dwTonerLevel = 30;
  const std::vector<uint8_t> full = Image(ColourParams()), reduced = Image(saving);
  ASSERT_FALSE(full.empty());
  ASSERT_FALSE(reduced.empty());
  std::mt19937 random(5);
  std::vector<std::array<uint8_t, 3>> rgb(2000);
  for (auto& c : rgb)
    c = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
  const std::vector<Cmyk> a = Translate(full, rgb), b = Translate(reduced, rgb);
  ASSERT_EQ(a.size(), b.size());
  long fullInk = 0, reducedInk = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int ta = a[i][0] + a[i][1] + a[i][2] + a[i][3], tb = b[i][0] + b[i][1] + b[i][2] + b[i][3];
    EXPECT_LE(tb, ta) << "colour " << i;
    fullInk += ta;
    reducedInk += tb;
  }
  EXPECT_NEAR(double(reducedInk) / fullInk, 0.70, 0.02);
}

// A dark grey must take less total ink on special media than on plain media. The header's ink
// limit at index 0 must not exceed 612, which is 240 % of one full ink of 255.
TEST_F(ColorCacheTest, SpecialMediaCapTotalInk) {
  COLORCACHEPARAMS special = ColourParams();
  special.dwFlags |= CCP_SPECIAL_MEDIA;
  const std::vector<uint8_t> image = Image(special);
  ASSERT_FALSE(image.empty());
  const Cmyk dark = TranslateOne(image, {16, 16, 16});
  const Cmyk normal = TranslateOne(Image(ColourParams()), {16, 16, 16});
  EXPECT_LT(dark[0] + dark[1] + dark[2] + dark[3], normal[0] + normal[1] + normal[2] + normal[3]);
  EXPECT_LE(Header(image).inkLimitTable[0], 612);
}

// In every case, white and the four greys (indices 0 to 4) must take no colour ink. Black toner
// rises from 0 at white to at least 250 at black, strictly darker at each step. Indices 5 to 7 are
// red, blue and green: they keep over 100 colour ink in colour jobs and take none in the
// monochrome job.
TEST_F(ColorCacheTest, BlackOnlyPutsGreysOnBlackTonerAndMonochromeEveryColour) {
  // White, four greys from light to black, then red, blue and green.
  const std::vector<std::array<uint8_t, 3>> rgb = {{255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {64, 64, 64},
                                                   {0, 0, 0},       {255, 0, 0},     {0, 0, 255},     {0, 255, 0}};
  struct Case {
    const char* name;
    DWORD flags;
    bool coloursInColour;
  } cases[] = {{"colour job, matched", CCP_COLOR_ADJUST | CCP_BLACK_ONLY, true},
               {"colour job, device colour", CCP_BLACK_ONLY, true},
               {"monochrome job", CCP_MONOCHROME | CCP_BLACK_ONLY | CCP_COLOR_ADJUST, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COLORCACHEPARAMS params = ColourParams();
    params.dwFlags = c.flags;
    const std::vector<uint8_t> image = Image(params);
    ASSERT_FALSE(image.empty());
    const std::vector<Cmyk> out = Translate(image, rgb);
    ASSERT_EQ(out.size(), rgb.size());
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(out[i][0] + out[i][1] + out[i][2], 0) << "grey " << i << ": black alone";
    EXPECT_EQ(out[0][3], 0);
    EXPECT_GE(out[4][3], 250);
    for (size_t i = 1; i < 5; ++i) EXPECT_GT(out[i][3], out[i - 1][3]) << "greys darken";
    for (size_t i = 5; i < out.size(); ++i) {
      const int colourInk = out[i][0] + out[i][1] + out[i][2];
      if (c.coloursInColour) {
        EXPECT_GT(colourInk, 100) << "colour " << i << " keeps its colour";
      } else {
        EXPECT_EQ(colourInk, 0) << "colour " << i << ": black alone";
      }
    }
    // Index 6 is blue and index 7 is green, so a monochrome job must map blue to more black toner
    // than green.
    if (!c.coloursInColour) EXPECT_GT(out[6][3], out[7][3]) << "blue is darker than green";
  }
}

// Brightness 60 must lighten mid-grey. Contrast 64 must darken the dark grey (64) and lighten the
// light grey (192), compared with no adjustment.
TEST_F(ColorCacheTest, MonochromeBrightnessAndContrastShapeTheGreys) {
  COLORCACHEPARAMS params = ColourParams();
  params.dwFlags = CCP_MONOCHROME | CCP_BLACK_ONLY | CCP_COLOR_ADJUST;
  const std::vector<uint8_t> plain = Image(params), brighter = Image(params, 60, 0), harder = Image(params, 0, 64);
  ASSERT_FALSE(plain.empty() || brighter.empty() || harder.empty());
  const uint8_t midPlain = TranslateOne(plain, {128, 128, 128})[3];
  EXPECT_LT(TranslateOne(brighter, {128, 128, 128})[3], midPlain);
  EXPECT_GT(TranslateOne(harder, {64, 64, 64})[3], TranslateOne(plain, {64, 64, 64})[3]);
  EXPECT_LT(TranslateOne(harder, {192, 192, 192})[3], TranslateOne(plain, {192, 192, 192})[3]);
  // Paper white stays white whatever the brightness.
  EXPECT_EQ(TranslateOne(Image(params, -100, 0), {255, 255, 255})[3], 0);
}

// The first adjustment, lightness 60, must lower the total ink of a mid-blue. The second,
// saturation −100, must narrow the gap between the strongest and weakest colour ink of a red.
TEST_F(ColorCacheTest, ManualColourAdjustmentsMoveLightnessAndSaturation) {
  const std::vector<uint8_t> plain = Image(ColourParams()), lighter = Image(ColourParams(), 60, 0),
                             duller = Image(ColourParams(), 0, -100);
  ASSERT_FALSE(plain.empty() || lighter.empty() || duller.empty());
  const Cmyk base = TranslateOne(plain, {40, 90, 160});
  const Cmyk light = TranslateOne(lighter, {40, 90, 160});
  EXPECT_LT(light[0] + light[1] + light[2] + light[3], base[0] + base[1] + base[2] + base[3]);
  // Less saturated: the gap between the strongest and weakest colour ink narrows.
  const Cmyk dull = TranslateOne(duller, {200, 30, 30});
  const Cmyk vivid = TranslateOne(plain, {200, 30, 30});
  auto spread = [](const Cmyk& c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); };
  EXPECT_LT(spread(dull), spread(vivid));
}

TEST_F(ColorCacheTest, UserColourDataReshapeTheSourceColours) {
  const std::vector<uint8_t> plain = Image(ColourParams());
  ASSERT_FALSE(plain.empty());
  const std::vector<uint8_t> identity = {0, 255};

  // Red taken away: white prints as cyan does without the data, and red as black.
  const std::vector<uint8_t> noRed = Image(WithCurves({{0, 0}, identity, identity}));
  ASSERT_FALSE(noRed.empty());
  // With red mapped to zero, the white (255, 255, 255) enters the transform as (0, 255, 255), so
  // it must match plain cyan. Red (255, 0, 0) becomes (0, 0, 0), so it must match plain black.
  EXPECT_EQ(TranslateOne(noRed, {255, 255, 255}), TranslateOne(plain, {0, 255, 255}));
  EXPECT_EQ(TranslateOne(noRed, {255, 0, 0}), TranslateOne(plain, {0, 0, 0}));
  EXPECT_EQ(TranslateOne(noRed, {0, 0, 255}), TranslateOne(plain, {0, 0, 255})) << "blue had no red";

  // A lifted curve (every channel: 0 -> 0, 128 -> 192, 255 -> 255) prints mid-grey lighter.
  const std::vector<uint8_t> lifted = {0, 192, 255};
  const std::vector<uint8_t> lighter = Image(WithCurves({lifted, lifted, lifted}));
  ASSERT_FALSE(lighter.empty());
  const Cmyk grey = TranslateOne(plain, {128, 128, 128}), lighterGrey = TranslateOne(lighter, {128, 128, 128});
  EXPECT_LT(lighterGrey[0] + lighterGrey[1] + lighterGrey[2] + lighterGrey[3], grey[0] + grey[1] + grey[2] + grey[3]);
  EXPECT_EQ(TranslateOne(lighter, {255, 255, 255}), (Cmyk{0, 0, 0, 0})) << "paper white stays white";
  // The ink limit is the profile's, not that of the reshaped table.
  EXPECT_EQ(Header(lighter).inkLimitTable[255], Header(plain).inkLimitTable[255]);

  // Records that change nothing, and records this module does not read, leave the transform as
  // without data.
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
  };
  const Case kIgnored[] = {
      {"identity curves", {1, 2, 0, 255, 0, 255, 0, 255}},
      {"another kind", {2, 2, 0, 0, 0, 255, 0, 255}},
      {"one point per curve", {1, 1, 0, 0, 0}},
      {"a byte short", {1, 2, 0, 0, 0, 255, 0}},
      {"a byte over", {1, 2, 0, 0, 0, 255, 0, 255, 7}},
      {"the settings' checksum byte alone", {0x55}},
  };
  // Each record must yield an image byte-identical to the baseline. Either the curves change
  // nothing, or the record is not one this module reads: the wrong kind, one point per curve, a
  // length that disagrees with the point count, or a single byte.
  for (const Case& c : kIgnored) {
    SCOPED_TRACE(c.name);
    COLORCACHEPARAMS params = ColourParams();
    params.cbColorData = static_cast<DWORD>(c.record.size());
    std::memcpy(params.ColorData, c.record.data(), c.record.size());
    EXPECT_EQ(Image(params), plain);
  }
}

TEST_F(ColorCacheTest, PlainDeviceColourGeneratesBlackUnderGreys) {
  COLORCACHEPARAMS params = ColourParams();
  params.dwFlags = 0;
  const std::vector<uint8_t> image = Image(params);
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(TranslateOne(image, {0, 0, 0}), (Cmyk{0, 0, 0, 255})) << "pure black";
  EXPECT_EQ(TranslateOne(image, {255, 255, 255}), (Cmyk{0, 0, 0, 0}));
  const Cmyk grey = TranslateOne(image, {100, 100, 100});
  EXPECT_GT(grey[3], 0);
  EXPECT_LT(grey[0], 155) << "under-colour removed";
  const Cmyk red = TranslateOne(image, {255, 0, 0});
  EXPECT_EQ(red[0], 0);
  EXPECT_GE(red[1], 250);
  EXPECT_GE(red[2], 250);
}

// Uses its own file name, so it shares no cache with the other cache test.
TEST_F(ColorCacheTest, CacheFileIsReusedAndRebuiltWhenTheRequestChanges) {
  const std::u16string file = CacheFile(u"VDRKCMS0.BIN");
  const fs::path host = *vdplatform::HostPath(file);
  const std::vector<uint8_t> first = Image(ColourParams(), 0, 0, file.c_str());
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(fs::exists(host));
  const std::vector<uint8_t> written = ReadHostFile(host);
  const auto writtenAt = fs::last_write_time(host);

  // Same request: the image comes back byte-identical and the file is left alone.
  const std::vector<uint8_t> again = Image(ColourParams(), 0, 0, file.c_str());
  // The file's bytes and write time must both be unchanged, which shows that a hit does not
  // rewrite the file.
  EXPECT_EQ(again, first);
  EXPECT_EQ(ReadHostFile(host), written);
  EXPECT_EQ(fs::last_write_time(host), writtenAt);

  // Another request: rebuilt, and the file now holds the new image.
  COLORCACHEPARAMS saving = ColourParams();
  saving.dwTonerLevel = 25;
  // A toner level of 25 changes the key, so the image is rebuilt and written over the file. A
  // repeated request must then hit the new file and return the same image.
  const std::vector<uint8_t> other = Image(saving, 0, 0, file.c_str());
  ASSERT_FALSE(other.empty());
  EXPECT_NE(other, first);
  EXPECT_NE(ReadHostFile(host), written);
  EXPECT_EQ(Image(saving, 0, 0, file.c_str()), other);
}

TEST_F(ColorCacheTest, CachedImageIsTakenFromTheFileAndDamagedFilesAreRebuilt) {
  const std::u16string file = CacheFile(u"VDRKCMS1.BIN");
  const fs::path host = *vdplatform::HostPath(file);
  const std::vector<uint8_t> built = Image(ColourParams(), 0, 0, file.c_str());
  ASSERT_FALSE(built.empty());
  std::vector<uint8_t> bytes = ReadHostFile(host);
  ASSERT_GT(bytes.size(), built.size());

  // A file written for this request is what comes back, whatever it holds: plant one whose
  // image differs from what would be built.
  const COLORCACHEPARAMS params = ColourParams();
  std::optional<vdcolorcache::TransformRequest> request =
      vdcolorcache::ReadTransformRequest(&params, 0, 0, CCP_INPUT_CHANNELS, CCP_MODE_DIRECT);
  ASSERT_TRUE(request.has_value());
  std::optional<std::vector<uint8_t>> profile = vdcolorcache::LoadOutputProfile(*request);
  ASSERT_TRUE(profile.has_value());
  std::vector<uint8_t> planted = built;
  // Flips one bit at 1000 bytes past the header and the first LUT stage. The planted file is
  // written under this request's exact key, so it must come back as it is, which shows that a hit
  // returns the stored image without rebuilding.
  planted[sizeof(ColorTransformImage) + sizeof(LutStage) + 1000] ^= 0x01;
  ASSERT_TRUE(vdcolorcache::WriteCacheFile(host, vdcolorcache::RequestKey(*request, *profile), planted));
  EXPECT_EQ(Image(ColourParams(), 0, 0, file.c_str()), planted);
  ASSERT_TRUE(vdcolorcache::WriteCacheFile(host, vdcolorcache::RequestKey(*request, *profile), built));
  bytes = ReadHostFile(host);

  // The user's colour data are part of the request: a file written without them is not taken
  // for a request that carries them.
  COLORCACHEPARAMS withData = ColourParams();
  withData.cbColorData = 3;
  // These three bytes change the key, so the file written for the baseline misses. The file must
  // then be rewritten for this request, and the baseline file is put back afterwards.
  withData.ColorData[0] = 7, withData.ColorData[1] = 9, withData.ColorData[2] = 0x55 - 16;
  EXPECT_FALSE(Image(withData, 0, 0, file.c_str()).empty());
  EXPECT_NE(ReadHostFile(host), bytes) << "the file was written again for the other request";
  ASSERT_TRUE(vdcolorcache::WriteCacheFile(host, vdcolorcache::RequestKey(*request, *profile), built));
  bytes = ReadHostFile(host);

  // Damage one byte of the stored image: the checksum no longer matches, so the image is built
  // again (equal to the first) and the file rewritten whole.
  bytes[bytes.size() - 9 - 40000] ^= 0x5A;
  { std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }
  EXPECT_EQ(Image(ColourParams(), 0, 0, file.c_str()), built);
  EXPECT_NE(ReadHostFile(host), bytes);

  // A truncated file is rebuilt too.
  bytes = ReadHostFile(host);
  // Cut to 100 bytes, the sizes the header declares no longer add up to the file's length, so the
  // file is refused and rebuilt.
  bytes.resize(100);
  { std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }
  EXPECT_EQ(Image(ColourParams(), 0, 0, file.c_str()), built);
}

TEST_F(ColorCacheTest, MalformedRequestsAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(COLORCACHEPARAMS&);
    LONG adjust1, adjust2;
    DWORD channels, mode;
  };
  const Case kCases[] = {
      {"wrong size", [](COLORCACHEPARAMS& p) { p.cbSize = 100; }, 0, 0, 3, 0},
      {"unknown flag", [](COLORCACHEPARAMS& p) { p.dwFlags |= 0x100; }, 0, 0, 3, 0},
      {"reserved in use", [](COLORCACHEPARAMS& p) { p.dwReserved = 1; }, 0, 0, 3, 0},
      {"toner level above 90", [](COLORCACHEPARAMS& p) { p.dwTonerLevel = 91; }, 0, 0, 3, 0},
      {"300 x 600", [](COLORCACHEPARAMS& p) { p.dwResolutionX = 300; }, 0, 0, 3, 0},
      {"600 x 600 sent at 1200", [](COLORCACHEPARAMS& p) { p.dwOutputResolution = 1200; }, 0, 0, 3, 0},
      {"unknown block mode", [](COLORCACHEPARAMS& p) { p.dwMode = 2; }, 0, 0, 3, 0},
      {"profile name without end", [](COLORCACHEPARAMS& p) { std::fill_n(p.szOutputProfile, MAX_PATH, u'A'); }, 0, 0, 3,
       0},
      {"profile that does not exist",
       [](COLORCACHEPARAMS& p) {
         std::u16string n = u"C:\\none.icc";
         std::copy(n.begin(), n.end(), p.szOutputProfile);
       },
       0, 0, 3, 0},
      {"colour adjustment 101", [](COLORCACHEPARAMS&) {}, 101, 0, 3, 0},
      {"colour adjustment -101", [](COLORCACHEPARAMS&) {}, 0, -101, 3, 0},
      {"monochrome adjustment 128", [](COLORCACHEPARAMS& p) { p.dwFlags |= CCP_MONOCHROME; }, 128, 0, 3, 0},
      {"four input channels", [](COLORCACHEPARAMS&) {}, 0, 0, 4, 0},
      {"unknown mode", [](COLORCACHEPARAMS&) {}, 0, 0, 3, 4},
      {"colour data longer than its field", [](COLORCACHEPARAMS& p) { p.cbColorData = CCP_COLOR_DATA_MAX + 1; }, 0, 0,
       3, 0},
  };
  // Each case spoils one field of an otherwise valid block, or passes a bad argument, and the
  // create call must return NULL.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    COLORCACHEPARAMS params = ColourParams();
    c.spoil(params);
    EXPECT_EQ(create_(&params, c.adjust1, c.adjust2, c.channels, c.mode, nullptr), nullptr);
  }
  // A null parameter block is refused as well.
  EXPECT_EQ(create_(nullptr, 0, 0, 3, 0, nullptr), nullptr);
  // The widest monochrome range is accepted.
  COLORCACHEPARAMS mono = ColourParams();
  mono.dwFlags |= CCP_MONOCHROME;
  // −128 and 127, the ends of the monochrome range, must both be accepted.
  HANDLE transform = create_(&mono, -128, 127, 3, 0, nullptr);
  EXPECT_NE(transform, nullptr);
  EXPECT_TRUE(delete_(transform));
}

TEST_F(ColorCacheTest, AnotherCmykProfileCanBeNamed) {
  // The PostScript CMYK profile of the same package, copied onto the virtual drive.
  const fs::path source = fs::path(VD_DEFAULT_CMYK_PROFILE).parent_path() / "ps_cmyk.icc";
  ASSERT_TRUE(fs::exists(source));
  // The file is copied in under one spelling, and the block names it below in a different case.
  // The create call must still find it, so the drive's path mapping must ignore case.
  fs::copy_file(source, *vdplatform::HostPath(u"C:\\WINDOWS\\Temp\\printer.icc"));
  COLORCACHEPARAMS named = ColourParams();
  const std::u16string path = u"c:\\windows\\temp\\PRINTER.ICC";
  std::copy(path.begin(), path.end(), named.szOutputProfile);
  const std::vector<uint8_t> image = Image(named);
  ASSERT_FALSE(image.empty());
  // The named profile must change the colour of a mid-blue, so it is really used and not the
  // built-in one.
  EXPECT_NE(TranslateOne(image, {60, 120, 200}), TranslateOne(Image(ColourParams()), {60, 120, 200}));
}

TEST_F(ColorCacheTest, ImageIsCopiedOutOnlyIntoABufferLargeEnough) {
  COLORCACHEPARAMS params = ColourParams();
  HANDLE transform = create_(&params, 0, 0, 3, 0, nullptr);
  ASSERT_NE(transform, nullptr);
  DWORD size = 0;
  ASSERT_TRUE(copy_(transform, nullptr, &size));
  std::vector<uint8_t> buffer(size, 0xEE);
  // A buffer one byte short must be refused, with *size raised to the full size and the buffer
  // left at its fill value.
  DWORD small = size - 1;
  EXPECT_FALSE(copy_(transform, buffer.data(), &small));
  EXPECT_EQ(small, size);
  EXPECT_EQ(buffer[0], 0xEE) << "nothing written into a short buffer";
  EXPECT_FALSE(copy_(transform, buffer.data(), nullptr));
  EXPECT_TRUE(delete_(transform));
  // Once deleted, the handle must fail to copy and fail to delete again, and so must NULL.
  EXPECT_FALSE(copy_(transform, nullptr, &size)) << "a deleted handle";
  EXPECT_FALSE(delete_(transform));
  EXPECT_FALSE(delete_(nullptr));
  EXPECT_FALSE(copy_(nullptr, nullptr, &size));
}

// ---------------------------------------------------------------------------------------------
// Tone curves of the screens.

using Curves = std::array<uint8_t, 1024>;

// A density record of a printer whose relative density at level x is response(x / 255).
DCSDENSITYDATA Measured(double (*response)(double), uint32_t patches = 17) {
  // Density is 80 for bare paper plus 1400 × response(level). With 17 patches, the levels are k /
  // 16. For example, under strong dot gain response(0.5) = 0.75, so patch 8 reads 80 + 1050 =
  // 1130.
  DCSDENSITYDATA density{};
  density.cbSize = sizeof density;
  density.dwPatchCount = patches;
  for (int channel = 0; channel < 4; ++channel) {
    for (uint32_t k = 0; k < patches; ++k) {
      const double level = double(k) / (patches - 1);
      density.awDensity[channel][k] = static_cast<WORD>(80 + std::lround(1400 * response(level)));
    }
  }
  return density;
}

// With no density record, every curve must run from 0 to 255 without falling, and sit between 111
// and 127 at level 128.
TEST_F(ColorCacheTest, DefaultToneCurvesAreGentleAndRising) {
  Curves curves;
  COLORCACHEPARAMS params = ColourParams();
  ASSERT_TRUE(gamma_(&params, nullptr, curves.data()));
  for (int channel = 0; channel < 4; ++channel) {
    SCOPED_TRACE(channel);
    const uint8_t* curve = curves.data() + 256 * channel;
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[255], 255);
    for (int i = 1; i < 256; ++i) EXPECT_GE(curve[i], curve[i - 1]);
    EXPECT_LT(curve[128], 128) << "mid-tones eased for dot gain";
    EXPECT_GT(curve[128], 110) << "but only gently";
  }
  // Finer screens get a little more easing.
  Curves fine;
  // A 1200 dpi request must ease mid-grey further than 600 dpi does.
  params.dwResolutionY = 1200;
  params.dwOutputResolution = 1200;
  ASSERT_TRUE(gamma_(&params, nullptr, fine.data()));
  EXPECT_LT(fine[128], curves[128]);
}

// For each response, the curve must invert it. Every 15th level i, printed through the curve, must
// land within 0.03 of i / 255.
TEST_F(ColorCacheTest, MeasuredDensitiesLineariseTheScreens) {
  struct Case {
    const char* name;
    double (*response)(double);
  };
  const Case kCases[] = {
      {"strong dot gain", [](double x) { return 1.0 - (1.0 - x) * (1.0 - x); }},
      {"linear printer", [](double x) { return x; }},
      {"weak mid-tones", [](double x) { return x * x; }},
  };
  COLORCACHEPARAMS params = ColourParams();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const DCSDENSITYDATA density = Measured(c.response);
    Curves curves;
    ASSERT_TRUE(gamma_(&params, &density, curves.data()));
    for (int channel = 0; channel < 4; ++channel) {
      for (int i = 0; i < 256; i += 15) {
        // What the printer then prints at level i: the wanted density i / 255.
        const double printed = c.response(curves[256 * channel + i] / 255.0);
        EXPECT_NEAR(printed, i / 255.0, 0.03) << "channel " << channel << " level " << i;
      }
    }
  }
}

// Each spoiled record must return false while still writing exactly the default curves. The 0x77
// prefill proves the curves were written.
TEST_F(ColorCacheTest, UnusableDensityRecordsFallBackToTheDefaults) {
  COLORCACHEPARAMS params = ColourParams();
  Curves defaults;
  ASSERT_TRUE(gamma_(&params, nullptr, defaults.data()));
  struct Case {
    const char* name;
    void (*spoil)(DCSDENSITYDATA&);
  };
  const Case kCases[] = {
      {"wrong size", [](DCSDENSITYDATA& d) { d.cbSize = 256; }},
      {"one patch", [](DCSDENSITYDATA& d) { d.dwPatchCount = 1; }},
      {"too many patches", [](DCSDENSITYDATA& d) { d.dwPatchCount = 34; }},
      {"no density range", [](DCSDENSITYDATA& d) { std::fill_n(d.awDensity[2], DCS_MAX_PATCHES, 300); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DCSDENSITYDATA density = Measured([](double x) { return std::sqrt(x); });
    c.spoil(density);
    Curves curves;
    curves.fill(0x77);
    EXPECT_FALSE(gamma_(&params, &density, curves.data()));
    EXPECT_EQ(curves, defaults);
  }
  // A missing block, a missing output buffer, or a block that fails validation must return false
  // without writing, so the 0x77 prefill survives.
  Curves untouched;
  untouched.fill(0x77);
  EXPECT_FALSE(gamma_(nullptr, nullptr, untouched.data()));
  EXPECT_FALSE(gamma_(&params, nullptr, nullptr));
  COLORCACHEPARAMS bad = params;
  bad.cbSize = 0;
  EXPECT_FALSE(gamma_(&bad, nullptr, untouched.data()));
  EXPECT_EQ(untouched[0], 0x77);
}

}  // namespace
