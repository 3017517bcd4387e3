// The print and job-attribute queries.
#include "ui/job_queries.h"

#include <cstring>

#include "core/devmode.h"
#include "ui/printer_devmode.h"
#include "ui/spooler_queries.h"

namespace vdui {

BOOL QueryPrint(PDEVQUERYPRINT_INFO) { return TRUE; }

BOOL QueryJobAttributes(HANDLE printer, const DEVMODEW* devmode, DWORD level, void* attributes) {
  // A null printer, DEVMODE or buffer, or a level outside 1 to 3, returns FALSE before the spooler
  // is asked for anything.
  if (!printer || !devmode || !attributes || level < 1 || level > 3) return FALSE;
  const auto info = ReadPrinterInfo2(printer);
  if (!info || !(*info)->pDriverName) return FALSE;
  vdcore::DRIVER_DEVMODE merged;
  // The answer comes from the printer's stamped default, so any field that `devmode` leaves unset
  // keeps its default value. The byte count that the caller's DEVMODE claims bounds the merge.
  if (!BuildStampedDefault(printer, (*info)->pPrinterName, (*info)->pDriverName, &merged)) return FALSE;
  if (!MergeIntoDevmode(&merged, devmode, ClaimedDevmodeBytes(*devmode))) return FALSE;
  ATTRIBUTE_INFO_3 answer = {};
  const DWORD pages = static_cast<DWORD>(merged.dmPrivate.dwNupPages);
  answer.dwJobNumberOfPagesPerSide = pages;
  answer.dwDrvNumberOfPagesPerSide = pages;
  answer.dwJobNumberOfCopies = static_cast<DWORD>(merged.dmPublic.dmCopies);
  answer.dwDrvNumberOfCopies = 999;
  answer.dmPrintQuality = merged.dmPublic.dmPrintQuality;
  answer.dmYResolution = merged.dmPublic.dmYResolution;
  // Only the part of `answer` that fits the requested level's record is copied, so a level-1 or
  // level-2 buffer is not written past its end.
  const size_t bytes = level == 1 ? sizeof(ATTRIBUTE_INFO_1) : level == 2 ? sizeof(ATTRIBUTE_INFO_2) : sizeof answer;
  std::memcpy(attributes, &answer, bytes);
  return TRUE;
}

}  // namespace vdui
