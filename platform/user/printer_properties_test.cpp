// The property entry points reach the printer driver's settings module: the silent path
// directly, the sheets through the property-sheet host.
#include "platform/user/printer_properties.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/test_printer.h"
#include "platform/user/messages.h"
#include "platform/user/robot.h"

namespace vdplatform {
namespace {

class PrinterProperties : public spoolertest::SpoolerTest {
 protected:
  void SetUp() override {
    SpoolerTest::SetUp();
    std::u16string name = spoolertest::kPrinter;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, nullptr));
    DWORD needed = 0;
    GetPrinterDriverW(printer_, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 2, buffer.data(), needed, &needed));
    // HostPath turns the driver's configuration path into a host path; if it cannot, SetUp stops
    // before copying.
    auto config = HostPath(reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data())->pConfigFile);
    ASSERT_TRUE(config);
    // The installed module file is the shared object behind the Windows name.
    std::filesystem::copy_file(std::filesystem::path(VD_TEST_MODULE_DIR) / "TESTUI.so",
                               config->replace_extension(".so"), std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    ClosePrinter(printer_);
    SpoolerTest::TearDown();
  }
  std::string Log() {
    // The log file under root_ is read whole into one string, lines and all.
    std::ifstream in(root_ / "testui.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  HANDLE printer_ = nullptr;
};

TEST_F(PrinterProperties, DocumentPropertiesSilentAndWithTheSheet) {
  // Mode 0 with no DEVMODEs returns the test module's answer raw rather than IDOK; DM_COPY returns
  // IDOK and the module writes 3 copies into out.
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, nullptr, nullptr, 0), 1724);
  DEVMODEW out = {};
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, &out, nullptr, DM_COPY), IDOK);
  EXPECT_EQ(out.dmCopies, 3);

  // The queued action receives the sheet window and presses OK; it is used up, so the next sheet
  // finds the queue empty.
  Machine().dialogActions.push_back([](HWND sheet) { EXPECT_TRUE(Robot(sheet).Ok()); });
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, &out, nullptr, DM_COPY | DM_PROMPT), IDOK);
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, nullptr, &out, nullptr, DM_COPY | DM_PROMPT),
            IDCANCEL);  // no script: Cancel
  // The two silent calls log one line each, and each sheet run logs the same four document lines
  // whether it closed with OK or with Cancel.
  EXPECT_EQ(Log(),
            "silent 0\nsilent 2\ndocument 0\ndocument 1\ndocument 3\ndocument 2\n"
            "document 0\ndocument 1\ndocument 3\ndocument 2\n");
}

TEST_F(PrinterProperties, PrinterPropertiesShowsTheDeviceSheet) {
  Machine().dialogActions.push_back([](HWND sheet) { EXPECT_TRUE(Robot(sheet).Ok()); });
  EXPECT_TRUE(PrinterPropertiesW(nullptr, printer_));
  // This second call has no queued action, so the sheet does not close with OK and the answer is
  // FALSE.
  EXPECT_FALSE(PrinterPropertiesW(nullptr, printer_));
  // Only the first line is compared, the one logged by the first device sheet run.
  EXPECT_EQ(Log().substr(0, 9), "device 0\n");
  EXPECT_FALSE(PrinterPropertiesW(nullptr, nullptr));  // no printer: no module
  // DocumentPropertiesW fails the same way, with -1.
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, nullptr, nullptr, nullptr, 0), -1);
}

}  // namespace
}  // namespace vdplatform
