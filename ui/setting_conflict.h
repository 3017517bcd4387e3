// The settings conflict check: paper, source, media, duplex, output bin, finishing, layout and
// long-edge feed constrain each other through the capability words of the model's paper and
// media tables and through the tray size limits. A change is checked as a pure function of the
// model, the settings as they would be after the change and the kind of change: first a
// conflict mask, then the fixes that mask proposes (never one for the setting just changed),
// then the fixes written into a DEVMODE. The dialog that asks the person lives elsewhere.
#pragma once

#include <vector>

#include "core/devmode.h"
#include "core/devmode_model.h"
#include "platform/base/types.h"

namespace vdui {

// Kinds of change (the low word of the packed change value).
enum ConflictKind : WORD {
  kChangePaper = 1,
  kChangeSource = 2,
  kChangeMedia = 3,
  kChangeDuplex = 4,
  kChangeOutputBin = 5,
  kChangeBooklet = 6,
  kChangeLongEdgeFeed = 9,
  kChangeFinishing = 10,
  kChangePoster = 11,
};

// The change being checked: packed as the new value in the high word, the kind in the low word.
struct ConflictChange {
  WORD kind = 0;
  WORD value = 0;
  DWORD Packed() const { return (static_cast<DWORD>(value) << 16) | kind; }
  static ConflictChange Unpack(DWORD packed) {
    return {static_cast<WORD>(packed & 0xFFFF), static_cast<WORD>(packed >> 16)};
  }
};

// Conflict mask bits.
enum ConflictBit : DWORD {
  kConflictPaperSource = 0x1,
  kConflictPaperDuplex = 0x4,
  kConflictPaperBin = 0x8,
  kConflictBookletPaper = 0x10,
  kConflictMediaSource = 0x20,
  kConflictManualDuplex = 0x40,
  kConflictSpecialSourceBin = 0x80,
  kConflictManualBooklet = 0x100,
  kConflictMediaDuplex = 0x200,
  kConflictMediaBin = 0x400,
  kConflictBookletMedia = 0x800,
  kConflictFinishingPaper = 0x8000,
  kConflictFinishingMedia = 0x10000,
  kConflictLongEdgeFinishing = 0x20000,
  kConflictFinishingBin = 0x40000,
  kConflictBin18LongEdge = 0x80000,
  kConflictFinishingNeedsA3 = 0x100000,
  kConflictBookletFinishing = 0x200000,
  kConflictFinisherBinPaper = 0x400000,
  kConflictPosterCustom = 0x800000,
  kConflictPosterFinishing = 0x2000000,
};

// Codes the rules name.
inline constexpr SHORT kSourceTray1 = 1;
inline constexpr SHORT kSourceManual = 4;
inline constexpr SHORT kSourceAutomatic = 7;
inline constexpr SHORT kPaperA3 = 8;

// The settings the check reads, as they would be after the change.
struct ConflictSettings {
  SHORT paper = 0;  // dmPaperSize
  bool fitToPage = false;
  SHORT fitPaper = 0;  // dwFitPaperSize
  SHORT width = 0;     // size of a custom, user-defined or fit-to-page paper, 0.1 mm (tray limits)
  SHORT length = 0;
  SHORT source = 0;     // dmDefaultSource
  SHORT media = 0;      // media code
  SHORT duplex = 1;     // dmDuplex
  SHORT outputBin = 0;  // wOutputBin
  INT layout = 0;       // dwFinishingMode: 0 normal or N-up, 1 booklet, 2 poster
  WORD options = 0;     // wOptions (bit 0 finisher installed)
  WORD paperFlags = 0;  // wPaperFlags (bit 1 long-edge feed)
  DWORD finishing = 0;  // dwFinishing
};

// The tray class that chooses the tray size limits. The model record carries none of its own:
// A3 models have the wide trays (class 1), every other model the letter-width trays (class 0).
int TrayClassOf(const vdcore::ModelFacts& model);

// The settings of a DEVMODE (user-defined sizes from the user paper table).
ConflictSettings ConflictSettingsOf(const vdcore::DRIVER_DEVMODE& devmode);

// The conflict mask of the settings; 0 when nothing clashes.
DWORD SettingConflictMask(const vdcore::ModelFacts& model, int trayClass, const ConflictSettings& settings,
                          ConflictChange change);

// One proposed fix: the setting and its new value.
enum class FixedSetting {
  kPaper,
  kFitTarget,
  kSource,
  kMedia,
  kDuplex,
  kOutputBin,
  kLayout,
  kLongEdgeFeed,
  kFinishing
};
struct ConflictFix {
  FixedSetting setting;
  LONG value;  // paper or fit target code, source, media code, dmDuplex, bin, layout (1: normal
               // and one-sided, 0: normal), the new wPaperFlags, finishing 0
  bool operator==(const ConflictFix&) const = default;
};

// The fixes of a mask, one per setting (the first rule that names a setting decides its value),
// none for the setting of the change's kind.
std::vector<ConflictFix> SettingConflictFixes(const vdcore::ModelFacts& model, DWORD mask, ConflictChange change,
                                              const ConflictSettings& settings);

// Writes the fixes into the DEVMODE.
void ApplyConflictFixes(const vdcore::ModelFacts& model, const std::vector<ConflictFix>& fixes,
                        vdcore::DRIVER_DEVMODE* devmode);

// The layout fields of layout-combo entries 0 (normal), 1 (booklet) and 2 (poster) onward.
struct LayoutEntry {
  INT finishingMode;
  INT multiPage;
  INT nupPages;
  INT nupColumns;
  INT nupRows;
};
inline constexpr LayoutEntry kLayoutEntries[9] = {
    // finishing mode, multi-page, pages, columns, rows
    {0, 0, 1, 1, 1}, {1, 1, 1, 1, 1}, {2, 2, 1, 1, 1}, {0, 1, 2, 1, 2},  {0, 2, 4, 2, 2},
    {0, 3, 6, 2, 3}, {0, 4, 8, 2, 4}, {0, 5, 9, 3, 3}, {0, 6, 16, 4, 4},
};
// Puts a layout entry's fields into the DEVMODE, with the binding position and width of the
// booklet or the N-up pair.
void ApplyLayoutEntry(size_t entry, vdcore::DRIVER_DEVMODE* devmode);

}  // namespace vdui
