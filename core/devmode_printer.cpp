// Default DEVMODE of a printer and merge by model name, over the library's model table.
#include "core/devmode_printer.h"

#include "core/data_cache.h"
#include "core/devmode_defaults.h"
#include "core/devmode_merge.h"
#include "platform/base/strings.h"
#include "platform/kernel/memory.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/printers.h"

namespace vdcore {

DevmodeModel ModelRecordView(MODEL_RECORD* record, const GLOBAL_PAPER_TABLE& papers) {
  DevmodeModel view;
  // A null record gives an all-null view, which every ModelFacts lookup tolerates.
  if (record == nullptr) return view;
  // The view points into the record, so it stays valid only while the record stays in place. For
  // that reason, callers build and use it under the data cache lock.
  view.description = &record->Description;
  view.defaults = &record->Defaults;
  view.limits = record->Limits;
  view.paperCapabilities = record->PaperCapabilities;
  view.media = record->MediaRecords;
  // A negative stored media count becomes 0 media.
  view.mediaCount = record->wMediaCount > 0 ? static_cast<size_t>(record->wMediaCount) : 0;
  view.papers = &papers;
  view.dataVersion = record->wDataVersion;
  return view;
}

bool PrinterModelName(HANDLE printer, const DevmodeRules& rules, WCHAR* out, size_t chars) {
  if (out == nullptr || chars == 0) return false;
  DWORD needed = 0;
  const DWORD level = 2;
  if (rules.modelNameFromPrinterInfo) {
    // This first call passes no buffer, only to learn the needed size. A size of 0 means the
    // spooler has no answer for this handle.
    GetPrinterW(printer, level, nullptr, 0, &needed);
  } else {
    GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed);
  }
  if (needed == 0) return false;
  // GPTR gives a zeroed block. The second call fills it using the same level and size.
  HGLOBAL block = GlobalAlloc(GPTR, needed);
  if (block == nullptr) return false;
  auto* buffer = static_cast<BYTE*>(GlobalLock(block));
  const WCHAR* name = nullptr;
  if (rules.modelNameFromPrinterInfo) {
    if (GetPrinterW(printer, level, buffer, needed, &needed))
      name = reinterpret_cast<PRINTER_INFO_2W*>(buffer)->pDriverName;
  } else if (GetPrinterDriverW(printer, nullptr, level, buffer, needed, &needed)) {
    name = reinterpret_cast<DRIVER_INFO_2W*>(buffer)->pName;
  }
  // An empty driver name counts as not found. lstrcpynW stops at chars - 1 characters and always
  // terminates the copy.
  const bool found = name != nullptr && name[0] != 0;
  if (found) lstrcpynW(out, name, static_cast<int>(chars));
  // The name points into the block, so it is copied out before the block is unlocked and freed.
  GlobalUnlock(block);
  GlobalFree(block);
  return found;
}

BOOL BuildDefaultDevmodeForPrinter(DRIVER_DEVMODE* out, const WCHAR* printerName, HANDLE printer,
                                   const DevmodeRules& rules) {
  if (out == nullptr) return FALSE;
  WCHAR modelName[kModelRecordNameChars + 1];
  if (!PrinterModelName(printer, rules, modelName, std::size(modelName))) return FALSE;
  // The cache is refreshed for this model before the lock is taken. The lookup and the build then
  // run under one lock hold.
  RefreshDataCache(modelName, nullptr, FALSE);
  DataCacheLock hold(LibraryDataCache());
  MODEL_RECORD* record = FindModelRecord(modelName);
  if (record == nullptr) return FALSE;
  return BuildDefaultDevmode(out, ModelRecordView(record, LibraryPaperTable()), printerName, modelName, rules);
}

BOOL MergeDevmodeForModel(DRIVER_DEVMODE* result, const void* input, size_t inputBytes, const DevmodeRules& rules) {
  if (result == nullptr) return FALSE;
  WCHAR modelName[kModelNameChars + 1] = {};
  // szModelName may fill its array without a terminator. The copy takes at most kModelNameChars
  // characters into a zeroed buffer, so the name always ends.
  for (size_t i = 0; i < kModelNameChars && result->dmPrivate.szModelName[i] != 0; ++i) {
    modelName[i] = result->dmPrivate.szModelName[i];
  }
  // The lock is held across the lookup and the whole merge. It is released by the destructor on
  // every return path.
  DataCacheLock hold(LibraryDataCache());
  MODEL_RECORD* record = FindModelRecord(modelName);
  if (record == nullptr) return FALSE;
  return MergeDevmode(result, input, inputBytes, ModelRecordView(record, LibraryPaperTable()), rules);
}

}  // namespace vdcore
