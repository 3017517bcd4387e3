// The driver's installation: its models are the index file's sections beside "Common" and
// "General", read the way the platform reads every INI file, and only they get a driver.
#include "host/install/driver_install.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/last_error.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;
using DriverInstallTest = vdtesting::PlatformTest;

// Each case overwrites the same file, so one case's bytes never affect the next.
TEST_F(DriverInstallTest, ModelsAreTheIndexSectionsBesideCommonAndGeneral) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> models;
  };
  // "[A]\r\n[common]\r\n[ B ]\r\n" as UTF-16LE with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  // Appending a zero byte after each character gives UTF-16LE only because every character here is
  // ASCII.
  for (char c : std::string("[A]\r\n[common]\r\n[ B ]\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  // The cases show that indentation and a trailing "; note" are ignored, "[m1]" after "[M1]" adds
  // no second model, "[ B ]" is trimmed to "B", and an unclosed header still names a model.
  const Case cases[] = {
      {"plain", "[Common]\nX=1\n[General]\n[VD 5100]\nDefaultFile=a\n[VD 5200 PS]\n", {u"VD 5100", u"VD 5200 PS"}},
      {"UTF-8 mark, CR LF, indented", "\xEF\xBB\xBF  [GENERAL]\r\n\t[M1] ; note\r\n[m1]\r\n", {u"M1"}},
      {"UTF-16LE", utf16, {u"A", u"B"}},
      {"CR-only line ends", "[Common]\rX=1\r[M2]\rDefaultFile=b\r[M3]", {u"M2", u"M3"}},
      {"an unclosed header runs to the line's end", "key=value\n[unclosed\n", {u"unclosed"}},
      {"no sections", "key=value\n; [comment]\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / "index.dat";
    // Without trunc, a shorter case would keep the tail of the previous case's bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(vdinstall::ModelsOfIndexFile(file), c.models);
  }
  EXPECT_TRUE(vdinstall::ModelsOfIndexFile(root_ / "missing.dat").empty());
}

TEST_F(DriverInstallTest, OnlyModelsOfTheInstalledIndexGetADriver) {
  const fs::path source = root_ / "driver-source";
  fs::create_directories(source);
  std::ofstream(source / "VDRX.DAT") << "[Common]\n[General]\n[VD Model A]\n";
  for (const char* file : {"VDRX_UM.so", "VDRX_UI.so", "A.INI"}) std::ofstream(source / file) << file;
  ASSERT_TRUE(vdplatform::InstallDriverFiles(source));
  // Only "VD Model A" is listed because "Common" and "General" are dropped.
  EXPECT_EQ(vdinstall::InstalledModels(), (std::vector<std::u16string>{u"VD Model A"}));
  // A lower-case request matches the listed model.
  EXPECT_TRUE(vdinstall::InstallModelDriver(u"vd model a"));
  // A printer can be added under the index file's spelling, so the driver was registered under
  // that name.
  EXPECT_TRUE(vdplatform::AddLocalPrinter(u"A printer", u"VD Model A", u"FILE:"));
  // A model missing from the index file fails, and the last error says why.
  EXPECT_FALSE(vdinstall::InstallModelDriver(u"VD Model C"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
}

}  // namespace
