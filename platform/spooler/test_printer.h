// A small installed driver for the spooler's tests, independent of the built one: an index
// file with two models, a few module and data files, both drivers registered and one printer
// of the first model.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/spooler/database.h"
#include "platform/spooler/install.h"
#include "platform/spooler/winspool.h"
#include "testing/driver_fixture.h"

namespace spoolertest {

inline const std::u16string kModelA = u"VD Model A";
inline const std::u16string kModelB = u"VD Model B";
inline const std::u16string kPrinter = u"Test Printer";
// The files of the test driver that its records name.
inline constexpr vdplatform::DriverFiles kTestDriverFiles = {u"VDRX_UM.DLL", u"VDRX_UI.DLL", u"VDRX.DAT"};

class SpoolerTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    source_ = root_ / "driver-source";
    std::filesystem::create_directories(source_);
    std::ofstream(source_ / "VDRX.DAT") << "[Common]\nInitDataFile1=X.INI\n[General]\nHelp File=VDRX.HLP\n"
                                           "[VD Model A]\nDefaultFile=A.INI\n[VD Model B]\nDefaultFile=B.INI\n";
    for (const char* file : {"VDRX_UM.so", "VDRX_UI.so", "VDRKCMSU.so", "A.CAP", "A.INI", "B.INI"}) {
      std::ofstream(source_ / file) << file;
    }
    ASSERT_TRUE(vdplatform::InstallDriverFiles(source_));
    ASSERT_TRUE(vdplatform::InstallPrinterDriver(kModelA, kTestDriverFiles));
    ASSERT_TRUE(vdplatform::InstallPrinterDriver(kModelB, kTestDriverFiles));
    ASSERT_TRUE(vdplatform::AddLocalPrinter(kPrinter, kModelA, u"FILE:"));
  }

  // Opens the test printer (or `name`); fails the test when it cannot.
  HANDLE Open(DWORD access = 0, std::u16string name = kPrinter) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE printer = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, access ? &defaults : nullptr)) << GetLastError();
    return printer;
  }

  // The ask-size-then-read of GetPrinterW: the first call must fail with the size.
  std::vector<BYTE> GetPrinterRecord(HANDLE printer, DWORD level) {
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterW(printer, level, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(needed);
    DWORD again = 0;
    EXPECT_TRUE(GetPrinterW(printer, level, buffer.data(), needed, &again));
    EXPECT_EQ(again, needed);
    return buffer;
  }

  std::filesystem::path source_;
};

}  // namespace spoolertest
