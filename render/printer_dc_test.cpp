// The installed rendering library through the platform's printer-DC path: a DC on a printer of
// every shipped model, in both surface modes, and nothing left once it is deleted.
#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/printer_dc.h"
#include "platform/base/unicode.h"
#include "render/render_fixture.h"

namespace vdrender {
namespace {

TEST_F(RendererTest, PrinterDcOnEveryModelInBothSurfaceModes) {
  for (const auto& model : models_) {
    OpenPrinter(model);
    for (bool banding : {false, true}) {
      SCOPED_TRACE(vdplatform::Utf16ToUtf8(model) + (banding ? " banding" : " direct"));
      vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
      if (banding) {
        dm.dmPrivate.wBlackFinish |= 0x100;
      } else {
        dm.dmPrivate.wBlackFinish &= ~0x100;
      }
      HDC dc = CreateDCW(nullptr, name_.c_str(), nullptr, &dm.dmPublic);
      ASSERT_NE(dc, nullptr);
      const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
      EXPECT_TRUE(dpi == 300 || dpi == 600 || dpi == 1200) << dpi;
      EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
      EXPECT_TRUE(DeleteDC(dc));
      EXPECT_EQ(BlocksLeft(), 0u);
    }
  }
}

}  // namespace
}  // namespace vdrender
