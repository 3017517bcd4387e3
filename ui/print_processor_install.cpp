// The print-processor installation step of the printer set-up.
#include "ui/print_processor_install.h"

#include <cstring>
#include <optional>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/kernel/files.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/print_processors.h"
#include "ui/process_state.h"

namespace vdui {
namespace {

// The two halves of the FILETIME are joined into one 64-bit value so that times compare with >;
// nullopt when no file is found.
std::optional<ULONGLONG> LastWriteTime(const std::u16string& path) {
  WIN32_FIND_DATAW found = {};
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
}

std::u16string ProcessorFolder() {
  WCHAR folder[MAX_PATH] = {};
  DWORD needed = 0;
  // Level 1 on the local machine; a failure gives an empty folder, which InstallPrintProcessor
  // takes as a reason to stop.
  if (!GetPrintProcessorDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed)) {
    return {};
  }
  return folder;
}

bool ProcessorListed(const std::u16string& processor) {
  DWORD needed = 0, count = 0;
  // The first call only asks for the buffer size; a size of zero counts as nothing listed.
  EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  if (!needed || !EnumPrintProcessorsW(nullptr, nullptr, 1, buffer.data(), needed, &needed, &count)) return false;
  const auto* records = reinterpret_cast<const PRINTPROCESSOR_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    // Names are compared without regard to case.
    if (records[i].pName && vdplatform::EqualNoCase(vdplatform::WideView(records[i].pName), processor)) return true;
  }
  return false;
}

bool UseProcessor(HANDLE printer, const PRINTER_INFO_2W& info, const std::u16string& processor) {
  if (info.pPrintProcessor && vdplatform::EqualNoCase(vdplatform::WideView(info.pPrintProcessor), processor)) {
    return true;
  }
  // Copies the printer's level-2 record and changes only the processor; `name` must outlive
  // SetPrinterW because pPrintProcessor points into it.
  PRINTER_INFO_2W changed = info;
  std::u16string name = processor;
  changed.pPrintProcessor = name.data();
  return SetPrinterW(printer, 2, reinterpret_cast<BYTE*>(&changed), 0) != FALSE;
}

}  // namespace

bool InstallPrintProcessor(HANDLE printer, const PRINTER_INFO_2W& info, const std::u16string& processor) {
  // Only a local printer (no server name) with a non-empty processor name is handled.
  if (info.pServerName || processor.empty()) return false;
  const std::u16string fileName = processor + u".dll";
  const std::u16string source = LibraryFolder() + fileName;
  const std::u16string folder = ProcessorFolder();
  if (folder.empty()) return false;
  const std::u16string installed = folder + u"\\" + fileName;
  // Already registered: the file is replaced only when the library folder's copy is newer or no
  // installed copy is found.
  if (ProcessorListed(processor)) {
    const auto newTime = LastWriteTime(source);
    const auto oldTime = LastWriteTime(installed);
    if (newTime && (!oldTime || *newTime > *oldTime)) {
      // The new file is copied next to the installed one and the replacement is scheduled for the
      // next reboot; if that cannot be scheduled, the staged copy is deleted.
      const std::u16string staged = folder + u"\\" + processor + u".tmp";
      if (CopyFileW(source.c_str(), staged.c_str(), FALSE) &&
          !MoveFileExW(staged.c_str(), installed.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT)) {
        DeleteFileW(staged.c_str());
      }
    }
  } else {
    // AddPrintProcessorW takes non-const strings, so writable copies are made.
    std::u16string name = processor, file = fileName;
    if (CopyFileW(source.c_str(), installed.c_str(), FALSE)) {
      AddPrintProcessorW(nullptr, nullptr, file.data(), name.data());
    }
  }
  // The list is checked again after the install, so the printer is switched only to a processor
  // the spooler lists.
  return ProcessorListed(processor) && UseProcessor(printer, info, processor);
}

}  // namespace vdui
