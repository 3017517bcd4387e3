// The shared tables of display names.
#include "ui/display_names.h"

#include <array>
#include <mutex>

#include "ui/language_resources.h"

namespace vdui {
namespace {

// Source names are cut to this many characters after loading, so a longer string from the module
// is truncated rather than rejected.
constexpr size_t kSourceNameChars = 24;

// One process-wide set of tables, in which each array slot matches the same index of the vdcore
// table it names; every access below holds lock.
struct Names {
  std::mutex lock;
  std::array<std::u16string, vdcore::kPaperTableCapacity> papers;
  std::array<std::u16string, vdcore::kSourceCount> sources;
  std::array<std::u16string, vdcore::kPaperTypeCount> paperTypes;
  std::array<std::u16string, vdcore::kMediaCount> media;
  std::u16string unit = u"mm";
};

// A function-local static, so the tables are built on the first call from whichever thread makes
// it, and the same tables serve the whole process.
Names& Shared() {
  static Names names;
  return names;
}

}  // namespace

void LoadDisplayNames(HMODULE stringModule, const vdcore::GLOBAL_PAPER_TABLE& papers) {
  // A null module returns before the tables are touched, so the names from the previous load stay
  // in place.
  if (!stringModule) return;
  Names& names = Shared();
  std::lock_guard guard(names.lock);
  // The loop is bounded by both the data file's count and the array capacity; slots at or past
  // count are not overwritten and keep whatever an earlier load put there.
  for (size_t i = 0; i < papers.count && i < names.papers.size(); ++i) {
    names.papers[i] = LanguageString(stringModule, static_cast<UINT>(papers.Papers[i].wNameId));
  }
  for (size_t i = 0; i < vdcore::kSourceCount; ++i) {
    names.sources[i] =
        LanguageString(stringModule, static_cast<UINT>(vdcore::kSources[i].nameId)).substr(0, kSourceNameChars);
  }
  for (size_t i = 0; i < vdcore::kPaperTypeCount; ++i) {
    names.paperTypes[i] = LanguageString(stringModule, static_cast<UINT>(vdcore::kFirstPaperTypeNameId + i));
  }
  for (size_t i = 0; i < vdcore::kMediaCount; ++i) {
    names.media[i] = LanguageString(stringModule, static_cast<UINT>(vdcore::kMedia[i].nameId));
  }
  const std::u16string unit = LanguageString(stringModule, kStringUnitLabel);
  // An empty string from the module falls back to the default label.
  names.unit = unit.empty() ? u"mm" : unit;
}

void ClearDisplayNames() {
  Names& names = Shared();
  std::lock_guard guard(names.lock);
  for (auto& name : names.papers) name.clear();
  for (auto& name : names.sources) name.clear();
  for (auto& name : names.paperTypes) name.clear();
  for (auto& name : names.media) name.clear();
  names.unit = u"mm";
}

std::u16string PaperDisplayName(size_t position, const vdcore::GLOBAL_PAPER_TABLE& papers) {
  if (position >= papers.count || position >= vdcore::kPaperTableCapacity) return {};
  Names& names = Shared();
  std::lock_guard guard(names.lock);
  // A loaded name wins; otherwise the data file's own name is used, with its length capped at the
  // array size so that an unterminated szName is not read past its end.
  if (!names.papers[position].empty()) return names.papers[position];
  const WCHAR* own = papers.Papers[position].szName;
  size_t length = 0;
  while (length < std::size(papers.Papers[position].szName) && own[length]) ++length;
  return std::u16string(own, length);
}

std::u16string SourceDisplayName(SHORT code) {
  Names& names = Shared();
  std::lock_guard guard(names.lock);
  for (size_t i = 0; i < vdcore::kSourceCount; ++i) {
    // names.sources[i] was loaded from kSources[i], so the matching position gives the name; a
    // code not in kSources gives an empty string.
    if (vdcore::kSources[i].code == code) return names.sources[i];
  }
  return {};
}

std::u16string PaperTypeDisplayName(SHORT code) {
  // For example, code kFirstPaperTypeCode + 3 gives index 3; a code below the first gives a
  // negative index and an empty string, as does one past the table.
  const LONG index = static_cast<LONG>(code) - vdcore::kFirstPaperTypeCode;
  if (index < 0 || index >= static_cast<LONG>(vdcore::kPaperTypeCount)) return {};
  Names& names = Shared();
  std::lock_guard guard(names.lock);
  return names.paperTypes[static_cast<size_t>(index)];
}

std::u16string MediaDisplayName(SHORT code) {
  Names& names = Shared();
  std::lock_guard guard(names.lock);
  for (size_t i = 0; i < vdcore::kMediaCount; ++i) {
    if (vdcore::kMedia[i].code == code) return names.media[i];
  }
  return {};
}

std::u16string UnitLabel() {
  Names& names = Shared();
  std::lock_guard guard(names.lock);
  return names.unit;
}

}  // namespace vdui
