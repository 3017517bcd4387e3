// Colour binding: which modules and exports a document binds, which transform screens the first
// and the later pages for each combination of colour-data slots and selector, the tone curves
// and screens, the end of a document and the hand-over to a successor record.
#include "render/color_binding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "color/transform_builder.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

namespace fs = std::filesystem;

constexpr const WCHAR* kDriverPath = u"C:\\DRV\\VDRX_UM.DLL";

class ColorBindingTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Install(vdtesting::BuiltDriverFolder() / "VDRKCMSU.so", "VDRKCMSU.so");
    Install(vdtesting::BuiltDriverFolder() / "VDRKCSCU.so", "VDRKCSCU.so");
    Install(vdtesting::BuiltDriverFolder() / "VDRKCSCU.so", "NOTCMS.so");
    Install(fs::path(VD_TEST_MODULE_DIR) / "PLAINCMS.so", "PLAINCMS.so");
  }
  void TearDown() override {
    ReleaseColorBinding(binding_);
    EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, memoryAtStart_.liveBlocks) << "global blocks left behind";
    PlatformTest::TearDown();
  }
  void Install(const fs::path& from, const char* name) {
    auto folder = vdplatform::HostPath(u"C:\\DRV");
    ASSERT_TRUE(folder.has_value());
    fs::create_directories(*folder);
    fs::copy_file(from, *folder / name, fs::copy_options::overwrite_existing);
  }
  bool BindFull(bool colorJob = true) {
    return BindColorModules(binding_, {kDriverPath, u"VDRKCMSU.DLL", u"VDRKCSCU.DLL", colorJob, false});
  }

  ColorBinding binding_ = {};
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
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ColorBinding b = {};
    EXPECT_EQ(BindColorModules(b, {kDriverPath, c.colorModule, c.enhancementModule, c.colorJob, c.superColor}),
              c.bound);
    EXPECT_EQ(b.hColorModule != nullptr, c.bound);
    EXPECT_EQ(b.TranslateStretchRGBBitmapToGrayBinary != nullptr, c.bound);
    EXPECT_EQ(b.hEnhancementModule != nullptr, c.enhanced);
    EXPECT_EQ(b.TranslateStretchRGBBitmapToBinarySC != nullptr, c.enhanced);
    ReleaseColorModules(b);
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
  EXPECT_TRUE(BindColorModules(binding_, {u"C:\\ELSEWHERE\\VDRX_UM.DLL", u"VDRKCMSU.DLL", nullptr, true, true}));
  EXPECT_EQ(binding_.hEnhancementModule, nullptr);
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
      e[3] = static_cast<uint16_t>(255 - (r * 30 + g * 59 + b * 11) / 100);
    } else {
      e[0] = static_cast<uint16_t>(255 - r), e[1] = static_cast<uint16_t>(255 - g);
      e[2] = static_cast<uint16_t>(255 - b), e[3] = 0;
    }
  };
  builder.AddStage(stage);
  return builder.Build();
}

Kind KindOf(const ColorBinding& b, HANDLE transform) {
  if (!transform) return Kind::kNone;
  uint8_t info[sizeof(BITMAPINFOHEADER)] = {};
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info);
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
  uint8_t full = 0;  // stored thresholds 0: every level from 1 inks
  ScreenSet screens = {1, {}};
  for (ScreenMatrix& m : screens.matrix) m = {1, 1, 0, 0, 1, 0, &full};
  const RECTL rect = {0, 0, 8, 1};
  const DWORD result = ScreenBitmapIntoPlanes(b, true, transform, red, reinterpret_cast<const BITMAPINFO*>(info), rect,
                                              rect, planes, rect, screens);
  if (result == (TCR_DONE | TCR_BLACK)) return Kind::kBlackOnly;
  if (result == (TCR_DONE | TCR_MAGENTA | TCR_YELLOW)) return Kind::kNormal;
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
  const Case kCases[] = {
      {"one pair", 0, {N, K, _, _}, N, K, N, K},
      {"second pair without the selector serves every page", 0, {N, N, K, K}, K, K, K, K},
      {"two pairs: the second serves page 1", 1, {N, N, K, K}, K, K, N, N},
      {"selector without the second pair", 1, {N, K, _, _}, _, _, N, K},
  };
  const ScreenGeometry geometry = {false, 0, {4760, 7168}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BindFull());
    EXPECT_EQ(ReceiveColorTransformOption(binding_, c.option), 1u);
    for (DWORD slot = 0; slot < 4; ++slot) {
      if (c.slots[slot] == Kind::kNone) continue;
      const auto image = TransformImage(c.slots[slot]);
      EXPECT_EQ(ReceiveColorData(binding_, slot, image.data(), static_cast<DWORD>(image.size())), 1u);
    }
    EXPECT_EQ(KindOf(binding_, binding_.hTransformA), c.firstA);
    EXPECT_EQ(KindOf(binding_, binding_.hTransformB), c.firstB);
    ASSERT_TRUE(SwitchToLaterPageColors(binding_, geometry));
    EXPECT_EQ(KindOf(binding_, binding_.hTransformA), c.laterA);
    EXPECT_EQ(KindOf(binding_, binding_.hTransformB), c.laterB);
    ReleaseColorBinding(binding_);
  }
}

TEST_F(ColorBindingTest, FirstBlockOfASlotWinsUntilTheDocumentEnds) {
  const auto normal = TransformImage(Kind::kNormal), black = TransformImage(Kind::kBlackOnly);
  ASSERT_TRUE(BindFull());
  EXPECT_EQ(ReceiveColorData(binding_, 0, normal.data(), static_cast<DWORD>(normal.size())), 1u);
  EXPECT_EQ(ReceiveColorData(binding_, 0, black.data(), static_cast<DWORD>(black.size())), 1u);
  EXPECT_EQ(KindOf(binding_, binding_.hTransformA), Kind::kNormal);
  // The next document's blocks are taken: the slots were emptied at the end.
  ReleaseColorModules(binding_);
  EXPECT_EQ(binding_.colorData[0], nullptr);
  EXPECT_EQ(binding_.hTransformA, nullptr);
  ASSERT_TRUE(BindFull());
  EXPECT_EQ(ReceiveColorData(binding_, 0, black.data(), static_cast<DWORD>(black.size())), 1u);
  EXPECT_EQ(KindOf(binding_, binding_.hTransformA), Kind::kBlackOnly);
  // Bad requests change nothing.
  EXPECT_EQ(ReceiveColorData(binding_, 4, black.data(), static_cast<DWORD>(black.size())), 0u);
  EXPECT_EQ(ReceiveColorData(binding_, 1, nullptr, 10), 0u);
  EXPECT_EQ(ReceiveColorData(binding_, 1, black.data(), 0), 0u);
  EXPECT_EQ(binding_.colorData[1], nullptr);
}

// Curves: with the selector the first curves wait for the later pages and the second build the
// first page's screens; once built, further curves change nothing until the switch.
TEST_F(ColorBindingTest, ToneCurvesBuildScreensOnceAndTheSwitchRebuildsThem) {
  const ScreenGeometry geometry = {false, 1, {4760, 7168}};
  std::vector<uint8_t> full(1024, 255), identity(1024);
  for (int i = 0; i < 1024; ++i) identity[i] = static_cast<uint8_t>(i % 256);
  const uint8_t firstCyan = BuiltInScreenSource(ScreenSource::kColorStandard).tiles[0].thresholds[0];

  ReceiveColorTransformOption(binding_, 1);
  EXPECT_EQ(ReceiveToneCurves(binding_, false, identity.data(), 1024, geometry), 1u);
  EXPECT_FALSE(ScreenSetValid(binding_.screens.sets[kScreenColor]));
  EXPECT_EQ(ReceiveToneCurves(binding_, true, full.data(), 1024, geometry), 1u);
  ASSERT_TRUE(ScreenSetValid(binding_.screens.sets[kScreenColor]));
  EXPECT_EQ(binding_.screens.sets[kScreenColor].matrix[0].thresholds[0], 0);
  EXPECT_EQ(binding_.screens.sets[kScreenColorTurned].matrix[0].width, 52u);
  // A later curves escape is ignored.
  EXPECT_EQ(ReceiveToneCurves(binding_, true, identity.data(), 1024, geometry), 1u);
  EXPECT_EQ(binding_.screens.sets[kScreenColor].matrix[0].thresholds[0], 0);

  ASSERT_TRUE(SwitchToLaterPageColors(binding_, geometry));
  EXPECT_EQ(binding_.screens.sets[kScreenColor].matrix[0].thresholds[0], firstCyan - 1);
  // Short curves are padded with zero: a curve that never reaches a threshold never inks.
  ReleaseColorBinding(binding_);
  ReceiveColorTransformOption(binding_, 0);
  EXPECT_EQ(ReceiveToneCurves(binding_, false, identity.data(), 256, geometry), 1u);
  EXPECT_EQ(binding_.screens.sets[kScreenColor].matrix[0].thresholds[0], firstCyan - 1);
  EXPECT_EQ(binding_.screens.sets[kScreenColor].matrix[1].thresholds[0], 255);
}

TEST_F(ColorBindingTest, SuccessorRecordTakesEverythingOver) {
  const auto normal = TransformImage(Kind::kNormal);
  ASSERT_TRUE(BindFull());
  ReceiveColorData(binding_, 0, normal.data(), static_cast<DWORD>(normal.size()));
  ASSERT_EQ(ReceiveToneCurves(binding_, false, normal.data(), 1024, {false, 0, {4760, 7168}}), 1u);
  ColorBinding successor = {};
  MoveColorBinding(successor, binding_);
  EXPECT_EQ(binding_.hColorModule, nullptr);
  EXPECT_EQ(binding_.hTransformA, nullptr);
  EXPECT_FALSE(ScreenSetValid(binding_.screens.sets[kScreenColor]));
  EXPECT_EQ(KindOf(successor, successor.hTransformA), Kind::kNormal);
  EXPECT_TRUE(ScreenSetValid(successor.screens.sets[kScreenColor]));
  ReleaseColorBinding(successor);
}

}  // namespace
}  // namespace vdrender
