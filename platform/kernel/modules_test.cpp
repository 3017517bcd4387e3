// Module loading as the driver uses it: names found by the search order and without regard to
// case, one attach and one detach per load lifetime, exports bound by name only, data-file
// mappings that run nothing, and module file names with their truncation rule.
#include "platform/kernel/modules.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;
using vdplatform::Utf16ToUtf8;

// Fixture whose helpers put the built test module into folders of the test root, read the log that
// module writes, and fetch a module's Windows file name.
class ModulesTest : public vdtesting::PlatformTest {
 protected:
  // Installs the test module as `fileName` into a Windows folder of the root.
  void Install(std::u16string_view windowsFolder, const char* fileName = "TESTMOD.so") {
    // ASSERT in a void helper returns only from the helper, so the calling test goes on and fails
    // at its later checks instead.
    auto folder = vdplatform::HostPath(windowsFolder);
    ASSERT_TRUE(folder.has_value());
    fs::create_directories(*folder);
    // overwrite_existing lets a case install into a folder that already holds a copy; without it
    // copy_file throws.
    fs::copy_file(fs::path(VD_TEST_MODULE_DIR) / "TESTMOD.so", *folder / fileName,
                  fs::copy_options::overwrite_existing);
  }
  std::string Log() {
    // A missing log file reads as the empty string, which the data-file and truncation tests
    // expect when no entry point has run.
    std::ifstream in(root_ / "testmod.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::u16string FileName(HMODULE module) {
    WCHAR buffer[MAX_PATH];
    // When the name fits, the return value is its length without the terminator, so the string
    // takes exactly the written characters.
    DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
    return std::u16string(buffer, length);
  }
};

TEST_F(ModulesTest, BareNamesFollowTheSearchOrder) {
  struct Case {
    const char* name;
    std::vector<std::u16string> installedIn;
    std::vector<std::u16string> searchPath;
    const char16_t* request;
    const char16_t* expectedFileName;  // nullptr: not found
  };
  // Expected names keep the folder as installed on the drive and the file name as requested, with
  // ".DLL" appended when there is no extension; "C:\tools\BIN" matches "C:\Tools\bin" regardless
  // of case, and a trailing dot blocks the ".DLL" suffix, so nothing maps to TESTMOD.so.
  const Case kCases[] = {
      {"system folder", {u"C:\\WINDOWS\\system32"}, {}, u"TestMod.dll", u"C:\\WINDOWS\\system32\\TestMod.dll"},
      {"windows folder", {u"C:\\WINDOWS"}, {}, u"testmod.DLL", u"C:\\WINDOWS\\testmod.DLL"},
      {"application folder before system folder",
       {u"C:\\WINDOWS\\system32", u"C:\\Program Files\\vdrx"},
       {},
       u"TESTMOD.DLL",
       u"C:\\Program Files\\vdrx\\TESTMOD.DLL"},
      {"system before windows",
       {u"C:\\WINDOWS", u"C:\\WINDOWS\\system32"},
       {},
       u"TESTMOD.DLL",
       u"C:\\WINDOWS\\system32\\TESTMOD.DLL"},
      {"search path last",
       {u"C:\\Tools\\bin"},
       {u"C:\\Nowhere", u"C:\\tools\\BIN"},
       u"TESTMOD.DLL",
       u"C:\\Tools\\bin\\TESTMOD.DLL"},
      {"no extension means .DLL", {u"C:\\WINDOWS\\system32"}, {}, u"testmod", u"C:\\WINDOWS\\system32\\testmod.DLL"},
      {"driver folder is not searched",
       {u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3"},
       {},
       u"TESTMOD.DLL",
       nullptr},
      {"other extension is not .so", {u"C:\\WINDOWS\\system32"}, {}, u"TESTMOD.EXE", nullptr},
      {"trailing dot means no extension", {u"C:\\WINDOWS\\system32"}, {}, u"TESTMOD.", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The fixture was already set up before the body ran, so TearDown comes first; each case then
    // starts from a fresh root and never sees another case's installs.
    TearDown();
    SetUp();
    for (const std::u16string& folder : c.installedIn) Install(folder);
    vdplatform::Machine().searchPath = c.searchPath;
    // Clearing the error means a stale ERROR_MOD_NOT_FOUND cannot satisfy the check on a miss.
    SetLastError(0);
    HMODULE module = LoadLibraryW(c.request);
    if (c.expectedFileName == nullptr) {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
      continue;
    }
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Utf16ToUtf8(FileName(module)), Utf16ToUtf8(c.expectedFileName));
    // Each case frees its only reference, so the module is unloaded before the next case resets
    // the fixture.
    EXPECT_TRUE(FreeLibrary(module));
  }
}

// The same module sits in both the system folder and the driver folder, so the path alone decides
// which copy loads.
TEST_F(ModulesTest, PathsAreLookedUpThereOnly) {
  Install(vdplatform::kSystemFolder);
  Install(vdplatform::kDriverFolder);
  const std::u16string driverModule = std::u16string(vdplatform::kDriverFolder) + u"\\testmod.dll";
  HMODULE module = LoadLibraryW(driverModule.c_str());
  ASSERT_NE(module, nullptr);
  // The folder comes back as it is on the drive, the name as it was asked for.
  EXPECT_EQ(Utf16ToUtf8(FileName(module)), "C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\testmod.dll");
  // The host path is the canonical .so with the case it has on disk, even though "testmod.dll" was
  // requested.
  EXPECT_EQ(vdplatform::ModuleHostPath(module),
            fs::weakly_canonical(*vdplatform::HostPath(vdplatform::kDriverFolder) / "TESTMOD.so"));
  // A bare name now finds the loaded module before the system folder's copy.
  HMODULE again = LoadLibraryW(u"TESTMOD");
  // The bare name gets ".DLL" and matches the loaded module by base name; this adds a reference,
  // so two FreeLibrary calls follow.
  EXPECT_EQ(again, module);
  EXPECT_EQ(GetModuleHandleW(u"testmod.dll"), module);
  EXPECT_EQ(GetModuleHandleW(driverModule.c_str()), module);
  // A path matches only a module loaded from that exact path; the system folder copy was never
  // loaded.
  EXPECT_EQ(GetModuleHandleW(u"C:\\WINDOWS\\system32\\TESTMOD.DLL"), nullptr);
  FreeLibrary(again);
  FreeLibrary(module);

  // A path is not widened into the bare-name search, even though the system folder holds the
  // module.
  EXPECT_EQ(LoadLibraryW(u"C:\\Nowhere\\TESTMOD.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModulesTest, ReferenceCountsRunAttachOnceAndDetachAtTheLastFree) {
  Install(vdplatform::kSystemFolder);
  HMODULE first = LoadLibraryW(u"TESTMOD.DLL");
  ASSERT_NE(first, nullptr);
  HMODULE second = LoadLibraryA("testmod.dll");
  EXPECT_EQ(second, first);
  EXPECT_EQ(Log(), "attach\n");
  // The cast goes through void(*)() to keep the compiler from warning about a cast between
  // unrelated function pointer types.
  auto ownHandle =
      reinterpret_cast<HINSTANCE (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(first, "TestModuleOwnHandle")));
  ASSERT_NE(ownHandle, nullptr);
  EXPECT_EQ(ownHandle(), first) << "DllMain got the handle LoadLibrary returns";
  // Handles below 32 are what old-style Windows callers read as error codes.
  EXPECT_GE(reinterpret_cast<ULONG_PTR>(first), 32u);

  // The count goes from 2 to 1: no detach yet, and the module can still be found.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(Log(), "attach\n");
  EXPECT_EQ(GetModuleHandleW(u"TESTMOD.DLL"), first);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(Log(), "attach\ndetach\n");
  EXPECT_EQ(GetModuleHandleW(u"TESTMOD.DLL"), nullptr);
  // The handle is stale after the last free, so a third free fails instead of changing another
  // module's count.
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Loaded again: a fresh attach.
  HMODULE third = LoadLibraryW(u"TESTMOD.DLL");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Log(), "attach\ndetach\nattach\n");
  FreeLibrary(third);
}

// The file testmod.refuse makes the test module's DllMain refuse to attach; the log shows a detach
// still follows, and no module is left loaded.
TEST_F(ModulesTest, RefusedAttachFailsTheLoad) {
  Install(vdplatform::kSystemFolder);
  std::ofstream(root_ / "testmod.refuse") << "no";
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"TESTMOD.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(Log(), "attach\ndetach\n");
  EXPECT_EQ(GetModuleHandleW(u"TESTMOD.DLL"), nullptr);
}

TEST_F(ModulesTest, ExportsAreBoundByNameOnly) {
  Install(vdplatform::kSystemFolder);
  HMODULE module = LoadLibraryW(u"TESTMOD.DLL");
  ASSERT_NE(module, nullptr);
  auto answer = reinterpret_cast<INT (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, "TestModuleAnswer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  struct Miss {
    const char* why;
    LPCSTR name;
  };
  const Miss kMisses[] = {
      {"no such export", "TestModuleQuestion"},
      {"exports are case-sensitive", "testmoduleanswer"},
      {"a function of a module it depends on", "GlobalAlloc"},
      {"an ordinal", reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(1))},
  };
  for (const Miss& miss : kMisses) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, miss.name), nullptr) << miss.why;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << miss.why;
  }
  FreeLibrary(module);
  // The address of a local is no module handle, so this reports ERROR_INVALID_HANDLE rather than
  // ERROR_PROC_NOT_FOUND.
  int notAModule = 0;
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "TestModuleAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// For both flags the mapping writes no log, binds no export and is not found by name, yet it has a
// host path and can be freed.
TEST_F(ModulesTest, DataFileMappingRunsNothingAndBindsNothing) {
  Install(vdplatform::kSystemFolder);
  for (DWORD flags : {static_cast<DWORD>(LOAD_LIBRARY_AS_DATAFILE), static_cast<DWORD>(DONT_RESOLVE_DLL_REFERENCES)}) {
    HMODULE data = LoadLibraryExW(u"TESTMOD.DLL", nullptr, flags);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(GetProcAddress(data, "TestModuleAnswer"), nullptr);
    EXPECT_EQ(GetModuleHandleW(u"TESTMOD.DLL"), nullptr);
    EXPECT_TRUE(vdplatform::ModuleHostPath(data).has_value());
    EXPECT_TRUE(FreeLibrary(data));
    EXPECT_EQ(Log(), "");
  }
  // While the module is loaded, a data-file request shares it.
  HMODULE loaded = LoadLibraryW(u"TESTMOD.DLL");
  // The data-file request returns the loaded module and adds a reference, hence two frees and a
  // single attach and detach.
  EXPECT_EQ(LoadLibraryExW(u"TESTMOD.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE), loaded);
  FreeLibrary(loaded);
  FreeLibrary(loaded);
  EXPECT_EQ(Log(), "attach\ndetach\n");

  // Not a shared object at all.
  auto system = vdplatform::HostPath(vdplatform::kSystemFolder);
  // A file found by name but not a shared object is refused even as a data file.
  std::ofstream(*system / "NOTMOD.so") << "plain text";
  EXPECT_EQ(LoadLibraryExW(u"NOTMOD.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  EXPECT_EQ(LoadLibraryW(u"NOTMOD.DLL"), nullptr);
  // An unknown flag bit fails with ERROR_INVALID_PARAMETER rather than being ignored.
  EXPECT_EQ(LoadLibraryExW(u"TESTMOD.DLL", nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ModulesTest, ModuleFileNameTruncation) {
  vdplatform::Machine().applicationPath = u"C:\\Apps\\print.exe";  // 17 characters
  struct Case {
    DWORD size;
    DWORD result;
    const char* text;
    DWORD error;
  };
  // The path has 17 characters: sizes 64 and 18 fit with the terminator; size 17 keeps 16
  // characters plus NUL and returns 17; size 1 keeps only the NUL and returns 1.
  const Case kCases[] = {
      {64, 17, "C:\\Apps\\print.exe", ERROR_SUCCESS},
      {18, 17, "C:\\Apps\\print.exe", ERROR_SUCCESS},
      {17, 17, "C:\\Apps\\print.ex", ERROR_INSUFFICIENT_BUFFER},
      {1, 1, "", ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    WCHAR wide[64];
    std::fill(std::begin(wide), std::end(wide), u'#');
    // A value no call sets shows that a fitting copy sets ERROR_SUCCESS itself rather than leaving
    // the old error.
    SetLastError(12345);
    EXPECT_EQ(GetModuleFileNameW(nullptr, wide, c.size), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(Utf16ToUtf8(wide), c.text);
    char narrow[64];
    std::fill(std::begin(narrow), std::end(narrow), '#');
    // GetModuleHandleA(nullptr) names the running program, so the ANSI call must give the same
    // counts and text.
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), narrow, c.size), c.result);
    EXPECT_STREQ(narrow, c.text);
  }
  WCHAR untouched = u'#';
  // Size 0 writes nothing, not even a terminator.
  EXPECT_EQ(GetModuleFileNameW(nullptr, &untouched, 0), 0u);
  EXPECT_EQ(untouched, u'#');
  int notAModule = 0;
  // For a non-module handle this call reports ERROR_MOD_NOT_FOUND, unlike GetProcAddress.
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(&notAModule), &untouched, 1), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModulesTest, AttachmentsAreMadeOncePerModuleAndReleasedAtUnload) {
  Install(vdplatform::kSystemFolder);
  // The counters are static because create and release must be lambdas without captures to convert
  // to the function pointer types.
  static int made = 0;
  static int released = 0;
  // Reset so a repeated run of the test starts the counts at zero.
  made = released = 0;
  auto create = [](const fs::path& host) -> void* {
    ++made;
    return new std::string(host.filename().string());
  };
  auto release = [](void* object) {
    ++released;
    delete static_cast<std::string*>(object);
  };
  HMODULE module = LoadLibraryW(u"TESTMOD.DLL");
  ASSERT_NE(module, nullptr);
  void* first = vdplatform::ModuleAttachment(module, create, release);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*static_cast<std::string*>(first), "TESTMOD.so");
  // The second call finds the existing attachment and does not call create again.
  EXPECT_EQ(vdplatform::ModuleAttachment(module, create, release), first);
  EXPECT_EQ(made, 1);
  FreeLibrary(module);
  EXPECT_EQ(released, 1);
  // Once unloaded, the handle is no longer a module, so nothing is made and nullptr comes back.
  EXPECT_EQ(vdplatform::ModuleAttachment(module, create, release), nullptr);
  EXPECT_EQ(made, 1);
}

}  // namespace

namespace {

// A module file cut short anywhere (as a failed copy leaves it) is refused before it is mapped,
// so the process gets an error instead of a fault. Columns: what is left, bytes kept from a size.
struct CutCase {
  const char* name;
  uintmax_t (*kept)(uintmax_t size);
};
// Each entry gives the bytes kept from the full size: 4 keeps the magic, 64 a 64-bit ELF header;
// for a 20000-byte file "half" keeps 10000 and the last entry 19999.
const CutCase kCuts[] = {
    {"magic only", [](uintmax_t) -> uintmax_t { return 4; }},
    {"ELF header only", [](uintmax_t) -> uintmax_t { return 64; }},
    {"first kilobyte", [](uintmax_t) -> uintmax_t { return 1024; }},
    {"half", [](uintmax_t size) { return size / 2; }},
    {"all but the last byte", [](uintmax_t size) { return size - 1; }},
};

TEST_F(ModulesTest, TruncatedModuleFilesAreRefusedBeforeMapping) {
  Install(vdplatform::kSystemFolder);
  auto system = vdplatform::HostPath(vdplatform::kSystemFolder);
  ASSERT_TRUE(system.has_value());
  const uintmax_t size = fs::file_size(*system / "TESTMOD.so");
  for (const CutCase& cut : kCuts) {
    SCOPED_TRACE(cut.name);
    // A fresh copy each round, since the previous round shrank CUTMOD.so.
    fs::copy_file(*system / "TESTMOD.so", *system / "CUTMOD.so", fs::copy_options::overwrite_existing);
    fs::resize_file(*system / "CUTMOD.so", cut.kept(size));
    // Cut files must be refused both for a normal load and for a data-file mapping.
    for (DWORD flags : {0u, static_cast<DWORD>(LOAD_LIBRARY_AS_DATAFILE)}) {
      SetLastError(0);
      EXPECT_EQ(LoadLibraryExW(u"CUTMOD.DLL", nullptr, flags), nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    }
  }
  // An empty log shows that no entry point of a cut module ran.
  EXPECT_EQ(Log(), "") << "nothing of a cut module ran";
  // The whole file still loads.
  HMODULE whole = LoadLibraryW(u"TESTMOD.DLL");
  EXPECT_NE(whole, nullptr);
  FreeLibrary(whole);
}

}  // namespace
