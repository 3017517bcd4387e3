// The fixture of the settings library's tests: a root with the driver installed and one printer
// per model (added through the spooler, so the printer events have run), the built library
// loaded from the root's driver folder with its entry points bound, and a check that unloading
// it leaves no global memory block behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/settings_module.h"
#include "platform/spooler/winspool.h"
#include "testing/driver_fixture.h"

namespace vdui {

class SettingsLibraryTest : public vdtesting::DriverTest {
 protected:
  using ConvertDevModeCall = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
  using QueryJobAttributesCall = BOOL(WINAPI*)(HANDLE, PDEVMODEW, DWORD, LPBYTE);
  using PrinterEventCall = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);

  void SetUp() override {
    DriverTest::SetUp();
    if (HasFatalFailure()) return;
    blocksBeforeLoad_ = vdplatform::CurrentMemoryCounts().liveBlocks;
    Load();
  }
  void TearDown() override {
    Unload();
    EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, blocksBeforeLoad_) << "blocks left after unloading";
    DriverTest::TearDown();
  }
  void Load() {
    const std::u16string path = std::u16string(vdplatform::kDriverFolder) + u"\\VDRX_UI.DLL";
    module_ = LoadLibraryW(path.c_str());
    ASSERT_NE(module_, nullptr);
    convert_ = Bind<ConvertDevModeCall>("DrvConvertDevMode");
    jobAttributes_ = Bind<QueryJobAttributesCall>("DrvQueryJobAttributes");
    capabilities_ = Bind<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities");
    printerEvent_ = Bind<PrinterEventCall>("DrvPrinterEvent");
    upgrade_ = Bind<PFN_DrvUpgradePrinter>("DrvUpgradePrinter");
    driverEvent_ = Bind<PFN_DrvDriverEvent>("DrvDriverEvent");
  }
  void Unload() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }
  template <typename Call>
  Call Bind(const char* name) {
    auto bound = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    EXPECT_NE(bound, nullptr) << name;
    return bound;
  }
  std::u16string Model(size_t i) const { return models_.at(i); }
  HANDLE Open(const std::u16string& printer) {
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, &defaults));
    return handle;
  }
  static std::string Narrow(const std::u16string& text) { return vdplatform::Utf16ToUtf8(text); }

  HMODULE module_ = nullptr;
  ConvertDevModeCall convert_ = nullptr;
  QueryJobAttributesCall jobAttributes_ = nullptr;
  PFN_DrvDeviceCapabilities capabilities_ = nullptr;
  PrinterEventCall printerEvent_ = nullptr;
  PFN_DrvUpgradePrinter upgrade_ = nullptr;
  PFN_DrvDriverEvent driverEvent_ = nullptr;
  size_t blocksBeforeLoad_ = 0;
};

}  // namespace vdui
