// Print processors: adding one whose file lies in the print-processor folder, the list with the
// built-in processor first, the record kept across a reload of the spooler database, removing,
// and the refusals with their error codes.
#include "platform/spooler/print_processors.h"

#include <fstream>

#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/test_printer.h"

namespace {

// Fixture for the print-processor tests. SetUp writes VDPP.dll into the host folder behind
// kPrintProcessorFolder, so every test can add a processor whose file exists there.
class PrintProcessorTest : public spoolertest::SpoolerTest {
 protected:
  void SetUp() override {
    SpoolerTest::SetUp();
    // A fatal failure in the base SetUp leaves no spooler to prepare, so the file is not written.
    if (HasFatalFailure()) return;
    // HostPath maps the folder path to a file on the host, and the assertion stops the test if
    // there is none. The text written only has to make the file exist; "file not in the folder"
    // passes MISSING.dll, for which no file is written.
    auto host = vdplatform::HostPath(std::u16string(vdplatform::kPrintProcessorFolder) + u"\\VDPP.dll");
    ASSERT_TRUE(host.has_value());
    std::ofstream(*host) << "processor";
  }
  // The names EnumPrintProcessorsW lists, asked size first.
  std::vector<std::u16string> Listed() {
    // EnumPrintProcessorsW is first called with no buffer and zero size. It must fail with
    // ERROR_INSUFFICIENT_BUFFER and set needed, and that value sizes the buffer for the second
    // call. The PRINTPROCESSOR_INFO_1W records sit at the start of that buffer, and their name
    // pointers lead into the same bytes, so the names are copied out before the buffer is freed.
    DWORD needed = 0, count = 0;
    EXPECT_FALSE(EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumPrintProcessorsW(nullptr, nullptr, 1, buffer.data(), needed, &needed, &count));
    std::vector<std::u16string> names;
    const auto* records = reinterpret_cast<const PRINTPROCESSOR_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) names.emplace_back(records[i].pName);
    return names;
  }
};

// Only WinPrint is listed before the add. After the reload VDPP comes second, which shows the add
// was committed to the stored database and that added processors follow the built-in one.
TEST_F(PrintProcessorTest, AddedProcessorIsListedAfterTheBuiltInOneAndKept) {
  EXPECT_EQ(Listed(), std::vector<std::u16string>({u"WinPrint"}));
  std::u16string file = u"VDPP.dll", name = u"VDPP";
  ASSERT_TRUE(AddPrintProcessorW(nullptr, nullptr, file.data(), name.data())) << GetLastError();
  vdplatform::ReloadSpoolerDatabase();  // as another process would read it
  EXPECT_EQ(Listed(), std::vector<std::u16string>({u"WinPrint", u"VDPP"}));
  // Deleting "vdpp" removes the processor added as "VDPP", so names are matched without regard to
  // case.
  std::u16string other = u"vdpp";
  ASSERT_TRUE(DeletePrintProcessorW(nullptr, nullptr, other.data()));
  EXPECT_EQ(Listed(), std::vector<std::u16string>({u"WinPrint"}));
  // The same delete a second time finds nothing and reports ERROR_UNKNOWN_PRINTPROCESSOR.
  EXPECT_FALSE(DeletePrintProcessorW(nullptr, nullptr, other.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTPROCESSOR));
}

// VDPP is added first so that the "name taken" case has a processor to collide with, matched
// without regard to case. "built-in name" shows WinPrint is also reserved.
TEST_F(PrintProcessorTest, AddingIsRefusedWithWindowsErrors) {
  std::u16string added = u"VDPP";
  std::u16string file = u"VDPP.dll";
  ASSERT_TRUE(AddPrintProcessorW(nullptr, nullptr, file.data(), added.data()));
  struct Case {
    const char* name;
    const char16_t* server;
    const char16_t* environment;
    const char16_t* file;
    const char16_t* processor;
    bool administrator;
    DWORD error;
  };
  const Case cases[] = {
      {"another server", u"\\\\other", nullptr, u"VDPP.dll", u"Second", true, ERROR_INVALID_NAME},
      {"another environment", nullptr, u"Windows x64", u"VDPP.dll", u"Second", true, ERROR_INVALID_ENVIRONMENT},
      {"no file name", nullptr, nullptr, nullptr, u"Second", true, ERROR_INVALID_PARAMETER},
      {"no processor name", nullptr, nullptr, u"VDPP.dll", u"", true, ERROR_INVALID_PARAMETER},
      {"plain user", nullptr, nullptr, u"VDPP.dll", u"Second", false, ERROR_ACCESS_DENIED},
      {"file not in the folder", nullptr, nullptr, u"MISSING.dll", u"Second", true, ERROR_MOD_NOT_FOUND},
      {"name taken", nullptr, nullptr, u"VDPP.dll", u"vdpp", true, ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED},
      {"built-in name", nullptr, nullptr, u"VDPP.dll", u"WINPRINT", true, ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED},
  };
  // Each case sets the caller's administrator flag before the call, so "plain user" is refused for
  // access alone and all other arguments are valid.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vdplatform::Machine().isAdministrator = c.administrator;
    // The strings are writable copies because the API takes LPWSTR. A null field in the table is
    // passed as nullptr, not as an empty string. So "no file name" tests a real null pointer,
    // while "no processor name" passes an empty string.
    std::u16string server = c.server ? c.server : u"", environment = c.environment ? c.environment : u"";
    std::u16string fileName = c.file ? c.file : u"", processor = c.processor;
    // Clearing the last error first means only the refused call can have set the code that is
    // checked.
    SetLastError(0);
    EXPECT_FALSE(AddPrintProcessorW(c.server ? server.data() : nullptr, c.environment ? environment.data() : nullptr,
                                    c.file ? fileName.data() : nullptr, processor.data()));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Administrator rights are restored, and the list still holds only WinPrint and VDPP, so none of
  // the refused calls added anything.
  vdplatform::Machine().isAdministrator = true;
  EXPECT_EQ(Listed(), std::vector<std::u16string>({u"WinPrint", u"VDPP"}));
}

// count starts at 7 so the check shows a refused level also resets the returned count to 0. An
// environment other than the local one is refused with ERROR_INVALID_ENVIRONMENT.
TEST_F(PrintProcessorTest, ListingChecksLevelAndEnvironment) {
  DWORD needed = 0, count = 7;
  EXPECT_FALSE(EnumPrintProcessorsW(nullptr, nullptr, 2, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_EQ(count, 0u);
  std::u16string x64 = u"Windows x64";
  EXPECT_FALSE(EnumPrintProcessorsW(nullptr, x64.data(), 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ENVIRONMENT));
}

}  // namespace
