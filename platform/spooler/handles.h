// Printer handles: what OpenPrinterW hands out. A handle names its printer, the access it was
// opened with, its defaults (data type, DEVMODE) and the document it is writing, and belongs
// to the root it was opened in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/devmode.h"
#include "platform/base/types.h"
#include "platform/spooler/database.h"

namespace vdplatform {

struct PrinterHandleState {
  std::u16string printerName;
  DWORD access = 0;
  std::u16string datatype;
  std::vector<BYTE> devMode;
  DWORD jobId = 0;  // the document in progress, 0 when none
  std::filesystem::path root;
};

// A DEVMODE given by a caller, as the bytes to keep: its public part and private part. Null
// gives no bytes; a size outside what a DEVMODE can be gives nullopt.
std::optional<std::vector<BYTE>> DevModeBytes(const DEVMODEW* devMode);

// Call these with SpoolerLock held.
HANDLE NewPrinterHandle(PrinterHandleState state);
// The state of a live handle of the current root, else null with ERROR_INVALID_HANDLE set.
PrinterHandleState* LookupPrinterHandle(HANDLE handle);
// The handle's printer in the current database, else null with ERROR_INVALID_HANDLE set.
const PrinterRecord* HandlePrinter(HANDLE handle, PrinterHandleState** state = nullptr);
bool FreePrinterHandle(HANDLE handle);
// Keeps open handles pointing at a renamed printer.
void RenamePrinterInHandles(std::u16string_view oldName, const std::u16string& newName);

}  // namespace vdplatform
