// The built module as a caller sees it: every entry point found by name, a transform made and
// freed through them, and the row export and its alias giving the same output.
#include <dlfcn.h>

#include <vector>

#include "color/halftone_fixture.h"

namespace vdcolortest {
namespace {

class ExportsTest : public ColorTest {
 protected:
  void SetUp() override {
    ColorTest::SetUp();
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here in SetUp.
    // RTLD_LOCAL keeps the module's symbols out of the global namespace.
    module_ = dlopen((vdtesting::BuiltDriverFolder() / "VDRKCMSU.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
  }
  void TearDown() override {
    // module_ stays null when dlopen failed, so this guard avoids calling dlclose on null.
    if (module_) dlclose(module_);
    ColorTest::TearDown();
  }
  template <typename T>
  T Find(const char* name) {
    // An absent name gives a null pointer. Callers must check it before calling.
    return reinterpret_cast<T>(dlsym(module_, name));
  }
  void* module_ = nullptr;
};

TEST_F(ExportsTest, EveryEntryPointIsExportedByName) {
  for (const char* name :
       {"CopyColorTransformMToH", "FreeColorTransform", "TranslateColors", "TranslateRGBBitmapToBinary",
        "TranslateRGBBitmapToBinarySC", "TranslateRGBBitmapToBinaryCache", "TranslateRGBBitmapToBinaryCacheSC",
        "TranslateRGBBitmapBits", "TranslateRGBBitmapBitsSC", "TranslateRGBBitmapToBinaryWithScaling",
        "TranslateStretchRGBBitmapToBinary", "TranslateStretchRGBBitmapToBinarySC",
        "TranslateStretchRGBBitmapToGrayBinary"}) {
    EXPECT_NE(dlsym(module_, name), nullptr) << name;
  }
  // An internal name must not resolve.
  EXPECT_EQ(dlsym(module_, "ColourStep"), nullptr) << "internals stay hidden";
}

TEST_F(ExportsTest, TransformLivesFromCopyToFreeAndTheAliasMatches) {
  auto copy = Find<PFN_CopyColorTransformMToH>("CopyColorTransformMToH");
  auto release = Find<PFN_FreeColorTransform>("FreeColorTransform");
  auto rows = Find<PFN_TranslateRGBBitmapToBinary>("TranslateRGBBitmapToBinary");
  auto rowsCache = Find<PFN_TranslateRGBBitmapToBinary>("TranslateRGBBitmapToBinaryCache");
  ASSERT_TRUE(copy && release && rows && rowsCache);
  EXPECT_EQ(copy(nullptr), nullptr);

  TransformBuilder builder;
  builder.AddStage(ComplementStage());
  const std::vector<uint8_t> image = builder.Build();
  HANDLE h = copy(image.data());
  ASSERT_NE(h, nullptr);
  // 3 rows of 20 RGB24 pixels give 180 bytes, with rowBytes 60 (20 × 3, no padding).
  std::vector<uint8_t> source(3 * 20 * 3);
  // Multiplying by 29 varies each byte and wraps modulo 256.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 29);
  Screens screens;
  std::vector<uint8_t> ramp(7);
  // The thresholds run 10, 46, …, 226 in steps of 36.
  for (int i = 0; i < 7; ++i) ramp[i] = static_cast<uint8_t>(i * 36 + 10);
  for (int k = 0; k < 4; ++k) screens.SetMatrix(k, 7, 1, ramp);
  // OUT_PLANES needs (20 + 7) / 8 = 3 bytes a row, × 3 rows × 4 planes = 36 bytes.
  std::vector<uint8_t> a(3 * 3 * 4), b(3 * 3 * 4);
  const DWORD ra = rows(h, source.data(), SRC_RGB24, 20, 3, 60, a.data(), OUT_PLANES, &screens.set, 0);
  const DWORD rb = rowsCache(h, source.data(), SRC_RGB24, 20, 3, 60, b.data(), OUT_PLANES, &screens.set, 0);
  EXPECT_NE(ra, 0u);
  EXPECT_EQ(ra, rb);
  EXPECT_EQ(a, b);
  // The handle is freed exactly once, after both calls.
  EXPECT_EQ(release(h), nullptr);
}

}  // namespace
}  // namespace vdcolortest
