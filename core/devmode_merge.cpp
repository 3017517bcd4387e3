// The merge of a caller's DEVMODE, in the fixed order of the rule set. The input is first
// copied into a zeroed record of our own size, so nothing after that reads the caller's bytes.
#include "core/devmode_merge.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/devmode_repair.h"

namespace vdcore {
namespace {

constexpr size_t kHeaderEnd = offsetof(DEVMODEW, dmFields);

bool IsCustomSizeCode(SHORT code) {
  return code == kPaperCustom || code == kPaperFreeSize || code == kPaperUserDefined;
}

// Records the finisher choice (bit 15 of the finisher-type word) shared by every user of the
// model record; an atomic update, so concurrent merges of one model never tear the word.
void RecordFinisherChoice(MODEL_DESCRIPTION* description, bool finisher) {
  if (!description) return;
  std::atomic_ref<WORD> word(description->wFinisherType);
  if (finisher) {
    word.fetch_or(kFinisherChoiceBit, std::memory_order_relaxed);
  } else {
    word.fetch_and(static_cast<WORD>(~kFinisherChoiceBit), std::memory_order_relaxed);
  }
}

// Custom-size fields from a width and length: short side then long side, or as given on a
// model whose user papers may be wider than long.
void SetCustomSize(DEVMODE_PRIVATE& p, const ModelFacts& model, SHORT width, SHORT length) {
  if (model.Has(kFlagWideUserDefinePaper)) {
    p.wCustomWidth = width;
    p.wCustomLength = length;
  } else {
    p.wCustomWidth = std::min(width, length);
    p.wCustomLength = std::max(width, length);
  }
}

void UseDefaultPaper(DEVMODEW& d, const ModelFacts& model) {
  d.dmPaperSize = model.DefaultPaper();
  d.dmPaperWidth = model.PaperWidth(d.dmPaperSize);
  d.dmPaperLength = model.PaperLength(d.dmPaperSize);
}

// The booklet paper of a code: itself when it prints on both sides, else the default paper.
DWORD BookletPaper(DWORD code, const ModelFacts& model) {
  DWORD counted = code > static_cast<DWORD>(kFirstUserPaperCode) ? static_cast<DWORD>(kPaperCustom) : code;
  if (counted > 0x7FFF || !model.IsListed(static_cast<SHORT>(counted))) {
    return static_cast<WORD>(model.DefaultPaper());
  }
  if (model.PaperCapabilities(static_cast<SHORT>(counted)) & kCapabilityDuplex) return code;
  return static_cast<WORD>(model.DefaultPaper());
}

// Capability word of a paper code as the duplex test sees it (user codes count as 256).
DWORD DuplexTestCapabilities(DWORD code, const ModelFacts& model) {
  if (code >= static_cast<DWORD>(kFirstUserPaperCode) + 1) code = kPaperCustom;
  if (code > 0x7FFF) return 0;
  return model.PaperCapabilities(static_cast<SHORT>(code));
}

// Step 7: the paper asked for, its size, booklet and duplex.
void MergePaper(DRIVER_DEVMODE& r, const DEVMODEW& in, const ModelFacts& model, const DevmodeRules& rules) {
  DEVMODEW& d = r.dmPublic;
  DEVMODE_PRIVATE& p = r.dmPrivate;
  const SHORT code = in.dmPaperSize;
  const LIMIT_RECORD* limits = model.CustomLimits(p.wOptions & 0x01);

  if (model.IsListed(code)) {
    d.dmPaperSize = code;
    if (IsCustomSizeCode(code)) {
      SHORT width = in.dmPaperWidth;
      SHORT length = in.dmPaperLength;
      if (!model.WithinLimits(limits, width, length)) {
        width = model.DefaultPaperWidth();
        length = model.DefaultPaperLength();
      }
      d.dmPaperWidth = width;
      d.dmPaperLength = length;
      SetCustomSize(p, model, width, length);
    } else {
      d.dmPaperWidth = model.PaperWidth(code);
      d.dmPaperLength = model.PaperLength(code);
      if (rules.fitPageForMarkedPapers && !model.Has(kFlagA3Printer) && !(p.dwFitPageFlags & 0x1) &&
          (model.PaperCapabilities(code) & kCapabilityNeedsFit)) {
        p.dwFitPageFlags |= 0x1;
      }
    }
  } else if (rules.unlistedPaperIsUserDefined) {
    // Every nonzero unlisted code is a user paper; from 276 on its size comes with the input.
    if (code >= kFirstUserPaperCode && model.WithinLimits(limits, in.dmPaperWidth, in.dmPaperLength)) {
      d.dmPaperSize = code;
      d.dmPaperWidth = in.dmPaperWidth;
      d.dmPaperLength = in.dmPaperLength;
      SetCustomSize(p, model, in.dmPaperWidth, in.dmPaperLength);
    } else {
      UseDefaultPaper(d, model);
    }
  } else {
    UserPaper entry;
    const bool found =
        code >= kFirstUserPaperCode && rules.userPapers && rules.userPapers(rules.userPaperContext, code, &entry);
    if (found && model.WithinLimits(limits, entry.width, entry.length)) {
      d.dmPaperSize = code;
      d.dmPaperWidth = entry.width;
      d.dmPaperLength = entry.length;
      SetCustomSize(p, model, entry.width, entry.length);
    } else {
      UseDefaultPaper(d, model);
    }
  }

  const bool booklet = p.dwFinishingMode == 1;
  if (booklet) {
    const DWORD paper = static_cast<WORD>(d.dmPaperSize);
    if (!(p.dwFitPageFlags & 0x1) && BookletPaper(paper, model) != paper) p.dwFitPageFlags |= 0x1;
    if (p.dwFitPageFlags & 0x1) {
      DWORD mapped = BookletPaper(p.dwFitPaperSize, model);
      if (mapped != p.dwFitPaperSize) {
        p.dwFitPaperSize = mapped;
        p.dwFitPageFlags &= ~0x10u;
      }
    }
  } else if (d.dmDuplex != DMDUP_SIMPLEX) {
    const DWORD inUse = (p.dwFitPageFlags & 0x1) ? p.dwFitPaperSize : static_cast<WORD>(d.dmPaperSize);
    if (!(DuplexTestCapabilities(inUse, model) & kCapabilityDuplex)) d.dmDuplex = DMDUP_SIMPLEX;
  }
  if (rules.posterForcesSimplex && p.dwFinishingMode == 2) d.dmDuplex = DMDUP_SIMPLEX;
}

// The renderer's limit at 1200 dots per inch: a page longer than the model prints at that
// resolution drops to the 600-dpi quality.
void LimitLengthAt1200(DRIVER_DEVMODE& r, const ModelFacts& model) {
  DEVMODEW& d = r.dmPublic;
  DEVMODE_PRIVATE& p = r.dmPrivate;
  if (model.Resolution(d.dmPrintQuality) != 1200) return;
  const LIMIT_RECORD* limits = model.LimitsAt1200();
  if (!limits) return;
  const bool fit = (p.dwFitPageFlags & 0x1) != 0;
  int64_t length = 0;
  if (p.dwFinishingMode == 2) {
    INT rows = 1;
    switch (p.dwEnlarge) {
      case 3:
        rows = p.dwPosterRows;
        break;
      case 1:
        rows = 2;
        break;
      case 2:
        rows = 3;
        break;
      default:
        rows = d.dmOrientation == DMORIENT_LANDSCAPE ? 2 : 1;
        break;
    }
    const SHORT fitPaper = p.dwFitPaperSize <= 0x7FFF ? static_cast<SHORT>(p.dwFitPaperSize) : 0;
    length = static_cast<int64_t>(fit ? model.PaperLength(fitPaper) : d.dmPaperLength) * rows;
    p.wResOption = 0;
  } else {
    if (fit) return;
    length = d.dmPaperLength;
  }
  if (length > limits->wMaxLength) {
    SHORT quality = model.QualityWithResolution(600);
    if (quality != 0) d.dmPrintQuality = quality;
  }
}

// Step 16: source, media, output bin and finishing against what the paper and media allow.
void MakeConsistent(DRIVER_DEVMODE& r, const ModelFacts& model, const DevmodeRules& rules) {
  DEVMODEW& d = r.dmPublic;
  DEVMODE_PRIVATE& p = r.dmPrivate;
  DWORD paper = (p.dwFitPageFlags & 0x1) ? p.dwFitPaperSize : static_cast<WORD>(d.dmPaperSize);
  if (paper >= static_cast<DWORD>(kFirstUserPaperCode)) {
    UserPaper entry;
    if (!rules.unlistedPaperIsUserDefined && rules.userPapers && paper <= 0x7FFF &&
        rules.userPapers(rules.userPaperContext, static_cast<SHORT>(paper), &entry) && entry.wide) {
      p.wUserDefPaper = 1;
      paper = kPaperUserDefined;
    } else {
      if (!rules.unlistedPaperIsUserDefined) p.wUserDefPaper = 0;
      paper = kPaperCustom;
    }
  }
  const DWORD u = paper <= 0x7FFF ? model.PaperCapabilities(static_cast<SHORT>(paper)) : 0;
  DWORD m = model.MediaCapabilities(p.wMediaType & 0xF);

  if (!(u & SourceBit(d.dmDefaultSource))) d.dmDefaultSource = kSourceFrontFeeder;
  if (!(m & SourceBit(d.dmDefaultSource))) {
    p.wMediaType = 0;
    m = model.MediaCapabilities(0);
  }

  DWORD bin = OutputBinBit(p.wOutputBin);
  if (bin == 0) bin = u;
  if ((u & bin) != bin || (m & bin) != bin) {
    if (p.wOptions & 0x01) {
      p.wOutputBin = p.wOutputBin != 17 ? 17 : 0;
    } else {
      p.wOutputBin = 1;
    }
  }

  if (p.dwFinishing != 0) {
    DWORD h = 0;
    if (p.wOutputBin == 17) {
      switch (p.dwFinishing) {
        case 0x10000:
          h = 0x2000000;
          break;
        case 0x20000:
          h = 0x1000000;
          break;
        case 0x100000:
        case 0x1000000:
          h = 0x8000000;
          break;
        case 0x200000:
        case 0x2000000:
          h = 0x4000000;
          break;
        default:
          break;
      }
    } else if (p.wOutputBin == 18) {
      switch (p.dwFinishing) {
        case 0x1:
        case 0x10000:
        case 0x10001:
        case 0x100000:
        case 0x100001:
        case 0x1000000:
        case 0x1000001:
          h = 0x10000000;
          break;
        default:
          break;
      }
    }
    if (h == 0 || !(u & h) || !(m & h)) p.dwFinishing = 0;
  }

  if ((d.dmDefaultSource == DMBIN_MANUAL || d.dmDefaultSource == kSourceFrontFeeder) &&
      (d.dmPaperSize == 1 || d.dmPaperSize == 9 || d.dmPaperSize == 13)) {
    if (p.wOutputBin == 18 || (p.dwFinishing & 0x1110000)) {
      p.wPaperFlags |= 0x2;
    } else if (p.dwFinishing & 0x2220000) {
      p.wPaperFlags &= static_cast<WORD>(~0x2);
    }
  }
}

}  // namespace

BOOL MergeDevmode(DRIVER_DEVMODE* result, const void* input, size_t inputBytes, const DevmodeModel& model,
                  const DevmodeRules& rules) {
  if (result == nullptr) return FALSE;
  if (input == nullptr) inputBytes = 0;
  const ModelFacts facts(model);
  DRIVER_DEVMODE& r = *result;
  DEVMODEW& d = r.dmPublic;
  DEVMODE_PRIVATE& p = r.dmPrivate;

  // 1: the input as a record of our size; bytes past what it claims (or holds) stay zero.
  DRIVER_DEVMODE own;
  std::memset(&own, 0, sizeof(own));
  size_t take = std::min(inputBytes, sizeof(own));
  if (inputBytes >= kHeaderEnd) {
    const auto* header = static_cast<const DEVMODEW*>(input);
    take = std::min<size_t>(take, static_cast<size_t>(header->dmSize) + header->dmDriverExtra);
  }
  if (take > 0) std::memcpy(&own, input, take);
  const DEVMODEW& in = own.dmPublic;
  const DWORD fields = in.dmFields;

  // 2: our own private part, and the display fields always.
  if (IsOwnPrivatePart(&in, sizeof(own), p.szModelName, rules.nameMatch)) {
    size_t extra = std::min<size_t>({d.dmDriverExtra, in.dmDriverExtra, sizeof(DEVMODE_PRIVATE)});
    std::memcpy(&p, &own.dmPrivate, extra);
  }
  std::memcpy(d.dmFormName, in.dmFormName, sizeof(d.dmFormName));
  d.dmLogPixels = in.dmLogPixels;
  d.dmBitsPerPel = in.dmBitsPerPel;
  d.dmPelsWidth = in.dmPelsWidth;
  d.dmPelsHeight = in.dmPelsHeight;
  d.dmDisplayFlags = in.dmDisplayFlags;
  d.dmDisplayFrequency = in.dmDisplayFrequency;

  // 3: the resolution asked for.
  const INT dpi = facts.Resolution(in.dmPrintQuality);

  // 4: layout mode, fit-to-page, installed options, the finisher's size limits.
  if (p.dwFinishingMode < 0 || p.dwFinishingMode > 2) p.dwFinishingMode = 0;
  if (p.dwFitPageFlags & ~0x13u) p.dwFitPageFlags = 0;
  p.wOptions &= 0x2B;
  RecordFinisherChoice(model.description, (p.wOptions & 0x01) != 0);

  // 5: duplex follows the duplex unit.
  if (p.wOptions & 0x08) {
    d.dmFields |= DM_DUPLEX;
    if (in.dmDuplex < DMDUP_SIMPLEX || in.dmDuplex > DMDUP_HORIZONTAL) {
      d.dmDuplex = DMDUP_SIMPLEX;
    } else if (fields & DM_DUPLEX) {
      d.dmDuplex = in.dmDuplex;
    }
  } else {
    d.dmFields &= ~static_cast<DWORD>(DM_DUPLEX);
    d.dmDuplex = DMDUP_SIMPLEX;
  }

  // 6: orientation, copies, blank pages, quality.
  if (fields & DM_ORIENTATION) {
    d.dmOrientation = (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE)
                          ? in.dmOrientation
                          : static_cast<SHORT>(DMORIENT_PORTRAIT);
  }
  if (fields & DM_COPIES) d.dmCopies = std::clamp<SHORT>(in.dmCopies, 1, 999);
  if (p.wBlankPaperSkip != 0 && p.wBlankPaperSkip != 1) p.wBlankPaperSkip = 0;
  if (fields & DM_PRINTQUALITY) {
    d.dmPrintQuality =
        (in.dmPrintQuality >= -4 && in.dmPrintQuality <= -1) ? in.dmPrintQuality : facts.DefaultQuality();
  }

  // 7-8: paper and its size.
  if (fields & DM_PAPERSIZE) MergePaper(r, in, facts, rules);
  if (d.dmPaperSize == kPaperCustom) {
    d.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    if ((fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) &&
        facts.WithinLimits(facts.CustomLimits(p.wOptions & 0x01), in.dmPaperWidth, in.dmPaperLength)) {
      d.dmPaperWidth = in.dmPaperWidth;
      d.dmPaperLength = in.dmPaperLength;
    }
  } else {
    d.dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }

  // 9: source.
  if (fields & DM_DEFAULTSOURCE) {
    const SHORT source = in.dmDefaultSource;
    if (facts.InSourceList(source) || facts.InPaperTypeList(source)) {
      d.dmDefaultSource = source;
    } else if (source == DMBIN_MANUAL && facts.InSourceList(kSourceFrontFeeder)) {
      d.dmDefaultSource = kSourceFrontFeeder;
    } else {
      d.dmDefaultSource = facts.DefaultSource();
    }
  }

  // 10: scale and its zoom preset.
  if (fields & DM_SCALE) {
    if (in.dmScale != 0) {
      d.dmScale = std::clamp<SHORT>(in.dmScale, 25, 400);
      p.wExpand = 6;
      for (SHORT i = 0; i <= 5; ++i) {
        if (kZoomPercent[i] == d.dmScale) {
          p.wExpand = i;
          break;
        }
      }
    }
    d.dmFields |= DM_SCALE;
  }

  // 11-14: fonts, colour, collation, vertical resolution.
  if (fields & DM_TTOPTION)
    d.dmTTOption = (in.dmTTOption >= 1 && in.dmTTOption <= 4) ? in.dmTTOption : static_cast<SHORT>(DMTT_DOWNLOAD);
  if ((fields & DM_COLOR) && (in.dmColor == DMCOLOR_MONOCHROME || in.dmColor == DMCOLOR_COLOR)) {
    d.dmColor = in.dmColor;
    if (p.wColorPrint == 0 && in.dmColor == DMCOLOR_COLOR) {
      p.wColorPrint = 1;
      p.wColorMode = 3;
    } else if (p.wColorPrint == 1 && in.dmColor == DMCOLOR_MONOCHROME) {
      p.wColorPrint = 0;
      p.wColorMode = 0;
    }
  }
  if ((fields & DM_COLLATE) && (in.dmCollate == 0 || in.dmCollate == 1)) {
    if (p.wDetailFlags & 0x0010) {
      d.dmCollate = in.dmCollate;
    } else {
      d.dmCollate = (in.dmCollate == 1 || p.wCollate == 1) ? 1 : 0;
    }
    p.wCollate = d.dmCollate;
  }
  if (fields & DM_YRESOLUTION) d.dmYResolution = in.dmYResolution;

  // 15: every private field in range, then the rules that read them.
  RepairPrivateFields(r, facts, dpi, RepairSet::kMerge);
  if (rules.limitLengthAt1200) LimitLengthAt1200(r, facts);
  if (rules.colorMode3ClearsTones && p.wColorMode == 3) {
    p.wColorTone1 = 0;
    p.wColorTone2 = 0;
  }

  // 16-18: consistency with the paper and media, N-up arrangement, border copy.
  MakeConsistent(r, facts, rules);
  p.wNupLayout = NupLayout(p.dwMultiPage, p.dwPageOrder, d.dmOrientation);
  p.wPageBorder = static_cast<SHORT>(p.dwPageBorder & 0xFFFF);
  return TRUE;
}

}  // namespace vdcore
