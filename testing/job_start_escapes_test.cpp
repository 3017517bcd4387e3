// The stand-in job-start escapes: which escapes a colour and a monochrome job send, and that the
// renderer's colour binding takes them: both transforms made, the right one black-only, screens
// built from the curves.
#include "testing/job_start_escapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "render/color_binding.h"
#include "render/module_state.h"
#include "render/screen_sets.h"
#include "testing/driver_fixture.h"

namespace vdtesting {
namespace {

namespace fs = std::filesystem;
using vdrender::PDEV;

// Each test gets a system folder holding the built colour-module cache and colour module. It also
// gets a PDEV that names VDRKCMSU.DLL as its colour module and has a 4760 x 7168 raster.
class JobStartEscapesTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto system = vdplatform::HostPath(vdplatform::kSystemFolder);
    fs::create_directories(*system);
    for (const char* name : {"VDRKCMSC.so", "VDRKCMSU.so"})
      fs::copy_file(BuiltDriverFolder() / name, *system / name, fs::copy_options::overwrite_existing);
    const std::u16string_view module = u"VDRKCMSU.DLL";
    std::copy(module.begin(), module.end(), pdev_.wszColorModule);
    pdev_.cxRaster = 4760;
    pdev_.cyRaster = 7168;
  }
  void TearDown() override {
    // Releasing here, before the base TearDown, keeps a case that stopped on an ASSERT from
    // leaving modules or screens alive for the block check.
    vdrender::ReleaseColorModules(pdev_);
    vdrender::FreeScreenSets(pdev_.screens);
    PlatformTest::TearDown();
  }
  // Inks of a red pixel through a transform: the result bits of the colour module.
  DWORD RedInks(HANDLE transform) {
    // One top-down row, 8 pixels wide, of 24-bit pixels.
    BITMAPINFOHEADER h = {sizeof h, 8, -1, 1, 24, 0x10000, 0, 0, 0, 0, 0};
    BYTE red[24] = {};
    for (int i = 0; i < 8; ++i) red[3 * i] = 255;
    BYTE plane[4] = {};
    PlaneSet planes = {8, 1, 1, 4, 1, {&plane[0], &plane[1], &plane[2], &plane[3]}};
    BYTE full = 0;
    ScreenSet screens = {1, {}};
    for (ScreenMatrix& m : screens.matrix) m = {1, 1, 0, 0, 1, 0, &full};
    const RECTL rect = {0, 0, 8, 1};
    pdev_.dm.dmPrivate.wColorPrint = 1;  // four planes, to see every ink
    return vdrender::ScreenBitmapIntoPlanes(pdev_, transform, red, reinterpret_cast<const BITMAPINFO*>(&h), rect, rect,
                                            planes, rect, screens);
  }

  // The PDEV lives on the heap. pdev_ must be declared after owned_ so that it binds to an already
  // initialised pointer.
  std::unique_ptr<PDEV> owned_ = std::make_unique<PDEV>();
  PDEV& pdev_ = *owned_;
};

// For each job type, checks the escapes that are built. It then feeds them to the renderer's
// receivers in sending order and runs a red pixel through both resulting transforms.
TEST_F(JobStartEscapesTest, RendererTakesTheTransformsAndCurvesPerJobType) {
  struct Case {
    const char* name;
    SHORT colorPrint;
    DWORD inksA, inksB;  // of a red pixel
  };
  const Case kCases[] = {
      {"colour job: A matches colours, B prints black", 1, TCR_MAGENTA | TCR_YELLOW, TCR_BLACK},
      {"monochrome job: both black", 0, TCR_BLACK, TCR_BLACK},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vdcore::DRIVER_DEVMODE dm = {};
    dm.dmPublic.dmPrintQuality = 600;
    dm.dmPrivate.wColorPrint = c.colorPrint;
    const auto escapes = BuildJobStartEscapes(dm);
    // Four escapes means both transforms and the curves were built; a missing cache or export
    // would give none.
    ASSERT_EQ(escapes.size(), 4u);
    EXPECT_EQ(escapes[0].code, 11046);
    EXPECT_EQ(escapes[1].code, 11040);
    EXPECT_EQ(escapes[2].code, 11041);
    EXPECT_EQ(escapes[3].code, 11044);
    EXPECT_EQ(escapes[3].data.size(), 1024u);

    pdev_.dm.dmPrivate.wColorPrint = c.colorPrint;
    ASSERT_TRUE(vdrender::BindColorModules(pdev_));
    // Escape 1 goes to transform index 0 (A) and escape 2 to index 1 (B). Each receiver is
    // expected to answer 1.
    EXPECT_EQ(vdrender::ReceiveColorTransformOption(pdev_, 0), 1u);
    for (int i = 1; i <= 2; ++i)
      EXPECT_EQ(
          vdrender::ReceiveColorData(pdev_, i - 1, escapes[i].data.data(), static_cast<DWORD>(escapes[i].data.size())),
          1u);
    EXPECT_EQ(vdrender::ReceiveToneCurves(pdev_, false, escapes[3].data.data(), 1024), 1u);
    ASSERT_NE(pdev_.color.hTransformA, nullptr);
    ASSERT_NE(pdev_.color.hTransformB, nullptr);
    // The curves must produce a valid colour screen set. RedInks does not use it and builds its
    // own single-cell screens.
    EXPECT_TRUE(vdrender::ScreenSetValid(pdev_.screens[vdrender::SCREEN_COLOR]));
    const DWORD inksA = RedInks(pdev_.color.hTransformA), inksB = RedInks(pdev_.color.hTransformB);
    // Only the bits under 0x1E are compared, so bits outside the case table's ink flags do not
    // affect the result.
    EXPECT_EQ(inksA & 0x1E, c.inksA);
    EXPECT_EQ(inksB & 0x1E, c.inksB);
    // Released for each case, so the monochrome case binds and receives into a PDEV that holds
    // nothing from the colour case.
    vdrender::ReleaseColorModules(pdev_);
    vdrender::FreeScreenSets(pdev_.screens);
  }
}

// With the cache gone, the load in BuildJobStartEscapes fails and it returns before reading the
// all-zero DEVMODE.
TEST_F(JobStartEscapesTest, NoColourModuleCacheSendsNothing) {
  fs::remove(*vdplatform::HostPath(vdplatform::kSystemFolder) / "VDRKCMSC.so");
  vdcore::DRIVER_DEVMODE dm = {};
  EXPECT_TRUE(BuildJobStartEscapes(dm).empty());
}

}  // namespace
}  // namespace vdtesting
