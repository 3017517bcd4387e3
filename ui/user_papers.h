// The user-defined papers: named sizes kept in the user settings file (section "UserDefPaper")
// that every printer of the driver offers after the model's papers (codes 276 and up), cached
// once per process and reread when the file's update number changes.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace vdui {

inline constexpr SHORT kFirstUserPaperCode = 276;
inline constexpr size_t kUserPaperNameChars = 40;  // with the terminator

struct UserPaper {
  SHORT code = 0;
  std::u16string name;  // at most 39 characters
  SHORT width = 0;      // 0.1 mm
  SHORT length = 0;     // 0.1 mm
  SHORT kind = 0;       // 1: behaves as the model's paper 264
  SHORT unit = 0;       // 1: entered in inches
};

// Rereads the table when the file's "UpdateNo" differs from the cached one (or nothing is
// cached yet); a file that cannot be read gives an empty table.
void RefreshUserPaperTable();
void FreeUserPaperTable();
// The cached entries, in list order.
std::vector<UserPaper> UserPapers();

// The display name: "%s %s x %smm" (name cut to 25 characters, millimetres with one decimal)
// or "%s %s x %sin" (hundredths of an inch with two decimals) for an entry made in inches.
std::u16string UserPaperDisplayName(const UserPaper& paper);

// 0.1 mm written with one decimal ("2100" -> "210.0"), and 0.1 mm written as inches with two
// decimals ((v x 1000 + 1270) / 2540 hundredths).
std::u16string TenthsOfMmText(LONG tenths);
std::u16string InchText(LONG tenthsOfMm);

}  // namespace vdui
