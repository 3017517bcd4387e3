// Gathering a model's PPD facts, and the keyword tables of papers, sources and media.
#include "host/cups/ppd_model.h"

#include <algorithm>
#include <cctype>

#include "core/datafile_global.h"
#include "core/devmode_model.h"
#include "core/devmode_printer.h"
#include "platform/base/unicode.h"

namespace vdrx::cups {
namespace {

// Paper codes with the page-size keywords CUPS knows them by: code, keyword. Papers not
// listed get a keyword made from their name.
struct PaperKeyword {
  SHORT code;
  const char* keyword;
};
// Looked up only by code. A match here overrides the keyword built from the paper's name.
constexpr PaperKeyword kPaperKeywords[] = {
    {1, "Letter"},
    {3, "Tabloid"},
    {5, "Legal"},
    {7, "Executive"},
    {8, "A3"},
    {9, "A4"},
    {11, "A5"},
    {12, "B4"},
    {13, "B5"},
    {14, "FanFoldGermanLegal"},
    {19, "Env9"},
    {20, "Env10"},
    {27, "EnvDL"},
    {28, "EnvC5"},
    {30, "EnvC4"},
    {37, "EnvMonarch"},
    {43, "Postcard"},
    {70, "A6"},
    {73, "EnvChou3"},
    {74, "EnvChou4"},
    {82, "DoublePostcardRotated"},
    {91, "EnvYou4"},
    {266, "329x483mm"},
    {267, "SRA3"},
    {268, "8.5x13.5"},
    {269, "ARCHB"},
    {270, "Statement"},
    {271, "EnvKaku2"},
};

// Sources: driver code, InputSlot keyword, text, optional trays the source needs.
struct SourceKeyword {
  SHORT code;
  const char* keyword;
  const char* text;
  int traysNeeded;
};
// traysNeeded is how many optional trays a source requires: Tray2 needs 1, Tray5 needs 4.
constexpr SourceKeyword kSourceKeywords[] = {
    {7, "Auto", "Auto Select", 0},
    {1, "Tray1", "Tray 1", 0},
    {259, "Tray2", "Tray 2", 1},
    {260, "Tray3", "Tray 3", 2},
    {261, "Tray4", "Tray 4", 3},
    {262, "Tray5", "Tray 5", 4},
    {258, "LargeCapacity", "High Capacity Feeder", 0},
    {4, "Manual", "Manual Feed", 0},
};

// Paper types, chosen as sources: code, InputSlot keyword, text.
constexpr SourceKeyword kPaperTypeKeywords[] = {
    {512, "TypePlain", "Any Tray with Plain Paper", 0},    {513, "TypeThick1", "Any Tray with Thick Paper 1", 0},
    {514, "TypeThick2", "Any Tray with Thick Paper 2", 0}, {515, "TypeTransparency", "Any Tray with Transparencies", 0},
    {516, "TypeEnvelope", "Any Tray with Envelopes", 0},   {517, "TypeLabels", "Any Tray with Labels", 0},
    {518, "TypeCoated", "Any Tray with Coated Paper", 0},  {519, "TypeRecycled", "Any Tray with Recycled Paper", 0},
    {520, "TypePostcard", "Any Tray with Postcards", 0},
};

// Output bins: wOutputBin value, OutputBin keyword, text, with the finisher only, without it only.
struct BinKeyword {
  SHORT value;
  const char* keyword;
  const char* text;
  bool needsFinisher, withoutFinisher;
};
// Bins with needsFinisher are dropped for models without a finisher. withoutFinisher is copied
// into the choice as it stands.
constexpr BinKeyword kBinKeywords[] = {
    {0, "FaceDown", "Face Down", false, false},
    {1, "FaceUp", "Face Up", false, true},
    {17, "FinisherTray1", "Finisher Tray 1", true, false},
    {18, "FinisherTray2", "Finisher Tray 2", true, false},
};

// Media: driver media code, MediaType keyword, text.
struct MediaKeyword {
  SHORT code;
  const char* keyword;
  const char* text;
};
// The code here is the one kMedia gives for each index in a model's media list, not the list value
// itself.
constexpr MediaKeyword kMediaKeywords[] = {
    {0, "PrinterDefault", "Printer Default"},
    {1, "Plain", "Plain Paper"},
    {2, "Thick", "Thick Paper"},
    {3, "ExtraThick", "Extra Thick Paper"},
    {4, "Transparency", "Transparency"},
    {5, "Labels", "Labels"},
    {7, "Envelope", "Envelope"},
    {9, "Coated", "Coated Paper"},
    {10, "Postcard", "Postcard"},
    {11, "Recycled", "Recycled Paper"},
    {12, "Letterhead", "Letterhead"},
    {13, "Thin", "Thin Paper"},
};

// 300-dpi dots to points: 300 dots become 72 points.
constexpr double kPointsPerDot = 72.0 / 300.0;
// Tenths of a millimetre to points: 2100 (210 mm) becomes about 595.3 points.
constexpr double kPointsPerTenthMm = 72.0 / 254.0;

// A keyword from a paper's name: letters and digits only ("Legal 13.5" -> "Legal135").
std::string KeywordFromName(const std::string& name) {
  std::string keyword;
  for (char c : name) {
    // Only letters and digits pass, so "8.5 x 11" becomes "85x11". A name with none gives an empty
    // keyword.
    if (std::isalnum(static_cast<unsigned char>(c))) keyword += c;
  }
  return keyword;
}

// PPD text: printable ASCII without quotes or slashes.
std::string PlainText(const std::string& name) {
  std::string text;
  // Each rejected character becomes a space, so the text keeps the name's length.
  for (char c : name) text += (c >= 0x20 && c < 0x7F && c != '"' && c != '/' && c != ':') ? c : ' ';
  return text;
}

std::optional<PpdPaper> DescribePaper(const vdcore::PAPER_RECORD& record) {
  // Custom, free and user-defined sizes have no fixed size to describe.
  if ((record.wPaperFlags & 0x1) || record.wPaperCode == vdcore::kPaperCustom ||
      record.wPaperCode == vdcore::kPaperFreeSize || record.wPaperCode == vdcore::kPaperUserDefined) {
    return std::nullopt;
  }
  PpdPaper paper;
  paper.code = record.wPaperCode;
  const std::string name = vdplatform::Utf16ToUtf8(std::u16string(record.szName));
  paper.text = PlainText(name);
  // The loop has no break, but the codes are distinct, so at most one entry matches.
  for (const PaperKeyword& known : kPaperKeywords) {
    if (known.code == record.wPaperCode) paper.keyword = known.keyword;
  }
  if (paper.keyword.empty()) paper.keyword = KeywordFromName(name);
  // A paper with no listed keyword and no letters or digits in its name is left out.
  if (paper.keyword.empty()) return std::nullopt;
  // The sizes are converted with kPointsPerTenthMm. For A4, 2100 by 2970 gives about 595.3 by
  // 841.9 points.
  paper.width = vdcore::PaperWidthMm(record) * kPointsPerTenthMm;
  paper.length = vdcore::PaperLengthMm(record) * kPointsPerTenthMm;
  if (paper.width <= 0 || paper.length <= 0) return std::nullopt;
  // The portrait layout: margins and printable size in 300-dpi dots from the upper left corner.
  const vdcore::PAPER_LAYOUT& layout = record.Portrait;
  // The clamps keep 0 ≤ left ≤ right ≤ width.
  paper.left = std::clamp(layout.wMarginX * kPointsPerDot, 0.0, paper.width);
  paper.right = std::clamp((layout.wMarginX + layout.wPrintableWidth) * kPointsPerDot, paper.left, paper.width);
  // The imageable area is measured in points from the lower-left corner, so `top` is the length
  // minus the top margin. A 60-dot margin on 841.9 points gives 827.5.
  paper.top = std::clamp(paper.length - layout.wMarginY * kPointsPerDot, 0.0, paper.length);
  // Subtracting the printable length, for example 3300 dots (792 points) from 827.5, gives a
  // bottom of 35.5, clamped to 0..top.
  paper.bottom = std::clamp(paper.top - layout.wPrintableLength * kPointsPerDot, 0.0, paper.top);
  return paper;
}

}  // namespace

std::optional<PpdModel> DescribeModel(const vdcore::MODEL_RECORD& record, const vdcore::GLOBAL_PAPER_TABLE& papers,
                                      std::string& error) {
  const vdcore::MODEL_DESCRIPTION& description = record.Description;
  PpdModel model;
  model.name = vdplatform::Utf16ToUtf8(std::u16string(description.szModelName));
  const DWORD flags = description.PrinterInfoFlags;
  model.color = !(flags & vdcore::kFlagMonochrome);
  model.duplex = (flags & vdcore::kFlagDuplex) != 0;
  // Duplex counts as an option only when the model duplexes at all.
  model.duplexIsOption = model.duplex && (flags & vdcore::kFlagDuplexOption);
  model.finisher = (flags & vdcore::kFlagFinisher) != 0;

  // ModelRecordView takes a non-const pointer. From here on, the record is only read, through
  // `facts`.
  vdcore::DevmodeModel view = vdcore::ModelRecordView(const_cast<vdcore::MODEL_RECORD*>(&record), papers);
  const vdcore::ModelFacts facts(view);

  // A negative count reads as 0, and the count is capped at the list's capacity.
  const size_t paperCount = std::min<size_t>(std::max<SHORT>(description.wPaperCount, 0), vdcore::kPaperListCapacity);
  const SHORT defaultCode = facts.DefaultPaper();
  for (size_t i = 0; i < paperCount; ++i) {
    const INT position = description.PaperList[i];
    // PaperList holds positions in the global paper table; a position outside it is skipped.
    if (position < 0 || static_cast<size_t>(position) >= papers.count) continue;
    std::optional<PpdPaper> paper = DescribePaper(papers.Papers[position]);
    if (!paper) continue;
    // A paper with the same keyword or the same code as one already kept is dropped. The first one
    // listed wins.
    const bool seen = std::any_of(model.papers.begin(), model.papers.end(), [&](const PpdPaper& p) {
      return p.keyword == paper->keyword || p.code == paper->code;
    });
    if (seen) continue;
    // The default is set only if the default paper survives these filters; otherwise the first
    // paper below becomes the default.
    if (paper->code == defaultCode) model.defaultPaper = paper->keyword;
    model.papers.push_back(*paper);
  }
  if (model.papers.empty()) {
    error = "model " + model.name + " lists no paper of a fixed size";
    return std::nullopt;
  }
  if (model.defaultPaper.empty()) model.defaultPaper = model.papers.front().keyword;

  const size_t sourceCount = std::min<size_t>(std::max<SHORT>(description.wSourceCount, 0), vdcore::kShortListCapacity);
  const SHORT defaultSource = facts.DefaultSource();
  for (size_t i = 0; i < sourceCount; ++i) {
    // Source codes missing from kSourceKeywords are skipped without an error.
    for (const SourceKeyword& known : kSourceKeywords) {
      if (known.code != description.SourceList[i]) continue;
      model.sources.push_back({known.code, known.keyword, known.text, known.traysNeeded});
      if (known.code == defaultSource) model.defaultSource = known.keyword;
      // optionalTrays becomes the largest traysNeeded among the listed sources, but only for
      // models flagged with an option tray. For example, Tray1, Tray2 and Tray3 give 2.
      if (flags & vdcore::kFlagOptionTray) model.optionalTrays = std::max(model.optionalTrays, known.traysNeeded);
    }
  }
  // The fallback is taken before paper types are added, so it is always a real tray. A default
  // that is a paper type is still caught in the loop below.
  if (!model.sources.empty() && model.defaultSource.empty()) model.defaultSource = model.sources.front().keyword;
  // Paper types select a tray by the paper loaded in it.
  const size_t typeCount =
      std::min<size_t>(std::max<SHORT>(description.wPaperTypeCount, 0), vdcore::kShortListCapacity);
  for (size_t i = 0; i < typeCount; ++i) {
    for (const SourceKeyword& known : kPaperTypeKeywords) {
      // As with sources, paper-type codes missing from the table are skipped.
      if (known.code != description.PaperTypeList[i]) continue;
      model.sources.push_back({known.code, known.keyword, known.text, 0});
      if (known.code == defaultSource) model.defaultSource = known.keyword;
    }
  }

  // Custom sizes within the free-size limits (0.1 mm), when the model lists the custom paper.
  if (const vdcore::LIMIT_RECORD* limits = facts.CustomLimits(false);
      limits && facts.IsListed(vdcore::kPaperCustom) && limits->wMinWidth > 0 && limits->wMinLength > 0 &&
      limits->wMinWidth <= limits->wMaxWidth && limits->wMinLength <= limits->wMaxLength) {
    // The limits become points, for example a minimum width of 900 (90 mm) gives about 255.1.
    model.customSize = PpdCustomSize{limits->wMinWidth * kPointsPerTenthMm, limits->wMaxWidth * kPointsPerTenthMm,
                                     limits->wMinLength * kPointsPerTenthMm, limits->wMaxLength * kPointsPerTenthMm};
  }

  // Output bins and finishing: A3 models. Finishing needs the finisher; its punch values
  // follow the finisher's punch kind (4, 3 or 2 holes).
  if (flags & vdcore::kFlagA3Printer) {
    // Only A3 models get output bins; finisher trays among them also need the finisher.
    for (const BinKeyword& bin : kBinKeywords) {
      if (bin.needsFinisher && !model.finisher) continue;
      model.outputBins.push_back({bin.value, bin.keyword, bin.text, 0, bin.needsFinisher, bin.withoutFinisher});
    }
  }
  if ((flags & vdcore::kFlagA3Printer) && model.finisher) {
    const WORD punch = description.wFinisherType;
    // Bit 0x4 of the finisher type picks the 4-hole value, bit 0x2 the 3-hole value, and otherwise
    // the 2-hole value is used. The top-edge value is twice the left one, and staple-and-punch ORs
    // in 1.
    const INT left = (punch & 0x4) ? 0x1000000 : (punch & 0x2) ? 0x100000 : 0x10000;
    const INT top = left * 2;
    const std::string holes = (punch & 0x4) ? "4" : (punch & 0x2) ? "3" : "2";
    // Finishing is done in the finisher trays only: staples in tray 2, top-edge holes in tray 1,
    // left-edge holes in either.
    model.finishing = {
        {0, "None", "Off", 0, false, false, 0},
        {1, "Staple", "Staple", 0, true, false, 0x2},
        {left | 1, "StaplePunchLeft", "Staple and Punch " + holes + " Holes, Left Edge", 0, true, false, 0x2},
        {left, "PunchLeft", "Punch " + holes + " Holes, Left Edge", 0, true, false, 0x3},
        {top, "PunchTop", "Punch " + holes + " Holes, Top Edge", 0, true, false, 0x1},
    };
  }

  const size_t mediaCount =
      std::min<size_t>(std::max<SHORT>(description.wMediaTypeCount, 0), vdcore::kShortListCapacity);
  const SHORT defaultMedia = facts.DefaultMediaCode();
  for (size_t i = 0; i < mediaCount; ++i) {
    // MediaTypeList holds indexes into kMedia; an index outside it is skipped.
    const INT index = description.MediaTypeList[i];
    if (index < 0 || static_cast<size_t>(index) >= vdcore::kMediaCount) continue;
    const SHORT code = vdcore::kMedia[index].code;
    for (const MediaKeyword& known : kMediaKeywords) {
      if (known.code != code) continue;
      model.media.push_back({code, known.keyword, known.text, 0});
      if (code == defaultMedia) model.defaultMedia = known.keyword;
    }
  }
  if (!model.media.empty() && model.defaultMedia.empty()) model.defaultMedia = model.media.front().keyword;

  // Qualities -4 through -1 are probed. Each positive resolution is kept once, then sorted in
  // ascending order.
  for (SHORT quality = -4; quality <= -1; ++quality) {
    const INT dpi = facts.Resolution(quality);
    if (dpi > 0 && std::find(model.resolutions.begin(), model.resolutions.end(), dpi) == model.resolutions.end()) {
      model.resolutions.push_back(dpi);
    }
  }
  std::sort(model.resolutions.begin(), model.resolutions.end());
  // The default resolution must itself be positive, or the model is refused below.
  model.defaultResolution = facts.Resolution(facts.DefaultQuality());
  if (model.resolutions.empty() || model.defaultResolution <= 0) {
    error = "model " + model.name + " offers no resolution";
    return std::nullopt;
  }
  return model;
}

// Trays are searched before paper types; the keywords of the two tables do not overlap.
std::optional<SHORT> SourceCodeOfKeyword(const std::string& keyword) {
  for (const SourceKeyword& known : kSourceKeywords) {
    if (keyword == known.keyword) return known.code;
  }
  for (const SourceKeyword& known : kPaperTypeKeywords) {
    if (keyword == known.keyword) return known.code;
  }
  return std::nullopt;
}

// Returns the code of the first choice with the keyword, or nothing when no choice has it.
std::optional<INT> ChoiceValue(const std::vector<PpdChoice>& choices, const std::string& keyword) {
  for (const PpdChoice& choice : choices) {
    if (choice.keyword == keyword) return choice.code;
  }
  return std::nullopt;
}

// Only keywords in kMediaKeywords map to a media code.
std::optional<SHORT> MediaCodeOfKeyword(const std::string& keyword) {
  for (const MediaKeyword& known : kMediaKeywords) {
    if (keyword == known.keyword) return known.code;
  }
  return std::nullopt;
}

}  // namespace vdrx::cups
