// What a CUPS printer description says about one model, gathered from the model's record and
// the paper table: papers with their printable areas, sources, media, resolutions, colour,
// duplex and the installable options. The PPD writer turns it into text and the raster filter
// reads the same keyword tables back, so a choice named in the PPD is always one it knows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model_record.h"
#include "platform/base/types.h"

namespace vdrx::cups {

struct PpdPaper {
  SHORT code = 0;       // the driver's paper code (dmPaperSize)
  std::string keyword;  // PageSize choice
  std::string text;
  double width = 0, length = 0;                     // points
  double left = 0, bottom = 0, right = 0, top = 0;  // printable area, points from the lower left corner
};

struct PpdChoice {
  INT code = 0;  // source code (dmDefaultSource), media code (wMediaType), output bin or finishing value
  std::string keyword;
  std::string text;
  int optionalTraysNeeded = 0;   // sources: how many optional trays must be installed
  bool needsFinisher = false;    // output bins and finishing: only with the finisher installed
  bool withoutFinisher = false;  // output bins: only without it
  int finisherTrays = 0;         // finishing: the finisher trays (bit 0 tray 1, bit 1 tray 2) it is done in
};

// The custom page sizes the model takes, in points, portrait.
struct PpdCustomSize {
  double minWidth = 0, maxWidth = 0, minLength = 0, maxLength = 0;
};

struct PpdModel {
  std::string name;  // the driver's model name
  bool color = true;
  bool duplex = false;          // the model prints two-sided
  bool duplexIsOption = false;  // ... only with the duplex unit installed
  int optionalTrays = 0;        // trays that can be installed (0: the model takes none)
  bool finisher = false;        // a finisher can be installed
  std::vector<PpdPaper> papers;
  std::string defaultPaper;
  std::optional<PpdCustomSize> customSize;  // nothing: the model takes no custom size
  std::vector<PpdChoice> sources;           // trays first, then the paper types (512 and up), chosen as sources
  std::string defaultSource;
  std::vector<PpdChoice> media;
  std::string defaultMedia;
  std::vector<PpdChoice> outputBins;  // wOutputBin values; empty on models without the choice
  std::vector<PpdChoice> finishing;   // dwFinishing values; empty without a finisher
  std::vector<int> resolutions;       // dots per inch, ascending
  int defaultResolution = 0;
};

// The facts of a loaded model record with the paper table its lists index. Nothing when the
// model offers no paper or no resolution (no PPD can be written for it).
std::optional<PpdModel> DescribeModel(const vdcore::MODEL_RECORD& record, const vdcore::GLOBAL_PAPER_TABLE& papers,
                                      std::string& error);

// The keyword tables, shared with the filter: the driver's source code of an InputSlot keyword
// (trays and paper types) and the media code of a MediaType keyword (nothing for an unknown
// keyword).
std::optional<SHORT> SourceCodeOfKeyword(const std::string& keyword);
std::optional<SHORT> MediaCodeOfKeyword(const std::string& keyword);
// The value of a model's choice by keyword (output bins, finishing); nothing when not offered.
std::optional<INT> ChoiceValue(const std::vector<PpdChoice>& choices, const std::string& keyword);

}  // namespace vdrx::cups
