// From a raster page header and the job's choices to DEVMODE field settings.
#include "host/cups/raster_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vdrx::cups {
namespace {

// Sizes that differ by less than this many points are the same paper (rounding of mm sizes).
constexpr double kSizeTolerance = 2.5;

// The test is strict, so sizes exactly 2.5 points apart are different papers. For example, a
// header's 842 against A4's 841.89 differs by 0.11 and matches.
bool Near(double a, double b) { return std::fabs(a - b) < kSizeTolerance; }

// A null paper means no listed paper matched. Landscape is true when the header's size matched the
// paper only with width and length swapped.
struct PaperMatch {
  const PpdPaper* paper = nullptr;
  bool landscape = false;
};

// Three passes run in priority order: keyword plus size, then size upright, then size turned.
// Within a pass, the first paper in model.papers wins. The pointer refers into model.papers, so it
// is valid only while the model lives unchanged. For example, 842 x 595 fails the first two passes
// for A4 and matches the third, so the page is A4 landscape.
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

// The driver's custom paper code (DMPAPER_USER), and the DEVMODE's paper width and length fields.
constexpr SHORT kCustomPaperCode = 256;
constexpr DWORD kPaperSizeFields = 0x0C;  // DM_PAPERLENGTH | DM_PAPERWIDTH

// Holds a width and length already clamped to the model's custom range. Landscape is set when the
// page fitted only turned.
struct CustomPaper {
  long width = 0, length = 0;  // 0.1 mm, portrait
  bool landscape = false;
};

// One point is 25.4/72 mm, so points times 254/72 gives tenths of a millimetre, rounded to the
// nearest. For example, 425.197 pt gives 1499.999, which rounds to 1500.
long TenthsOfMm(double points) { return std::lround(points * 254.0 / 72.0); }

// A page of no listed paper within the model's custom sizes, upright or turned.
std::optional<CustomPaper> FitCustomSize(const cups_page_header2_t& header, const PpdModel& model) {
  // Without a custom range the page stays unmatched, and the caller reports the size error.
  if (!model.customSize) return std::nullopt;
  const PpdCustomSize& size = *model.customSize;
  // Each bound is widened by the tolerance so near-edge sizes are accepted. The clamp below then
  // pulls them back inside the real range.
  auto fits = [&](double width, double length) {
    return width >= size.minWidth - kSizeTolerance && width <= size.maxWidth + kSizeTolerance &&
           length >= size.minLength - kSizeTolerance && length <= size.maxLength + kSizeTolerance;
  };
  // The exact size where the header has it (custom sizes are seldom whole points).
  const double width = header.cupsPageSize[0] > 0 ? header.cupsPageSize[0] : header.PageSize[0];
  // PageSize holds whole points. cupsPageSize, when positive, keeps the fraction that custom sizes
  // need.
  const double length = header.cupsPageSize[1] > 0 ? header.cupsPageSize[1] : header.PageSize[1];
  // A zero or negative size fits no range, so it is refused rather than clamped up to the minimum.
  if (width <= 0 || length <= 0) return std::nullopt;
  // The bounds pass through the same rounding as the value, so the clamp compares like with like.
  // For example, a minimum width of 283.46 pt becomes 1000.
  auto clampTo = [](long value, double low, double high) {
    return std::clamp(value, TenthsOfMm(low), TenthsOfMm(high));
  };
  // Upright is tried first. A page wider than long that still fits the width range keeps
  // orientation 1.
  if (fits(width, length)) {
    return CustomPaper{clampTo(TenthsOfMm(width), size.minWidth, size.maxWidth),
                       clampTo(TenthsOfMm(length), size.minLength, size.maxLength), false};
  }
  // For a 1000 x 500 pt page, the width 1000 exceeds 841.89 + 2.5, so upright fails. Turned, 500
  // and 1000 fit, giving width 1764 and length 3528 with landscape set.
  if (fits(length, width)) {
    return CustomPaper{clampTo(TenthsOfMm(length), size.minWidth, size.maxWidth),
                       clampTo(TenthsOfMm(width), size.minLength, size.maxLength), true};
  }
  return std::nullopt;
}

// These five colour spaces are the only ones the layout check in SettingsForPage lets through.
bool IsMono(cups_cspace_t space) { return space == CUPS_CSPACE_W || space == CUPS_CSPACE_SW || space == CUPS_CSPACE_K; }
bool IsRgb(cups_cspace_t space) { return space == CUPS_CSPACE_RGB || space == CUPS_CSPACE_SRGB; }

const std::string* Marked(const JobChoices& choices, const char* keyword) {
  auto found = choices.marked.find(keyword);
  return found == choices.marked.end() ? nullptr : &found->second;
}

}  // namespace

// Checks run in a fixed order, and the first failure sets error and drops every field added so
// far. On success, error is left as it was.
std::optional<JobSettings> SettingsForPage(const cups_page_header2_t& header, const PpdModel& model,
                                           const JobChoices& choices, std::string& error) {
  JobSettings settings;
  // Each value becomes a decimal string, and fields keep the order in which they are added.
  auto add = [&](const char* field, long value) { settings.fields.emplace_back(field, std::to_string(value)); };

  // The printer default's flags are adjusted here. dmFields is written only when they change or
  // the model can print two-sided.
  DWORD fields = choices.defaultFields;
  const PaperMatch match = FindPaper(header, model);
  if (match.paper) {
    add("dmPaperSize", match.paper->code);
    // In DEVMODE, 1 is portrait and 2 is landscape.
    add("dmOrientation", match.landscape ? 2 : 1);
  } else if (std::optional<CustomPaper> custom = FitCustomSize(header, model)) {
    add("dmPaperSize", kCustomPaperCode);
    add("dmPaperWidth", custom->width);
    add("dmPaperLength", custom->length);
    add("dmOrientation", custom->landscape ? 2 : 1);
    // Only the custom path sets the width and length flags, so a listed paper keeps the default's
    // flags.
    fields |= kPaperSizeFields;
  } else {
    error = "the page size " + std::to_string(header.PageSize[0]) + " x " + std::to_string(header.PageSize[1]) +
            " points is none of the papers of " + model.name +
            (model.customSize ? " and outside its custom sizes" : "");
    return std::nullopt;
  }

  // Only 8-bit chunked grey, black or RGB passes. For example, 16-bit samples or a CMYK raster are
  // refused here.
  if (header.cupsBitsPerColor != 8 || header.cupsColorOrder != CUPS_ORDER_CHUNKED ||
      !(IsMono(header.cupsColorSpace) || IsRgb(header.cupsColorSpace))) {
    error = "the raster has colour space " + std::to_string(header.cupsColorSpace) + " with " +
            std::to_string(header.cupsBitsPerColor) + " bits; the filter reads 8-bit grey or RGB";
    return std::nullopt;
  }
  // Colour needs both a colour model and an RGB raster. An RGB page on a monochrome model prints
  // with dmColor 1 and wColorPrint 0.
  const bool color = model.color && IsRgb(header.cupsColorSpace);
  add("dmColor", color ? 2 : 1);
  add("wColorPrint", color ? 1 : 0);

  // Resolution must be non-zero and equal on both axes, so 300 x 600 is refused.
  if (header.HWResolution[0] == 0 || header.HWResolution[0] != header.HWResolution[1]) {
    error = "the raster's resolution " + std::to_string(header.HWResolution[0]) + " x " +
            std::to_string(header.HWResolution[1]) + " dpi is not one the printer prints";
    return std::nullopt;
  }
  settings.resolution = static_cast<int>(header.HWResolution[0]);

  // The field is written when the model can duplex or the page asks for it. The value is 1 for
  // one-sided, 3 for tumble and 2 otherwise.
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
    // The media code fills two nibbles. For example, Thick (2) gives 2 | 32 = 34.
    add("wMediaType", *media | (*media << 4));
  }
  // Installed options: duplex unit 0x08 and finisher 0x01 of wOptions, optional trays in the
  // low nibble of wTrayOption.
  WORD options = choices.defaultOptions;
  // wOptions is written only when the job marked an installed option; otherwise the printer
  // default's options stand.
  bool optionsChosen = false;
  if (const std::string* duplexUnit = Marked(choices, "OptionDuplex")) {
    // Only the exact string "True" installs the unit; any other choice clears bit 0x08.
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
    // A built-in duplex unit is always present. An optional one follows bit 0x08 of the adjusted
    // options. For example, 0x8F03 with the unit becomes 0x9F03.
    const bool unit = !model.duplexIsOption || (options & 0x08);
    constexpr DWORD kDuplexField = 0x1000;  // DM_DUPLEX
    fields = unit ? (fields | kDuplexField) : (fields & ~kDuplexField);
  }
  // On duplex models the field is written even when unchanged, so the DM_DUPLEX decision reaches
  // the DEVMODE.
  if (fields != choices.defaultFields || model.duplex) add("dmFields", fields);
  if (const std::string* bin = Marked(choices, "OutputBin")) {
    std::optional<INT> value = ChoiceValue(model.outputBins, *bin);
    if (!value) {
      error = "unknown output bin '" + *bin + "'";
      return std::nullopt;
    }
    add("wOutputBin", *value);
  }
  if (const std::string* finishing = Marked(choices, "Finishing")) {
    std::optional<INT> value = ChoiceValue(model.finishing, *finishing);
    if (!value) {
      error = "unknown finishing '" + *finishing + "'";
      return std::nullopt;
    }
    add("dwFinishing", *value);
  }
  if (const std::string* trays = Marked(choices, "OptionTrays")) {
    // "Trays2" gives atoi("2") = 2. A choice not starting with "Trays" gives 0.
    const int count = trays->rfind("Trays", 0) == 0 ? std::atoi(trays->c_str() + 5) : 0;
    add("wTrayOption", count);
  }
  return settings;
}

// Compares only the header fields that SettingsForPage reads for paper, resolution, colour and
// duplex. Pages that differ in other fields keep the current DEVMODE.
bool SameSettings(const cups_page_header2_t& a, const cups_page_header2_t& b) {
  return a.PageSize[0] == b.PageSize[0] && a.PageSize[1] == b.PageSize[1] && a.HWResolution[0] == b.HWResolution[0] &&
         a.HWResolution[1] == b.HWResolution[1] && a.cupsColorSpace == b.cupsColorSpace && a.Duplex == b.Duplex &&
         a.Tumble == b.Tumble && std::strncmp(a.cupsPageSizeName, b.cupsPageSizeName, sizeof a.cupsPageSizeName) == 0;
}

}  // namespace vdrx::cups
