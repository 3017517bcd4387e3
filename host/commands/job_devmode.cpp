// Building and checking a job's DEVMODE, and starting its document.
#include "host/commands/job_devmode.h"

#include <cstring>

#include "core/data_cache.h"
#include "core/devmode_model.h"
#include "core/devmode_printer.h"
#include "host/commands/devmode_fields.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer_dc.h"
#include "platform/spooler/printers.h"

namespace vdrx {
namespace {

using vdcore::DRIVER_DEVMODE;

// Linear search for an exact name over DevmodeFields; null when no field has the name.
const Field* FindField(const std::string& name) {
  for (const Field& field : DevmodeFields()) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

}  // namespace

// Starts from the printer's default DEVMODE and applies resolution, banding and the named fields
// in that order. The driver then merges the result into a copy, and the job is refused when any
// named field's bytes come out different.
std::optional<DRIVER_DEVMODE> BuildJobDevmode(const std::string& printerName, const JobSettings& settings,
                                              std::string& error, bool* badField) {
  if (badField) *badField = false;
  const std::u16string name = vdplatform::Utf8ToUtf16(printerName);
  HANDLE printer = nullptr;
  // OpenPrinterW takes a non-const string, hence the cast; the handle serves only to build the
  // default and is closed right after.
  if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) {
    error = "no printer '" + printerName + "'";
    return std::nullopt;
  }
  DRIVER_DEVMODE dm;
  const BOOL built = vdcore::BuildDefaultDevmodeForPrinter(&dm, name.c_str(), printer, vdcore::SettingsLibraryRules());
  ClosePrinter(printer);
  if (!built) {
    error = "the model of printer '" + printerName + "' is not in the driver's data files";
    return std::nullopt;
  }
  std::vector<std::pair<std::string, std::string>> fields = settings.fields;
  if (settings.resolution) {
    vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(dm.dmPrivate.szModelName);
    const SHORT quality = record ? vdcore::ModelFacts(vdcore::ModelRecordView(record, vdcore::LibraryPaperTable()))
                                       .QualityWithResolution(*settings.resolution)
                                 : SHORT{0};
    // A quality of 0 means no match, both when the model record is missing and when the model
    // lacks the resolution.
    if (quality == 0) {
      error = "printer '" + printerName + "' does not print at " + std::to_string(*settings.resolution) + " dpi";
      return std::nullopt;
    }
    // Put first so that an explicit dmPrintQuality among the named fields, applied later, wins
    // over the one derived from the resolution.
    fields.emplace(fields.begin(), "dmPrintQuality", std::to_string(quality));
  }
  if (settings.banding) {
    // Bit 0x100 of wBlackFinish carries the banding choice; it is always forced on or off, never
    // left as the default had it.
    dm.dmPrivate.wBlackFinish |= 0x100;
  } else {
    dm.dmPrivate.wBlackFinish &= static_cast<WORD>(~0x100u);
  }
  for (const auto& [field, value] : fields) {
    if (!SetField(reinterpret_cast<BYTE*>(&dm), field, value, error)) {
      if (badField) *badField = true;
      return std::nullopt;
    }
  }
  // The settings must survive the driver's own check, or the job would silently differ.
  DRIVER_DEVMODE checked;
  std::memcpy(&checked, &dm, sizeof dm);
  // The check runs on the copy with dm as input, so checked holds what the driver keeps and dm
  // what was asked.
  if (!vdcore::MergeDevmodeForModel(&checked, &dm, sizeof dm, vdcore::SettingsLibraryRules())) {
    error = "cannot check the settings against the model of '" + printerName + "'";
    return std::nullopt;
  }
  for (const auto& [fieldName, value] : fields) {
    // Never null here: SetField refused unknown names above, so each name in fields names a real
    // field.
    const Field* field = FindField(fieldName);
    const BYTE* asked = reinterpret_cast<const BYTE*>(&dm) + field->offset;
    const BYTE* kept = reinterpret_cast<const BYTE*>(&checked) + field->offset;
    // Compares only that field's bytes; if the driver keeps 1 where 3 was asked, the error reads
    // "does not take NAME=3 (it keeps 1)".
    if (std::memcmp(asked, kept, field->size) != 0) {
      error = "printer '" + printerName + "' does not take " + fieldName + "=" +
              Show(reinterpret_cast<const BYTE*>(&dm), *field) + " (it keeps " +
              Show(reinterpret_cast<const BYTE*>(&checked), *field) + ")";
      return std::nullopt;
    }
  }
  return dm;
}

int StartJobDocument(HDC hdc, const std::u16string& documentName, std::string& error) {
  DOCINFOW info{sizeof(DOCINFOW), documentName.c_str(), nullptr, nullptr, 0};
  const int jobId = StartDocW(hdc, &info);
  // A positive job id means success; anything else is reported as 0.
  if (jobId <= 0) {
    error = "the driver refused to start the document";
    return 0;
  }
  return jobId;
}

}  // namespace vdrx
