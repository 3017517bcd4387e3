// Reading printer records and printer data for the settings library.
#include "ui/spooler_queries.h"

namespace vdui {
namespace {

// The first call passes no buffer only to learn the byte count, so its result is ignored. The
// record keeps the whole buffer because the strings an Info points to are stored after its fixed
// part.
template <typename Info, typename Read>
std::optional<SpoolerRecord<Info>> ReadRecord(Read read) {
  DWORD needed = 0;
  read(nullptr, 0, &needed);
  // A count below the fixed part, including 0 when the first call reported nothing, gives no
  // record, since operator-> would otherwise read past the buffer.
  if (needed < sizeof(Info)) return std::nullopt;
  SpoolerRecord<Info> record;
  record.bytes.resize(needed);
  // The second read is checked on its own, and any failure gives nullopt rather than a half-filled
  // record.
  if (!read(record.bytes.data(), needed, &needed)) return std::nullopt;
  return record;
}

}  // namespace

// A null name leaves handle_ null, so operator bool reports false. With access 0 no defaults are
// passed and the spooler chooses the access.
OpenedPrinter::OpenedPrinter(const WCHAR* name, DWORD access) {
  if (!name) return;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
  HANDLE handle = nullptr;
  // handle_ is set only when the open succeeds, so the destructor closes only handles that were
  // opened.
  if (OpenPrinterW(const_cast<LPWSTR>(name), &handle, access ? &defaults : nullptr)) handle_ = handle;
}

OpenedPrinter::~OpenedPrinter() {
  if (handle_) ClosePrinter(handle_);
}

std::optional<SpoolerRecord<PRINTER_INFO_2W>> ReadPrinterInfo2(HANDLE printer) {
  return ReadRecord<PRINTER_INFO_2W>(
      [&](LPBYTE buffer, DWORD size, LPDWORD needed) { return GetPrinterW(printer, 2, buffer, size, needed); });
}

// A null environment asks for the driver of the current environment.
std::optional<SpoolerRecord<DRIVER_INFO_2W>> ReadDriverInfo2(HANDLE printer) {
  return ReadRecord<DRIVER_INFO_2W>([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
    return GetPrinterDriverW(printer, nullptr, 2, buffer, size, needed);
  });
}

std::optional<DWORD> ReadPrinterDword(HANDLE printer, const WCHAR* name) {
  DWORD type = 0, value = 0, needed = 0;
  // The value is read straight into a DWORD, so a stored value larger than four bytes makes the
  // call fail.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&value), sizeof value,
                      &needed) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // A value stored with another type, or shorter than a DWORD, is refused even though the call
  // succeeded.
  if (type != REG_DWORD || needed != sizeof value) return std::nullopt;
  return value;
}

std::optional<std::u16string> ReadPrinterString(HANDLE printer, const WCHAR* name) {
  DWORD type = 0, needed = 0;
  // This call only sizes the value, so its result is ignored. Empty values and values over 64 KiB
  // are refused before any allocation.
  GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed);
  if (needed == 0 || needed > 64 * 1024) return std::nullopt;
  std::vector<BYTE> data(needed);
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, data.data(), needed, &needed) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (type != REG_SZ) return std::nullopt;
  std::u16string text(reinterpret_cast<const char16_t*>(data.data()), needed / sizeof(WCHAR));
  // The text is cut at its first null, so values stored with or without a terminator read the
  // same. For example, the 10 bytes of "abcd\0" give 5 units, then "abcd".
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

bool WritePrinterDword(HANDLE printer, const WCHAR* name, DWORD value) {
  return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<LPBYTE>(&value),
                         sizeof value) == ERROR_SUCCESS;
}

bool WritePrinterString(HANDLE printer, const WCHAR* name, const std::u16string& value) {
  // The copy supplies the writable pointer that the non-const parameter takes.
  std::u16string copy = value;
  return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_SZ, reinterpret_cast<LPBYTE>(copy.data()),
                         static_cast<DWORD>(copy.size() * sizeof(WCHAR))) == ERROR_SUCCESS;
}

}  // namespace vdui
