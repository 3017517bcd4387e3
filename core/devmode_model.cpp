// Lookups of the DEVMODE rules on a model view, and the two libraries' switch settings.
#include "core/devmode_model.h"

namespace vdcore {

// Starts from the header's defaults. Only the name match and the caller's user-defined paper table
// are set here, so every renderer-only switch stays false. Without a lookup, user-defined codes
// count as paper 256.
DevmodeRules SettingsLibraryRules(UserPaperLookup userPapers, void* context) {
  DevmodeRules rules;
  rules.nameMatch = ModelNameMatch::kSystemNoCase;
  rules.userPapers = userPapers;
  rules.userPaperContext = context;
  return rules;
}

// Sets the ASCII case-insensitive name match and takes the model name from PRINTER_INFO_2. All
// five renderer-only repairs are turned on. No user-defined paper table is given, so userPapers
// stays null.
DevmodeRules RendererRules() {
  DevmodeRules rules;
  rules.nameMatch = ModelNameMatch::kAsciiNoCase;
  rules.modelNameFromPrinterInfo = true;
  rules.unlistedPaperIsUserDefined = true;
  rules.fitPageForMarkedPapers = true;
  rules.posterForcesSimplex = true;
  rules.colorMode3ClearsTones = true;
  rules.limitLengthAt1200 = true;
  return rules;
}

namespace {

// A stored count clamped to what its list can hold.
int Count(SHORT stored, size_t capacity) {
  // A zero or negative stored count gives an empty list. A count larger than the array is cut to
  // the capacity; for example, stored 40 with capacity 32 gives 32. Loops over the fixed arrays
  // therefore never run past their end.
  if (stored <= 0) return 0;
  return static_cast<size_t>(stored) > capacity ? static_cast<int>(capacity) : stored;
}

}  // namespace

// A view without a description has flags 0, so every Has() test on it is false.
DWORD ModelFacts::Flags() const { return model_.description ? model_.description->PrinterInfoFlags : 0; }

int ModelFacts::PaperPosition(SHORT code) const {
  // The result is a position in PaperList, not a paper table index. Paper and PaperCapabilities
  // map it back through PaperList[position].
  if (!model_.description || !model_.papers) return -1;
  const MODEL_DESCRIPTION& d = *model_.description;
  int count = Count(d.wPaperCount, kPaperListCapacity);
  for (int i = 0; i < count; ++i) {
    INT index = d.PaperList[i];
    // An entry that points past the loaded table or its fixed capacity is skipped rather than
    // ending the search, so a later valid entry can still match.
    if (index < 0 || static_cast<size_t>(index) >= model_.papers->count ||
        static_cast<size_t>(index) >= kPaperTableCapacity) {
      continue;
    }
    // The first match wins, so a code listed twice always reports its earlier position.
    if (model_.papers->Papers[index].wPaperCode == code) return i;
  }
  return -1;
}

const PAPER_RECORD* ModelFacts::Paper(SHORT code) const {
  int position = PaperPosition(code);
  if (position < 0) return nullptr;
  // No bounds check is repeated here because PaperPosition returns only positions whose table
  // index passed its checks.
  return &model_.papers->Papers[model_.description->PaperList[position]];
}

DWORD ModelFacts::PaperCapabilities(SHORT code) const {
  int position = PaperPosition(code);
  if (position < 0 || !model_.paperCapabilities) return 0;
  // The capability words are indexed by paper table index, the same index the paper record uses,
  // not by list position.
  return model_.paperCapabilities[model_.description->PaperList[position]];
}

SHORT ModelFacts::DefaultPaper() const {
  if (!model_.description || !model_.papers) return 0;
  const MODEL_DESCRIPTION& d = *model_.description;
  int count = Count(d.wPaperCount, kPaperListCapacity);
  if (count == 0) return 0;
  // An out-of-range default position falls back to the first entry. For example, iPaperOrder 9
  // with 5 listed papers gives position 0.
  INT position = (d.iPaperOrder >= 0 && d.iPaperOrder < count) ? d.iPaperOrder : 0;
  INT index = d.PaperList[position];
  if (index < 0 || static_cast<size_t>(index) >= model_.papers->count ||
      static_cast<size_t>(index) >= kPaperTableCapacity) {
    // A bad index at the default position gives 0; no other entry is tried.
    return 0;
  }
  return model_.papers->Papers[index].wPaperCode;
}

SHORT ModelFacts::DefaultPaperWidth() const {
  // A positive fit width in the default settings takes precedence over the paper record. Only when
  // neither exists does the 2100 fallback apply.
  if (model_.defaults && model_.defaults->wFitPaperWidth > 0) return model_.defaults->wFitPaperWidth;
  const PAPER_RECORD* paper = Paper(DefaultPaper());
  return paper ? PaperWidthMm(*paper) : 2100;
}

SHORT ModelFacts::DefaultPaperLength() const {
  if (model_.defaults && model_.defaults->wFitPaperLength > 0) return model_.defaults->wFitPaperLength;
  const PAPER_RECORD* paper = Paper(DefaultPaper());
  return paper ? PaperLengthMm(*paper) : 2970;
}

SHORT ModelFacts::PaperWidth(SHORT code) const {
  const PAPER_RECORD* paper = Paper(code);
  // An unlisted code takes the default paper's size, which may itself come from the default
  // settings' fit size.
  return paper ? PaperWidthMm(*paper) : DefaultPaperWidth();
}

SHORT ModelFacts::PaperLength(SHORT code) const {
  const PAPER_RECORD* paper = Paper(code);
  return paper ? PaperLengthMm(*paper) : DefaultPaperLength();
}

bool ModelFacts::InSourceList(SHORT code) const {
  if (!model_.description) return false;
  const MODEL_DESCRIPTION& d = *model_.description;
  // The source list and the paper-type list share the capacity kShortListCapacity.
  int count = Count(d.wSourceCount, kShortListCapacity);
  for (int i = 0; i < count; ++i) {
    if (d.SourceList[i] == code) return true;
  }
  return false;
}

bool ModelFacts::InPaperTypeList(SHORT code) const {
  if (!model_.description) return false;
  const MODEL_DESCRIPTION& d = *model_.description;
  int count = Count(d.wPaperTypeCount, kShortListCapacity);
  for (int i = 0; i < count; ++i) {
    if (d.PaperTypeList[i] == code) return true;
  }
  return false;
}

SHORT ModelFacts::DefaultSource() const {
  if (!model_.description) return 0;
  const MODEL_DESCRIPTION& d = *model_.description;
  // When the source position is -1, the default comes from PaperTypeList at iPaperTypeOrder
  // instead, with the same fallback to position 0.
  if (d.iSourceOrder == -1) {
    int count = Count(d.wPaperTypeCount, kShortListCapacity);
    if (count == 0) return 0;
    INT position = (d.iPaperTypeOrder >= 0 && d.iPaperTypeOrder < count) ? d.iPaperTypeOrder : 0;
    return static_cast<SHORT>(d.PaperTypeList[position]);
  }
  int count = Count(d.wSourceCount, kShortListCapacity);
  if (count == 0) return 0;
  INT position = (d.iSourceOrder >= 0 && d.iSourceOrder < count) ? d.iSourceOrder : 0;
  return static_cast<SHORT>(d.SourceList[position]);
}

SHORT ModelFacts::DefaultMediaCode() const {
  if (!model_.description) return 0;
  const MODEL_DESCRIPTION& d = *model_.description;
  int count = Count(d.wMediaTypeCount, kShortListCapacity);
  if (count == 0) return 0;
  INT position = (d.iMediaTypeOrder >= 0 && d.iMediaTypeOrder < count) ? d.iMediaTypeOrder : 0;
  // MediaTypeList holds indexes into kMedia, not media codes. The code is read from the kMedia
  // entry, and a bad index gives 0.
  INT index = d.MediaTypeList[position];
  if (index < 0 || static_cast<size_t>(index) >= kMediaCount) return 0;
  return kMedia[index].code;
}

DWORD ModelFacts::MediaCapabilities(SHORT code) const {
  if (!model_.media) return 0;
  // The media loop is bounded by the smaller of the record's count and kMediaRecordCapacity. The
  // first record with the code wins.
  size_t count = model_.mediaCount > kMediaRecordCapacity ? kMediaRecordCapacity : model_.mediaCount;
  for (size_t i = 0; i < count; ++i) {
    if (model_.media[i].wMediaCode == code) return model_.media[i].dwCapabilities;
  }
  return 0;
}

SHORT ModelFacts::DefaultQuality() const {
  SHORT quality = model_.defaults ? model_.defaults->wPrintQuality : 0;
  // A missing or out-of-range model default becomes -3; for example, 0 or -5 both give -3.
  return (quality >= -4 && quality <= -1) ? quality : -3;
}

INT ModelFacts::Resolution(SHORT quality) const {
  if (!model_.description) return 0;
  // The model's default quality is passed along, so codes outside -4..-1 resolve as that default.
  return ResolutionForQuality(*model_.description, quality, DefaultQuality());
}

SHORT ModelFacts::QualityWithResolution(INT dpi) const {
  // The codes are tried in the order -4, -3, -2, -1, so when two codes share a resolution the
  // lower code is returned.
  for (SHORT quality = -4; quality <= -1; ++quality) {
    if (Resolution(quality) == dpi) return quality;
  }
  return 0;
}

const LIMIT_RECORD* ModelFacts::CustomLimits(bool finisherInstalled) const {
  if (!model_.limits) return nullptr;
  // The finisher set is used only when the finisher is installed and the model has the A3Printer
  // flag. Every other case uses the free-size set.
  if (finisherInstalled && Has(kFlagA3Printer)) return &model_.limits[kLimitsFinisherPortrait];
  return &model_.limits[kLimitsFreeSizePortrait];
}

const LIMIT_RECORD* ModelFacts::LimitsAt1200() const {
  return model_.limits ? &model_.limits[kLimitsDpiChangePortrait] : nullptr;
}

bool ModelFacts::WithinLimits(const LIMIT_RECORD* limits, INT width, INT length) const {
  // A null limit record accepts nothing. All four bounds are inclusive.
  if (!limits) return false;
  return width >= limits->wMinWidth && width <= limits->wMaxWidth && length >= limits->wMinLength &&
         length <= limits->wMaxLength;
}

// Code 4 and the front feeder share bit 0x04. Any code not listed, including 0, maps to 0x80.
DWORD SourceBit(SHORT source) {
  switch (source) {
    case 1:
      return 0x01;
    case 4:
    case kSourceFrontFeeder:
      return 0x04;
    case 258:
      return 0x08;
    case 259:
      return 0x02;
    case 260:
      return 0x10;
    case 261:
      return 0x20;
    case 262:
      return 0x40;
    default:
      return 0x80;
  }
}

// Bin bits lie in the upper half (0x10000 to 0x80000), apart from the source bits in the low byte.
// RepairPrivateFields resets wOutputBin to 0 when this returns 0.
DWORD OutputBinBit(SHORT bin) {
  switch (bin) {
    case 0:
      return 0x20000;
    case 1:
      return 0x10000;
    case 17:
      return 0x40000;
    case 18:
      return 0x80000;
    default:
      return 0;
  }
}

}  // namespace vdcore
