// From a raster page header and the job's choices to DEVMODE field settings.
#include "host/cups/raster_settings.h"

#include <cmath>
#include <cstring>

namespace vdrx::cups {
namespace {

// Sizes that differ by less than this many points are the same paper (rounding of mm sizes).
constexpr double kSizeTolerance = 2.5;

bool Near(double a, double b) { return std::fabs(a - b) < kSizeTolerance; }

struct PaperMatch {
  const PpdPaper* paper = nullptr;
  bool landscape = false;
};

PaperMatch FindPaper(const cups_page_header2_t& header, const PpdModel& model) {
  const double width = header.PageSize[0], length = header.PageSize[1];
  // The size name first (two papers may share a size), then the size either way round.
  const std::string name(header.cupsPageSizeName, strnlen(header.cupsPageSizeName, sizeof header.cupsPageSizeName));
  for (const PpdPaper& paper : model.papers) {
    if (paper.keyword == name && Near(paper.width, width) && Near(paper.length, length)) return {&paper, false};
  }
  for (const PpdPaper& paper : model.papers) {
    if (Near(paper.width, width) && Near(paper.length, length)) return {&paper, false};
  }
  for (const PpdPaper& paper : model.papers) {
    if (Near(paper.width, length) && Near(paper.length, width)) return {&paper, true};
  }
  return {};
}

bool IsMono(cups_cspace_t space) { return space == CUPS_CSPACE_W || space == CUPS_CSPACE_SW || space == CUPS_CSPACE_K; }
bool IsRgb(cups_cspace_t space) { return space == CUPS_CSPACE_RGB || space == CUPS_CSPACE_SRGB; }

const std::string* Marked(const JobChoices& choices, const char* keyword) {
  auto found = choices.marked.find(keyword);
  return found == choices.marked.end() ? nullptr : &found->second;
}

}  // namespace

std::optional<JobSettings> SettingsForPage(const cups_page_header2_t& header, const PpdModel& model,
                                           const JobChoices& choices, std::string& error) {
  JobSettings settings;
  auto add = [&](const char* field, long value) { settings.fields.emplace_back(field, std::to_string(value)); };

  const PaperMatch match = FindPaper(header, model);
  if (!match.paper) {
    error = "the page size " + std::to_string(header.PageSize[0]) + " x " + std::to_string(header.PageSize[1]) +
            " points is none of the papers of " + model.name;
    return std::nullopt;
  }
  add("dmPaperSize", match.paper->code);
  add("dmOrientation", match.landscape ? 2 : 1);

  if (header.cupsBitsPerColor != 8 || header.cupsColorOrder != CUPS_ORDER_CHUNKED ||
      !(IsMono(header.cupsColorSpace) || IsRgb(header.cupsColorSpace))) {
    error = "the raster has colour space " + std::to_string(header.cupsColorSpace) + " with " +
            std::to_string(header.cupsBitsPerColor) + " bits; the filter reads 8-bit grey or RGB";
    return std::nullopt;
  }
  const bool color = model.color && IsRgb(header.cupsColorSpace);
  add("dmColor", color ? 2 : 1);
  add("wColorPrint", color ? 1 : 0);

  if (header.HWResolution[0] == 0 || header.HWResolution[0] != header.HWResolution[1]) {
    error = "the raster's resolution " + std::to_string(header.HWResolution[0]) + " x " +
            std::to_string(header.HWResolution[1]) + " dpi is not one the printer prints";
    return std::nullopt;
  }
  settings.resolution = static_cast<int>(header.HWResolution[0]);

  if (model.duplex || header.Duplex) add("dmDuplex", !header.Duplex ? 1 : header.Tumble ? 3 : 2);
  add("dmCopies", choices.copies);
  add("dmCollate", choices.collate ? 1 : 0);
  add("wCollate", choices.collate ? 1 : 0);

  if (const std::string* slot = Marked(choices, "InputSlot")) {
    std::optional<SHORT> source = SourceCodeOfKeyword(*slot);
    if (!source) {
      error = "unknown paper source '" + *slot + "'";
      return std::nullopt;
    }
    add("dmDefaultSource", *source);
  }
  if (const std::string* type = Marked(choices, "MediaType")) {
    std::optional<SHORT> media = MediaCodeOfKeyword(*type);
    if (!media) {
      error = "unknown media type '" + *type + "'";
      return std::nullopt;
    }
    add("wMediaType", *media | (*media << 4));
  }
  // Installed options: duplex unit 0x08 and finisher 0x01 of wOptions, optional trays in the
  // low nibble of wTrayOption.
  WORD options = choices.defaultOptions;
  bool optionsChosen = false;
  if (const std::string* duplexUnit = Marked(choices, "OptionDuplex")) {
    options = static_cast<WORD>(*duplexUnit == "True" ? options | 0x08 : options & ~0x08);
    optionsChosen = true;
  }
  if (const std::string* finisher = Marked(choices, "OptionFinisher")) {
    options = static_cast<WORD>(*finisher == "True" ? options | 0x01 : options & ~0x01);
    optionsChosen = true;
  }
  if (optionsChosen) add("wOptions", options);
  // The DEVMODE says it carries a duplex setting only while the printer can print two-sided.
  if (model.duplex) {
    const bool unit = !model.duplexIsOption || (options & 0x08);
    constexpr DWORD kDuplexField = 0x1000;  // DM_DUPLEX
    add("dmFields", unit ? (choices.defaultFields | kDuplexField) : (choices.defaultFields & ~kDuplexField));
  }
  if (const std::string* trays = Marked(choices, "OptionTrays")) {
    const int count = trays->rfind("Trays", 0) == 0 ? std::atoi(trays->c_str() + 5) : 0;
    add("wTrayOption", count);
  }
  return settings;
}

bool SameSettings(const cups_page_header2_t& a, const cups_page_header2_t& b) {
  return a.PageSize[0] == b.PageSize[0] && a.PageSize[1] == b.PageSize[1] && a.HWResolution[0] == b.HWResolution[0] &&
         a.HWResolution[1] == b.HWResolution[1] && a.cupsColorSpace == b.cupsColorSpace && a.Duplex == b.Duplex &&
         a.Tumble == b.Tumble && std::strncmp(a.cupsPageSizeName, b.cupsPageSizeName, sizeof a.cupsPageSizeName) == 0;
}

}  // namespace vdrx::cups
