// Readers of the model's substitution table, custom-size limits, paper capability words and
// media records.
#include "core/datafile_model_tables.h"

#include <cstring>
#include <string>

#include "core/datafile_global.h"
#include "core/datafile_profile.h"
#include "core/datafile_syntax.h"

namespace vdcore {
namespace {

std::u16string Number(size_t n) {
  std::u16string text;
  for (char c : std::to_string(n)) text += static_cast<char16_t>(c);
  return text;
}

// Splits a value at the commas that lie outside double quotes.
size_t SplitFields(std::u16string_view text, std::u16string_view* fields, size_t capacity) {
  size_t count = 0;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i <= text.size() && count < capacity; ++i) {
    if (i < text.size() && text[i] == u'"') quoted = !quoted;
    if (i == text.size() || (text[i] == u',' && !quoted)) {
      fields[count++] = text.substr(start, i - start);
      start = i + 1;
    }
  }
  return count;
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

struct LimitKey {
  const WCHAR* key;
  std::u16string_view builtIn;
};
constexpr std::u16string_view kFreeSizePortrait = u" 2159,  2970,  2550,  3507,    900, 1480,  1062,  1748";
constexpr std::u16string_view kFreeSizeLandscape = u" 2970,  2159,  3507,  2550,   1480,  900,  1748,  1062";
// In LimitSet order.
constexpr LimitKey kLimitKeys[kLimitRecordCount] = {
    {u"UDDPIChange_Portrait", kFreeSizePortrait},
    {u"UDDPIChange_Landscape", kFreeSizeLandscape},
    {u"UDFreeSize_Portrait", kFreeSizePortrait},
    {u"UDFreeSize_Landscape", kFreeSizeLandscape},
    {u"UDFinisherSize_Portrait", u" 2970, 12000,  3508, 14173,  1000,  1480,  1181,  1748"},
    {u"UDFinisherSize_Landscape", u"12000,  2970, 14173,  3508,  1480,  1000,  1748,  1181"},
};

}  // namespace

// Keys are read as "1", "2", … and the loop ends at the first key whose value is empty in both
// files. A gap therefore ends the table: with keys 1, 2 and 4, only two entries are read. A key
// that is present but has an empty value also ends it.
size_t ReadSubstitutionTable(const WCHAR* defaultFile, const WCHAR* customFile, SUBST_ENTRY* out, size_t capacity) {
  if (out == nullptr) return 0;
  size_t count = 0;
  // The count is also bounded by `capacity`, so no entry past `out[capacity - 1]` is ever written.
  for (; count < capacity; ++count) {
    std::u16string value = CustomThenDefault(customFile, defaultFile, u"SUBSTTABLE", Number(count + 1).c_str());
    if (value.empty()) break;
    SUBST_ENTRY& entry = out[count];
    // Clearing the entry first means a value with fewer than three fields leaves the missing faces
    // as empty, terminated strings and the flag word as 0.
    std::memset(&entry, 0, sizeof(entry));
    std::u16string_view fields[3];
    // The split is quote-aware, so a face such as "Times, Roman" stays one field. Any fields after
    // the third are dropped.
    size_t found = SplitFields(value, fields, 3);
    if (found > 0) CopyTerminated(ParseQuoted(Trim(fields[0])), entry.szResidentFace, std::size(entry.szResidentFace));
    if (found > 1) CopyTerminated(ParseQuoted(Trim(fields[1])), entry.szTrueTypeFace, std::size(entry.szTrueTypeFace));
    if (found > 2) entry.wFlags = static_cast<SHORT>(ParseNumber(fields[2]));
  }
  return count;
}

// The records are filled in `kLimitKeys` order, which matches the LimitSet positions. A key found
// in neither file takes its built-in string for the whole record, not for single numbers.
void ReadCustomSizeLimits(const WCHAR* defaultFile, const WCHAR* customFile, LIMIT_RECORD out[kLimitRecordCount]) {
  if (out == nullptr) return;
  for (size_t i = 0; i < kLimitRecordCount; ++i) {
    std::u16string value = CustomThenDefault(customFile, defaultFile, u"USERFREESIZE", kLimitKeys[i].key);
    LONG numbers[8] = {};
    // `numbers` starts at zero, so a value with fewer than eight numbers leaves the remaining
    // limits at 0.
    ParseList(value.empty() ? kLimitKeys[i].builtIn : std::u16string_view(value), numbers, 8, Sign::kSigned);
    // The eight SHORT fields of LIMIT_RECORD are written through one pointer, in declaration order
    // (wMaxWidth … wMinLengthDots). The static_assert on the record's 16-byte size pins down that
    // layout.
    SHORT* fields = &out[i].wMaxWidth;
    for (size_t n = 0; n < 8; ++n) fields[n] = static_cast<SHORT>(numbers[n]);
  }
}

void ReadPaperCapabilities(const WCHAR* defaultFile, const WCHAR* customFile, size_t paperCount, DWORD* out,
                           size_t capacity) {
  if (out == nullptr) return;
  // The whole of `out` is zeroed first, so slots from `paperCount` up to `capacity` read 0 rather
  // than the built-in capability word.
  for (size_t i = 0; i < capacity; ++i) out[i] = 0;
  for (size_t i = 0; i < paperCount && i < capacity; ++i) {
    std::u16string value = CustomThenDefault(customFile, defaultFile, u"PaperSourceType", Number(i + 1).c_str());
    // Paper i (0-based) is read from key i+1. A missing or empty value in both files takes
    // kDefaultCapabilityString.
    out[i] = ParseCapabilityString(value.empty() ? kDefaultCapabilityString : std::u16string_view(value));
  }
}

size_t ReadMediaRecords(const WCHAR* defaultFile, const WCHAR* customFile, MEDIA_RECORD* out, size_t capacity) {
  if (out == nullptr) return 0;
  size_t count = 0;
  // There is one record per row of the built-in kMedia table. The code and name id come from that
  // row, so the files supply only the capability word of key count+1.
  for (; count < kMediaCount && count < capacity; ++count) {
    MEDIA_RECORD& record = out[count];
    std::memset(&record, 0, sizeof(record));
    record.wMediaCode = kMedia[count].code;
    record.wNameId = kMedia[count].nameId;
    std::u16string value = CustomThenDefault(customFile, defaultFile, u"AllMediatype", Number(count + 1).c_str());
    record.dwCapabilities =
        ParseCapabilityString(value.empty() ? kDefaultCapabilityString : std::u16string_view(value));
  }
  return count;
}

}  // namespace vdcore
