// The spooler as the settings library asks it: an opened printer held for a scope, its
// PRINTER_INFO_2 and DRIVER_INFO_2 read with the ask-size-then-read calls, and printer data
// values read and written. String values are read with a terminator added, whether or not the
// writer counted one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/spooler/winspool.h"

namespace vdui {

// A printer opened for a scope.
class OpenedPrinter {
 public:
  // `access` 0 opens with the default access.
  OpenedPrinter(const WCHAR* name, DWORD access);
  ~OpenedPrinter();
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HANDLE handle_ = nullptr;
};

// A spooler record of some level, in a buffer of its own.
template <typename Info>
struct SpoolerRecord {
  std::vector<BYTE> bytes;
  const Info* operator->() const { return reinterpret_cast<const Info*>(bytes.data()); }
  const Info& operator*() const { return *reinterpret_cast<const Info*>(bytes.data()); }
};

std::optional<SpoolerRecord<PRINTER_INFO_2W>> ReadPrinterInfo2(HANDLE printer);
std::optional<SpoolerRecord<DRIVER_INFO_2W>> ReadDriverInfo2(HANDLE printer);

std::optional<DWORD> ReadPrinterDword(HANDLE printer, const WCHAR* name);
std::optional<std::u16string> ReadPrinterString(HANDLE printer, const WCHAR* name);
bool WritePrinterDword(HANDLE printer, const WCHAR* name, DWORD value);
// Written with the byte count of the text without its terminator.
bool WritePrinterString(HANDLE printer, const WCHAR* name, const std::u16string& value);

}  // namespace vdui
