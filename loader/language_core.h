// The language-module mechanism shared by the status loader and the settings library: the
// user's candidate languages, the file names a module pattern expands to, the identifier offsets
// of single-table modules, and the table of registered modules that says how each holds its
// languages. The two libraries differ only in the switches of LanguageRules (registry key,
// offset table length, search order); the ANSI and wide front ends sit in their own folders.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace vdloader {

inline constexpr int kMaxCandidates = 8;
inline constexpr int kMaxRegistered = 8;
inline constexpr LONG kEndOfList = -1;

// How one library looks for its language modules.
struct LanguageRules {
  // HKEY_LOCAL_MACHINE key holding "LanguageID", "DefaultLanguageID" and pattern overrides.
  std::u16string_view settingsKey;
  // Prefix of the key that holds a module's own offsets; the table name follows it.
  std::u16string_view offsetKeyPrefix;
  // Rows of the built-in offset table that apply (the later library knows one more language).
  size_t builtInOffsetRows;
  // Longest pattern override a registry value may hold, in bytes with its terminator, counted
  // in the ANSI code page (narrow) or in UTF-16.
  DWORD patternValueBytes;
  bool narrowPatternValue;
  // After the three-letter pass, the two-letter forms of the three-letter abbreviations.
  bool twoLetterPass;
  // "LOC" is tried after each candidate language rather than once at the end.
  bool locAfterEachCandidate;
  // A name already tried is not tried again (a language and its primary language are often
  // the same).
  bool triesEachNameOnce;
};
extern const LanguageRules kStatusLoaderLanguageRules;
extern const LanguageRules kSettingsLibraryLanguageRules;

// One registered module: kind 1 holds several resource languages (selectors are LCIDs); kind 0
// holds one table with each language at an identifier offset (selectors are offsets).
struct Registration {
  HMODULE module = nullptr;
  DWORD kind = 0;
  LONG selectors[kMaxCandidates] = {kEndOfList, kEndOfList, kEndOfList, kEndOfList,
                                    kEndOfList, kEndOfList, kEndOfList, kEndOfList};
};

// The user's candidate languages in order (at most 8).
std::vector<LCID> CandidateLanguages(const LanguageRules& rules);

// The three-letter language abbreviation of an LCID, when the system knows the locale.
std::optional<std::u16string> LanguageAbbreviation(LCID lcid);

// The file names tried for a pattern, in order. Only the first "%s" is replaced, by
// plain text: the pattern is never used as a format.
std::vector<std::u16string> LanguageFileNames(const LanguageRules& rules, std::u16string_view pattern,
                                              bool includePattern);

// The pattern a registry value of the settings key, named by the pattern, puts in its place.
std::optional<std::u16string> PatternOverride(const LanguageRules& rules, std::u16string_view pattern);

// The built-in identifier offset of a language identifier, or -1 when it has none.
LONG BuiltInOffset(const LanguageRules& rules, LANGID language);

// The registration a module gets: multi-language when its first resource exists in more than
// one language, else offsets per candidate (registry under the table name, then built in).
Registration MakeRegistration(const LanguageRules& rules, HMODULE module, std::u16string_view tableName);

// The process-wide table of registered modules of one library, guarded by its own lock.
class RegistrationTable {
 public:
  // Puts `entry` in the module's slot or a free one; false when the table is full.
  bool Add(const Registration& entry);
  void Remove(HMODULE module);
  void Clear();
  std::optional<Registration> Find(HMODULE module) const;

 private:
  mutable std::mutex lock_;
  std::array<Registration, kMaxRegistered> entries_{};
};

// Runs `attempt(offset)` with each selector of a registered module (the thread locale switched
// for kind 1 with offset 0, the identifier offset passed for kind 0) until it returns a nonzero
// result.
LCID SwitchThreadLocale(LCID locale);
template <typename Result, typename Attempt>
Result ForEachSelector(const Registration& entry, Attempt attempt) {
  for (LONG selector : entry.selectors) {
    if (selector == kEndOfList) break;
    Result result{};
    if (entry.kind == 1) {
      const LCID previous = SwitchThreadLocale(static_cast<LCID>(selector));
      result = attempt(0);
      SwitchThreadLocale(previous);
    } else {
      result = attempt(selector);
    }
    if (result) return result;
  }
  return Result{};
}

// A numeric resource name moved by an offset; null when it leaves the 16-bit range.
ULONG_PTR ShiftedResourceId(ULONG_PTR id, LONG offset);

}  // namespace vdloader
