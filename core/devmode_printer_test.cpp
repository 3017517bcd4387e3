// The default DEVMODE of an installed printer of each shipped model, found through the spooler
// the settings library's and the renderer's way, merged back through the library's model table.
#include "core/devmode_printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "core/devmode_check.h"
#include "platform/base/machine.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/printers.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using testcheck::DevmodeRangeFault;

// The installed driver with the data files read from the driver folder, as a library loaded
// from there reads them.
class PrinterDevmodeTest : public vdtesting::DriverTest {
 protected:
  // Each test starts with an empty data cache under the settings library's cache rules. The
  // application path lies in the driver folder and the data-file module is the test executable, so
  // data files are found there.
  void SetUp() override {
    DriverTest::SetUp();
    FreeDataCache();
    ConfigureDataCache(kSettingsLibraryCacheRules);
    vdplatform::Machine().applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\vdrx.exe";
    SetDataFileModule(GetModuleHandleW(nullptr));
  }
  void TearDown() override {
    // The cache is freed and the module cleared before the base teardown, so no cached model
    // outlives the fixture.
    FreeDataCache();
    SetDataFileModule(nullptr);
    DriverTest::TearDown();
  }
  HANDLE Open(const std::u16string& printer) {
    // OpenPrinterW takes a non-const name, hence the copy. A failed open is recorded, and a null
    // handle is returned.
    HANDLE handle = nullptr;
    std::u16string name = printer;
    EXPECT_TRUE(OpenPrinterW(name.data(), &handle, nullptr));
    return handle;
  }
};

TEST_F(PrinterDevmodeTest, EachModelsDefaultIsBuiltMergedAndKept) {
  ASSERT_GE(models_.size(), 2u);
  for (const std::u16string& model : models_) {
    // Each installed model is built under both rule sets, so both ways of asking the spooler for
    // the model name are exercised.
    for (bool renderer : {false, true}) {
      SCOPED_TRACE(std::string(model.begin(), model.end()) + (renderer ? " renderer" : " settings library"));
      const DevmodeRules rules = renderer ? RendererRules() : SettingsLibraryRules();
      HANDLE printer = Open(model);
      DRIVER_DEVMODE dm;
      ASSERT_EQ(BuildDefaultDevmodeForPrinter(&dm, model.c_str(), printer, rules), TRUE);
      // The handle is needed only to read the model name. The merges below look the model up by
      // the DEVMODE's own szModelName.
      ClosePrinter(printer);
      EXPECT_EQ(std::u16string(dm.dmPrivate.szModelName), model);
      EXPECT_EQ(std::u16string(dm.dmPublic.dmDeviceName), model);
      const DataVersionStamp stamp = ReadDataVersionStamp(model.c_str());
      EXPECT_EQ(std::memcmp(dm.dmPrivate.wDataVersion, stamp.version, sizeof(stamp.version)), 0);
      // A zero third word would mean the stamp came from no DefaultFile, so the comparison above
      // alone would prove little.
      EXPECT_NE(stamp.version[2], 0);  // the model's DefaultFile was found and read

      // Merging the default with itself must succeed and leave every field in range.
      DRIVER_DEVMODE merged = dm;
      ASSERT_EQ(MergeDevmodeForModel(&merged, &dm, sizeof(dm), rules), TRUE);
      EXPECT_EQ(DevmodeRangeFault(merged), "");
      DRIVER_DEVMODE again = dm;
      // Merging once more from the merged result must reproduce it byte for byte, which shows a
      // second merge changes nothing.
      ASSERT_EQ(MergeDevmodeForModel(&again, &merged, sizeof(merged), rules), TRUE);
      EXPECT_EQ(std::memcmp(&again, &merged, sizeof(merged)), 0);
    }
  }
}

TEST_F(PrinterDevmodeTest, RendererHasNoDefaultUntilTheSettingsLibraryWroteTheCaches) {
  const std::u16string& model = models_.front();
  DRIVER_DEVMODE dm;
  HANDLE printer = Open(model);
  // Adding the printer already made the settings library write the cache files, so they are
  // deleted to start the renderer without them.
  DeleteCacheFiles(model.c_str());  // adding the printer ran the settings library's printer events
  ConfigureDataCache(kRendererCacheRules);
  // Under the renderer's cache rules, no cache files means no model record, so no default DEVMODE
  // can be built.
  EXPECT_EQ(BuildDefaultDevmodeForPrinter(&dm, model.c_str(), printer, RendererRules()), FALSE);

  FreeDataCache();
  ConfigureDataCache(kSettingsLibraryCacheRules);
  // The settings library's build writes the cache files the renderer reads next.
  EXPECT_EQ(BuildDefaultDevmodeForPrinter(&dm, model.c_str(), printer, SettingsLibraryRules()), TRUE);
  const DRIVER_DEVMODE written = dm;

  FreeDataCache();
  ConfigureDataCache(kRendererCacheRules);
  EXPECT_EQ(BuildDefaultDevmodeForPrinter(&dm, model.c_str(), printer, RendererRules()), TRUE);
  // With the caches in place, the renderer must produce exactly the DEVMODE the settings library
  // built.
  EXPECT_EQ(std::memcmp(&dm, &written, sizeof(dm)), 0);
  FreeDataCache();
  // The fixture's cache configuration is restored before the printer is closed.
  ConfigureDataCache(kSettingsLibraryCacheRules);
  ClosePrinter(printer);
}

TEST_F(PrinterDevmodeTest, NoModelNameNoDevmode) {
  DRIVER_DEVMODE dm;
  // The 0x5A fill pattern makes any write by a failing call visible in the final comparison.
  std::memset(&dm, 0x5A, sizeof(dm));
  const DRIVER_DEVMODE before = dm;
  for (bool renderer : {false, true}) {
    const DevmodeRules rules = renderer ? RendererRules() : SettingsLibraryRules();
    // A null printer handle lets neither spooler call report a size, so the model name cannot be
    // read.
    EXPECT_EQ(BuildDefaultDevmodeForPrinter(&dm, u"Nobody", nullptr, rules), FALSE);
    HANDLE printer = Open(models_.front());
    // With every allocation failing, GlobalAlloc in PrinterModelName returns null and the build
    // stops before touching dm.
    vdplatform::Machine().faults.failAllAllocations = true;
    EXPECT_EQ(BuildDefaultDevmodeForPrinter(&dm, u"Office", printer, rules), FALSE);
    vdplatform::Machine().faults.failAllAllocations = false;
    ClosePrinter(printer);
  }
  // Neither failure, under either rule set, may have written to dm.
  EXPECT_EQ(std::memcmp(&dm, &before, sizeof(dm)), 0);

  // A DEVMODE of a model the table does not know is left as it is.
  DRIVER_DEVMODE unknown{};
  // The copy includes the terminator, so szModelName ends right after the name.
  std::memcpy(unknown.dmPrivate.szModelName, u"VD Unknown", sizeof(u"VD Unknown"));
  DRIVER_DEVMODE copy = unknown;
  EXPECT_EQ(MergeDevmodeForModel(&unknown, &dm, sizeof(dm), SettingsLibraryRules()), FALSE);
  EXPECT_EQ(std::memcmp(&unknown, &copy, sizeof(copy)), 0);
}

}  // namespace
}  // namespace vdcore
