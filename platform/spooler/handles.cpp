// The table of open printer handles.
#include "platform/spooler/handles.h"

#include <memory>
#include <unordered_map>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"

namespace vdplatform {

namespace {

// One table is kept for the whole process, whatever root is current. The handle value is the
// address of its owned state, so it is unique while that state lives.
std::unordered_map<HANDLE, std::unique_ptr<PrinterHandleState>>& Table() {
  static std::unordered_map<HANDLE, std::unique_ptr<PrinterHandleState>> table;
  return table;
}

}  // namespace

HANDLE NewPrinterHandle(PrinterHandleState state) {
  auto owned = std::make_unique<PrinterHandleState>(std::move(state));
  HANDLE handle = owned.get();
  Table()[handle] = std::move(owned);
  return handle;
}

PrinterHandleState* LookupPrinterHandle(HANDLE handle) {
  auto found = Table().find(handle);
  // A handle opened under another root is rejected as if unknown, so a root switch makes earlier
  // handles unusable.
  if (handle == nullptr || found == Table().end() || found->second->root != Machine().root) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second.get();
}

const PrinterRecord* HandlePrinter(HANDLE handle, PrinterHandleState** stateOut) {
  PrinterHandleState* state = LookupPrinterHandle(handle);
  if (!state) return nullptr;
  // The handle only stores a name, so a printer deleted since the open makes the handle invalid.
  // The state is only written out on success.
  const PrinterRecord* printer = FindPrinter(CurrentDatabase(), state->printerName);
  if (!printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (stateOut) *stateOut = state;
  return printer;
}

// False for an unknown handle or a second free. No root check is made here.
bool FreePrinterHandle(HANDLE handle) { return Table().erase(handle) == 1; }

void RenamePrinterInHandles(std::u16string_view oldName, const std::u16string& newName) {
  for (auto& [handle, state] : Table()) {
    // The match ignores case, and every handle in the table is updated, whichever root it was
    // opened in.
    if (EqualNoCase(state->printerName, oldName)) state->printerName = newName;
  }
}

}  // namespace vdplatform
