// The value syntax of the model data files: numbers (signed and unsigned readers), number
// lists, yes/no flags, quoted strings with \xHH bytes, capability strings and the finisher-type
// string. Pure functions on the text a profile read returned; none of them reads past the
// view it is given or writes past the capacity it is told.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace vdcore {

// Which number reader: the signed one honours a "-" anywhere before the end of the value; the
// unsigned one skips it like any other character.
enum class Sign { kSigned, kUnsigned };

// Reads one number from the start of `text` up to the first ",", ";" or the end: decimal
// digits, or hexadecimal ones once "0x"/"0X" has been seen; other characters are skipped.
// The value wraps at 32 bits. No digit at all reads as 0.
LONG ParseNumber(std::u16string_view text, Sign sign = Sign::kSigned);

// Reads a comma-separated list into `out` and returns how many entries were stored: at most
// `capacity`; entries beyond it, and elements without a digit, are ignored; a ";" ends the list.
size_t ParseList(std::u16string_view text, LONG* out, size_t capacity, Sign sign = Sign::kUnsigned);

// Yes/no flag: "yes" (any case) is true, "no" (any case) false; anything else is nullopt, which
// means the built-in default applies. Leading blanks are skipped.
std::optional<bool> ParseYesNo(std::u16string_view text);

// The text between the first pair of double quotes, with each \xHH turned into the single code
// unit 0xHH. A value without an opening quote is taken whole (our profile reader keeps quotes,
// but a reader that strips enclosing ones gives the bare text); a missing closing quote ends the text at the end of the
// value. A backslash not followed by a lower-case x and two hexadecimal digits stays as it is.
std::u16string ParseQuoted(std::u16string_view text);

// Capability words.
inline constexpr DWORD kCapTrayError = 0x000000FF;          // low byte on a bad TRAY token
inline constexpr DWORD kCapStackerError = 0x00030000;       // both STK bits on a bad STK token
inline constexpr DWORD kCapFinisherError = 0x000C0000;      // both FIN bits on a bad FIN token
inline constexpr DWORD kCapJobSeparatorError = 0x5F000000;  // the whole word on a bad EJS token
inline constexpr std::u16string_view kDefaultCapabilityString = u"TRAY.12345AMPD_ + STK.UD + FIN.UD + EJS23L23PS";

// Parses a capability string (tokens separated by blanks and "+"). Unknown tokens are skipped.
// `wellFormed`, when given, tells whether every token was known and had no wrong character.
DWORD ParseCapabilityString(std::u16string_view text, bool* wellFormed = nullptr);

// Finisher-type word: PUNCH positions 2, 3, 4 (hole counts) give bits 0x1, 0x2, 0x4; TRAY
// positions 1 to 5 give 0x10 to 0x100. A bad token sets all of its bits. Bit 15 is never set
// here: it belongs to the run-time finisher choice.
inline constexpr WORD kFinisherPunchBits = 0x0007;
inline constexpr WORD kFinisherTrayBits = 0x01F0;
inline constexpr WORD kFinisherInstalledBit = 0x8000;
inline constexpr std::u16string_view kDefaultFinisherString = u"PUNCH.2__ + TRAY._2_45";
WORD ParseFinisherType(std::u16string_view text, bool* wellFormed = nullptr);

}  // namespace vdcore
