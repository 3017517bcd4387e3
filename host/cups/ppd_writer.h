// The CUPS printer description (PPD) of a model: the text `vdrx ppd` writes and CUPS installs
// with a queue. Jobs reach the driver as CUPS raster through the filter named below.
#pragma once

#include <string>

#include "host/cups/ppd_model.h"

namespace vdrx::cups {

// The filter the PPD names, as installed in CUPS's filter folder.
inline constexpr const char* kFilterName = "rastertovdrx";

// The PPD's file name for a model ("VD Rastix C2300" -> "vdrx-vd-rastix-c2300.ppd").
std::string PpdFileName(const std::string& modelName);

std::string WritePpd(const PpdModel& model);

}  // namespace vdrx::cups
