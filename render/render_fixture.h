// A root with the built driver installed and every model's printer set up by the settings
// library's printer events, for tests that enable devices of the rendering library. The test process's own
// copy of the shared core reads the data files beside the installed VDRX_UM.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "core/devmode_printer.h"
#include "platform/engine/device.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/printers.h"
#include "render/hooks.h"
#include "render/pdev.h"
#include "testing/driver_fixture.h"

namespace vdrender {

class RendererTest : public vdtesting::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (HasFatalFailure()) return;
    library_ = LoadLibraryW((std::u16string(vdplatform::kDriverFolder) + u"\\VDRX_UM.DLL").c_str());
    ASSERT_NE(library_, nullptr);
    vdcore::SetDataFileModule(library_);
    // The model table holds a record per model from the first lookup on; it belongs to the
    // library, not to any device.
    for (const auto& model : models_) {
      vdcore::RefreshDataCache(model.c_str(), nullptr, FALSE);
      ASSERT_NE(vdcore::FindModelRecord(model.c_str()), nullptr);
    }
    OpenPrinter(models_.front());
    DRVENABLEDATA table{};
    ASSERT_TRUE(EnableDriver(DDI_DRIVER_VERSION_NT4, sizeof(table), &table));
    hdev_ = vdplatform::CreateEngineDevice(&table);
    ASSERT_NE(hdev_, nullptr);
    baseline_ = vdplatform::CurrentMemoryCounts();
  }

  void TearDown() override {
    if (printer_ != nullptr) ClosePrinter(printer_);
    if (hdev_ != nullptr) vdplatform::DeleteEngineDevice(hdev_);
    vdcore::FreeDataCache();
    vdcore::SetDataFileModule(nullptr);
    if (library_ != nullptr) FreeLibrary(library_);
    DriverTest::TearDown();
  }

  void OpenPrinter(const std::u16string& name) {
    if (printer_ != nullptr) ClosePrinter(printer_);
    printer_ = nullptr;
    name_ = name;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name_.data(), &printer_, &all));
  }

  // The printer's default DEVMODE as the renderer builds it.
  vdcore::DRIVER_DEVMODE DefaultDevmode() {
    vdcore::DRIVER_DEVMODE dm{};
    EXPECT_TRUE(vdcore::BuildDefaultDevmodeForPrinter(&dm, name_.c_str(), printer_, vdcore::RendererRules()));
    return dm;
  }

  // Enables a device; caps and info are filled when given.
  PDEV* Enable(vdcore::DRIVER_DEVMODE* dm = nullptr, GDIINFO* gdi = nullptr, DEVINFO* info = nullptr) {
    GDIINFO localGdi{};
    DEVINFO localInfo{};
    HSURF patterns[6];
    for (HSURF& pattern : patterns) pattern = reinterpret_cast<HSURF>(1);
    DHPDEV handle = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(dm), nullptr, 6, patterns, sizeof(GDIINFO),
                                  reinterpret_cast<ULONG*>(gdi ? gdi : &localGdi), sizeof(DEVINFO),
                                  info ? info : &localInfo, hdev_, name_.data(), printer_);
    if (handle != nullptr) {
      DrvCompletePDEV(handle, hdev_);
      for (HSURF pattern : patterns) EXPECT_EQ(pattern, nullptr);
    }
    return reinterpret_cast<PDEV*>(handle);
  }

  // Puts the colour module and its cache into the system folder, where the job-start escapes
  // load them from; banded and direct pages of a real job need them.
  static void InstallColorModules() {
    auto system = vdplatform::HostPath(vdplatform::kSystemFolder);
    ASSERT_TRUE(system.has_value());
    std::filesystem::create_directories(*system);
    for (const char* name : {"VDRKCMSC.so", "VDRKCMSU.so"}) {
      std::filesystem::copy_file(vdtesting::BuiltDriverFolder() / name, *system / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  // Live blocks beyond those at the start of the test.
  size_t BlocksLeft() const { return vdplatform::CurrentMemoryCounts().liveBlocks - baseline_.liveBlocks; }

  HDEV hdev_ = nullptr;
  HMODULE library_ = nullptr;
  HANDLE printer_ = nullptr;
  std::u16string name_;
  vdplatform::MemoryCounts baseline_;
};

}  // namespace vdrender
