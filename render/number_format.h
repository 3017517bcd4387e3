// The renderer's own small text formatter, used for every number in the PJL wrapper: a subset
// of printf with conversions d and l (signed decimal), u (unsigned decimal), x and X (upper-case
// hexadecimal of at least two digits), s (string), c (character), b ("true" or "false") and f
// (a 24.8 fixed-point value with up to three decimals, rounded, trailing zeros dropped). One
// digit between the percent sign and the conversion is a width filled with leading zeros. Any
// other character after a percent sign is written as it stands.
#pragma once

#include <cstddef>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace vdrender {

// One argument of a conversion: a number, or a string for s (NULL prints nothing).
struct FormatArgument {
  int64_t number = 0;
  const char* text = nullptr;

  template <std::integral T>
  constexpr FormatArgument(T value) : number(static_cast<int64_t>(value)) {}
  constexpr FormatArgument(const char* value) : text(value) {}
};

// Formats into `out`, always zero-terminated, cut at the buffer's end; returns the characters
// written without the terminator. A conversion without an argument left writes nothing.
size_t FormatText(std::span<char> out, std::string_view format, std::initializer_list<FormatArgument> arguments);

}  // namespace vdrender
