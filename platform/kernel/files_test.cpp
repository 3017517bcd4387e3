// Files on the virtual drive: CreateFile dispositions and their errors, reading, writing and
// seeking, case-insensitive names, find with wildcards, name-level calls, the ReadFile fault,
// and the CloseHandle dispatch.
#include "platform/kernel/files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/handles.h"
#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;

// Host joins a path relative to the fixture's root_ folder. The tests write and read bytes there
// directly, then reach the same file through Windows names: Host("WINDOWS/Temp/x") is
// C:\WINDOWS\Temp\x on the drive.
class FilesTest : public vdtesting::PlatformTest {
 protected:
  fs::path Host(const char* relative) const { return root_ / relative; }
  // Truncates any earlier content. An empty string leaves an empty file, as used for Data/f and
  // the DLLs below.
  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Reads the whole file in binary mode. A missing file gives an empty string, not an error, so
  // callers that must tell "absent" from "empty" check fs::exists first.
  static std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Table-driven: each case rebuilds d.bin from nothing or from "old", so no case depends on the one
// before it.
TEST_F(FilesTest, DispositionsAndTheirErrors) {
  struct Case {
    const char* name;
    bool exists;
    DWORD disposition;
    DWORD access;
    bool opens;
    DWORD lastError;
    std::string contentAfter;  // of the file once the handle is closed ("-" = no file)
  };
  const Case cases[] = {
      {"create new, missing", false, CREATE_NEW, GENERIC_WRITE, true, ERROR_SUCCESS, ""},
      {"create new, present", true, CREATE_NEW, GENERIC_WRITE, false, ERROR_FILE_EXISTS, "old"},
      {"create always, missing", false, CREATE_ALWAYS, GENERIC_WRITE, true, ERROR_SUCCESS, ""},
      {"create always, present truncates", true, CREATE_ALWAYS, GENERIC_WRITE, true, ERROR_ALREADY_EXISTS, ""},
      {"open existing, missing", false, OPEN_EXISTING, GENERIC_READ, false, ERROR_FILE_NOT_FOUND, "-"},
      {"open existing, present", true, OPEN_EXISTING, GENERIC_READ, true, ERROR_SUCCESS, "old"},
      {"open always, missing creates", false, OPEN_ALWAYS, GENERIC_READ, true, ERROR_SUCCESS, ""},
      {"open always, present keeps", true, OPEN_ALWAYS, GENERIC_READ, true, ERROR_ALREADY_EXISTS, "old"},
      {"truncate existing, missing", false, TRUNCATE_EXISTING, GENERIC_WRITE, false, ERROR_FILE_NOT_FOUND, "-"},
      {"truncate existing, present", true, TRUNCATE_EXISTING, GENERIC_WRITE, true, ERROR_SUCCESS, ""},
      {"truncate without write access", true, TRUNCATE_EXISTING, GENERIC_READ, false, ERROR_INVALID_PARAMETER, "old"},
      {"unknown disposition", true, 9, GENERIC_READ, false, ERROR_INVALID_PARAMETER, "old"},
  };
  // SCOPED_TRACE tags each failure with the case name, because all cases share the same EXPECT
  // lines.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path host = Host("WINDOWS/Temp/d.bin");
    fs::remove(host);
    if (c.exists) WriteBytes(host, "old");
    // A stale sentinel value, so the check below also proves that successful opens reset the last
    // error to ERROR_SUCCESS. For example, "create new, missing" must report 0, not 12345.
    SetLastError(12345);
    // The folder is spelled "Windows\TEMP" while the host folder is "WINDOWS/Temp", so every case
    // also exercises case-insensitive name matching.
    HANDLE file = CreateFileW(u"C:\\Windows\\TEMP\\d.bin", c.access, FILE_SHARE_READ, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.lastError);
    // Closed before the content check, since contentAfter is defined as the state once the handle
    // is closed.
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    // "-" stands for "no file", because ReadBytes on a missing path would give "" and look like a
    // truncated file.
    EXPECT_EQ(fs::exists(host) ? ReadBytes(host) : "-", c.contentAfter);
  }
}

TEST_F(FilesTest, PathErrorsFoldersAndReadOnlyFiles) {
  struct Case {
    const char16_t* path;
    DWORD access;
    DWORD disposition;
    DWORD lastError;
  };
  // Written on the host and then marked read-only through the API, which clears the host owner
  // write bit.
  WriteBytes(Host("WINDOWS/locked.txt"), "x");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\WINDOWS\\locked.txt", FILE_ATTRIBUTE_READONLY));
  // D: has no folder on this drive and gives ERROR_PATH_NOT_FOUND. A '*' inside a name is
  // ERROR_INVALID_NAME. A folder is refused even for reading, and the read-only file is refused
  // only for writing.
  const Case cases[] = {
      {u"C:\\NoSuchFolder\\f.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"D:\\f.txt", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"C:\\WINDOWS\\a*b.txt", GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_NAME},
      {u"C:\\WINDOWS\\system32", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"C:\\WINDOWS\\LOCKED.TXT", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    // Share mode 0 is passed here, and it has no effect because share modes are not enforced.
    EXPECT_EQ(CreateFileW(c.path, c.access, 0, nullptr, c.disposition, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.lastError);
  }
  // Reading a read-only file is allowed; only write access is refused.
  HANDLE reader = CreateFileW(u"C:\\WINDOWS\\LOCKED.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Files always carry ARCHIVE, so a read-only file reports READONLY|ARCHIVE, here 0x21.
  EXPECT_EQ(GetFileAttributesW(u"C:\\windows\\locked.txt"),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  // The delete fails because of the attribute, not because of the open reader; after the attribute
  // is cleared the same delete succeeds.
  EXPECT_FALSE(DeleteFileW(u"C:\\WINDOWS\\LOCKED.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);
  ASSERT_TRUE(SetFileAttributesW(u"C:\\WINDOWS\\locked.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"C:\\WINDOWS\\LOCKED.TXT"));
}

TEST_F(FilesTest, ReadWriteSeekAndTruncate) {
  // CREATE_NEW needs rw.bin to be absent; it would fail with ERROR_FILE_EXISTS if an earlier run
  // left it.
  HANDLE file =
      CreateFileW(u"C:\\WINDOWS\\Temp\\rw.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);
  // high is preset to 7 so the check shows GetFileSize overwrites it with 0 for a 10-byte file.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 10u);
  EXPECT_EQ(high, 0u);

  // -4 from the end of a 10-byte file gives position 6.
  EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  // A request for 16 bytes from position 6 returns only the 4 that remain.
  ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "6789");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &done, nullptr));
  EXPECT_EQ(done, 0u);  // end of file is success with nothing read

  // The pointer stands at 10 after the reads, and 10 - 20 = -10 is refused rather than clamped to
  // 0.
  EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_BEGIN), 3u);
  // Cuts the file at the pointer: position 3 leaves "012".
  ASSERT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 3u);
  EXPECT_TRUE(FlushFileBuffers(file));

  FILETIME written{};
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
  EXPECT_GT(written.dwHighDateTime, 0x01D00000u);  // after 2015
  EXPECT_TRUE(CloseHandle(file));
  // The host file shows the truncation only after the handle is closed.
  EXPECT_EQ(ReadBytes(Host("WINDOWS/Temp/rw.bin")), "012");

  // A read-only handle refuses writes, a closed handle everything.
  file = CreateFileW(u"C:\\WINDOWS\\Temp\\rw.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(file));
  // The handle was just closed, so it is now unknown and every call on it reports
  // ERROR_INVALID_HANDLE, including a second CloseHandle.
  EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Append-only access writes at the end wherever the pointer stands.
  file = CreateFileW(u"C:\\WINDOWS\\Temp\\rw.bin", FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The pointer is moved to 0, yet the write below still lands after "012", giving "0123".
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_TRUE(WriteFile(file, "3", 1, &done, nullptr));
  CloseHandle(file);
  EXPECT_EQ(ReadBytes(Host("WINDOWS/Temp/rw.bin")), "0123");
}

TEST_F(FilesTest, ReadFailsWhenTheFaultCountdownSaysSo) {
  WriteBytes(Host("WINDOWS/data.bin"), "abcdef");
  // The ANSI entry point with a mixed-case name finds the file written as WINDOWS/data.bin.
  HANDLE file = CreateFileA("c:\\windows\\DATA.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The countdown starts when set: the 1st read after this succeeds, the 2nd fails, and the 3rd
  // succeeds again, so the fault fires once.
  vdplatform::Machine().faults.failFileReadAt = 2;
  char buffer[2];
  // done starts at 99 so the checks prove it is written both on success (2) and on the failed read
  // (0).
  DWORD done = 99;
  EXPECT_TRUE(ReadFile(file, buffer, 2, &done, nullptr));
  EXPECT_EQ(done, 2u);
  EXPECT_FALSE(ReadFile(file, buffer, 2, &done, nullptr));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
  EXPECT_TRUE(ReadFile(file, buffer, 2, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "cd");  // the failed read consumed nothing
  CloseHandle(file);
}

TEST_F(FilesTest, FindMatchesWildcardsWithoutCase) {
  fs::create_directories(Host("DRV/Sub"));
  // Every file holds 5 bytes; "Sub" is a folder, not a file.
  for (const char* name : {"VDRX.DAT", "vdrx_ui.so", "Model1.ini", "model2.INI", "README", "a.b.c"}) {
    WriteBytes(Host("DRV") / name, "12345");
  }
  struct Case {
    const char16_t* pattern;
    std::set<std::u16string> expected;
  };
  // "*.ini" matches ".INI" regardless of case, and '?' stands for exactly one character. "*.*"
  // also returns README, Sub, "." and ".." because drv is not the root. "*.c" matches a.b.c
  // through its last dot, and "s*" finds only the folder.
  const Case cases[] = {
      {u"C:\\drv\\*.ini", {u"Model1.ini", u"model2.INI"}},
      {u"C:\\drv\\MODEL?.ini", {u"Model1.ini", u"model2.INI"}},
      {u"C:\\drv\\vdrx*", {u"VDRX.DAT", u"vdrx_ui.so"}},
      {u"C:\\drv\\*.*",
       {u".", u"..", u"VDRX.DAT", u"vdrx_ui.so", u"Model1.ini", u"model2.INI", u"README", u"a.b.c", u"Sub"}},
      {u"C:\\drv\\*.c", {u"a.b.c"}},
      {u"C:\\drv\\readme", {u"README"}},
      {u"C:\\drv\\s*", {u"Sub"}},
  };
  for (const auto& c : cases) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(c.pattern, &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::set<std::u16string> found;
    // do-while, because FindFirstFileW has already filled data with the first match.
    do {
      found.insert(data.cFileName);

      const std::u16string name = data.cFileName;
      if (name == u"Sub") {
        EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
      }
      if (name == u"README") {
        EXPECT_EQ(data.nFileSizeLow, 5u);
      }
    } while (FindNextFileW(find, &data));
    // The loop ends when FindNextFileW fails, and that failure must be ERROR_NO_MORE_FILES rather
    // than some other error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    // Compared as sets, since the order of entries is not checked.
    EXPECT_EQ(found, c.expected);
  }
  WIN32_FIND_DATAW data;
  // No match in an existing folder gives ERROR_FILE_NOT_FOUND; a pattern in a missing folder gives
  // ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(FindFirstFileW(u"C:\\drv\\*.xyz", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileW(u"C:\\nothing\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, CopyMoveDeleteAndDirectories) {
  WriteBytes(Host("WINDOWS/a.txt"), "alpha");
  WriteBytes(Host("WINDOWS/b.txt"), "beta");
  // The source and target names differ in case from the host files, so both are found through
  // case-insensitive lookup.
  EXPECT_FALSE(CopyFileW(u"C:\\WINDOWS\\A.TXT", u"C:\\WINDOWS\\b.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CopyFileW(u"C:\\WINDOWS\\A.TXT", u"C:\\WINDOWS\\b.txt", FALSE));
  EXPECT_EQ(ReadBytes(Host("WINDOWS/b.txt")), "alpha");
  EXPECT_FALSE(CopyFileA("C:\\WINDOWS\\none.txt", "C:\\WINDOWS\\c.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // A move onto an existing file without MOVEFILE_REPLACE_EXISTING reports ERROR_ALREADY_EXISTS,
  // while CopyFile reports ERROR_FILE_EXISTS.
  EXPECT_FALSE(MoveFileW(u"C:\\WINDOWS\\a.txt", u"C:\\WINDOWS\\B.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExW(u"C:\\WINDOWS\\a.txt", u"C:\\WINDOWS\\B.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(fs::exists(Host("WINDOWS/a.txt")));
  EXPECT_TRUE(MoveFileW(u"C:\\WINDOWS\\b.txt", u"C:\\WINDOWS\\Renamed.TXT"));
  // A case-only rename must still rename, and the host name takes the new spelling, as the
  // ReadBytes of RENAMED.txt shows.
  EXPECT_TRUE(MoveFileW(u"C:\\WINDOWS\\renamed.txt", u"C:\\WINDOWS\\RENAMED.txt"));  // case only
  EXPECT_EQ(ReadBytes(Host("WINDOWS/RENAMED.txt")), "alpha");
  // With a NULL new name the delay flag deletes at once, so the lookups below find nothing.
  EXPECT_TRUE(MoveFileExW(u"C:\\WINDOWS\\RENAMED.txt", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS\\RENAMED.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileW(u"C:\\WINDOWS\\RENAMED.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A missing folder gives ERROR_PATH_NOT_FOUND; a missing file in an existing folder gives
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesA("C:\\nowhere\\x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  EXPECT_TRUE(CreateDirectoryW(u"C:\\Data", nullptr));
  EXPECT_FALSE(CreateDirectoryA("C:\\DATA", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Parent folders are not created, so a missing parent fails.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\Missing\\Deeper", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The file is written on the host, so the folder is non-empty without any API call.
  WriteBytes(Host("Data/f"), "");
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\data"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // RemoveDirectory on a file reports ERROR_DIRECTORY, not ERROR_ACCESS_DENIED.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\data\\f"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_TRUE(DeleteFileW(u"C:\\data\\F"));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\data"));
}

TEST_F(FilesTest, OpenFileTellsWhetherAFileExists) {
  WriteBytes(Host("WINDOWS/system32/VDM01ENU.DLL"), "");
  OFSTRUCT record;
  // The bare name is found in system32. The record gives the full path in the drive's own
  // spelling, not in the lower case that was asked for.
  EXPECT_EQ(OpenFile("vdm01enu.dll", &record, OF_EXIST), 1);
  EXPECT_EQ(record.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(std::string(record.szPathName), "C:\\WINDOWS\\system32\\VDM01ENU.DLL");
  EXPECT_EQ(OpenFile("C:\\WINDOWS\\system32\\VDM01ENU.DLL", &record, OF_EXIST), 1);
  // A miss returns HFILE_ERROR and also puts the error code into the record.
  EXPECT_EQ(OpenFile("VDM01DEU.DLL", &record, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(record.nErrCode, ERROR_FILE_NOT_FOUND);
  // The file exists, but OF_READ is not a served style, so the call still fails.
  EXPECT_EQ(OpenFile("VDM01ENU.DLL", &record, OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, OpenFileLooksInTheApplicationFolderBeforeTheSystemFolder) {
  WriteBytes(Host("WINDOWS/system32/VDM01ENU.DLL"), "");
  WriteBytes(Host("WINDOWS/Temp/VDM01ENU.DLL"), "");
  // With an application path set, its folder is searched first: the Temp copy wins over the
  // system32 one.
  vdplatform::Machine().applicationPath = u"C:\\WINDOWS\\Temp\\monitor.exe";
  OFSTRUCT record;
  EXPECT_EQ(OpenFile("VDM01ENU.DLL", &record, OF_EXIST), 1);
  EXPECT_EQ(std::string(record.szPathName), "C:\\WINDOWS\\Temp\\VDM01ENU.DLL");
}

TEST_F(FilesTest, StandardFolders) {
  WCHAR buffer[MAX_PATH];
  // The return is the length without the NUL: "C:\WINDOWS\system32" is 19 characters.
  EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), 19u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\WINDOWS\\system32");
  // "C:\WINDOWS" is 10 characters, so a 5-character buffer gets back 11, the size needed including
  // the NUL.
  EXPECT_EQ(GetWindowsDirectoryW(buffer, 5), 11u);  // too small: the size needed with the NUL
  char narrow[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryA(narrow, MAX_PATH), 10u);
  EXPECT_EQ(std::string(narrow), "C:\\WINDOWS");
  // The temp path keeps its trailing backslash: "C:\WINDOWS\Temp\" is 16 characters.
  EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), 16u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\WINDOWS\\Temp\\");

  struct Case {
    DWORD osMajor;
    int folder;
    const char16_t* expected;
  };
  const Case cases[] = {
      {5, CSIDL_COMMON_APPDATA, u"C:\\Documents and Settings\\All Users\\Application Data"},
      {6, CSIDL_COMMON_APPDATA, u"C:\\ProgramData"},
      {5, CSIDL_APPDATA, u"C:\\Documents and Settings\\user\\Application Data"},
      {6, CSIDL_PROFILE, u"C:\\Users\\user"},
      {5, CSIDL_WINDOWS, u"C:\\WINDOWS"},
      {5, CSIDL_SYSTEM, u"C:\\WINDOWS\\system32"},
  };
  for (const auto& c : cases) {
    // The OS major version selects the folder layout: version 5 gives Documents and Settings,
    // version 6 gives ProgramData and Users.
    vdplatform::Machine().osMajor = c.osMajor;
    EXPECT_EQ(SHGetFolderPathW(nullptr, c.folder, nullptr, SHGFP_TYPE_CURRENT, buffer), S_OK);
    EXPECT_EQ(std::u16string(buffer), c.expected);
  }
  // CSIDL_FLAG_CREATE makes the profile folder exist, so the attributes check sees a folder.
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROFILE | CSIDL_FLAG_CREATE, nullptr, 0, buffer), S_OK);
  EXPECT_EQ(GetFileAttributesW(buffer), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, buffer), E_INVALIDARG);
}

// A handle kind of another module, plugged into CloseHandle.
int closedByPlugin = 0;
// Claims only the handle value 0x5150 and returns false for any other, so CloseHandle can go on
// asking the other handle kinds.
bool ClosePluginHandle(HANDLE object) {
  if (object != reinterpret_cast<HANDLE>(0x5150)) return false;
  ++closedByPlugin;
  return true;
}

TEST_F(FilesTest, CloseHandleAsksEveryHandleKind) {
  // The closer is registered twice, but the count below must end at 1, so a handle is closed only
  // once.
  vdplatform::RegisterHandleCloser(ClosePluginHandle);
  vdplatform::RegisterHandleCloser(ClosePluginHandle);
  EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(0x5150)));
  EXPECT_EQ(closedByPlugin, 1);
  // No registered kind claims this value, so CloseHandle fails with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x5151)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  // Event handles from sync.h go through the same CloseHandle dispatch as file and plugin handles.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(CloseHandle(event));
}

}  // namespace
