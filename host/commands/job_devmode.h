// The DEVMODE of a job the host prints (`vdrx print`, the CUPS filter): the printer's default
// with the job's settings on top, refused when the driver's own check would change one of
// them; and the start of the document.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/devmode.h"
#include "platform/base/types.h"

namespace vdrx {

struct JobSettings {
  std::vector<std::pair<std::string, std::string>> fields;  // DEVMODE fields by name, in the order they apply
  std::optional<int> resolution;                            // dots per inch, turned into dmPrintQuality
  bool banding = true;                                      // GDI-banding mode, else direct rendering
};

// The job's DEVMODE for printer `printerName` (UTF-8, of the current root); nothing, with a
// one-line `error`, when the printer or its model is unknown, a field cannot be set, the model
// has no such resolution, or the driver would not keep a setting as given. `badField` is set
// when the fault is a field name or value that cannot be set at all (a fault of the request).
std::optional<vdcore::DRIVER_DEVMODE> BuildJobDevmode(const std::string& printerName, const JobSettings& settings,
                                                      std::string& error, bool* badField = nullptr);

// StartDocW (the settings library's document events send the job's settings to the driver).
// Returns the job id, or 0 with a one-line `error`.
int StartJobDocument(HDC hdc, const std::u16string& documentName, std::string& error);

}  // namespace vdrx
