// The spooler database: everything survives a reload byte for byte, each root has its own,
// and a damaged file gives back every whole record, is kept beside itself and is reported.
#include "platform/spooler/database.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/test_printer.h"

namespace {

using spoolertest::kModelA;
using spoolertest::kPrinter;
using DatabaseTest = spoolertest::SpoolerTest;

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

  ASSERT_TRUE(vdplatform::CommitDatabase(db));
  vdplatform::ReloadSpoolerDatabase();
  std::lock_guard lock(vdplatform::SpoolerLock());
  const auto& loaded = vdplatform::CurrentDatabase();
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
  vdplatform::Machine().root = secondRoot;
  HANDLE printer = nullptr;
  std::u16string name = kPrinter;
  EXPECT_FALSE(OpenPrinterW(name.data(), &printer, nullptr)) << "the new root has no printers";
  vdplatform::Machine().root = firstRoot;
  printer = Open();
  EXPECT_NE(printer, nullptr);
  vdplatform::Machine().root = secondRoot;
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << "a handle belongs to its root";
  vdplatform::Machine().root = firstRoot;
  ClosePrinter(printer);
}

TEST_F(DatabaseTest, MalformedTextsKeepNoPrinter) {
  const char* damaged[] = {
      "",
      "something else\n",
      "vdspooler-database 1\nprinter\nname =A\n",                     // record not ended
      "vdspooler-database 1\nprinter\nend\n",                         // printer without a name
      "vdspooler-database 1\nprinter\nname =A\ndevmode =abc\nend\n",  // odd hex
      "vdspooler-database 1\nprinter\nname =A%4\nend\n",              // cut escape
      "vdspooler-database 1\nprinter\nname =A\nvalue x =N =00\nend\n",
      "vdspooler-database 1\nprinter\nname =A\nend 00000000\n",  // wrong check value
      "vdspooler-database 1\nprinter\nname =A\nend",             // cut-off last line
      "vdspooler-database 1\nnext-job-id 99999999999999\n",
      "vdspooler-database 1\nunknown-record\n",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(vdplatform::ParseDatabase(text).has_value());
    const vdplatform::RecoveredDatabase recovered = vdplatform::RecoverDatabase(text);
    EXPECT_FALSE(recovered.whole());
    EXPECT_TRUE(recovered.db.printers.empty());
  }
}

// A sound file of two printers, "Front" and then "Back", each with a DEVMODE.
std::string TwoPrinterFile() {
  vdplatform::SpoolerDatabase db;
  for (const char16_t* name : {u"Front", u"Back"}) {
    vdplatform::PrinterRecord printer;
    printer.name = name;
    printer.driverName = kModelA;
    printer.devMode = std::vector<BYTE>(64, 0x5A);
    db.printers.push_back(printer);
  }
  return vdplatform::SerializeDatabase(db);
}

// Damage done to TwoPrinterFile(): what it does, the damaged text, the printers left.
struct DamageCase {
  const char* name;
  std::string (*damage)(std::string);
  std::vector<std::u16string> survivors;
};

std::string FlipBitInBacksName(std::string text) {
  text[text.find("name =Back") + 7] ^= 0x02;  // "Back" becomes "Bcck": only the check value shows it
  return text;
}
std::string FlipBitInFrontsDevmode(std::string text) {
  text[text.find("devmode =") + 20] ^= 0x01;  // 'a' becomes '`': not hex
  return text;
}
std::string CutInsideBack(std::string text) { return text.substr(0, text.find("name =Back") + 8); }
std::string UnknownKeyBetweenRecords(std::string text) {
  return text.insert(text.find("printer\nname =Back"), "colour-profile =x\n");
}
std::string UnknownKeyInsideFront(std::string text) {
  return text.insert(text.find("name =Front\n") + 12, "colour-profile =x\n");
}
std::string DamagedFirstLine(std::string text) {
  text[3] = '#';
  return text;
}
std::string Emptied(std::string) { return {}; }
std::string FrontEndLineLost(std::string text) {
  const size_t end = text.find("\nend ") + 1;
  return text.erase(end, text.find('\n', end) + 1 - end);
}

const DamageCase kDamageCases[] = {
    {"bit flip in a name", FlipBitInBacksName, {u"Front"}},
    {"bit flip in a DEVMODE", FlipBitInFrontsDevmode, {u"Back"}},
    {"cut inside the last record", CutInsideBack, {u"Front"}},
    {"unknown key between records", UnknownKeyBetweenRecords, {u"Front", u"Back"}},
    {"unknown key inside a record", UnknownKeyInsideFront, {u"Back"}},
    {"damaged first line", DamagedFirstLine, {u"Front", u"Back"}},
    {"empty file", Emptied, {}},
    {"end line lost", FrontEndLineLost, {u"Back"}},
};

std::vector<std::u16string> PrinterNames(const vdplatform::SpoolerDatabase& db) {
  std::vector<std::u16string> names;
  for (const auto& printer : db.printers) names.push_back(printer.name);
  return names;
}

TEST_F(DatabaseTest, DamagedFilesGiveBackEveryWholeRecord) {
  const std::string sound = TwoPrinterFile();
  ASSERT_TRUE(vdplatform::RecoverDatabase(sound).whole());
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    const vdplatform::RecoveredDatabase recovered = vdplatform::RecoverDatabase(c.damage(sound));
    EXPECT_FALSE(recovered.whole());
    EXPECT_EQ(PrinterNames(recovered.db), c.survivors);
    for (const auto& printer : recovered.db.printers) EXPECT_EQ(printer.devMode, std::vector<BYTE>(64, 0x5A));
  }
}

TEST_F(DatabaseTest, FilesWithoutCheckValuesStillRead) {
  std::string text = TwoPrinterFile();
  for (size_t at = text.find("\nend "); at != std::string::npos; at = text.find("\nend ", at)) {
    text.erase(at + 4, 9);  // "end 1234abcd" becomes "end"
  }
  ASSERT_TRUE(vdplatform::ParseDatabase(text).has_value());
  EXPECT_EQ(PrinterNames(*vdplatform::ParseDatabase(text)), (std::vector<std::u16string>{u"Front", u"Back"}));
}

class DamagedDatabaseTest : public DatabaseTest {
 protected:
  std::filesystem::path File() {
    return *vdplatform::HostPath(std::u16string(vdplatform::kPlatformStateFolder) + u"\\spooler.db");
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces the database file behind the spooler's back, as another program would.
  void Damage(const std::string& text) {
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    vdplatform::ReloadSpoolerDatabase();
    (void)vdplatform::TakeStoreDamage();
  }
};

TEST_F(DamagedDatabaseTest, RecoversKeepsTheOriginalAndReports) {
  const std::string sound = TwoPrinterFile();
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = c.damage(sound);
    Damage(damaged);
    std::vector<std::u16string> names;
    {
      std::lock_guard lock(vdplatform::SpoolerLock());
      names = PrinterNames(vdplatform::CurrentDatabase());
    }
    EXPECT_EQ(names, c.survivors);
    const std::vector<vdplatform::StoreDamage> reports = vdplatform::TakeStoreDamage();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].file, File());
    EXPECT_NE(reports[0].message.find(File().string()), std::string::npos) << reports[0].message;
    EXPECT_NE(reports[0].message.find(".damaged"), std::string::npos) << reports[0].message;
    // The original is kept byte for byte, beside earlier copies, and the file now holds what
    // was recovered, whole, for the next process.
    std::filesystem::path kept = File();
    kept += ".damaged";
    for (int n = 2; Read(kept) != damaged && n < 20; ++n) {
      kept = File();
      kept += ".damaged-" + std::to_string(n);
    }
    EXPECT_EQ(Read(kept), damaged);
    const auto reread = vdplatform::ParseDatabase(Read(File()));
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(PrinterNames(*reread), c.survivors);
    // A change after the recovery keeps what was recovered.
    vdplatform::SpoolerDatabase updated;
    {
      std::lock_guard lock(vdplatform::SpoolerLock());
      updated = vdplatform::CurrentDatabase();
      updated.printers.emplace_back().name = u"Added";
      ASSERT_TRUE(vdplatform::CommitDatabase(updated));
    }
    vdplatform::ReloadSpoolerDatabase();
    std::lock_guard lock(vdplatform::SpoolerLock());
    EXPECT_EQ(vdplatform::CurrentDatabase().printers.size(), c.survivors.size() + 1);
  }
  size_t copies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(File().parent_path())) {
    if (entry.path().filename().string().rfind("spooler.db.damaged", 0) == 0) ++copies;
  }
  EXPECT_EQ(copies, std::size(kDamageCases)) << "no damaged copy is overwritten";
}

TEST_F(DamagedDatabaseTest, AnUnreadableFileIsLeftAloneAndChangesAreRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  const std::string before = Read(File());
  std::filesystem::permissions(File(), std::filesystem::perms::none);
  vdplatform::ReloadSpoolerDatabase();
  (void)vdplatform::TakeStoreDamage();
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  EXPECT_EQ(returned, 0u);
  const std::vector<vdplatform::StoreDamage> reports = vdplatform::TakeStoreDamage();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("cannot read"), std::string::npos) << reports[0].message;
  {
    std::lock_guard lock(vdplatform::SpoolerLock());
    vdplatform::SpoolerDatabase updated = vdplatform::CurrentDatabase();
    updated.printers.emplace_back().name = u"Added";
    EXPECT_FALSE(vdplatform::CommitDatabase(updated));
  }
  std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Read(File()), before);
}

TEST_F(DatabaseTest, WritingLeavesOnlyTheDatabaseFile) {
  auto folder = vdplatform::HostPath(vdplatform::kPlatformStateFolder);
  ASSERT_TRUE(folder.has_value());
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(*folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("spooler", 0) == 0) files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"spooler.db", "spooler.db.lock"}));
}

}  // namespace
