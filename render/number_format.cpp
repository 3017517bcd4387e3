// The renderer's small printf subset for PJL values (see number_format.h).
#include "render/number_format.h"

namespace vdrender {

namespace {

// Appends to a fixed buffer, keeping room for the terminator.
class TextOut {
 public:
  explicit TextOut(std::span<char> out) : out_(out) {}
  void Put(char c) {
    if (used_ + 1 < out_.size()) out_[used_++] = c;
  }
  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }
  size_t Finish() {
    if (!out_.empty()) out_[used_] = '\0';
    return used_;
  }

 private:
  std::span<char> out_;
  size_t used_ = 0;
};

// Digits of a magnitude in a base, most significant first, at least `minDigits` of them.
void PutDigits(TextOut& out, uint64_t value, unsigned base, unsigned minDigits) {
  char digits[24];
  unsigned count = 0;
  do {
    digits[count++] = "0123456789ABCDEF"[value % base];
    value /= base;
  } while (value != 0);
  while (count < minDigits && count < sizeof digits) digits[count++] = '0';
  while (count > 0) out.Put(digits[--count]);
}

// A signed decimal padded with zeros to `width` characters, the sign counted in the width.
void PutSigned(TextOut& out, int64_t value, unsigned width) {
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (negative) out.Put('-');
  const unsigned digits = (negative && width > 0) ? width - 1 : width;
  PutDigits(out, magnitude, 10, digits);
}

// A 24.8 fixed-point value: integer part, then up to three rounded decimals without trailing
// zeros, no decimal point when the rounded fraction is zero.
void PutFixed(TextOut& out, int64_t value) {
  const auto raw = static_cast<int32_t>(value);
  const bool negative = raw < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(static_cast<int64_t>(raw)) : static_cast<uint64_t>(raw);
  uint64_t whole = magnitude >> 8;
  uint64_t thousandths = ((magnitude & 0xFF) * 1000 + 128) / 256;
  if (thousandths == 1000) {
    ++whole;
    thousandths = 0;
  }
  if (negative && (whole != 0 || thousandths != 0)) out.Put('-');
  PutDigits(out, whole, 10, 1);
  if (thousandths == 0) return;
  char decimals[3] = {char('0' + thousandths / 100), char('0' + thousandths / 10 % 10), char('0' + thousandths % 10)};
  unsigned count = 3;
  while (decimals[count - 1] == '0') --count;
  out.Put('.');
  out.Put(std::string_view(decimals, count));
}

}  // namespace

size_t FormatText(std::span<char> out, std::string_view format, std::initializer_list<FormatArgument> arguments) {
  TextOut text(out);
  const FormatArgument* next = arguments.begin();
  auto take = [&]() -> const FormatArgument* { return next != arguments.end() ? next++ : nullptr; };

  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text.Put(format[i]);
      continue;
    }
    if (++i == format.size()) break;
    unsigned width = 0;
    if (format[i] >= '0' && format[i] <= '9' && i + 1 < format.size()) {
      width = static_cast<unsigned>(format[i] - '0');
      ++i;
    }
    const char conversion = format[i];
    const FormatArgument* argument = nullptr;
    switch (conversion) {
      case 'd':
      case 'l':
        if ((argument = take())) PutSigned(text, static_cast<int32_t>(argument->number), width);
        break;
      case 'u':
        if ((argument = take())) PutDigits(text, static_cast<uint32_t>(argument->number), 10, width);
        break;
      case 'x':
      case 'X':
        if ((argument = take())) PutDigits(text, static_cast<uint32_t>(argument->number), 16, 2);
        break;
      case 's':
        if ((argument = take()) && argument->text) text.Put(std::string_view(argument->text));
        break;
      case 'c':
        if ((argument = take())) text.Put(static_cast<char>(argument->number));
        break;
      case 'b':
        if ((argument = take())) text.Put(argument->number ? "true" : "false");
        break;
      case 'f':
        if ((argument = take())) PutFixed(text, argument->number);
        break;
      default:
        text.Put(conversion);
        break;
    }
  }
  return text.Finish();
}

}  // namespace vdrender
