// The settings conflict check: mask, fixes, and writing the fixes.
#include "ui/setting_conflict.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/datafile_model.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

using vdcore::kPaperCustom;
using vdcore::kPaperFreeSize;
using vdcore::kPaperUserDefined;
using vdcore::kSourceFrontFeeder;

// Both the manual source and the front feeder count as hand-fed. They share the tray bit 0x4 and
// the long-edge finishing rule, the bin-18 long-edge rule and the media-9 duplex rule below.
bool IsManual(SHORT source) { return source == kSourceManual || source == kSourceFrontFeeder; }
// Codes at or above kFirstUserPaperCode are user papers; with the three named custom codes they
// make a size custom. A custom size brings in the poster and booklet paper bits and the tray size
// limits.
bool IsCustomCode(LONG code) {
  return code == kPaperCustom || code == kPaperFreeSize || code == kPaperUserDefined ||
         code >= vdcore::kFirstUserPaperCode;
}
// dmDuplex 2 and 3 are the two duplex directions; 1, or any other value, is one-sided.
bool DuplexOn(const ConflictSettings& s) { return s.duplex == 2 || s.duplex == 3; }
bool OneOf(LONG value, std::initializer_list<LONG> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Finishing values and the capability bit of their class.
struct FinishingClass {
  DWORD finishing;
  DWORD capability;
};
// Several finishing values share one class bit. For example, 0x1, 0x10001, 0x100001 and 0x1000001
// all map to 0x40000000, so ClassOf(0x10001) returns 0x40000000, and both the paper word and the
// media word must carry that bit.
constexpr FinishingClass kFinishingClasses[] = {
    // dwFinishing, class bit in the paper and media words
    {0x1, 0x40000000},     {0x10001, 0x40000000},  {0x100001, 0x40000000}, {0x1000001, 0x40000000},
    {0x10000, 0x2000000},  {0x20000, 0x1000000},   {0x100000, 0x8000000},  {0x1000000, 0x8000000},
    {0x200000, 0x4000000}, {0x2000000, 0x4000000},
};
// The class whose finishing, sent to bin 17 or 18, always adds kConflictFinishingBin as well.
constexpr DWORD kStapleClass = 0x40000000;
// Class bit that replaces the table's class for some finishing values sent to bin 18.
constexpr DWORD kBin18Class = 0x10000000;

// The class bit of a finishing value, 0 when the value is of no listed class.
DWORD ClassOf(DWORD finishing) {
  // Compares the whole dwFinishing value, not single bits, so combined values missing from the
  // table get class 0.
  for (const FinishingClass& row : kFinishingClasses) {
    if (row.finishing == finishing) return row.capability;
  }
  return 0;
}

// Step 2: adds the bits of a class missing in the paper or the media word; true when the class
// is in both.
bool CheckFinishingClass(DWORD classBit, const ConflictSettings& s, DWORD paper, DWORD media, DWORD* mask) {
  bool inPaper;
  bool inMedia;
  // A value with no class tests wPaperFlags instead: any nonzero flag word passes both the paper
  // and the media check.
  if (classBit == 0) {
    inPaper = inMedia = s.paperFlags != 0;
  } else {
    inPaper = (paper & classBit) != 0;
    inMedia = (media & classBit) != 0;
  }
  // Values with a bit in 0x2200000 report the paper clash as needing A3. For example, 0x200000 on
  // A5 (class 0x4000000 missing) sets kConflictFinishingNeedsA3, whose fix proposes kPaperA3;
  // other values set kConflictFinishingPaper.
  if (!inPaper) *mask |= (s.finishing & 0x2200000) ? kConflictFinishingNeedsA3 : kConflictFinishingPaper;
  if (!inMedia) *mask |= kConflictFinishingMedia;
  // Only bin 0 uses the result; the bin 17 and bin 18 cases keep just the bits this adds.
  return inPaper && inMedia;
}

// Tray size limits, width x length in 0.1 mm, inclusive; the first matching row applies.
struct TrayLimit {
  // Inclusive range of tray classes the row applies to, compared with the class from TrayClassOf
  // or the caller.
  int classLow, classHigh;
  SHORT source;  // 0: every source
  SHORT minWidth, maxWidth, minLength, maxLength;
};
// Rows are tried in order and the first whose class range and source match decides. For example,
// class 0 with tray 1 hits row one and fails on width 2200 > 2160. Class 1 skips the rows for
// classes 0 and 2 and passes on the third, whose maximum is 3280.
constexpr TrayLimit kTrayLimits[] = {
    // classes, source, width range, length range
    {0, 0, 0, 1000, 2160, 1480, 3560},     {2, 2, 0, 1000, 2160, 1480, 3560},     {1, 1, 0, 1000, 3280, 1480, 4570},
    {32, 32, 258, 900, 2159, 1480, 2970},  {16, 18, 1, 1050, 2159, 1480, 3556},   {32, 32, 1, 1050, 2159, 1480, 3556},
    {16, 18, 259, 1480, 2159, 2100, 3556}, {32, 32, 259, 1480, 2159, 2100, 3556},
};

bool WithinTrayLimits(int trayClass, SHORT source, SHORT width, SHORT length) {
  for (const TrayLimit& row : kTrayLimits) {
    if (trayClass < row.classLow || trayClass > row.classHigh) continue;
    if (row.source != 0 && row.source != source) continue;
    return width >= row.minWidth && width <= row.maxWidth && length >= row.minLength && length <= row.maxLength;
  }
  // A class and source with no matching row has no size limit.
  return true;
}

// Source bits of the fixed trays.
struct TrayBit {
  SHORT source;
  DWORD bit;
};
// A listed source allows a paper or media only when its bit is set in that capability word. Source
// 7 (kSourceAutomatic) is tested like a tray, with bit 0x80.
constexpr TrayBit kTrayBits[] = {{1, 0x1}, {258, 0x8}, {259, 0x2}, {260, 0x10}, {261, 0x20}, {262, 0x40}, {7, 0x80}};

// Sources 512, 514, 515 and 520 check the media code against fixed lists. Other special sources
// use bit 0x80 of the media word, which SettingConflictMask reads for media 0 whenever the source
// is 512 or above.
bool SpecialSourceTakesMedia(SHORT source, SHORT media, DWORD mediaWord) {
  switch (source) {
    case 512:
      return media >= 0 && media <= 6;
    case 514:
      return media == 7 || media == 0;
    case 515:
      return media == 11 || media == 12 || media == 0;
    case 520:
      return media == 13 || media == 0;
    default:
      return (mediaWord & 0x80) != 0;
  }
}

// The effective paper code: the fit target when fit to page is on; user-defined codes count as
// the custom row, unknown codes as the default paper.
SHORT EffectivePaper(const vdcore::ModelFacts& model, const ConflictSettings& s) {
  // While fit to page is on, the fit target replaces the paper for every capability check.
  SHORT code = s.fitToPage ? s.fitPaper : s.paper;
  // User papers have no row of their own, so they borrow the custom paper's capabilities.
  if (code >= vdcore::kFirstUserPaperCode) code = kPaperCustom;
  // An unlisted code falls back to the model's default, so the capability words are always read
  // for a listed code.
  if (!model.IsListed(code)) code = model.DefaultPaper();
  return code;
}

}  // namespace

int TrayClassOf(const vdcore::ModelFacts& model) { return model.Has(vdcore::kFlagA3Printer) ? 1 : 0; }

ConflictSettings ConflictSettingsOf(const vdcore::DRIVER_DEVMODE& devmode) {
  const vdcore::DEVMODE_PRIVATE& p = devmode.dmPrivate;
  ConflictSettings s;
  s.paper = devmode.dmPublic.dmPaperSize;
  s.fitToPage = (p.dwFitPageFlags & 1) != 0;
  s.fitPaper = static_cast<SHORT>(p.dwFitPaperSize);
  // Width and length come from the fit size when fit to page is on, from the user paper table for
  // user codes, and otherwise from the custom-size fields.
  if (s.fitToPage) {
    s.width = p.wFitPaperWidth;
    s.length = p.wFitPaperLength;
  } else if (s.paper >= vdcore::kFirstUserPaperCode) {
    // The loop does not stop at a match, so a code listed twice takes the last entry's size.
    for (const UserPaper& paper : UserPapers()) {
      if (paper.code != s.paper) continue;
      s.width = paper.width;
      s.length = paper.length;
    }
  } else {
    s.width = p.wCustomWidth;
    s.length = p.wCustomLength;
  }
  s.source = devmode.dmPublic.dmDefaultSource;
  // Only the low four bits of wMediaType are read as the media code; ApplyConflictFixes writes the
  // code into both low nibbles.
  s.media = static_cast<SHORT>(p.wMediaType & 0xF);
  s.duplex = devmode.dmPublic.dmDuplex;
  s.outputBin = p.wOutputBin;
  s.layout = p.dwFinishingMode;
  s.options = p.wOptions;
  s.paperFlags = p.wPaperFlags;
  s.finishing = p.dwFinishing;
  return s;
}

DWORD SettingConflictMask(const vdcore::ModelFacts& model, int trayClass, const ConflictSettings& s,
                          ConflictChange change) {
  // The code as chosen, before EffectivePaper maps it. Testing both codes keeps a free or
  // user-defined size custom even after an unlisted code falls back to the default paper.
  const SHORT requested = s.fitToPage ? s.fitPaper : s.paper;
  const SHORT paperCode = EffectivePaper(model, s);
  const bool custom = IsCustomCode(requested) || IsCustomCode(paperCode);
  // P and M are tested by every step below. The switch reads bit 0x20000 for bin 0, 0x10000 for
  // bin 1, 0x40000 for bin 17 and 0x80000 for bin 18, plus the duplex, tray and finishing-class
  // bits.
  const DWORD P = model.PaperCapabilities(paperCode);
  // Sources 512 and above read media 0's word, because SpecialSourceTakesMedia checks their media
  // code from s.media itself.
  const DWORD M = model.MediaCapabilities(s.source >= 512 ? 0 : s.media);
  const bool longEdge = (s.paperFlags & 0x2) != 0;
  const bool finisherInstalled = (s.options & 0x1) != 0;
  DWORD mask = 0;

  // 1. Layout.
  if (s.layout == 2) {
    // Poster, booklet and plain duplex are exclusive branches, so a poster or booklet with
    // dmDuplex on never sets kConflictPaperDuplex or kConflictMediaDuplex.
    if (custom) mask |= kConflictPosterCustom;
    if (s.finishing != 0) mask |= kConflictPosterFinishing;
  } else if (s.layout == 1) {
    // A booklet needs a duplex-capable, non-custom paper and a duplex-capable media, whatever
    // dmDuplex holds.
    if (!(P & vdcore::kCapabilityDuplex) || custom) mask |= kConflictBookletPaper;
    if (!(M & vdcore::kCapabilityDuplex)) mask |= kConflictBookletMedia;
    if (s.finishing != 0) mask |= kConflictBookletFinishing;
  } else if (DuplexOn(s)) {
    if (!(P & vdcore::kCapabilityDuplex)) mask |= kConflictPaperDuplex;
    // Media 9 from a hand-fed source cannot duplex, even when its media word has the duplex bit.
    if (!(M & vdcore::kCapabilityDuplex) || (s.media == 9 && IsManual(s.source))) mask |= kConflictMediaDuplex;
  }

  // 2 and 3. Output bin, with the finishing class where finishing is set.
  bool paperAllowed = true;
  // Both results start as allowed and each bin case narrows them. After the switch they become
  // kConflictPaperBin and kConflictMediaBin.
  bool mediaAllowed = true;
  const bool finishing = s.finishing != 0;
  // 0 for an unlisted value, which CheckFinishingClass then tests through wPaperFlags.
  const DWORD finishingClass = ClassOf(s.finishing);
  switch (s.outputBin) {
    case 0:
      paperAllowed = (P & 0x20000) != 0;
      mediaAllowed = (M & 0x20000) != 0;
      if (finishing) {
        // When the class fits, the bin's own paper and media bits are overridden, but
        // kConflictFinishingBin is set anyway. When the class does not fit, that bit comes only on
        // a finishing change. For example, staple (1) on A4 into bin 0 yields just
        // kConflictFinishingBin, whose fix moves to bin 18.
        if (CheckFinishingClass(finishingClass, s, P, M, &mask)) {
          paperAllowed = mediaAllowed = true;
          mask |= kConflictFinishingBin;
        }
        if (change.kind == kChangeFinishing) mask |= kConflictFinishingBin;
      }
      break;
    case 1:
      paperAllowed = (P & 0x10000) != 0;
      mediaAllowed = (M & 0x10000) != 0;
      break;
    case 17:
      // A paper without the bin-17 bit sets kConflictFinisherBinPaper, and also kConflictMediaBin
      // when the media lacks the bin-0 bit. paperAllowed stays true, so kConflictPaperBin is not
      // added.
      if (!(P & 0x40000)) {
        mask |= (M & 0x20000) ? kConflictFinisherBinPaper : (kConflictFinisherBinPaper | kConflictMediaBin);
      } else {
        mediaAllowed = (M & 0x40000) != 0;
      }
      if (finishing) {
        // The result is unused; the class bits it adds stand, and only the staple class also flags
        // the bin.
        CheckFinishingClass(finishingClass, s, P, M, &mask);
        if (finishingClass == kStapleClass) mask |= kConflictFinishingBin;
      }
      break;
    case 18:
      // A paper with the bin-18 bit also needs the media's bin-18 bit, and a hand-fed sheet needs
      // long-edge feed. A paper with only the bin-17 bit is refused through paperAllowed.
      if (P & 0x80000) {
        if (M & 0x80000) {
          if (IsManual(s.source) && !longEdge) mask |= kConflictBin18LongEdge;
        } else {
          mask |= kConflictMediaBin;
        }
      } else if (P & 0x40000) {
        paperAllowed = false;
      } else {
        mask |= (M & 0x20000) ? kConflictFinisherBinPaper : (kConflictFinisherBinPaper | kConflictMediaBin);
      }
      if (finishing) {
        DWORD classBit = finishingClass;
        // For 0x10000 the bin-18 class replaces the table's class unless the paper word has
        // 0x40000 without 0x80000. For 0x100000 and 0x1000000 it always replaces it.
        if (s.finishing == 0x10000 && !((P & 0x40000) && !(P & 0x80000))) classBit = kBin18Class;
        if (s.finishing == 0x100000 || s.finishing == 0x1000000) classBit = kBin18Class;
        CheckFinishingClass(classBit, s, P, M, &mask);
        if (finishingClass == kStapleClass) mask |= kConflictFinishingBin;
      }
      break;
    default:
      // Bin codes other than 0, 1, 17 and 18 take neither paper nor media.
      paperAllowed = mediaAllowed = false;
      break;
  }
  if (!paperAllowed) mask |= kConflictPaperBin;
  if (!mediaAllowed) {
    // With the finisher installed and the paper not being the change, papers 266, 267 and 269
    // refused by the media also get kConflictFinisherBinPaper.
    const bool widePaper = OneOf(paperCode, {266, 267, 269});
    mask |= (finisherInstalled && change.kind != kChangePaper && widePaper)
                ? (kConflictMediaBin | kConflictFinisherBinPaper)
                : kConflictMediaBin;
  }

  // 4. Source.
  paperAllowed = true;
  // Reset so the source step decides its own results, independent of the bin step whose bits are
  // already in the mask.
  mediaAllowed = true;
  // The tests run in order: listed sources first, then hand-fed, then special sources 512 to 525,
  // and anything else is refused.
  const auto tray = std::find_if(std::begin(kTrayBits), std::end(kTrayBits),
                                 [&](const TrayBit& row) { return row.source == s.source; });
  if (tray != std::end(kTrayBits)) {
    paperAllowed = (P & tray->bit) != 0;
    mediaAllowed = (M & tray->bit) != 0;
  } else if (IsManual(s.source)) {
    // Without the MPT duplex flag, hand-fed sources cannot print booklets or duplex.
    if (!model.Has(vdcore::kFlagMPT_Duplex)) {
      if (s.layout == 1) mask |= kConflictManualBooklet;
      if (DuplexOn(s)) mask |= kConflictManualDuplex;
    }
    paperAllowed = (P & 0x4) != 0;
    mediaAllowed = (M & 0x4) != 0;
    // Long-edge finishing is checked for papers 1, 9 and 13. Unless the paper is the change, it is
    // also checked for any paper once a paper bit is already set: 0x40801F covers
    // kConflictPaperSource, PaperDuplex, PaperBin, BookletPaper, FinishingPaper and
    // FinisherBinPaper.
    const bool namedPaper = OneOf(paperCode, {1, 9, 13});
    const bool anyPaper = (mask & 0x40801F) != 0 && change.kind != kChangePaper;
    if (namedPaper || anyPaper) {
      // One group of finishing values clashes with short-edge feed and the other with long-edge
      // feed. For example, staple (0x1) with long-edge off sets kConflictLongEdgeFinishing.
      if ((!longEdge && (s.finishing & 0x1110001)) || (longEdge && (s.finishing & 0x2220000))) {
        mask |= kConflictLongEdgeFinishing;
      }
    }
  } else if (s.source >= 512 && s.source <= 525) {
    paperAllowed = (P & 0x80) != 0;
    const bool binZeroOr18 = s.outputBin == 0 || s.outputBin == 18;
    // On A3 models, sources 514 and 515 cannot deliver to bin 0 or bin 18.
    if (model.Has(vdcore::kFlagA3Printer) && (s.source == 514 || s.source == 515) && binZeroOr18) {
      mask |= kConflictSpecialSourceBin;
    }
    if (OneOf(s.source, {514, 515, 520}) && DuplexOn(s)) mask |= kConflictManualDuplex;
    mediaAllowed = SpecialSourceTakesMedia(s.source, s.media, M);
    // Every special source refuses these paper codes, whatever their paper word says.
    if (OneOf(paperCode, {19, 20, 27, 28, 30, 37, 43, 73, 74, 82, 91, 271})) mask |= kConflictPaperSource;
  } else {
    paperAllowed = mediaAllowed = false;
  }

  // 5. Custom and fit sizes within the tray's limits.
  const bool limitedTray = s.source == kSourceTray1 || (s.source >= 259 && s.source <= 262);
  // Only tray 1 and trays 259 to 262 have size limits, and only custom or fit-to-page sizes are
  // measured against them.
  if (limitedTray && (custom || s.fitToPage) && !WithinTrayLimits(trayClass, s.source, s.width, s.length)) {
    mask |= kConflictPaperSource;
  }

  // 6.
  if (!paperAllowed) mask |= kConflictPaperSource;
  // A size-limit failure and a refused paper both end as kConflictPaperSource, so the fixes treat
  // them alike.
  if (!mediaAllowed) mask |= kConflictMediaSource;
  return mask;
}

namespace {

// What a mask bit proposes: up to two fixes, each left out for the kinds it names.
enum class Proposal {
  kNone,
  kPaperDefault,
  kPaperA3,
  kSourceForSize,  // manual for a custom size from tray 1 or 259, else automatic
  kSourceManual,
  kSourceAutomatic,
  kDuplexOff,
  kBinGeneral,
  kBinFinishing,  // bin 18 when the change's value is 1 or 2, else the general rule
  kFitTarget,
  kLayoutNormal,
  kMediaZero,
  kFinishingOff,
  kLongEdgeToggle,
};
// Each row maps one mask bit to two candidate fixes. The skip list {10, 2} leaves a fix out for
// kinds 10 and 2, and a 0 in the second slot matches no kind.
struct ProposalRule {
  DWORD bit;
  Proposal first;
  WORD firstSkip[2];  // kinds for which the first fix is left out (0: none)
  Proposal second;
  WORD secondSkip[2];
};
// Rows are visited in table order, not bit order, and the first row to name a setting decides its
// value. For example, with 0x400 and 0x40000 both set, 0x400's kBinGeneral comes first and
// kBinFinishing is dropped.
constexpr ProposalRule kProposals[] = {
    // mask bit, first fix, its excluded kinds, second fix, its excluded kinds
    {0x1, Proposal::kPaperDefault, {1, 0}, Proposal::kSourceForSize, {2, 0}},
    {0x4, Proposal::kPaperDefault, {1, 0}, Proposal::kDuplexOff, {4, 0}},
    {0x8, Proposal::kPaperDefault, {1, 0}, Proposal::kBinGeneral, {5, 0}},
    {0x10, Proposal::kFitTarget, {2, 0}, Proposal::kLayoutNormal, {6, 0}},
    {0x20, Proposal::kSourceManual, {2, 0}, Proposal::kMediaZero, {3, 0}},
    {0x40, Proposal::kSourceAutomatic, {2, 0}, Proposal::kDuplexOff, {4, 0}},
    {0x80, Proposal::kSourceAutomatic, {2, 0}, Proposal::kBinGeneral, {5, 0}},
    {0x100, Proposal::kSourceAutomatic, {2, 0}, Proposal::kLayoutNormal, {6, 0}},
    {0x200, Proposal::kMediaZero, {3, 0}, Proposal::kDuplexOff, {4, 0}},
    {0x400, Proposal::kMediaZero, {3, 0}, Proposal::kBinGeneral, {5, 0}},
    {0x800, Proposal::kMediaZero, {3, 0}, Proposal::kLayoutNormal, {6, 0}},
    {0x8000, Proposal::kPaperDefault, {1, 0}, Proposal::kFinishingOff, {10, 0}},
    {0x100000, Proposal::kPaperA3, {1, 0}, Proposal::kFinishingOff, {10, 0}},
    {0x10000, Proposal::kMediaZero, {3, 0}, Proposal::kFinishingOff, {10, 0}},
    {0x20000, Proposal::kLongEdgeToggle, {9, 0}, Proposal::kFinishingOff, {10, 2}},
    {0x80000, Proposal::kLongEdgeToggle, {9, 0}, Proposal::kBinGeneral, {5, 0}},
    {0x40000, Proposal::kBinFinishing, {5, 0}, Proposal::kFinishingOff, {10, 0}},
    {0x200000, Proposal::kLayoutNormal, {6, 0}, Proposal::kFinishingOff, {10, 0}},
    {0x400000, Proposal::kPaperDefault, {1, 0}, Proposal::kBinGeneral, {5, 0}},
    {0x800000, Proposal::kPaperDefault, {1, 0}, Proposal::kLayoutNormal, {11, 0}},
    {0x2000000, Proposal::kLayoutNormal, {11, 0}, Proposal::kFinishingOff, {10, 0}},
};

// The settings each kind of change touches; a fix of that setting is never proposed.
FixedSetting SettingOfKind(WORD kind, bool* any) {
  *any = true;
  // Booklet and poster kinds both map to the layout. Kinds outside the enum clear *any, so no
  // setting is filtered, and the returned kPaper is then ignored.
  switch (kind) {
    case kChangePaper:
      return FixedSetting::kPaper;
    case kChangeSource:
      return FixedSetting::kSource;
    case kChangeMedia:
      return FixedSetting::kMedia;
    case kChangeDuplex:
      return FixedSetting::kDuplex;
    case kChangeOutputBin:
      return FixedSetting::kOutputBin;
    case kChangeBooklet:
    case kChangePoster:
      return FixedSetting::kLayout;
    case kChangeLongEdgeFeed:
      return FixedSetting::kLongEdgeFeed;
    case kChangeFinishing:
      return FixedSetting::kFinishing;
    default:
      *any = false;
      return FixedSetting::kPaper;
  }
}

// With option bit 0 (finisher installed) the general bin is 17, or 0 when 17 is already chosen.
// Without it the general bin is 1.
SHORT GeneralBin(const ConflictSettings& s) {
  if (s.options & 0x1) return s.outputBin == 17 ? 0 : 17;
  return 1;
}

std::optional<ConflictFix> MakeFix(const vdcore::ModelFacts& model, Proposal proposal, ConflictChange change,
                                   const ConflictSettings& s) {
  switch (proposal) {
    case Proposal::kNone:
      return std::nullopt;
    case Proposal::kPaperDefault:
      return ConflictFix{FixedSetting::kPaper, model.DefaultPaper()};
    case Proposal::kPaperA3:
      return ConflictFix{FixedSetting::kPaper, kPaperA3};
    case Proposal::kSourceForSize: {
      // Manual is proposed only when the paper change itself picks a custom code and the source is
      // tray 1 or 259; otherwise the automatic source is proposed.
      const bool customValue = change.kind == kChangePaper && IsCustomCode(change.value);
      const bool smallTray = s.source == kSourceTray1 || s.source == 259;
      return ConflictFix{FixedSetting::kSource, customValue && smallTray ? kSourceManual : kSourceAutomatic};
    }
    case Proposal::kSourceManual:
      return ConflictFix{FixedSetting::kSource, kSourceManual};
    case Proposal::kSourceAutomatic:
      return ConflictFix{FixedSetting::kSource, kSourceAutomatic};
    case Proposal::kDuplexOff:
      return ConflictFix{FixedSetting::kDuplex, 1};
    case Proposal::kBinGeneral:
      return ConflictFix{FixedSetting::kOutputBin, GeneralBin(s)};
    case Proposal::kBinFinishing:
      return ConflictFix{FixedSetting::kOutputBin, (change.value == 1 || change.value == 2) ? 18 : GeneralBin(s)};
    case Proposal::kFitTarget: {
      // The fit target is kept when its paper can duplex, else the default paper replaces it.
      // ApplyConflictFixes also turns fit to page on.
      const SHORT target = s.fitPaper;
      const bool keep = (model.PaperCapabilities(target) & vdcore::kCapabilityDuplex) != 0;
      return ConflictFix{FixedSetting::kFitTarget, keep ? target : model.DefaultPaper()};
    }
    case Proposal::kLayoutNormal:
      // A booklet's duplex goes with it, unless duplex is the setting being changed.
      return ConflictFix{FixedSetting::kLayout, DuplexOn(s) && change.kind != kChangeDuplex ? 1 : 0};
    case Proposal::kMediaZero:
      return ConflictFix{FixedSetting::kMedia, 0};
    case Proposal::kFinishingOff:
      return ConflictFix{FixedSetting::kFinishing, 0};
    case Proposal::kLongEdgeToggle:
      // Flips bit 1 and keeps the others; the fix carries the whole new flag word.
      return ConflictFix{FixedSetting::kLongEdgeFeed, static_cast<LONG>(s.paperFlags ^ 0x2)};
  }
  return std::nullopt;
}

// A 0 in the second slot is never matched; the first slot is compared as it stands.
bool Skipped(const WORD (&kinds)[2], WORD kind) { return kinds[0] == kind || (kinds[1] != 0 && kinds[1] == kind); }

}  // namespace

std::vector<ConflictFix> SettingConflictFixes(const vdcore::ModelFacts& model, DWORD mask, ConflictChange change,
                                              const ConflictSettings& s) {
  bool kindTouches = false;
  const FixedSetting changed = SettingOfKind(change.kind, &kindTouches);
  std::vector<ConflictFix> fixes;
  // Each candidate passes three filters in order: the rule's skip list, the setting of the
  // change's kind, and a setting already named by an earlier rule.
  auto add = [&](Proposal proposal, const WORD(&skip)[2]) {
    if (Skipped(skip, change.kind)) return;
    const std::optional<ConflictFix> fix = MakeFix(model, proposal, change, s);
    if (!fix) return;
    // This filter also catches kinds a skip list omits. For example, row 0x800000 skips its layout
    // fix only for kind 11, yet kind 6 maps to the layout too.
    if (kindTouches && fix->setting == changed) return;
    const bool named = std::any_of(fixes.begin(), fixes.end(),
                                   [&](const ConflictFix& other) { return other.setting == fix->setting; });
    if (!named) fixes.push_back(*fix);
  };
  // A zero mask gives an empty list.
  for (const ProposalRule& rule : kProposals) {
    if (!(mask & rule.bit)) continue;
    add(rule.first, rule.firstSkip);
    add(rule.second, rule.secondSkip);
  }
  return fixes;
}

namespace {

void PutPaper(const vdcore::ModelFacts& model, SHORT code, bool intoFitTarget, vdcore::DRIVER_DEVMODE* devmode) {
  const SHORT width = model.PaperWidth(code);
  const SHORT length = model.PaperLength(code);
  vdcore::DEVMODE_PRIVATE& p = devmode->dmPrivate;
  // The fit target gets the code and the model's size, and the public paper fields stay untouched.
  if (intoFitTarget) {
    p.dwFitPaperSize = static_cast<DWORD>(code);
    p.wFitPaperWidth = width;
    p.wFitPaperLength = length;
    return;
  }
  devmode->dmPublic.dmPaperSize = code;
  devmode->dmPublic.dmPaperWidth = width;
  devmode->dmPublic.dmPaperLength = length;
  // The size flags are set only for the custom code and cleared for any other, so a standard paper
  // no longer advertises explicit dimensions.
  if (code == kPaperCustom) {
    devmode->dmPublic.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else {
    devmode->dmPublic.dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
}

}  // namespace

void ApplyConflictFixes(const vdcore::ModelFacts& model, const std::vector<ConflictFix>& fixes,
                        vdcore::DRIVER_DEVMODE* devmode) {
  // A null DEVMODE is left alone.
  if (!devmode) return;
  vdcore::DEVMODE_PRIVATE& p = devmode->dmPrivate;
  for (const ConflictFix& fix : fixes) {
    // Values are narrowed to SHORT; the layout and long-edge cases read fix.value directly.
    const SHORT value = static_cast<SHORT>(fix.value);
    switch (fix.setting) {
      case FixedSetting::kPaper:
        // A paper fix follows the DEVMODE's current fit-to-page flag. With it on, only the fit
        // target changes and dmPaperSize stays.
        PutPaper(model, value, (p.dwFitPageFlags & 1) != 0, devmode);
        break;
      case FixedSetting::kFitTarget:
        p.dwFitPageFlags |= 1;
        PutPaper(model, value, true, devmode);
        break;
      case FixedSetting::kSource:
        devmode->dmPublic.dmDefaultSource = value;
        break;
      case FixedSetting::kMedia:
        // Value 2 becomes 0x22: the code goes into both low nibbles, and ConflictSettingsOf reads
        // back only the low one.
        p.wMediaType = static_cast<WORD>((value & 0xF) | ((value & 0xF) << 4));
        break;
      case FixedSetting::kDuplex:
        devmode->dmPublic.dmDuplex = value;
        break;
      case FixedSetting::kOutputBin:
        p.wOutputBin = value;
        break;
      case FixedSetting::kLayout:
        // Resets to entry 0, the normal layout with one page per sheet. Value 1 also sets
        // one-sided printing.
        ApplyLayoutEntry(0, devmode);
        if (fix.value & 1) devmode->dmPublic.dmDuplex = 1;
        break;
      case FixedSetting::kLongEdgeFeed:
        p.wPaperFlags = static_cast<WORD>(fix.value);
        break;
      case FixedSetting::kFinishing:
        // The finishing fix always clears the value, whatever fix.value holds.
        p.dwFinishing = 0;
        break;
    }
  }
}

void ApplyLayoutEntry(size_t entry, vdcore::DRIVER_DEVMODE* devmode) {
  // An entry index of nine or more, or a null DEVMODE, changes nothing.
  if (!devmode || entry >= std::size(kLayoutEntries)) return;
  const LayoutEntry& row = kLayoutEntries[entry];
  vdcore::DEVMODE_PRIVATE& p = devmode->dmPrivate;
  p.dwFinishingMode = row.finishingMode;
  p.dwMultiPage = row.multiPage;
  p.dwNupPages = row.nupPages;
  p.dwNupColumns = row.nupColumns;
  p.dwNupRows = row.nupRows;
  // Only finishing mode 1 is a booklet. Normal, poster and N-up entries take the binding area and
  // width from the N-up copies.
  const bool booklet = row.finishingMode == 1;
  p.wBandArea = booklet ? p.wBandArea_BookLet : p.wBandArea_Nup;
  p.wBandWidth = booklet ? p.wBandWidth_BookLet : p.wBandWidth_Nup;
}

}  // namespace vdui
