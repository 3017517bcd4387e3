// Installing into a root: the driver files land in the driver folder, a driver is registered
// with the file names it is given, and printers need its driver.
#include "platform/spooler/install.h"

#include <fstream>

#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/test_printer.h"

namespace {

namespace fs = std::filesystem;
using InstalledDriverTest = spoolertest::SpoolerTest;

TEST_F(InstalledDriverTest, FilesAreCopiedAndReplaced) {
  auto folder = vdplatform::HostPath(vdplatform::kDriverFolder);
  ASSERT_TRUE(folder.has_value());
  // These files come from the fixture's install. The shared objects sit on the host as .so files.
  for (const char* file : {"VDRX.DAT", "VDRX_UM.so", "VDRX_UI.so", "A.CAP"})
    EXPECT_TRUE(fs::exists(*folder / file)) << file;
  // The source copy is overwritten so that re-installing must replace the copy already in the
  // driver folder.
  std::ofstream(source_ / "A.CAP", std::ios::trunc) << "new";
  ASSERT_TRUE(vdplatform::InstallDriverFiles(source_));
  std::ifstream in(*folder / "A.CAP");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  // A missing source folder fails.
  EXPECT_FALSE(vdplatform::InstallDriverFiles(root_ / "no-such-folder"));
}

TEST_F(InstalledDriverTest, TheRecordNamesTheFilesItIsGiven) {
  // Registered again with other file names, as another installation would give them.
  ASSERT_TRUE(vdplatform::InstallPrinterDriver(spoolertest::kModelA, {u"VDRKCMSU.DLL", u"A.INI", u"B.INI"}));
  // The rendering module is now VDRKCMSU.DLL, the settings module A.INI and the data file B.INI.
  // Every remaining file becomes a dependent, including the former modules under their .DLL names.
  HANDLE printer = Open();
  DWORD needed = 0;
  // Only the size matters from this call, so its failing result is not checked.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed));
  ClosePrinter(printer);
  const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  const std::u16string folder = std::u16string(vdplatform::kDriverFolder) + u"\\";
  EXPECT_EQ(std::u16string(d->pDriverPath), folder + u"VDRKCMSU.DLL");
  EXPECT_EQ(std::u16string(d->pConfigFile), folder + u"A.INI");
  EXPECT_EQ(std::u16string(d->pDataFile), folder + u"B.INI");
  std::vector<std::u16string> dependent;
  // The dependent list is walked name by name until the empty name that ends it.
  for (const char16_t* p = d->pDependentFiles; *p; p += std::u16string(p).size() + 1) dependent.emplace_back(p);
  EXPECT_EQ(dependent, (std::vector<std::u16string>{folder + u"A.CAP", folder + u"VDRX.DAT", folder + u"VDRX_UI.DLL",
                                                    folder + u"VDRX_UM.DLL"}));
}

TEST_F(InstalledDriverTest, PrintersNeedAnInstalledDriverAndAFreeName) {
  // Registration is checked before the name, so an unknown driver gives
  // ERROR_UNKNOWN_PRINTER_DRIVER.
  EXPECT_FALSE(vdplatform::AddLocalPrinter(u"C printer", u"VD Model C", u"FILE:"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
  EXPECT_TRUE(vdplatform::AddLocalPrinter(u"B printer", spoolertest::kModelB, u"FILE:"));
  // The same name a second time fails, even with the same driver and port.
  EXPECT_FALSE(vdplatform::AddLocalPrinter(u"B printer", spoolertest::kModelB, u"FILE:"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_ALREADY_EXISTS));
}

}  // namespace
