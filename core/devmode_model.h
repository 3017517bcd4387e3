// What the DEVMODE rules read of one model, and the switches that say which library runs them.
// The view points into a model record (description, default settings, limits, paper and media
// capability words) and the global paper table; the lookups below answer the questions the
// build and merge ask (is a paper listed, its size and capability word, the default source,
// the resolution of a print-quality code) without ever indexing past a list's stored count.
#pragma once

#include <cstddef>

#include "core/datafile_defaults.h"
#include "core/datafile_global.h"
#include "core/datafile_model.h"
#include "core/datafile_model_tables.h"
#include "core/devmode.h"
#include "platform/base/types.h"

namespace vdcore {

// Paper codes with a meaning of their own.
inline constexpr SHORT kPaperCustom = 256;       // DMPAPER_USER
inline constexpr SHORT kPaperFreeSize = 263;     // the driver's free size
inline constexpr SHORT kPaperUserDefined = 264;  // the driver's user-defined paper row
inline constexpr SHORT kFirstUserPaperCode = 276;

// The driver's source code of the manual / front feeder.
inline constexpr SHORT kSourceFrontFeeder = 257;

// Bit 15 of the model's finisher-type word: the custom-size limit set of the finisher.
inline constexpr WORD kFinisherChoiceBit = 0x8000;

// Capability-word bits of papers and media.
inline constexpr DWORD kCapabilityDuplex = 0x100;
inline constexpr DWORD kCapabilityNeedsFit = 0x200;

struct DevmodeModel {
  MODEL_DESCRIPTION* description = nullptr;  // the merge records the finisher choice in it
  const MODEL_DEFAULTS* defaults = nullptr;
  const LIMIT_RECORD* limits = nullptr;      // kLimitRecordCount records, LimitSet order
  const DWORD* paperCapabilities = nullptr;  // kPaperTableCapacity words, by paper table position
  const MEDIA_RECORD* media = nullptr;
  size_t mediaCount = 0;
  const GLOBAL_PAPER_TABLE* papers = nullptr;  // the paper table the lists index
  const SHORT* dataVersion = nullptr;          // four stamp words, or null
};

// An entry of the user-defined paper table: size in 0.1 mm, and whether it is a wide paper
// (it then behaves as paper 264).
struct UserPaper {
  SHORT width = 0;
  SHORT length = 0;
  bool wide = false;
};
// Looks up a user-defined paper code; false when the table has no such entry.
using UserPaperLookup = bool (*)(void* context, SHORT code, UserPaper* out);

// Where the settings library's copy of the rules and the renderer's differ. Both start from
// one of the two functions below; tests may flip single switches.
struct DevmodeRules {
  // How the private-part test compares the model name.
  ModelNameMatch nameMatch = ModelNameMatch::kSystemNoCase;
  // Where the model name of a printer comes from: GetPrinterDriverW level 2 pName (false) or
  // GetPrinterW level 2 pDriverName (true).
  bool modelNameFromPrinterInfo = false;
  // Every nonzero unlisted paper code counts as user-defined; a code from 276 keeps the
  // input's size instead of the table's.
  bool unlistedPaperIsUserDefined = false;
  // A listed paper with capability bit 0x200 switches fit-to-page on (models without
  // A3Printer).
  bool fitPageForMarkedPapers = false;
  // Poster mode prints one-sided.
  bool posterForcesSimplex = false;
  // Colour mode 3 drops the manual colour adjustment.
  bool colorMode3ClearsTones = false;
  // A page longer than the model's limit at 1200 dots per inch drops to 600.
  bool limitLengthAt1200 = false;
  // The user-defined paper table (settings library only); without it, user-defined codes
  // count as paper 256.
  UserPaperLookup userPapers = nullptr;
  void* userPaperContext = nullptr;
};
DevmodeRules SettingsLibraryRules(UserPaperLookup userPapers = nullptr, void* context = nullptr);
DevmodeRules RendererRules();

// Lookups on a model view. Every one tolerates a view with missing parts (empty tables).
class ModelFacts {
 public:
  explicit ModelFacts(const DevmodeModel& model) : model_(model) {}

  DWORD Flags() const;
  bool Has(DWORD flag) const { return (Flags() & flag) != 0; }

  // Position of the paper code in the model's paper list, or -1.
  int PaperPosition(SHORT code) const;
  bool IsListed(SHORT code) const { return PaperPosition(code) >= 0; }
  // The paper record of a listed code, or null.
  const PAPER_RECORD* Paper(SHORT code) const;
  // Capability word of a listed code; 0 for an unlisted one.
  DWORD PaperCapabilities(SHORT code) const;
  // The paper at the default position (0 when the list is empty).
  SHORT DefaultPaper() const;
  // The default paper's size in 0.1 mm as the default-settings record holds it.
  SHORT DefaultPaperWidth() const;
  SHORT DefaultPaperLength() const;
  // A listed paper's size in 0.1 mm (the default paper's size for an unlisted one).
  SHORT PaperWidth(SHORT code) const;
  SHORT PaperLength(SHORT code) const;

  bool InSourceList(SHORT code) const;
  bool InPaperTypeList(SHORT code) const;
  // The source at the default source position, or the paper type at the default paper-type
  // position when that position is -1.
  SHORT DefaultSource() const;

  // Media code at the default media position (0 when none).
  SHORT DefaultMediaCode() const;
  // Capability word of a media code; 0 when the model has no record for it.
  DWORD MediaCapabilities(SHORT code) const;

  // The model's default print quality: model default PrintQuality when in -4..-1, else -3.
  SHORT DefaultQuality() const;
  // Dots per inch of a print-quality code (other codes use the default quality).
  INT Resolution(SHORT quality) const;
  // The first DMRES code (-4 upwards) whose resolution is `dpi`, or 0.
  SHORT QualityWithResolution(INT dpi) const;

  // The custom-size limit record in force: the finisher set on an A3Printer model with the
  // finisher installed, else the free-size set. Null when the model has none.
  const LIMIT_RECORD* CustomLimits(bool finisherInstalled) const;
  // The limit record at 1200 dots per inch.
  const LIMIT_RECORD* LimitsAt1200() const;
  // Both sides within the limits (a model without limits accepts nothing).
  bool WithinLimits(const LIMIT_RECORD* limits, INT width, INT length) const;

  const MODEL_DEFAULTS* Defaults() const { return model_.defaults; }

 private:
  const DevmodeModel& model_;
};

// Source bit of a dmDefaultSource code, tested against capability words.
DWORD SourceBit(SHORT source);
// Output-bin bit of a `wOutputBin` value; 0 for values that have none.
DWORD OutputBinBit(SHORT bin);
// Zoom table of `wExpand`: percentage of indexes 0..5 (6 is the free percentage).
inline constexpr SHORT kZoomPercent[7] = {100, 141, 115, 86, 81, 70, 100};

}  // namespace vdcore
