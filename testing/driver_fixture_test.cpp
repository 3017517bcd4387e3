// The driver fixture: every model of the built driver has its driver and a printer.
#include "testing/driver_fixture.h"

#include "platform/spooler/winspool.h"

namespace {

using FixtureTest = vdtesting::DriverTest;

// Runs after DriverTest::SetUp has installed the built driver and added one printer per model,
// each printer named after its model.
TEST_F(FixtureTest, EveryModelHasAPrinterUsingItsDriver) {
  ASSERT_TRUE(std::filesystem::exists(vdtesting::BuiltDriverFolder() / "VDRX.DAT")) << "the build has no index file";
  ASSERT_FALSE(models_.empty());
  EXPECT_EQ(models_, vdtesting::BuiltModels());
  // Each model is copied so that data() gives the non-const pointer that OpenPrinterW's name
  // parameter takes.
  for (auto model : models_) {
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(model.data(), &printer, nullptr));
    DWORD needed = 0;
    // Sizing call: it only reports the DRIVER_INFO_2W size in needed, and its failure is expected.
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
    // The level-2 pName is the driver name, which SetUp registered under the model's name.
    EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pName), model);
    ClosePrinter(printer);
  }
}

}  // namespace
