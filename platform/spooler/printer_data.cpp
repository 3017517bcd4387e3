// Printer data: typed values per printer, stored and returned byte for byte (a string written
// without its terminator reads back without it). Reading follows the ask-size-then-read
// convention: a short buffer gives ERROR_MORE_DATA with the size needed.
#include "platform/spooler/printer_data.h"

#include <algorithm>
#include <cstring>

#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/spooler/database.h"
#include "platform/spooler/handles.h"
#include "platform/spooler/printers.h"

using namespace vdplatform;

namespace {

// Scans the printer's values in stored order and returns the first whose name matches without
// regard to case, or null. The pointer points into printer.data, so it is only usable while that
// record is unchanged.
const PrinterValue* FindValue(const PrinterRecord& printer, std::u16string_view name) {
  for (const auto& value : printer.data) {
    if (EqualNoCase(value.name, name)) return &value;
  }
  return nullptr;
}

// The printer of a handle that may change it, or an error code.
DWORD PrinterToChange(HANDLE hPrinter, const PrinterRecord** printer) {
  PrinterHandleState* state = nullptr;
  *printer = HandlePrinter(hPrinter, &state);
  if (!*printer) return ERROR_INVALID_HANDLE;
  if (!(state->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

}  // namespace

// The handle is checked before pcbNeeded, so a bad handle wins over a missing size pointer. The
// needed size and the type are stored before the buffer check, so a caller that gets
// ERROR_MORE_DATA still learns both.
DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  std::lock_guard lock(SpoolerLock());
  const PrinterRecord* printer = HandlePrinter(hPrinter);
  if (!printer) return ERROR_INVALID_HANDLE;
  if (!pcbNeeded) return ERROR_INVALID_PARAMETER;
  const PrinterValue* value = FindValue(*printer, WideView(pValueName));
  if (!value) return ERROR_FILE_NOT_FOUND;
  *pcbNeeded = static_cast<DWORD>(value->bytes.size());
  if (pType) *pType = value->type;
  // Example: a 10-byte value read with nSize 4 sets *pcbNeeded to 10 and returns ERROR_MORE_DATA
  // without touching pData. A zero-length value succeeds even with a null pData.
  if (value->bytes.size() > nSize || (!pData && !value->bytes.empty())) return ERROR_MORE_DATA;
  if (!value->bytes.empty()) std::memcpy(pData, value->bytes.data(), value->bytes.size());
  return ERROR_SUCCESS;
}

// Changes need a handle with administer access. A null pData with cbData 0 stores an empty value;
// with a nonzero size it is refused. The change is made on a copy of the database and takes effect
// only if CommitDatabase succeeds; otherwise the call returns ERROR_WRITE_FAULT.
DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  std::lock_guard lock(SpoolerLock());
  const PrinterRecord* printer = nullptr;
  if (DWORD error = PrinterToChange(hPrinter, &printer)) return error;
  if (!pData && cbData) return ERROR_INVALID_PARAMETER;
  SpoolerDatabase db = CurrentDatabase();
  // The handle's record belongs to the current database, not to the copy, so the change has to go
  // through the copy's record found by name.
  PrinterRecord* p = FindPrinter(db, printer->name);
  std::vector<BYTE> bytes(pData, pData + cbData);
  const std::u16string_view name = WideView(pValueName);
  auto existing =
      std::find_if(p->data.begin(), p->data.end(), [&](const PrinterValue& v) { return EqualNoCase(v.name, name); });
  // A name matched without regard to case keeps its first spelling, but its type and bytes are
  // replaced. A new name is appended, so the enumeration index follows the order in which names
  // were first written.
  if (existing != p->data.end()) {
    existing->type = Type;
    existing->bytes = std::move(bytes);
  } else {
    p->data.push_back({std::u16string(name), Type, std::move(bytes)});
  }
  return CommitDatabase(std::move(db)) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
  std::lock_guard lock(SpoolerLock());
  const PrinterRecord* printer = nullptr;
  if (DWORD error = PrinterToChange(hPrinter, &printer)) return error;
  // The existence check runs on the handle's record before copying, so a missing name returns
  // ERROR_FILE_NOT_FOUND and commits nothing.
  if (!FindValue(*printer, WideView(pValueName))) return ERROR_FILE_NOT_FOUND;
  SpoolerDatabase db = CurrentDatabase();
  PrinterRecord* p = FindPrinter(db, printer->name);
  std::erase_if(p->data, [&](const PrinterValue& v) { return EqualNoCase(v.name, WideView(pValueName)); });
  return CommitDatabase(std::move(db)) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

// With both buffer sizes zero this is a size query. It ignores dwIndex and reports the longest
// name in bytes, terminator included, and the largest data over all values.
DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                       LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData) {
  std::lock_guard lock(SpoolerLock());
  const PrinterRecord* printer = HandlePrinter(hPrinter);
  if (!printer) return ERROR_INVALID_HANDLE;
  if (!pcbValueName || !pcbData) return ERROR_INVALID_PARAMETER;
  if (cbValueName == 0 && cbData == 0) {
    // The sizes a caller needs for any of the values.
    size_t longestName = 0, largestData = 0;
    for (const auto& v : printer->data) {
      // Example: names "PrinterData" (11 characters) and "FreeMem" (7) give (11 + 1) * 2 = 24 name
      // bytes.
      longestName = std::max(longestName, (v.name.size() + 1) * sizeof(WCHAR));
      largestData = std::max(largestData, v.bytes.size());
    }
    if (printer->data.empty()) return ERROR_NO_MORE_ITEMS;
    *pcbValueName = static_cast<DWORD>(longestName);
    *pcbData = static_cast<DWORD>(largestData);
    return ERROR_MORE_DATA;
  }
  // Index mode. Sizes and type are written before the buffer check, so a short buffer still
  // reports what this one value needs. A null pValueName always gives ERROR_MORE_DATA. The name is
  // copied with its terminator.
  if (dwIndex >= printer->data.size()) return ERROR_NO_MORE_ITEMS;
  const PrinterValue& value = printer->data[dwIndex];
  const size_t nameBytes = (value.name.size() + 1) * sizeof(WCHAR);
  *pcbValueName = static_cast<DWORD>(nameBytes);
  *pcbData = static_cast<DWORD>(value.bytes.size());
  if (pType) *pType = value.type;
  if (nameBytes > cbValueName || !pValueName || value.bytes.size() > cbData || (!pData && !value.bytes.empty()))
    return ERROR_MORE_DATA;
  std::memcpy(pValueName, value.name.c_str(), nameBytes);
  if (!value.bytes.empty()) std::memcpy(pData, value.bytes.data(), value.bytes.size());
  return ERROR_SUCCESS;
}
