// The job settings of a CUPS raster page: the DEVMODE fields that the page header (paper,
// orientation, resolution, colour, duplex) and the job's PPD choices (source, media type,
// installed options) and copies stand for, so the driver prints the page the way it was
// rasterised.
#pragma once

#include <cups/raster.h>

#include <map>
#include <optional>
#include <string>

#include "host/commands/job_devmode.h"
#include "host/cups/ppd_model.h"

namespace vdrx::cups {

struct JobChoices {
  std::map<std::string, std::string> marked;  // PPD keyword -> chosen choice (InputSlot, MediaType, OptionDuplex ...)
  int copies = 1;
  bool collate = false;
  WORD defaultOptions = 0;  // the printer default's `wOptions`, whose bits the installed options adjust
  DWORD defaultFields = 0;  // the printer default's dmFields; DM_DUPLEX follows the duplex unit
};

// The settings for pages with this header; nothing, with a one-line `error`, when the page's
// size is none of the model's papers, its colour space or depth is not one the filter reads, or
// a choice names a source or media the filter does not know.
std::optional<JobSettings> SettingsForPage(const cups_page_header2_t& header, const PpdModel& model,
                                           const JobChoices& choices, std::string& error);

// Whether two headers need different settings (a new DEVMODE between pages).
bool SameSettings(const cups_page_header2_t& a, const cups_page_header2_t& b);

}  // namespace vdrx::cups
