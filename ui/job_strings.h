// The texts the settings library sends the renderer at the start of a job, each made safe for a
// quoted PJL value: the job and user names of the job-accounting line (80 bytes), the
// job-information values (192 bytes) and the reception time. Both kinds of names go out in UTF-8,
// or in the ANSI code page on a Japanese model, so that a name the ANSI code page of another
// model's machine cannot hold (a Japanese document name, the watermark-off mark) is never lost
// to question marks. Texts are cut on whole characters, never inside one.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace vdui {

inline constexpr size_t kAccountingTextChars = 80;
inline constexpr size_t kAccountingTextBytes = 80;
inline constexpr size_t kJobInfoTextChars = 64;
inline constexpr size_t kJobInfoTextBytes = 192;

// A job or user name for the accounting line: at most 80 characters in UTF-8 (or the ANSI code
// page when `ansi`), ended at the first control character other than TAB, every '"' a space,
// at most 80 bytes.
std::string AccountingText(std::u16string_view text, bool ansi);

// A job-information value: at most 64 characters, control characters and '"' turned into spaces,
// each backslash doubled, in UTF-8 (or the ANSI code page when `ansi`), at most 192 bytes.
std::string JobInfoText(std::u16string_view text, bool ansi);

// A computer name without its leading double backslash.
std::u16string_view BareComputerName(std::u16string_view name);

// The reception time as "hh:mm:ss yyyy/mm/dd".
std::string ReceptionTimeText(const SYSTEMTIME& time);

}  // namespace vdui
