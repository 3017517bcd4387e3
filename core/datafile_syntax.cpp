// Parsers of the data-file value syntax.
#include "core/datafile_syntax.h"

#include <cstdint>

namespace vdcore {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
// Only ASCII a to z are folded; every other code unit, including accented letters, comes back
// unchanged.
char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c; }

// Returns -1 for a non-hexadecimal character, so callers test for a result of 0 or more before
// they use it.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The value ends at a comment.
std::u16string_view CutComment(std::u16string_view text) {
  // Any ";" counts, wherever it stands, so nothing after the first one reaches a reader.
  size_t semicolon = text.find(u';');
  return semicolon == std::u16string_view::npos ? text : text.substr(0, semicolon);
}

// One number from `text` (already cut at its separator); `sawDigit` tells whether it had one.
LONG ReadNumber(std::u16string_view text, Sign sign, bool* sawDigit) {
  // The value is accumulated unsigned, so overflow wraps modulo 2^32: "4294967295" gives
  // 0xFFFFFFFF and then reads as -1.
  uint32_t value = 0;
  bool hex = false;
  bool negative = false;
  bool digit = false;
  char16_t previous = 0;
  for (char16_t c : text) {
    // A minus is noted wherever it stands, even after the digits ("5-" reads as -5). The unsigned
    // reader falls through every branch for it, so it is skipped.
    if (c == u'-') {
      if (sign == Sign::kSigned) negative = true;
    } else if ((c == u'x' || c == u'X') && previous == u'0' && !hex) {
      // Hex mode starts only at an "x" right after a "0", and the value read so far is dropped.
      // For example, "10x5" reads 10, then switches to hex and ends as 5.
      hex = true;
      value = 0;
    } else if (hex && HexDigit(c) >= 0) {
      // Once in hex mode, decimal digits are taken as hexadecimal digits too, so "0x10" is 16.
      value = value * 16u + static_cast<uint32_t>(HexDigit(c));
      digit = true;
    } else if (!hex && c >= u'0' && c <= u'9') {
      value = value * 10u + static_cast<uint32_t>(c - u'0');
      digit = true;
    }
    previous = c;
  }
  // Callers that do not need to know whether a digit was seen pass null.
  if (sawDigit) *sawDigit = digit;
  // The negation is done in unsigned arithmetic: "-0x10" becomes 0xFFFFFFF0, which the cast below
  // turns into -16.
  if (negative) value = 0u - value;
  return static_cast<LONG>(value);
}

// One position of a token: the letter that marks the capability present and the bit it sets;
// a zero bit is a fixed letter that must be there as written.
struct Position {
  char16_t letter;
  DWORD bit;
};

// kOrBits merges the error value into the word built so far. kReplaceWord throws away everything
// earlier tokens set.
enum class OnError { kOrBits, kReplaceWord };

struct TokenRule {
  std::u16string_view keyword;  // upper case, including the dot where there is one
  const Position* positions;
  size_t count;
  OnError onError;
  DWORD errorValue;
  DWORD keepMask;  // kOrBits: bits of the word cleared before the error value is OR'ed in
};

// Position letters and their bits, in the order they stand in the token.
constexpr Position kTray[] = {{u'1', 0x1},  {u'2', 0x2}, {u'3', 0x10}, {u'4', 0x20},  {u'5', 0x40},
                              {u'A', 0x80}, {u'M', 0x4}, {u'P', 0x8},  {u'D', 0x100}, {u'F', 0x200}};
constexpr Position kStacker[] = {{u'U', 0x10000}, {u'D', 0x20000}};
constexpr Position kFinisherBins[] = {{u'U', 0x40000}, {u'D', 0x80000}};
// The "L" carries bit 0, so it is a fixed letter: "_" is not accepted there, and "EJS23_23PS" is a
// bad token. The two "2" and two "3" positions are separate positions with separate bits.
constexpr Position kJobSeparator[] = {{u'2', 0x1000000}, {u'3', 0x4000000},  {u'L', 0},         {u'2', 0x2000000},
                                      {u'3', 0x8000000}, {u'P', 0x10000000}, {u'S', 0x40000000}};

// A token is matched against these keywords in this order, and the first keyword that prefixes it
// is used. The TRAY keepMask clears the low byte before 0xFF is OR'ed in, so the D and F bits read
// before an error survive.
constexpr TokenRule kCapabilityTokens[] = {
    {u"TRAY.", kTray, std::size(kTray), OnError::kOrBits, kCapTrayError, 0xFF},
    {u"STK.", kStacker, std::size(kStacker), OnError::kOrBits, kCapStackerError, 0},
    {u"FIN.", kFinisherBins, std::size(kFinisherBins), OnError::kOrBits, kCapFinisherError, 0},
    {u"EJS", kJobSeparator, std::size(kJobSeparator), OnError::kReplaceWord, kCapJobSeparatorError, 0},
};

constexpr Position kPunch[] = {{u'2', 0x1}, {u'3', 0x2}, {u'4', 0x4}};
constexpr Position kFinisherTrays[] = {{u'1', 0x10}, {u'2', 0x20}, {u'3', 0x40}, {u'4', 0x80}, {u'5', 0x100}};

constexpr TokenRule kFinisherTokens[] = {
    {u"PUNCH.", kPunch, std::size(kPunch), OnError::kOrBits, kFinisherPunchBits, 0},
    {u"TRAY.", kFinisherTrays, std::size(kFinisherTrays), OnError::kOrBits, kFinisherTrayBits, 0},
};

// Only the token is folded to upper case, because the keywords are stored upper case. The keyword
// match ignores case, but the position letters after it do not.
bool StartsWithKeyword(std::u16string_view token, std::u16string_view keyword) {
  if (token.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (Upper(token[i]) != keyword[i]) return false;
  }
  return true;
}

// Applies one token to `word`. A position that is neither its letter nor "_", or a token that
// ends early or runs on, is a wrong character.
bool ApplyToken(std::u16string_view token, const TokenRule& rule, DWORD& word) {
  std::u16string_view rest = token.substr(rule.keyword.size());
  // The part after the keyword must have exactly one character per position; a token that is
  // shorter or longer is wrong before any character is looked at.
  bool wrong = rest.size() != rule.count;
  DWORD bits = 0;
  // The loop stops at the first wrong character, so `bits` keeps only the positions before it. For
  // "TRAY.________DX", that is the D bit.
  for (size_t i = 0; !wrong && i < rule.count; ++i) {
    const Position& position = rule.positions[i];
    // A position matches only its letter in exactly that case. "_" is accepted only at positions
    // that carry a nonzero bit.
    if (rest[i] == position.letter) {
      bits |= position.bit;
    } else if (position.bit == 0 || rest[i] != u'_') {
      wrong = true;
    }
  }
  if (!wrong) {
    // Good tokens OR their bits into the word, so it collects the bits of every token in the
    // string.
    word |= bits;
    return true;
  }
  if (rule.onError == OnError::kReplaceWord) {
    // Bits set by earlier tokens are lost, but tokens that follow still OR their bits onto the
    // error value.
    word = rule.errorValue;
  } else {
    // Example: "TRAY.________DX" gives bits 0x100, and the word becomes 0 | 0x100 | 0xFF = 0x1FF.
    word = (word & ~rule.keepMask) | bits | rule.errorValue;
  }
  return false;
}

DWORD ParseTokens(std::u16string_view text, const TokenRule* rules, size_t ruleCount, bool* wellFormed) {
  text = CutComment(text);
  DWORD word = 0;
  bool good = true;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (IsBlank(text[at]) || text[at] == u'+')) ++at;
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != u'+') ++end;
    std::u16string_view token = text.substr(at, end - at);
    // An empty token, as left by trailing separators, counts as known, so it does not spoil
    // `good`.
    bool known = token.empty();
    for (size_t r = 0; r < ruleCount && !known; ++r) {
      if (StartsWithKeyword(token, rules[r].keyword)) {
        known = true;
        if (!ApplyToken(token, rules[r], word)) good = false;
      }
    }
    // A token that matches no keyword adds no bits but marks the string as not well formed.
    if (!known) good = false;
    // `end` never falls behind `at`. At the end of the text the token is empty and the loop ends.
    at = end;
  }
  if (wellFormed) *wellFormed = good;
  return word;
}

}  // namespace

LONG ParseNumber(std::u16string_view text, Sign sign) {
  text = CutComment(text);
  // The comment is cut before the comma search, so in "8 ; 1,2" only "8 " is read. With no comma
  // the whole value is used.
  return ReadNumber(text.substr(0, text.find(u',')), sign, nullptr);
}

size_t ParseList(std::u16string_view text, LONG* out, size_t capacity, Sign sign) {
  if (out == nullptr) return 0;
  text = CutComment(text);
  size_t count = 0;
  size_t at = 0;
  // Using `<=` lets a trailing comma produce one empty last element. A capacity of 0 stores
  // nothing and returns 0.
  while (count < capacity && at <= text.size()) {
    size_t comma = text.find(u',', at);
    std::u16string_view element =
        text.substr(at, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - at);
    bool sawDigit = false;
    LONG value = ReadNumber(element, sign, &sawDigit);
    // Elements without a digit take no slot, so "1,,2," stores {1, 2}.
    if (sawDigit) out[count++] = value;
    if (comma == std::u16string_view::npos) break;
    at = comma + 1;
  }
  return count;
}

std::optional<bool> ParseYesNo(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  text = text.substr(at);
  // Only the leading letters are checked, so "Yes ; comment" is true and any value starting with
  // "no" is false. This is why no comment cutting is needed.
  if (text.size() >= 3 && Upper(text[0]) == u'Y' && Upper(text[1]) == u'E' && Upper(text[2]) == u'S') {
    return true;
  }
  if (text.size() >= 2 && Upper(text[0]) == u'N' && Upper(text[1]) == u'O') return false;
  return std::nullopt;
}

std::u16string ParseQuoted(std::u16string_view text) {
  size_t open = text.find(u'"');
  if (open != std::u16string_view::npos) {
    text = text.substr(open + 1);
    size_t close = text.find(u'"');
    // Without a closing quote, the text runs to the end of the value: "\"open" gives "open".
    if (close != std::u16string_view::npos) text = text.substr(0, close);
  }
  std::u16string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The `i + 3 < size` test keeps both digits inside the text. Only a lower-case "x" starts an
    // escape.
    if (text[i] == u'\\' && i + 3 < text.size() && text[i + 1] == u'x' && HexDigit(text[i + 2]) >= 0 &&
        HexDigit(text[i + 3]) >= 0) {
      result.push_back(static_cast<char16_t>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
      // Together with the loop's ++i, this steps past all four code units of "\xHH".
      i += 3;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

DWORD ParseCapabilityString(std::u16string_view text, bool* wellFormed) {
  return ParseTokens(text, kCapabilityTokens, std::size(kCapabilityTokens), wellFormed);
}

WORD ParseFinisherType(std::u16string_view text, bool* wellFormed) {
  // The default "PUNCH.2__ + TRAY._2_45" gives 0x1 | 0x20 | 0x80 | 0x100 = 0x1A1. The mask keeps
  // bit 15 clear and narrows the result to a WORD.
  return static_cast<WORD>(ParseTokens(text, kFinisherTokens, std::size(kFinisherTokens), wellFormed) & 0x7FFF);
}

}  // namespace vdcore
