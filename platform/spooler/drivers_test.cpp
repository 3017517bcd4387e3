// Printer drivers: the level 2 and 3 records with the driver's files as paths in the driver
// folder, sizes asked first, the folders of drivers and print processors, and registering.
#include "platform/spooler/drivers.h"

#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/test_printer.h"

namespace {

using spoolertest::kModelA;
using PrinterDriverTest = spoolertest::SpoolerTest;

// Every file path the driver records report is expected as this folder prefix plus a bare file
// name, so the tests below compare whole strings.
const std::u16string kFolder = std::u16string(vdplatform::kDriverFolder) + u"\\";

// Gets the driver record in the two calls the API expects. The first call has no buffer, so it
// must fail with ERROR_INSUFFICIENT_BUFFER and report the size needed. The second call passes a
// buffer of exactly that size, and the returned vector holds the record with its strings.
std::vector<BYTE> GetDriverRecord(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(GetPrinterDriverW(printer, nullptr, level, buffer.data(), needed, &needed));
  return buffer;
}

// Splits a NUL-separated list that ends with an empty name, such as "A\0B\0\0", into {"A", "B"}. A
// null or empty list gives no items. Each step moves past a name and its terminator.
std::vector<std::u16string> MultiString(const WCHAR* list) {
  std::vector<std::u16string> items;
  for (; list && *list; list += std::u16string_view(list).size() + 1) items.emplace_back(list);
  return items;
}

// The driver folder holds shared objects such as VDRX_UM.so, yet the record names the modules
// VDRX_UM.DLL and VDRX_UI.DLL under the driver folder.
TEST_F(PrinterDriverTest, Level2NamesTheModulesInTheDriverFolder) {
  HANDLE printer = Open();
  std::vector<BYTE> buffer = GetDriverRecord(printer, 2);
  auto* d = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data());
  EXPECT_EQ(d->cVersion, 3u);
  EXPECT_EQ(std::u16string(d->pName), kModelA);
  EXPECT_EQ(std::u16string(d->pEnvironment), u"Windows NT x86");
  EXPECT_EQ(std::u16string(d->pDriverPath), kFolder + u"VDRX_UM.DLL");
  EXPECT_EQ(std::u16string(d->pConfigFile), kFolder + u"VDRX_UI.DLL");
  EXPECT_EQ(std::u16string(d->pDataFile), kFolder + u"VDRX.DAT");
  // The data file exists on the virtual drive under that path.
  auto host = vdplatform::HostPath(d->pDataFile);
  // The reported data-file path must map back to a host file, which shows the record names the
  // installed file and not merely a name.
  ASSERT_TRUE(host.has_value());
  EXPECT_TRUE(std::filesystem::exists(*host));
  ClosePrinter(printer);
}

// The dependent files are every file of the driver folder except the three the record names, in
// sorted order and as full paths.
TEST_F(PrinterDriverTest, Level3ListsEveryOtherFileAsDependent) {
  HANDLE printer = Open();
  std::vector<BYTE> buffer = GetDriverRecord(printer, 3);
  auto* d = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  EXPECT_EQ(std::u16string(d->pDriverPath), kFolder + u"VDRX_UM.DLL");
  EXPECT_EQ(std::u16string(d->pDefaultDataType), u"RAW");
  const std::vector<std::u16string> expected = {kFolder + u"A.CAP", kFolder + u"A.INI", kFolder + u"B.INI",
                                                kFolder + u"VDRKCMSU.DLL"};
  EXPECT_EQ(MultiString(d->pDependentFiles), expected);
  ClosePrinter(printer);
}

// Each refusal is checked on its own. An environment other than the known one gives
// ERROR_UNKNOWN_PRINTER_DRIVER, and level 6 with the caller's own environment gives
// ERROR_INVALID_LEVEL.
TEST_F(PrinterDriverTest, RefusesOtherEnvironmentsAndLevels) {
  HANDLE printer = Open();
  DWORD needed = 0;
  std::u16string x64 = u"Windows x64";
  EXPECT_FALSE(GetPrinterDriverW(printer, x64.data(), 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 6, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  ClosePrinter(printer);
}

// Both folder calls share one signature, so one table of cases drives the same size-then-fetch
// sequence for each.
TEST_F(PrinterDriverTest, FoldersOfDriversAndPrintProcessors) {
  struct Case {
    const char* name;
    BOOL (*call)(LPWSTR, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD);
    std::u16string expected;
  };
  const Case cases[] = {
      {"driver directory", GetPrinterDriverDirectoryW, u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86"},
      {"print processor directory", GetPrintProcessorDirectoryW, std::u16string(vdplatform::kPrintProcessorFolder)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD needed = 0;
    EXPECT_FALSE(c.call(nullptr, nullptr, 1, nullptr, 0, &needed));
    // The size is in bytes and counts the terminator, with two bytes per WCHAR. A 5-character
    // folder needs (5 + 1) * 2 = 12.
    EXPECT_EQ(needed, (c.expected.size() + 1) * 2);
    std::vector<WCHAR> text(needed / 2);
    ASSERT_TRUE(c.call(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(text.data()), needed, &needed));
    EXPECT_EQ(std::u16string(text.data()), c.expected);
  }
}

// Level 2 registration of an existing driver name replaces its record. The record keeps only the
// file name of the driver path under the driver folder, so "C:\somewhere\NEW_UM.DLL" comes back as
// the folder plus "NEW_UM.DLL".
TEST_F(PrinterDriverTest, ReRegisteringReplacesAndDeletingNeedsNoPrinterLeft) {
  std::u16string name = kModelA, environment = u"Windows NT x86", driverPath = u"C:\\somewhere\\NEW_UM.DLL",
                 data = u"VDRX.DAT", config = u"VDRX_UI.DLL";
  DRIVER_INFO_2W info{3, name.data(), environment.data(), driverPath.data(), data.data(), config.data()};
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  std::vector<BYTE> buffer = GetDriverRecord(printer, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDriverPath), kFolder + u"NEW_UM.DLL");

  // Deletion is refused while a printer still uses the driver, even with an open handle to it. It
  // only succeeds after the printer is deleted and its handle closed. A second deletion finds no
  // driver.
  EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, name.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DRIVER_IN_USE));
  ASSERT_TRUE(DeletePrinter(printer));
  ClosePrinter(printer);
  EXPECT_TRUE(DeletePrinterDriverW(nullptr, nullptr, name.data()));
  EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, name.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
}

}  // namespace
