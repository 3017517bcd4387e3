// Registry behaviour the driver relies on: typed values read with the ask-size-then-read
// protocol and kept byte for byte, case-insensitive keys, persistence in the root, the delete
// rules, enumeration, access rights and damaged hive files.
#include "platform/kernel/registry.h"

#include <unistd.h>

#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/registry_hive.h"
#include "platform/kernel/shared_file.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the registry tests. Every handle that Create or Open hands out is recorded in open_,
// so a test can simply drop its handles and TearDown still closes them.
class RegistryTest : public vdtesting::PlatformTest {
 protected:
  // Closes the recorded handles before the base fixture tears down. A handle that a test closed
  // itself must be removed from open_ first, as BadHandlesAreRefused does.
  void TearDown() override {
    for (HKEY key : open_) RegCloseKey(key);
    PlatformTest::TearDown();
  }

  // Uses EXPECT rather than ASSERT so the helper can return a value. On failure it returns nullptr
  // and records nothing. disposition is optional and is passed straight through.
  HKEY Create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), ERROR_SUCCESS)
        << "create";
    if (key != nullptr) open_.push_back(key);
    return key;
  }
  // Records the handle only when the open succeeds. On failure *key keeps whatever the call left
  // there.
  LONG Open(HKEY parent, const char16_t* path, REGSAM access, HKEY* key) {
    LONG result = RegOpenKeyExW(parent, path, 0, access, key);
    if (result == ERROR_SUCCESS) open_.push_back(*key);
    return result;
  }
  // Re-reads both hives from their files, as a new process would.
  void Reload() {
    // Points the machine at a root that holds no hive files. The probe then finds no SOFTWARE,
    // which shows the loaded hives were replaced by that root's empty ones. Restoring the root
    // makes later calls read the original files again.
    fs::path root = vdplatform::Machine().root;
    vdplatform::Machine().root = root_ / "elsewhere";
    HKEY probe = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &probe), ERROR_FILE_NOT_FOUND);
    vdplatform::Machine().root = root;
  }

  // Every handle still to be closed in TearDown, in the order it was obtained.
  std::vector<HKEY> open_;
};

// Reads the whole file as raw bytes, with no text translation.
std::vector<BYTE> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Copies the UTF-16 units in host byte order, two bytes each. The string_view's length decides
// whether terminators are included. For example, u"abc" gives 6 bytes with no terminator, while
// the 13-unit view of u"VDRXSENU.DLL" gives 26 bytes ending in a zero unit.
std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes(text.size() * 2);
  std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

TEST_F(RegistryTest, EveryValueTypeReadsBackByteForByte) {
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  // Explicit lengths keep the embedded and trailing zeros. The string list is 9 units, or 18
  // bytes. The odd-sized string is 3 bytes and must come back as 3, not rounded to whole units.
  // The empty REG_NONE case checks a zero-size value.
  const Case kCases[] = {
      {"dword", REG_DWORD, {0x11, 0x04, 0x00, 0x00}},
      {"string", REG_SZ, Utf16Bytes(std::u16string_view(u"VDRXSENU.DLL", 13))},
      {"unterminated string", REG_SZ, Utf16Bytes(u"abc")},
      {"expandable string", REG_EXPAND_SZ, Utf16Bytes(std::u16string_view(u"%SystemRoot%\\x\0", 16))},
      {"string list", REG_MULTI_SZ, Utf16Bytes(std::u16string_view(u"one\0two\0\0", 9))},
      {"binary", REG_BINARY, {0x00, 0xFF, 0x7F, 0x80, 0x01}},
      {"odd-sized string", REG_SZ, {'a', 0, 'b'}},
      {"none, empty", REG_NONE, {}},
  };
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdTest");
  ASSERT_NE(key, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Widens the ASCII case name one char at a time; that is enough for these plain names.
    std::u16string valueName(c.name, c.name + std::strlen(c.name));
    ASSERT_EQ(RegSetValueExW(key, valueName.c_str(), 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
    // The 0xDEAD sentinel shows that the size-only query really writes the type.
    DWORD type = 0xDEAD, size = 0;
    ASSERT_EQ(RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.data.size());
    // Four spare 0xCC bytes past the value reveal any write beyond the reported size.
    std::vector<BYTE> buffer(size + 4, 0xCC);
    ASSERT_EQ(RegQueryValueExW(key, valueName.c_str(), nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + size), c.data);
    EXPECT_EQ(buffer[size], 0xCC) << "nothing written past the value";
    // Skipped for empty data, because size - 1 would wrap around to 0xFFFFFFFF.
    if (!c.data.empty()) {
      // One byte short must fail with ERROR_MORE_DATA and still report the full size.
      DWORD small = size - 1;
      EXPECT_EQ(RegQueryValueExW(key, valueName.c_str(), nullptr, &type, buffer.data(), &small), ERROR_MORE_DATA);
      EXPECT_EQ(small, c.data.size());
    }
  }
  // A reload from the file gives the same bytes.
  Reload();
  // The handle opened before Reload keeps working afterwards and now reads the reloaded hive.
  for (const Case& c : kCases) {
    std::u16string valueName(c.name, c.name + std::strlen(c.name));
    // 64 bytes covers the largest case, the 32-byte expandable string.
    std::vector<BYTE> buffer(64);
    DWORD size = static_cast<DWORD>(buffer.size()), type = 0;
    ASSERT_EQ(RegQueryValueExW(key, valueName.c_str(), nullptr, &type, buffer.data(), &size), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + size), c.data) << c.name;
  }
}

TEST_F(RegistryTest, AnsiCallsConvertNamesAndStringsThroughTheCodePage) {
  struct Case {
    const char* name;
    UINT codePage;
    DWORD type;
    std::string ansi;       // what the ANSI call writes and reads
    std::u16string stored;  // what the wide call sees
  };
  // Each case gives the same value twice: the bytes an ANSI call exchanges, and the UTF-16 units a
  // wide call sees. Latin-1 maps 5 bytes to 5 units, and the two-character Japanese string maps 5
  // bytes to 3 units. REG_DWORD bytes are not converted, so the wide call sees the same 4 bytes as
  // two units.
  const Case kCases[] = {
      {"Latin-1 string", 1252, REG_SZ, std::string("Caf\xE9\0", 5), std::u16string(u"Caf\u00E9\0", 5)},
      {"Japanese string", 932, REG_SZ, std::string("\x93\xFA\x96\x7B\0", 5), std::u16string(u"\u65E5\u672C\0", 3)},
      {"string list", 1252, REG_MULTI_SZ, std::string("a\0bc\0\0", 6), std::u16string(u"a\0bc\0\0", 6)},
      {"dword unchanged", 1252, REG_DWORD, std::string("\x01\x02\x03\x04", 4), std::u16string(u"\u0201\u0403", 2)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The code page is read when the ANSI calls run, so each case can switch it.
    vdplatform::Machine().ansiCodePage = c.codePage;
    HKEY key = nullptr;
    // In later cases this call opens the existing key rather than making a new one. Each handle is
    // recorded for TearDown.
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VdAnsi", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    open_.push_back(key);
    ASSERT_EQ(RegSetValueExA(key, "Value", 0, c.type, reinterpret_cast<const BYTE*>(c.ansi.data()),
                             static_cast<DWORD>(c.ansi.size())),
              ERROR_SUCCESS);
    std::vector<BYTE> wide(64);
    DWORD size = static_cast<DWORD>(wide.size());
    // The lowercase name checks that lookup ignores case across the ANSI and wide calls.
    ASSERT_EQ(RegQueryValueExW(key, u"value", nullptr, nullptr, wide.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(wide.begin(), wide.begin() + size), Utf16Bytes(c.stored));

    DWORD type = 0;
    size = 0;
    ASSERT_EQ(RegQueryValueExA(key, "VALUE", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    // The ANSI size is the converted byte count, 5 for the Japanese string, not the 6 bytes stored
    // wide.
    ASSERT_EQ(size, c.ansi.size());
    std::vector<BYTE> ansi(size);
    // One byte short fails and reports the full ANSI size.
    DWORD small = size - 1;
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, ansi.data(), &small), ERROR_MORE_DATA);
    EXPECT_EQ(small, size);
    ASSERT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, ansi.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(ansi.begin(), ansi.end()), c.ansi);
    // Deletes the value so every case starts without one; the key itself is deleted after the
    // loop.
    EXPECT_EQ(RegDeleteValueA(key, "Value"), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\VdAnsi"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryErrors) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\VdTest");
  DWORD value = 7, size = sizeof(value);
  // A null name writes the default value. size stays 4 for the reads that follow.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), size), ERROR_SUCCESS);
  DWORD back = 0;
  // NULL and "" both name the default value.
  EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(&back), &size), ERROR_SUCCESS);
  EXPECT_EQ(back, 7u);
  // A missing name is reported even when only the size is asked for.
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A buffer with no size pointer is refused, because its length is unknown.
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(&back), nullptr),
            ERROR_INVALID_PARAMETER);
  // Nonzero size with null data is refused.
  EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  // Existence check without size or buffer.
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(RegistryTest, KeyNamesIgnoreCaseAndKeepTheirCase) {
  DWORD disposition = 0;
  // The path has four levels; missing parents are created along the way.
  HKEY created = Create(HKEY_LOCAL_MACHINE, u"Software\\Zavtech\\VDVNLG\\0.0", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // A trailing backslash resolves to the same key, so the second create reports it as already
  // there.
  HKEY again = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZAVTECH\\vdvnlg\\0.0\\", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  DWORD id = 1041;
  ASSERT_EQ(RegSetValueExW(created, u"LanguageID", 0, REG_DWORD, reinterpret_cast<BYTE*>(&id), 4), ERROR_SUCCESS);
  DWORD back = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(again, u"languageid", nullptr, nullptr, reinterpret_cast<BYTE*>(&back), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(back, 1041u);
  HKEY zavtech = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"software\\zavtech", KEY_READ, &zavtech), ERROR_SUCCESS);
  WCHAR name[32];
  // chars goes in as the buffer length with room for a terminator. It comes back as the name's
  // length without the terminator.
  DWORD chars = 32;
  ASSERT_EQ(RegEnumKeyExW(zavtech, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // Enumeration returns the case the key was created with, not the case used to open it.
  EXPECT_EQ(std::u16string(name, chars), u"VDVNLG");
  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nobody", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // A failed open leaves the output handle null.
  EXPECT_EQ(missing, nullptr);
}

TEST_F(RegistryTest, HivesArePersistedInTheRootAndSurviveAReload) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers");
  const std::u16string spool = u"C:\\WINDOWS\\system32\\spool\\PRINTERS";
  // The size includes the terminator, (length + 1) * 2 bytes, so the later read gets a terminated
  // string.
  ASSERT_EQ(RegSetValueExW(key, u"DefaultSpoolDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(spool.c_str()),
                           static_cast<DWORD>((spool.size() + 1) * 2)),
            ERROR_SUCCESS);
  Create(HKEY_CURRENT_USER, u"Software\\VdTest");
  // Both hive files exist right after the writes, before any reload.
  auto folder = vdplatform::HostPath(vdplatform::kPlatformStateFolder);
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(fs::exists(*folder / "registry-machine.hive"));
  EXPECT_TRUE(fs::exists(*folder / "registry-users.hive"));

  Reload();
  HKEY reopened = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers", KEY_READ, &reopened),
            ERROR_SUCCESS);
  WCHAR buffer[MAX_PATH];
  // The size is in bytes, not characters.
  DWORD size = sizeof(buffer);
  ASSERT_EQ(
      RegQueryValueExW(reopened, u"DefaultSpoolDirectory", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
      ERROR_SUCCESS);
  // Building the string from a bare pointer relies on the stored terminator.
  EXPECT_EQ(std::u16string(buffer), spool);
  HKEY user = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software\\VdTest", KEY_READ, &user), ERROR_SUCCESS);
  // A fresh root has an empty registry.
  vdplatform::Machine().root = root_ / "other";
  ASSERT_TRUE(vdplatform::CreateRootLayout(vdplatform::Machine().root));
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VdTest", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, PredefinedKeysShareTheirHives) {
  struct Case {
    HKEY predefined;
    HKEY hive;
    const char16_t* pathInHive;
  };
  // Each predefined key is a view onto a path inside HKEY_USERS or HKEY_LOCAL_MACHINE. A key made
  // through the alias must be visible at that path.
  const Case kCases[] = {
      {HKEY_CURRENT_USER, HKEY_USERS, u"user\\VdAlias"},
      {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\VdAlias"},
      {HKEY_CURRENT_CONFIG, HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current\\VdAlias"},
  };
  // The predefined handle is the 32-bit constant 0x80000002 sign-extended to pointer width, which
  // is written as -0x7FFFFFFE.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(HKEY_LOCAL_MACHINE),
            static_cast<ULONG_PTR>(static_cast<LONG_PTR>(-0x7FFFFFFE)));
  for (const Case& c : kCases) {
    SCOPED_TRACE(vdplatform::Utf16ToUtf8(c.pathInHive));
    Create(c.predefined, u"VdAlias");
    HKEY seen = nullptr;
    EXPECT_EQ(Open(c.hive, c.pathInHive, KEY_READ, &seen), ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, DeleteRules) {
  HKEY parent = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdTest\\Parent");
  HKEY child = Create(parent, u"Child");
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(child, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);

  // A key that still has a subkey cannot be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdTest\\Parent"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(parent, u"Nobody"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(child, u"missing"), ERROR_FILE_NOT_FOUND);
  // The value name matches without regard to case.
  EXPECT_EQ(RegDeleteValueW(child, u"V"), ERROR_SUCCESS);
  // The all-null existence query now reports the value as gone.
  EXPECT_EQ(RegQueryValueExW(child, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

  // A key that has values but no subkeys can be deleted.
  EXPECT_EQ(RegDeleteKeyW(parent, u"CHILD"), ERROR_SUCCESS);  // a leaf with values goes
  // The open handle of the deleted key now reports the deletion.
  EXPECT_EQ(RegSetValueExW(child, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_KEY_DELETED);
  // Parent lost its only child, so it can now be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdTest\\Parent"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdTest\\Parent", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  // An empty subkey path names the hive root itself, and that is refused.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);  // a hive root stays

  Reload();  // the deletion was persisted
  // The reload shows that the deletions were written to the file, while the parent path
  // SOFTWARE\VdTest was kept.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdTest\\Parent", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  HKEY test = nullptr;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdTest", KEY_READ, &test), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EnumerationListsValuesInWriteOrderAndSubkeysSorted) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdEnum");
  // Written in non-alphabetical order to show that values keep write order.
  const char16_t* valueNames[] = {u"Zeta", u"alpha", u"Mid"};
  for (const char16_t* name : valueNames) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>("12345"), 5), ERROR_SUCCESS);
  }
  // u"x" plus its terminator is 4 bytes. The write replaces "alpha" with a new type and size.
  ASSERT_EQ(RegSetValueExW(key, u"ALPHA", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4), ERROR_SUCCESS);
  // Subkeys created as b, C, a must enumerate as a, b, C.
  for (const char16_t* name : {u"b", u"C", u"a"}) Create(key, name);

  std::vector<std::u16string> seen;
  for (DWORD i = 0;; ++i) {
    WCHAR name[16];
    DWORD chars = 16, type = 0, size = 0;
    LONG result = RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    // The size is appended as a single digit, which works only for sizes under 10. These are 4 and
    // 5.
    seen.push_back(std::u16string(name, chars) + u":" + (type == REG_SZ ? u"sz" : u"bin") +
                   static_cast<char16_t>(u'0' + size));
  }
  // Replacing "alpha" as "ALPHA" kept its place and its name's case.
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"Zeta:bin5", u"alpha:sz4", u"Mid:bin5"}));

  seen.clear();
  for (DWORD i = 0;; ++i) {
    WCHAR name[16];
    DWORD chars = 16;
    LONG result = RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    seen.emplace_back(name, chars);
  }
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"b", u"C"}));

  // Buffers too small for the name or the data.
  WCHAR name[4];
  // For names, chars counts the terminator on input.
  DWORD chars = 4;  // "Zeta" needs 5 with its terminator
  EXPECT_EQ(RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  BYTE data[2];
  DWORD size = sizeof(data);
  chars = 4;
  // Index 2 is "Mid", whose name fits in 4, so the failure comes from the data. The 5-byte value
  // in a 2-byte buffer reports its full size.
  EXPECT_EQ(RegEnumValueW(key, 2, name, &chars, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);

  DWORD subkeys = 0, maxSubkey = 0, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 3u);
  // The longest subkey name is one character. The name and data maxima exclude terminators:
  // "alpha" is 5, and the largest value is 5 bytes.
  EXPECT_EQ(maxSubkey, 1u);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 5u);
}

TEST_F(RegistryTest, AnsiEnumerationCountsNamesInAnsiBytes) {
  vdplatform::Machine().ansiCodePage = 932;
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\VdAnsiEnum");
  // The value name is two UTF-16 units. Its REG_SZ data is one character plus terminator, 4 bytes
  // wide.
  ASSERT_EQ(RegSetValueExW(key, u"\u65E5\u672C", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"\u65E5"), 4),
            ERROR_SUCCESS);
  const DWORD number = 0x01020304;
  ASSERT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  for (const char16_t* name : {u"\u672C", u"a"}) Create(key, name);

  // The Japanese name is two characters but four ANSI bytes: room for three is not enough.
  char name[8];
  // Three characters of room cannot hold the 4-byte ANSI name, even before the terminator. Five is
  // enough.
  DWORD chars = 3, type = 0, size = 0;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, &type, nullptr, &size), ERROR_MORE_DATA);
  chars = 5;
  ASSERT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name, chars), "\x93\xFA\x96\x7B");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The data is converted too: one character of two ANSI bytes plus a one-byte terminator gives 3.
  EXPECT_EQ(size, 3u) << "the string's size in ANSI bytes, with its terminator";
  BYTE data[8] = {};
  DWORD small = 1;
  chars = 8;
  // A 1-byte data buffer fails with ERROR_MORE_DATA and reports the 3 bytes needed.
  EXPECT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, nullptr, data, &small), ERROR_MORE_DATA);
  EXPECT_EQ(small, 3u);
  chars = 8;
  size = sizeof data;
  ASSERT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, nullptr, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("\x93\xFA\0", 3));
  chars = 8;
  size = sizeof data;
  ASSERT_EQ(RegEnumValueA(key, 1, name, &chars, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name, chars), "Count");
  // The DWORD bytes come back unchanged in stored order, so they read 4, 3, 2, 1.
  EXPECT_EQ(std::vector<BYTE>(data, data + size), (std::vector<BYTE>{4, 3, 2, 1})) << "other types pass unchanged";
  chars = 8;
  // Only two values exist, so index 2 ends the enumeration.
  EXPECT_EQ(RegEnumValueA(key, 2, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // A data buffer with no size pointer is refused.
  EXPECT_EQ(RegEnumValueA(key, 0, name, &chars, nullptr, nullptr, data, nullptr), ERROR_INVALID_PARAMETER);

  std::vector<std::string> keys;
  for (DWORD i = 0;; ++i) {
    chars = 8;
    LONG result = RegEnumKeyExA(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    keys.emplace_back(name, chars);
  }
  // The order follows the stored wide names: "a" sorts before the Japanese name, which comes back
  // as its 2 ANSI bytes.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "\x96\x7B"}));
  // Two bytes of room cannot fit the 2-byte name plus its terminator.
  chars = 2;
  EXPECT_EQ(RegEnumKeyExA(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
}

TEST_F(RegistryTest, AccessRights) {
  HKEY writable = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdRights");
  HKEY readOnly = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdRights", KEY_READ, &readOnly), ERROR_SUCCESS);
  DWORD one = 1;
  // The rights granted at open time bind the handle, so a KEY_READ handle can neither set nor
  // delete values.
  EXPECT_EQ(RegSetValueExW(readOnly, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExW(writable, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(readOnly, u"v"), ERROR_ACCESS_DENIED);

  // Without administrator rights the machine hive is read-only; the user's own is not.
  vdplatform::Machine().isAdministrator = false;
  HKEY key = nullptr;
  EXPECT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdNew", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdRights", 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
  // Even the handle opened earlier with full access is now refused. The administrator check is
  // made on every write, not only when the handle is opened.
  EXPECT_EQ(RegSetValueExW(writable, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdRights"), ERROR_ACCESS_DENIED);
  HKEY readable = nullptr;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdRights", KEY_READ, &readable), ERROR_SUCCESS);
  // HKEY_CURRENT_USER is still writable without administrator rights.
  EXPECT_NE(Create(HKEY_CURRENT_USER, u"Software\\VdNew"), nullptr);
}

TEST_F(RegistryTest, BadHandlesAreRefused) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdHandles");
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Clears the list so TearDown does not close the already-closed handle a second time.
  open_.clear();
  int notAKey = 0;
  // A closed handle, a pointer to something that is not a key, a null handle and an unsupported
  // predefined key are all refused alike. Closing one of them again is refused as well.
  for (HKEY bad : {key, reinterpret_cast<HKEY>(&notAKey), static_cast<HKEY>(nullptr),
                   VD_PREDEFINED_HKEY(0x80000004u) /* performance data: not kept here */}) {
    HKEY out = nullptr;
    EXPECT_EQ(RegOpenKeyExW(bad, u"x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(bad, u"x", 0, REG_NONE, nullptr, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(bad, u"x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumKeyExW(bad, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
  }
  // Closing a predefined key succeeds and is allowed.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, VolatileKeysAreNotPersisted) {
  // SOFTWARE is made non-volatile first, so only VdVolatile itself is volatile.
  Create(HKEY_LOCAL_MACHINE, u"SOFTWARE");  // missing parents would be made volatile too
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdVolatile", 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  open_.push_back(key);
  HKEY child = nullptr;
  // A non-volatile child cannot be created under a volatile key.
  EXPECT_EQ(RegCreateKeyExW(key, u"Lasting", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
            ERROR_CHILD_MUST_BE_VOLATILE);
  HKEY open = nullptr;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdVolatile", KEY_READ, &open), ERROR_SUCCESS);
  Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdLasting");
  Reload();
  // After the reload only the non-volatile sibling remains.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdVolatile", 0, KEY_READ, &open), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdLasting", KEY_READ, &open), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DamagedHiveFileStartsEmptyAndIsKeptAside) {
  auto folder = vdplatform::HostPath(vdplatform::kPlatformStateFolder);
  ASSERT_TRUE(folder.has_value());
  // The bad file is written before any registry call in this test touches the machine hive.
  fs::create_directories(*folder);
  {
    std::ofstream out(*folder / "registry-machine.hive", std::ios::binary);
    // The text begins with the real signature, so the check has to go past the first 8 bytes to
    // refuse it.
    out << "VDREGHV1 this is not a hive";
  }
  HKEY key = nullptr;
  // The hive starts empty, and the damaged file is kept beside it under a ".damaged" name.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(fs::exists(*folder / "registry-machine.hive.damaged"));
  // Writes still work, and the reload shows they go to a new, good file.
  EXPECT_NE(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdAfterDamage"), nullptr);
  Reload();
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdAfterDamage", KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, CutHiveKeepsWhatPrecedesTheCutAndReports) {
  // Keys A and B (written in that order), B with a long value so a cut lands inside it.
  HKEY a = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdA");
  HKEY b = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdB");
  const DWORD number = 42;
  // VdA's value is what must survive the cut. VdA sorts before VdB, so it lies in front of VdB's
  // 4096-byte value in the file.
  ASSERT_EQ(RegSetValueExW(a, u"Kept", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  const std::vector<BYTE> big(4096, 0x33);
  ASSERT_EQ(RegSetValueExW(b, u"Big", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())), ERROR_SUCCESS);
  auto folder = vdplatform::HostPath(vdplatform::kPlatformStateFolder);
  ASSERT_TRUE(folder.has_value());
  const fs::path hive = *folder / "registry-machine.hive";
  (void)vdplatform::TakeStoreDamage();

  // Cuts 1000 bytes off the end, inside a region the 4096-byte value helps fill.
  fs::resize_file(hive, fs::file_size(hive) - 1000);
  Reload();
  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdA", KEY_READ, &key), ERROR_SUCCESS);
  DWORD read = 0, size = sizeof read;
  EXPECT_EQ(RegQueryValueExW(key, u"Kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, number);
  const std::vector<vdplatform::StoreDamage> reports = vdplatform::TakeStoreDamage();
  // Exactly one report is made, naming the machine hive file, and the cut file is kept as
  // ".damaged".
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].file, hive);
  EXPECT_TRUE(fs::exists(fs::path(hive) += ".damaged"));
  // The recovered hive was written back: a new process reads it whole, with no report.
  Reload();
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdA", KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_TRUE(vdplatform::TakeStoreDamage().empty());
  // The hive file now parses as a whole, well-formed hive.
  EXPECT_NE(vdplatform::ParseHive(ReadBytes(hive)), nullptr);

  // A second damage keeps the first copy and adds another.
  fs::resize_file(hive, 10);
  Reload();
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdA", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(vdplatform::TakeStoreDamage().size(), 1u);
  EXPECT_TRUE(fs::exists(fs::path(hive) += ".damaged"));
  // The second damaged copy gets the next free suffix, and the first copy is kept.
  EXPECT_TRUE(fs::exists(fs::path(hive) += ".damaged-2"));
}

TEST_F(RegistryTest, UnreadableHiveIsLeftAloneAndChangesAreRefused) {
  // The test depends on file permissions blocking reads, which do not apply to root.
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdKept");
  auto folder = vdplatform::HostPath(vdplatform::kPlatformStateFolder);
  ASSERT_TRUE(folder.has_value());
  const fs::path hive = *folder / "registry-machine.hive";
  const std::vector<BYTE> before = ReadBytes(hive);
  // With no permissions the hive cannot be read, so reloading cannot load it.
  fs::permissions(hive, fs::perms::none);
  Reload();
  HKEY key = nullptr;
  // Any error is accepted here. The test only requires that the change is refused rather than
  // written over the unread file.
  EXPECT_NE(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VdNew", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  EXPECT_EQ(vdplatform::TakeStoreDamage().size(), 1u);
  // Restores read and write permission so the file can be compared. Its bytes are unchanged, which
  // shows the unreadable hive was neither rewritten nor moved aside.
  fs::permissions(hive, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(hive), before);
}

}  // namespace
