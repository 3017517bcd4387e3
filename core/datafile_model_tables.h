// The model's tables beside its description: resident-font substitution entries, custom-size
// limits, what each paper of the global table allows, and what each media type allows. Each
// value is taken from CustomFile when it has it, else from DefaultFile, else built in.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace vdcore {

inline constexpr size_t kSubstitutionCapacity = 32;
inline constexpr size_t kLimitRecordCount = 6;
inline constexpr size_t kMediaRecordCapacity = 32;

// One resident font: its face, the TrueType face it stands in for, its flag word.
struct SUBST_ENTRY {
  WCHAR szResidentFace[64];
  WCHAR szTrueTypeFace[64];
  SHORT wFlags;
};
static_assert(sizeof(SUBST_ENTRY) == 258);

// Custom-size limits in 0.1 mm and in 300-dpi dots.
struct LIMIT_RECORD {
  SHORT wMaxWidth;
  SHORT wMaxLength;
  SHORT wMaxWidthDots;
  SHORT wMaxLengthDots;
  SHORT wMinWidth;
  SHORT wMinLength;
  SHORT wMinWidthDots;
  SHORT wMinLengthDots;
};
static_assert(sizeof(LIMIT_RECORD) == 16);

// Positions of the limit records, in the order the model record stores them.
enum LimitSet : size_t {
  kLimitsDpiChangePortrait,
  kLimitsDpiChangeLandscape,
  kLimitsFreeSizePortrait,
  kLimitsFreeSizeLandscape,
  kLimitsFinisherPortrait,
  kLimitsFinisherLandscape,
};

struct MEDIA_RECORD {
  SHORT wMediaCode;
  SHORT wNameId;
  DWORD dwCapabilities;
  SHORT wExtra;  // third value of the built-in media row (0 for every row)
  BYTE pad10[10];
};
static_assert(sizeof(MEDIA_RECORD) == 20);

// Section SUBSTTABLE, keys "1" upwards until a key is in neither file or `capacity` entries are
// read. Each value: "resident face", "TrueType face", flag word. Returns the entries read.
size_t ReadSubstitutionTable(const WCHAR* defaultFile, const WCHAR* customFile, SUBST_ENTRY* out, size_t capacity);

// Section USERFREESIZE into the six limit records, in LimitSet order.
void ReadCustomSizeLimits(const WCHAR* defaultFile, const WCHAR* customFile, LIMIT_RECORD out[kLimitRecordCount]);

// Section PaperSourceType: the capability word of each of the first `paperCount` papers of the
// global table (at most `capacity`).
void ReadPaperCapabilities(const WCHAR* defaultFile, const WCHAR* customFile, size_t paperCount, DWORD* out,
                           size_t capacity);

// Section AllMediatype: one record per media type of the built-in media table. Returns the
// number of records filled.
size_t ReadMediaRecords(const WCHAR* defaultFile, const WCHAR* customFile, MEDIA_RECORD* out, size_t capacity);

}  // namespace vdcore
