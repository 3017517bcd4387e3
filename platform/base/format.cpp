// The wsprintf formatter, written once for both character widths.
#include "platform/base/format.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "platform/base/codepage.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

// kMaxOutput also bounds the scan loop and clamps width and precision, so even %99999d stays
// within 1024 characters.
constexpr size_t kMaxOutput = 1024;  // characters, the terminating NUL included

struct Spec {
  bool leftAlign = false;
  bool zeroFill = false;
  bool alternate = false;
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
  // Only one size letter is read, right before the conversion; for numbers 'l' changes nothing,
  // since the code reads int or unsigned either way.
  char size = 0;  // 'h', 'l' or 0
};

// Copies each byte into one character, so it only suits the ASCII literals passed to it here.
template <typename Char>
std::basic_string<Char> Widen(std::string_view ascii) {
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

// A string argument of either width in the output's width.
template <typename Char>
std::basic_string<Char> StringArgument(const void* pointer, bool wide, const Spec& spec) {
  // A NULL string prints "(null)" whatever the precision.
  if (!pointer) return Widen<Char>("(null)");
  std::basic_string<Char> text;
  // The precision limits the source units scanned before conversion, so for a wide source in
  // narrow output it counts UTF-16 units, not the bytes produced.
  if (wide) {
    const auto* source = static_cast<const WCHAR*>(pointer);
    size_t n = 0;
    while (source[n] && (!spec.hasPrecision || n < spec.precision)) ++n;
    if constexpr (std::is_same_v<Char, WCHAR>) {
      text.assign(source, n);
    } else {
      // Cross-width arguments go through the ANSI code page in both directions.
      text = WideToMultiByte(std::u16string_view(source, n));
    }
  } else {
    const auto* source = static_cast<const char*>(pointer);
    size_t n = 0;
    while (source[n] && (!spec.hasPrecision || n < spec.precision)) ++n;
    if constexpr (std::is_same_v<Char, WCHAR>) {
      text = MultiByteToWide(std::string_view(source, n));
    } else {
      text.assign(source, n);
    }
  }
  return text;
}

template <typename Char>
std::basic_string<Char> Number(unsigned long long magnitude, bool negative, unsigned base, bool upper,
                               const Spec& spec) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::basic_string<Char> body;
  do {
    body.insert(body.begin(), static_cast<Char>(digits[magnitude % base]));
    magnitude /= base;
  } while (magnitude);
  // The precision is the fewest digits: %.4d with 7 gives 0007.
  if (spec.hasPrecision && body.size() < spec.precision) body.insert(0, spec.precision - body.size(), Char('0'));
  std::basic_string<Char> prefix;
  if (negative) prefix = Widen<Char>("-");
  if (spec.alternate && base == 16) prefix += Widen<Char>(upper ? "0X" : "0x");
  // Zero fill goes between prefix and digits and counts the prefix: %#06x with 255 gives 0x + 00 +
  // ff = 0x00ff, and %05d with -42 gives -0042; a left-aligned spec skips it and gets spaces later
  // instead.
  if (spec.zeroFill && !spec.leftAlign && prefix.size() + body.size() < spec.width) {
    body.insert(0, spec.width - prefix.size() - body.size(), Char('0'));
  }
  return prefix + body;
}

template <typename Char>
int Format(Char* buffer, const Char* format, va_list arguments) {
  if (!buffer || !format) return 0;
  constexpr bool kWide = std::is_same_v<Char, WCHAR>;
  std::basic_string<Char> out;
  const Char* p = format;
  // Scanning stops once 1024 characters are collected; the end trims the result to 1023 to leave
  // room for the NUL.
  while (*p && out.size() < kMaxOutput) {
    if (*p != Char('%')) {
      out.push_back(*p++);
      continue;
    }
    ++p;
    Spec spec;
    for (;; ++p) {
      if (*p == Char('-'))
        spec.leftAlign = true;
      else if (*p == Char('0'))
        spec.zeroFill = true;
      else if (*p == Char('#'))
        spec.alternate = true;
      else
        break;
    }
    while (*p >= Char('0') && *p <= Char('9')) spec.width = spec.width * 10 + static_cast<size_t>(*p++ - Char('0'));
    if (*p == Char('.')) {
      spec.hasPrecision = true;
      ++p;
      while (*p >= Char('0') && *p <= Char('9')) {
        spec.precision = spec.precision * 10 + static_cast<size_t>(*p++ - Char('0'));
      }
    }
    if (*p == Char('h') || *p == Char('l')) spec.size = static_cast<char>(*p++);
    if (spec.width > kMaxOutput) spec.width = kMaxOutput;
    if (spec.precision > kMaxOutput) spec.precision = kMaxOutput;

    std::basic_string<Char> piece;
    bool padded = true;
    const Char type = *p;
    // A format ending right after '%' and its flags ends the output there, printing nothing for
    // that spec.
    if (type == 0) break;
    ++p;
    switch (type) {
      case Char('c'):
      case Char('C'): {
        // Characters arrive promoted to int through the variadic call.
        const int value = va_arg(arguments, int);
        // Lower-case c is the output's own width unless a size says otherwise.
        bool wide = (type == Char('c')) == kWide;
        if (spec.size == 'h') wide = false;
        if (spec.size == 'l') wide = true;
        if (wide) {
          const WCHAR c[2] = {static_cast<WCHAR>(value), 0};
          // A NUL character adds nothing, though the width still pads the empty piece.
          if (c[0]) piece = StringArgument<Char>(c, true, Spec{});
        } else {
          const char c[2] = {static_cast<char>(value), 0};
          if (c[0]) piece = StringArgument<Char>(c, false, Spec{});
        }
        break;
      }
      case Char('s'):
      case Char('S'): {
        const void* pointer = va_arg(arguments, const void*);
        bool wide = (type == Char('s')) == kWide;
        if (spec.size == 'h') wide = false;
        if (spec.size == 'l') wide = true;
        piece = StringArgument<Char>(pointer, wide, spec);
        break;
      }
      case Char('d'):
      case Char('i'): {
        // With 'h' the value is cut to short first, so 65535 prints -1.
        const int value = spec.size == 'h' ? static_cast<short>(va_arg(arguments, int)) : va_arg(arguments, int);
        // Widening to long long lets the most negative int be negated without overflow.
        const long long wideValue = value;
        piece = Number<Char>(static_cast<unsigned long long>(wideValue < 0 ? -wideValue : wideValue), wideValue < 0, 10,
                             false, spec);
        break;
      }
      case Char('u'):
      case Char('x'):
      case Char('X'): {
        unsigned value = va_arg(arguments, unsigned);
        // 'h' keeps the low 16 bits: %hx with 0x12345 prints 2345.
        if (spec.size == 'h') value &= 0xFFFF;
        piece = Number<Char>(value, false, type == Char('u') ? 10 : 16, type == Char('X'), spec);
        break;
      }
      default:
        piece.push_back(type);  // "%%" and unknown conversions print the letter itself
        padded = false;
        break;
    }
    // When zero fill has already reached the width, the piece is exactly that wide and gets no
    // spaces.
    if (padded && piece.size() < spec.width) {
      const std::basic_string<Char> fill(spec.width - piece.size(), Char(' '));
      piece = spec.leftAlign ? piece + fill : fill + piece;
    }
    out += piece;
  }
  if (out.size() > kMaxOutput - 1) out.resize(kMaxOutput - 1);
  // The caller's buffer must hold up to 1024 characters, as no size is passed in.
  std::memcpy(buffer, out.data(), out.size() * sizeof(Char));
  buffer[out.size()] = 0;
  return static_cast<int>(out.size());
}

}  // namespace
}  // namespace vdplatform

int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list arguments) {
  return vdplatform::Format<WCHAR>(buffer, format, arguments);
}

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments) {
  return vdplatform::Format<char>(buffer, format, arguments);
}

// The variadic forms only start the argument list and hand it to the va_list forms, which share
// one template per character width.
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int count = wvsprintfW(buffer, format, arguments);
  va_end(arguments);
  return count;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int count = wvsprintfA(buffer, format, arguments);
  va_end(arguments);
  return count;
}
