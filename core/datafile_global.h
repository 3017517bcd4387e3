// Global definitions shared by every model: the paper table read from the global paper file,
// and the tables carried in the driver (paper names, sources, paper types, media,
// resolutions), with the lookups that turn a print-quality code into a resolution.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace vdcore {

struct MODEL_DESCRIPTION;

inline constexpr size_t kPaperTableCapacity = 64;
inline constexpr size_t kPaperLayoutBytes = 8;

// Printable area and layout data of a paper in one orientation (300-dpi dots).
struct PAPER_LAYOUT {
  SHORT wPrintableWidth;
  SHORT wPrintableLength;
  SHORT wMarginX;
  SHORT wMarginY;
  SHORT wDataBytes;  // 0..8, never more than `Data` holds
  BYTE Data[kPaperLayoutBytes];
};

// One paper of the global table (stored whole in the global cache file).
struct PAPER_RECORD {
  SHORT wPaperCode;
  SHORT wNameId;
  WCHAR szName[64];
  SHORT wHelpId;
  SHORT wPaperFlags;  // 0x1: custom size, the name is a format with two numbers
  INT lPaperValue2;
  SHORT wWidthDots;
  SHORT wLengthDots;
  PAPER_LAYOUT Portrait;
  PAPER_LAYOUT Landscape;
  SHORT wWidthMm;  // 0.1 mm; 0 when the file gives none (see PaperWidthMm)
  SHORT wLengthMm;
};
static_assert(sizeof(PAPER_LAYOUT) == 18);
static_assert(sizeof(PAPER_RECORD) == 184);

struct GLOBAL_PAPER_TABLE {
  PAPER_RECORD Papers[kPaperTableCapacity];
  size_t count;
};

// A paper's size in 0.1 mm: the stored size, or, when none is stored, the size computed from
// the dots, (dots x 2540 + 1500) / 3000.
SHORT PaperWidthMm(const PAPER_RECORD& paper);
SHORT PaperLengthMm(const PAPER_RECORD& paper);

// Paper-name table: paper code, string identifier of its display name, help identifier.
struct PaperName {
  SHORT code;
  SHORT nameId;
  SHORT helpId;
};
inline constexpr size_t kPaperNameCount = 35;
extern const PaperName kPaperNames[kPaperNameCount];
// The name entry of the paper at `position` of the global table: the first entry with its
// code from `position` onwards, else the table's first entry.
const PaperName& PaperNameFor(size_t position, SHORT code);

// Source table (index: source code, name string, source bit).
struct SourceEntry {
  SHORT code;
  SHORT nameId;
  DWORD bit;
};
inline constexpr size_t kSourceCount = 8;
extern const SourceEntry kSources[kSourceCount];

// Paper types: codes 512 + index with name strings 9800 + index.
inline constexpr size_t kPaperTypeCount = 9;
inline constexpr SHORT kFirstPaperTypeCode = 512;
inline constexpr SHORT kFirstPaperTypeNameId = 9800;

// Media table (index: media code, name string).
struct MediaEntry {
  SHORT code;
  SHORT nameId;
};
inline constexpr size_t kMediaCount = 12;
extern const MediaEntry kMedia[kMediaCount];

// Resolution table (index: dots per inch, variant flags). Flag 0x1: the 600 x 1200 mode.
struct ResolutionEntry {
  INT dpi;
  DWORD variantFlags;
};
inline constexpr size_t kResolutionCount = 8;
extern const ResolutionEntry kResolutions[kResolutionCount];
inline constexpr DWORD kVariant1200Lines = 0x20;

// Dots per inch of a DMRES code (-4..-1) on the model; any other code uses `defaultQuality`
// (the model's default DMRES code). 0 when no resolution is offered.
INT ResolutionForQuality(const MODEL_DESCRIPTION& model, SHORT quality, SHORT defaultQuality);
// The variant flags of the same entry; on a model with the True1200 flag, DMRES_MEDIUM with
// `resVariant` set gives kVariant1200Lines.
DWORD VariantFlagsForQuality(const MODEL_DESCRIPTION& model, SHORT quality, SHORT defaultQuality, SHORT resVariant);

// Reads section AllPaper of `file` (a Windows path): papers 1, 2, ... up to 64 while
// "AllPaper"n exists. A missing file or section leaves the table empty. Returns the count.
size_t ReadPaperTable(const WCHAR* file, GLOBAL_PAPER_TABLE* table);
// The same from InitDataFile2 of the index file (Common section).
size_t ReadGlobalDefinitions(GLOBAL_PAPER_TABLE* table);

}  // namespace vdcore
