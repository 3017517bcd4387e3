// Installing into a root: the driver files land in the driver folder, the models come from the
// index file in either encoding, and a model's driver and printer are registered.
#include "platform/spooler/install.h"

#include <fstream>

#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/test_printer.h"

namespace {

namespace fs = std::filesystem;
using InstallTest = vdtesting::PlatformTest;
using InstalledDriverTest = spoolertest::SpoolerTest;

TEST_F(InstallTest, ModelsAreTheIndexSectionsBesideCommonAndGeneral) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> models;
  };
  // "[A]\r\n[common]\r\n[ B ]\r\n" as UTF-16LE with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[A]\r\n[common]\r\n[ B ]\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  const Case cases[] = {
      {"plain", "[Common]\nX=1\n[General]\n[VD 5100]\nDefaultFile=a\n[VD 5200 PS]\n", {u"VD 5100", u"VD 5200 PS"}},
      {"UTF-8 mark, CR LF, indented", "\xEF\xBB\xBF  [GENERAL]\r\n\t[M1] ; note\r\n[m1]\r\n", {u"M1"}},
      {"UTF-16LE", utf16, {u"A", u"B"}},
      {"no sections", "key=value\n[unclosed\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / "index.dat";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(vdplatform::ModelsOfIndexFile(file), c.models);
  }
  EXPECT_TRUE(vdplatform::ModelsOfIndexFile(root_ / "missing.dat").empty());
}

TEST_F(InstalledDriverTest, FilesAreCopiedAndReplaced) {
  auto folder = vdplatform::HostPath(vdplatform::kDriverFolder);
  ASSERT_TRUE(folder.has_value());
  for (const char* file : {"VDRX.DAT", "VDRX_UM.so", "VDRX_UI.so", "A.CAP"})
    EXPECT_TRUE(fs::exists(*folder / file)) << file;
  std::ofstream(source_ / "A.CAP", std::ios::trunc) << "new";
  ASSERT_TRUE(vdplatform::InstallDriverFiles(source_));
  std::ifstream in(*folder / "A.CAP");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(vdplatform::InstallDriverFiles(root_ / "no-such-folder"));
}

TEST_F(InstalledDriverTest, OnlyModelsOfTheIndexGetADriver) {
  EXPECT_EQ(vdplatform::InstalledModels(), (std::vector<std::u16string>{spoolertest::kModelA, spoolertest::kModelB}));
  EXPECT_FALSE(vdplatform::InstallPrinterDriver(u"VD Model C"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
  EXPECT_FALSE(vdplatform::AddLocalPrinter(u"C printer", u"VD Model C", u"FILE:"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
  EXPECT_TRUE(vdplatform::AddLocalPrinter(u"B printer", spoolertest::kModelB, u"FILE:"));
  EXPECT_FALSE(vdplatform::AddLocalPrinter(u"B printer", spoolertest::kModelB, u"FILE:"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_ALREADY_EXISTS));
}

}  // namespace
