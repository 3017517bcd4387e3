// Colour binding: which modules and exports a document binds, which transform screens the first
// and the later pages for each combination of colour-data slots and selector, the tone curves
// and screens, and the end of a document.
#include "render/color_binding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "color/transform_builder.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "render/module_state.h"
#include "render/screen_sets.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

namespace fs = std::filesystem;

// The renderer's folder is C:\DRV, where SetUp installs the modules.
constexpr const WCHAR* kDriverPath = u"C:\\DRV\\VDRX_UM.DLL";

class ColorBindingTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The process-wide driver path is saved here and restored in TearDown, because tests overwrite
    // it.
    std::memcpy(savedDriverPath_, Module().wszDriverPath, sizeof savedDriverPath_);
    SetDriverPath(kDriverPath);
    pdev_.cxRaster = 4760;
    pdev_.cyRaster = 7168;
    pdev_.wResolution = 600;
    // NOTCMS is a copy of the enhancement module, so it loads but lacks the seven colour exports.
    Install(vdtesting::BuiltDriverFolder() / "VDRKCMSU.so", "VDRKCMSU.so");
    Install(vdtesting::BuiltDriverFolder() / "VDRKCSCU.so", "VDRKCSCU.so");
    Install(vdtesting::BuiltDriverFolder() / "VDRKCSCU.so", "NOTCMS.so");
    Install(fs::path(VD_TEST_MODULE_DIR) / "PLAINCMS.so", "PLAINCMS.so");
  }
  void TearDown() override {
    ReleaseColorModules(pdev_);
    FreeScreenSets(pdev_.screens);
    std::memcpy(Module().wszDriverPath, savedDriverPath_, sizeof savedDriverPath_);
    // Any colour-data block not freed by ReleaseColorModules shows up as an extra live global
    // block.
    EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, memoryAtStart_.liveBlocks) << "global blocks left behind";
    PlatformTest::TearDown();
  }
  void Install(const fs::path& from, const char* name) {
    auto folder = vdplatform::HostPath(u"C:\\DRV");
    ASSERT_TRUE(folder.has_value());
    fs::create_directories(*folder);
    fs::copy_file(from, *folder / name, fs::copy_options::overwrite_existing);
  }
  static void SetDriverPath(std::u16string_view path) {
    // Cleared first so a shorter path does not keep the tail of a longer one.
    std::fill(std::begin(Module().wszDriverPath), std::end(Module().wszDriverPath), u'\0');
    std::copy(path.begin(), path.end(), Module().wszDriverPath);
  }
  void Name(PDEV& pdev, const WCHAR* colorModule, const WCHAR* enhancementModule, bool colorJob, bool superColor) {
    // A null enhancement name becomes empty, which BindColorModules loads nothing for.
    std::u16string_view c(colorModule), e(enhancementModule ? enhancementModule : u"");
    std::fill(std::begin(pdev.wszColorModule), std::end(pdev.wszColorModule), u'\0');
    std::fill(std::begin(pdev.wszEnhancementModule), std::end(pdev.wszEnhancementModule), u'\0');
    std::copy(c.begin(), c.end(), pdev.wszColorModule);
    std::copy(e.begin(), e.end(), pdev.wszEnhancementModule);
    // wSuperColor is set to 1 exactly, the value BindColorModules tests.
    pdev.dm.dmPrivate.wColorPrint = colorJob ? 1 : 0;
    pdev.dm.dmPrivate.wSuperColor = superColor ? 1 : 0;
  }
  bool BindFull() {
    Name(pdev_, u"VDRKCMSU.DLL", u"VDRKCSCU.DLL", true, false);
    return BindColorModules(pdev_);
  }

  WCHAR savedDriverPath_[kDriverPathChars] = {};
  std::unique_ptr<PDEV> owned_ = std::make_unique<PDEV>();
  PDEV& pdev_ = *owned_;
};

TEST_F(ColorBindingTest, ModulesAndExportsBoundPerJob) {
  struct Case {
    const char* name;
    const WCHAR* colorModule;
    const WCHAR* enhancementModule;
    bool colorJob, superColor;
    bool bound, enhanced;
  };
  const Case kCases[] = {
      {"colour module missing", u"ABSENT.DLL", u"VDRKCSCU.DLL", true, true, false, false},
      {"module without the colour exports", u"NOTCMS.DLL", u"VDRKCSCU.DLL", true, true, false, false},
      {"colour job with super colour", u"VDRKCMSU.DLL", u"VDRKCSCU.DLL", true, true, true, true},
      {"colour job without super colour", u"VDRKCMSU.DLL", u"VDRKCSCU.DLL", true, false, true, false},
      {"monochrome job with super colour", u"VDRKCMSU.DLL", u"VDRKCSCU.DLL", false, true, true, false},
      {"enhancement module missing", u"VDRKCMSU.DLL", u"ABSENT.DLL", true, true, true, false},
      {"colour module without enhanced exports", u"PLAINCMS.DLL", u"VDRKCSCU.DLL", true, true, true, false},
  };
  // Each case releases at the end, so BindColorModules never takes its already-bound early return
  // from the previous case.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Name(pdev_, c.colorModule, c.enhancementModule, c.colorJob, c.superColor);
    // The cases follow the code. ABSENT and NOTCMS fail the colour binding and unbind everything.
    // No colour job, no super colour, a missing enhancement module, or PLAINCMS lacking SC exports
    // still bind the colour module but leave enhancement null.
    EXPECT_EQ(BindColorModules(pdev_), c.bound);
    const ColorModuleBinding& b = pdev_.color;
    EXPECT_EQ(b.hModule != nullptr, c.bound);
    EXPECT_EQ(b.pfnTranslateStretchRGBBitmapToGrayBinary != nullptr, c.bound);
    EXPECT_EQ(b.hEnhancementModule != nullptr, c.enhanced);
    EXPECT_EQ(b.pfnTranslateStretchRGBBitmapToBinarySC != nullptr, c.enhanced);
    ReleaseColorModules(pdev_);
    // Nothing stays loaded: neither after a refusal nor after the document's end.
    EXPECT_EQ(GetModuleHandleW(u"VDRKCSCU.DLL"), nullptr);
    EXPECT_EQ(GetModuleHandleW(c.colorModule), nullptr);
  }
}

TEST_F(ColorBindingTest, ModuleFoundByBareNameWhenNotBesideTheRenderer) {
  Install(vdtesting::BuiltDriverFolder() / "VDRKCMSU.so", "VDRKCMSU.so");
  auto system = vdplatform::HostPath(vdplatform::kSystemFolder);
  ASSERT_TRUE(system.has_value());
  fs::create_directories(*system);
  fs::copy_file(vdtesting::BuiltDriverFolder() / "VDRKCMSU.so", *system / "VDRKCMSU.so");
  // The renderer's folder now has no copy, so only the bare-name load in the system folder can
  // succeed.
  SetDriverPath(u"C:\\ELSEWHERE\\VDRX_UM.DLL");
  Name(pdev_, u"VDRKCMSU.DLL", nullptr, true, true);
  EXPECT_TRUE(BindColorModules(pdev_));
  // No enhancement name was given, so none is loaded even with super colour.
  EXPECT_EQ(pdev_.color.hEnhancementModule, nullptr);
}

// Transforms told apart by what a pure red prints: black only, or magenta and yellow.
enum class Kind { kNone, kNormal, kBlackOnly };

std::vector<uint8_t> TransformImage(Kind kind) {
  vdcolortest::TransformBuilder builder;
  vdcolortest::StageSpec stage;
  stage.fill = [kind](const uint32_t* node, uint16_t* e) {
    const uint32_t r = vdcolortest::NodeValue(node[0], 17), g = vdcolortest::NodeValue(node[1], 17),
                   b = vdcolortest::NodeValue(node[2], 17);
    if (kind == Kind::kBlackOnly) {
      e[0] = e[1] = e[2] = 0;
      // Black-only puts a weighted grey into K. For red, r=255 and g=b=0 give 255 - 7650/100 =
      // 179, with C, M and Y at 0.
      e[3] = static_cast<uint16_t>(255 - (r * 30 + g * 59 + b * 11) / 100);
    } else {
      // For red, normal gives C=0, M=255, Y=255 and K=0, hence magenta and yellow.
      e[0] = static_cast<uint16_t>(255 - r), e[1] = static_cast<uint16_t>(255 - g);
      e[2] = static_cast<uint16_t>(255 - b), e[3] = 0;
    }
  };
  builder.AddStage(stage);
  return builder.Build();
}

Kind KindOf(const PDEV& pdev, HANDLE transform) {
  if (!transform) return Kind::kNone;
  BITMAPINFOHEADER header = {};
  BITMAPINFOHEADER* h = &header;
  h->biSize = sizeof *h;
  h->biWidth = 8;
  h->biHeight = -1;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biCompression = 0x10000;
  uint8_t red[24] = {};
  for (int i = 0; i < 8; ++i) red[3 * i] = 255;
  uint8_t plane[4] = {};
  PlaneSet planes = {8, 1, 1, 4, 1, {&plane[0], &plane[1], &plane[2], &plane[3]}};
  // With every matrix one cell at threshold 0, any nonzero level inks. The result flags then name
  // just the planes the transform gave ink to.
  uint8_t full = 0;  // stored thresholds 0: every level from 1 inks
  ScreenSet screens = {1, {}};
  for (ScreenMatrix& m : screens.matrix) m = {1, 1, 0, 0, 1, 0, &full};
  const RECTL rect = {0, 0, 8, 1};
  const DWORD result = ScreenBitmapIntoPlanes(pdev, transform, red, reinterpret_cast<const BITMAPINFO*>(&header), rect,
                                              rect, planes, rect, screens);
  if (result == (TCR_DONE | TCR_BLACK)) return Kind::kBlackOnly;
  if (result == (TCR_DONE | TCR_MAGENTA | TCR_YELLOW)) return Kind::kNormal;
  // Anything else means the transform produced neither pattern.
  ADD_FAILURE() << "unexpected result " << result;
  return Kind::kNone;
}

TEST_F(ColorBindingTest, SlotsAndSelectorDecideTheTransformsOfFirstAndLaterPages) {
  struct Case {
    const char* name;
    DWORD option;
    Kind slots[4];  // kNone: not sent
    Kind firstA, firstB, laterA, laterB;
  };
  const Kind N = Kind::kNormal, K = Kind::kBlackOnly, _ = Kind::kNone;
  // Traced through ReceiveColorData. Case 1: slots 0 and 1 make A and B, and the switch does
  // nothing under selector 0. Case 2: slots 2 and 3 replace them with black-only. Case 3: slots 0
  // and 1 are only stored, 2 and 3 serve page 1, and the switch rebuilds from 0 and 1. Case 4:
  // page 1 has no transforms.
  const Case kCases[] = {
      {"one pair", 0, {N, K, _, _}, N, K, N, K},
      {"second pair without the selector serves every page", 0, {N, N, K, K}, K, K, K, K},
      {"two pairs: the second serves page 1", 1, {N, N, K, K}, K, K, N, N},
      {"selector without the second pair", 1, {N, K, _, _}, _, _, N, K},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BindFull());
    EXPECT_EQ(ReceiveColorTransformOption(pdev_, c.option), 1u);
    for (DWORD slot = 0; slot < 4; ++slot) {
      if (c.slots[slot] == Kind::kNone) continue;
      const auto image = TransformImage(c.slots[slot]);
      EXPECT_EQ(ReceiveColorData(pdev_, slot, image.data(), static_cast<DWORD>(image.size())), 1u);
    }
    EXPECT_EQ(KindOf(pdev_, pdev_.color.hTransformA), c.firstA);
    EXPECT_EQ(KindOf(pdev_, pdev_.color.hTransformB), c.firstB);
    // Under a nonzero selector this also rebuilds screens from abToneCurves. No curves were sent,
    // so that array stays zero-filled.
    ASSERT_TRUE(SwitchToLaterPageColors(pdev_));
    EXPECT_EQ(KindOf(pdev_, pdev_.color.hTransformA), c.laterA);
    EXPECT_EQ(KindOf(pdev_, pdev_.color.hTransformB), c.laterB);
    ReleaseColorModules(pdev_);
    FreeScreenSets(pdev_.screens);
    // ReleaseColorModules leaves dwTransformOption as it was, so it is reset here.
    ReceiveColorTransformOption(pdev_, 0);
  }
}

TEST_F(ColorBindingTest, FirstBlockOfASlotWinsUntilTheDocumentEnds) {
  const auto normal = TransformImage(Kind::kNormal), black = TransformImage(Kind::kBlackOnly);
  ASSERT_TRUE(BindFull());
  EXPECT_EQ(ReceiveColorData(pdev_, 0, normal.data(), static_cast<DWORD>(normal.size())), 1u);
  // Acknowledged with 1, yet slot 0 keeps the normal block, as the next check shows.
  EXPECT_EQ(ReceiveColorData(pdev_, 0, black.data(), static_cast<DWORD>(black.size())), 1u);
  EXPECT_EQ(KindOf(pdev_, pdev_.color.hTransformA), Kind::kNormal);
  // The next document's blocks are taken: the slots were emptied at the end.
  ReleaseColorModules(pdev_);
  EXPECT_EQ(pdev_.color.pColorData[0], nullptr);
  EXPECT_EQ(pdev_.color.hTransformA, nullptr);
  ASSERT_TRUE(BindFull());
  EXPECT_EQ(ReceiveColorData(pdev_, 0, black.data(), static_cast<DWORD>(black.size())), 1u);
  EXPECT_EQ(KindOf(pdev_, pdev_.color.hTransformA), Kind::kBlackOnly);
  // Bad requests change nothing.
  EXPECT_EQ(ReceiveColorData(pdev_, 4, black.data(), static_cast<DWORD>(black.size())), 0u);
  EXPECT_EQ(ReceiveColorData(pdev_, 1, nullptr, 10), 0u);
  EXPECT_EQ(ReceiveColorData(pdev_, 1, black.data(), 0), 0u);
  // The image's claimed length is now one byte more than what arrived.
  EXPECT_EQ(ReceiveColorData(pdev_, 1, black.data(), static_cast<DWORD>(black.size() - 1)), 0u);  // cut short
  EXPECT_EQ(pdev_.color.pColorData[1], nullptr);
}

// Curves: with the selector the first curves wait for the later pages and the second build the
// first page's screens; once built, further curves change nothing until the switch.
TEST_F(ColorBindingTest, ToneCurvesBuildScreensOnceAndTheSwitchRebuildsThem) {
  pdev_.bLandscape = TRUE;
  std::vector<uint8_t> full(1024, 255), identity(1024);
  for (int i = 0; i < 1024; ++i) identity[i] = static_cast<uint8_t>(i % 256);
  const uint8_t firstCyan = BuiltInScreenSource(ScreenSource::kColorStandard).tiles[0].thresholds[0];

  ReceiveColorTransformOption(pdev_, 1);
  // Under selector 1 the first set is only stored in abToneCurves, so no screens exist yet.
  EXPECT_EQ(ReceiveToneCurves(pdev_, false, identity.data(), 1024), 1u);
  EXPECT_FALSE(ScreenSetValid(pdev_.screens[SCREEN_COLOR]));
  // The second set builds the screens at once. Curves at 255 give thresholds of 0, so every level
  // inks.
  EXPECT_EQ(ReceiveToneCurves(pdev_, true, full.data(), 1024), 1u);
  ASSERT_TRUE(ScreenSetValid(pdev_.screens[SCREEN_COLOR]));
  EXPECT_EQ(pdev_.screens[SCREEN_COLOR].matrix[0].thresholds[0], 0);
  // bLandscape makes BuildScreens pass a turned code, which fills the turned colour screen too.
  EXPECT_EQ(pdev_.screens[SCREEN_COLOR_TURNED].matrix[0].width, 52u);
  // A later curves escape is ignored.
  EXPECT_EQ(ReceiveToneCurves(pdev_, true, identity.data(), 1024), 1u);
  EXPECT_EQ(pdev_.screens[SCREEN_COLOR].matrix[0].thresholds[0], 0);

  // Frees the screens and rebuilds them from the stored identity curves.
  ASSERT_TRUE(SwitchToLaterPageColors(pdev_));
  EXPECT_EQ(pdev_.screens[SCREEN_COLOR].matrix[0].thresholds[0], firstCyan - 1);
  // Short curves are padded with zero: a curve that never reaches a threshold never inks.
  FreeScreenSets(pdev_.screens);
  ReceiveColorTransformOption(pdev_, 0);
  // Only 256 of the bytes arrive, so the rest of the curve data is zero padding.
  EXPECT_EQ(ReceiveToneCurves(pdev_, false, identity.data(), 256), 1u);
  EXPECT_EQ(pdev_.screens[SCREEN_COLOR].matrix[0].thresholds[0], firstCyan - 1);
  // The zero-padded curve gives this screen a threshold of 255.
  EXPECT_EQ(pdev_.screens[SCREEN_COLOR].matrix[1].thresholds[0], 255);
}

}  // namespace
}  // namespace vdrender
