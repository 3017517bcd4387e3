// Printer data: values come back with the bytes and type they were written with, read in two
// steps (size, then data), and the error codes a caller branches on.
#include "platform/spooler/printer_data.h"

#include <cstring>

#include "platform/spooler/test_printer.h"

namespace {

using PrinterDataTest = spoolertest::SpoolerTest;

// Copies exactly size bytes of an object into a vector, so each case states the bytes it expects
// to read back.
std::vector<BYTE> Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(p, p + size);
}

// Each value is written with its type and must read back with the same type and bytes. The
// terminator case counts the trailing zero character through sizeof. The other case drops its last
// 2 bytes, one char16_t, so no terminator is stored or returned. The type 0x1234 case shows an
// unknown type is kept as given.
TEST_F(PrinterDataTest, ValuesReadBackByteForByte) {
  const DWORD number = 0x00080000;
  const char16_t withTerminator[] = u"VDRKCMSU.DLL";
  const char16_t withoutTerminator[] = u"VDRXSQMU.DLL";
  const char16_t multi[] = u"one\0two\0";
  const BYTE odd[] = {0x00, 0xFF, 0x10};
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {u"DWORD", REG_DWORD, Bytes(&number, sizeof(number))},
      {u"string with terminator", REG_SZ, Bytes(withTerminator, sizeof(withTerminator))},
      {u"string without terminator", REG_SZ, Bytes(withoutTerminator, sizeof(withoutTerminator) - 2)},
      {u"empty string", REG_SZ, {}},
      {u"multi-string", REG_MULTI_SZ, Bytes(multi, sizeof(multi))},
      {u"binary of odd length", REG_BINARY, Bytes(odd, sizeof(odd))},
      {u"type the spooler does not know", 0x1234, Bytes(odd, 1)},
  };
  // PRINTER_ALL_ACCESS includes administer access, which SetPrinterDataW requires.
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  for (const auto& c : cases) {
    std::u16string name = c.name;
    // The empty case passes the data() of an empty vector, which may be null. SetPrinterDataW
    // accepts that because its size is zero.
    ASSERT_EQ(SetPrinterDataW(printer, name.data(), c.type, const_cast<BYTE*>(c.bytes.data()),
                              static_cast<DWORD>(c.bytes.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  // Read through another handle after a reload, as the renderer does in its own process.
  ClosePrinter(printer);
  // Closing, reloading and reopening means the reads come from the committed database through a
  // handle with only default access.
  vdplatform::ReloadSpoolerDatabase();
  printer = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(vdplatform::Utf16ToUtf8(c.name));
    std::u16string name = c.name;
    // The buffer has 8 spare bytes set to 0xAA, so the check of buffer[needed] shows the read
    // wrote nothing past the value's length.
    std::vector<BYTE> buffer(c.bytes.size() + 8, 0xAA);
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer, name.data(), &type, buffer.data(), static_cast<DWORD>(buffer.size()), &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(needed, c.bytes.size());
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + needed), c.bytes);
    EXPECT_EQ(buffer[needed], 0xAA) << "nothing written past the value";
  }
  ClosePrinter(printer);
}

// Ten bytes of "Arial" are stored: five UTF-16 units with no terminator. A read with no buffer
// reports the size and type with ERROR_MORE_DATA. A 4-byte buffer gets the same error and is not
// written to. A 10-byte buffer then succeeds.
TEST_F(PrinterDataTest, AskSizeThenRead) {
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  std::u16string name = u"DefaultFont", face = u"Arial";
  ASSERT_EQ(SetPrinterDataW(printer, name.data(), REG_SZ, reinterpret_cast<BYTE*>(face.data()), 10), 0u);

  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(printer, name.data(), &type, nullptr, 0, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(needed, 10u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  BYTE small[4] = {1, 2, 3, 4};
  EXPECT_EQ(GetPrinterDataW(printer, name.data(), &type, small, sizeof(small), &needed),
            static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(small[0], 1) << "a short buffer is left alone";

  WCHAR text[5];
  EXPECT_EQ(GetPrinterDataW(printer, name.data(), &type, reinterpret_cast<BYTE*>(text), 10, &needed), 0u);
  // The text is built with an explicit length of 5 because no terminator was stored.
  EXPECT_EQ(std::u16string(text, 5), face);

  std::u16string missing = u"ColorModule3";
  EXPECT_EQ(GetPrinterDataW(printer, missing.data(), &type, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(printer);
}

// Writing "DRVCOMP" replaces the value first written as "DrvComp". Reading with the original
// spelling then gives REG_BINARY and 1 byte. After the delete by the upper-case name, reading and
// deleting both report ERROR_FILE_NOT_FOUND.
TEST_F(PrinterDataTest, NamesIgnoreCaseAndRewritingReplacesTypeAndBytes) {
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  std::u16string name = u"DrvComp", upper = u"DRVCOMP";
  DWORD one = 1;
  BYTE zero = 0;
  ASSERT_EQ(SetPrinterDataW(printer, name.data(), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), 0u);
  ASSERT_EQ(SetPrinterDataW(printer, upper.data(), REG_BINARY, &zero, 1), 0u);
  DWORD type = 0, needed = 0;
  BYTE buffer[8];
  ASSERT_EQ(GetPrinterDataW(printer, name.data(), &type, buffer, sizeof(buffer), &needed), 0u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(needed, 1u);

  EXPECT_EQ(DeletePrinterDataW(printer, upper.data()), 0u);
  EXPECT_EQ(GetPrinterDataW(printer, name.data(), &type, buffer, sizeof(buffer), &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(DeletePrinterDataW(printer, name.data()), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(printer);
}

// Open() without an argument gives a handle without administer access, so both changes are
// refused. After ClosePrinter the same handle is unknown, and even a read gives
// ERROR_INVALID_HANDLE. value is reused there as the needed-size output.
TEST_F(PrinterDataTest, ChangingNeedsAdministerAccess) {
  HANDLE printer = Open();  // PRINTER_ACCESS_USE
  std::u16string name = u"DeviceOption";
  DWORD value = 9;
  EXPECT_EQ(SetPrinterDataW(printer, name.data(), REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DeletePrinterDataW(printer, name.data()), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ClosePrinter(printer);
  EXPECT_EQ(GetPrinterDataW(printer, name.data(), nullptr, nullptr, 0, &value),
            static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The size query at index 0 reports the largest sizes over all values. "PrinterData" is the longer
// name, so it gives 24 name bytes and 4 data bytes. Index 1 is the second value written, and index
// 2 is past the end.
TEST_F(PrinterDataTest, EnumerationListsValuesInOrder) {
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  std::u16string first = u"PrinterData", second = u"FreeMem";
  DWORD one = 1, memory = 64;
  ASSERT_EQ(SetPrinterDataW(printer, first.data(), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), 0u);
  ASSERT_EQ(SetPrinterDataW(printer, second.data(), REG_DWORD, reinterpret_cast<BYTE*>(&memory), 4), 0u);

  DWORD nameBytes = 0, dataBytes = 0, type = 0;
  EXPECT_EQ(EnumPrinterDataW(printer, 0, nullptr, 0, &nameBytes, &type, nullptr, 0, &dataBytes),
            static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(nameBytes, (first.size() + 1) * 2);
  EXPECT_EQ(dataBytes, 4u);

  WCHAR name[32];
  DWORD data = 0;
  ASSERT_EQ(EnumPrinterDataW(printer, 1, name, sizeof(name), &nameBytes, &type, reinterpret_cast<BYTE*>(&data), 4,
                             &dataBytes),
            0u);
  EXPECT_EQ(std::u16string(name), second);
  EXPECT_EQ(data, 64u);
  EXPECT_EQ(EnumPrinterDataW(printer, 2, name, sizeof(name), &nameBytes, &type, reinterpret_cast<BYTE*>(&data), 4,
                             &dataBytes),
            static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  ClosePrinter(printer);
}

}  // namespace
