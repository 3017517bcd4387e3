// The spooler database: everything survives a reload byte for byte, each root has its own,
// and a damaged file leaves an empty spooler instead of a crash.
#include "platform/spooler/database.h"

#include <fstream>

#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/test_printer.h"

namespace {

using spoolertest::kModelA;
using spoolertest::kPrinter;
using DatabaseTest = spoolertest::SpoolerTest;

// The values exercise every escape path: spaces, '%', non-ASCII letters, a line break and a tab in
// a name, an empty dependent name, empty and binary byte values, and the largest DWORD type.
TEST_F(DatabaseTest, SurvivesAReloadExactly) {
  vdplatform::SpoolerDatabase db;
  vdplatform::DriverRecord driver;
  driver.name = u"Model with spaces % and ümlauts";
  driver.environment = u"Windows NT x86";
  driver.driverFile = u"VDRX_UM.DLL";
  driver.dependentFiles = {u"A.CAP", u"", u"B C.INI"};
  db.drivers.push_back(driver);
  vdplatform::PrinterRecord printer;
  printer.name = u"Line\nbreak and\ttab";
  printer.driverName = driver.name;
  printer.comment = u"";
  printer.attributes = 0x2048;
  printer.devMode = {0, 1, 2, 0xFF, 0x80};
  printer.data = {{u"Empty", 1, {}}, {u"No terminator", 1, {'A', 0, 'B', 0}}, {u"Big", 0xFFFFFFFF, {9}}};
  db.printers.push_back(printer);
  db.nextJobId = 77;

  // CommitDatabase writes the file. ReloadSpoolerDatabase then forces CurrentDatabase to read it
  // back from disk instead of returning the in-memory copy.
  ASSERT_TRUE(vdplatform::CommitDatabase(db));
  vdplatform::ReloadSpoolerDatabase();
  std::lock_guard lock(vdplatform::SpoolerLock());
  const auto& loaded = vdplatform::CurrentDatabase();
  // Comparing the serialized forms checks every field and the record order at once.
  EXPECT_EQ(vdplatform::SerializeDatabase(loaded), vdplatform::SerializeDatabase(db));
  ASSERT_EQ(loaded.printers.size(), 1u);
  EXPECT_EQ(loaded.printers[0].name, printer.name);
  EXPECT_EQ(loaded.printers[0].devMode, printer.devMode);
  EXPECT_EQ(loaded.printers[0].data[1].bytes, printer.data[1].bytes);
  EXPECT_EQ(loaded.printers[0].data[2].type, 0xFFFFFFFFu);
  EXPECT_EQ(loaded.drivers[0].dependentFiles, driver.dependentFiles);
  EXPECT_EQ(loaded.nextJobId, 77u);
}

TEST_F(DatabaseTest, EachRootHasItsOwn) {
  const auto firstRoot = root_;
  const auto secondRoot = root_ / "second-root";
  ASSERT_TRUE(vdplatform::CreateRootLayout(secondRoot));
  // Changing Machine().root makes the next CurrentDatabase read the second root's file.
  vdplatform::Machine().root = secondRoot;
  HANDLE printer = nullptr;
  std::u16string name = kPrinter;
  EXPECT_FALSE(OpenPrinterW(name.data(), &printer, nullptr)) << "the new root has no printers";
  vdplatform::Machine().root = firstRoot;
  printer = Open();
  EXPECT_NE(printer, nullptr);
  vdplatform::Machine().root = secondRoot;
  DWORD needed = 0;
  // A handle opened under the first root must be rejected once the root changes.
  EXPECT_FALSE(GetPrinterW(printer, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << "a handle belongs to its root";
  vdplatform::Machine().root = firstRoot;
  ClosePrinter(printer);
}

TEST_F(DatabaseTest, DamagedFilesLoadAsEmpty) {
  // Each text must fail ParseDatabase. Beyond the noted cases there are an empty text, a missing
  // header, a non-numeric value type, an out-of-range job id and an unknown top-level line.
  const char* damaged[] = {
      "",
      "something else\n",
      "vdspooler-database 1\nprinter\nname =A\n",                     // record not ended
      "vdspooler-database 1\nprinter\nend\n",                         // printer without a name
      "vdspooler-database 1\nprinter\nname =A\ndevmode =abc\nend\n",  // odd hex
      "vdspooler-database 1\nprinter\nname =A%4\nend\n",              // cut escape
      "vdspooler-database 1\nprinter\nname =A\nvalue x =N =00\nend\n",
      "vdspooler-database 1\nnext-job-id 99999999999999\n",
      "vdspooler-database 1\nunknown-record\n",
  };
  auto file = vdplatform::HostPath(std::u16string(vdplatform::kPlatformStateFolder) + u"\\spooler.db");
  ASSERT_TRUE(file.has_value());
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(vdplatform::ParseDatabase(text).has_value());
    // The file is written directly, bypassing CommitDatabase, and the reload makes the next
    // spooler call recover it.
    std::ofstream(*file, std::ios::binary | std::ios::trunc) << text;
    vdplatform::ReloadSpoolerDatabase();
    HANDLE printer = nullptr;
    std::u16string name = kPrinter;
    EXPECT_FALSE(OpenPrinterW(name.data(), &printer, nullptr));
    DWORD needed = 0, returned = 0;
    // None of these texts yields a whole printer record, so enumeration succeeds and returns
    // nothing.
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(returned, 0u);
  }
  // The next change writes a sound file again.
  ASSERT_TRUE(vdplatform::InstallPrinterDriver(kModelA, spoolertest::kTestDriverFiles));
  vdplatform::ReloadSpoolerDatabase();
  std::lock_guard lock(vdplatform::SpoolerLock());
  EXPECT_EQ(vdplatform::CurrentDatabase().drivers.size(), 1u);
}

TEST_F(DatabaseTest, WritingLeavesOnlyTheDatabaseFile) {
  auto folder = vdplatform::HostPath(vdplatform::kPlatformStateFolder);
  ASSERT_TRUE(folder.has_value());
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(*folder))
    files.push_back(entry.path().filename().string());
  // The state folder must hold spooler.db alone, with no other file left beside it.
  EXPECT_EQ(files, std::vector<std::string>{"spooler.db"});
}

}  // namespace
