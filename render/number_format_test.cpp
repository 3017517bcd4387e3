// The PJL number formatter against a table of formats, arguments and expected text.
#include "render/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace vdrender {
namespace {

// Each case pairs a name, streamed with a failing expectation, with a captureless lambda that
// produces the text and the text expected.
struct FormatCase {
  const char* name;
  std::string (*run)();
  const char* expected;
};

// Builds the result from the returned length, so the terminator is not part of it; with N = 6 the
// buffer keeps "12345" and the terminator, which is how the cut case gets its text.
template <size_t N>
std::string Format(const char* format, std::initializer_list<FormatArgument> arguments) {
  char buffer[N];
  const size_t length = FormatText(buffer, format, arguments);
  return std::string(buffer, length);
}

// Worked fixed-point values: 0x155 is whole 1 and fraction 0x55 = 85, and (85 * 1000 + 128) / 256
// = 332, so "1.332"; 0x1FF gives (255 * 1000 + 128) / 256 = 996, so "1.996". For "%4d" of -7 the
// sign uses one of the four places, leaving "-007".
const FormatCase kCases[] = {
    {"plain decimal", [] { return Format<64>("QTY=%d", {3}); }, "QTY=3"},
    {"negative decimal", [] { return Format<64>("%d", {-42}); }, "-42"},
    {"l is decimal too", [] { return Format<64>("%l", {123456}); }, "123456"},
    {"width pads with zeros", [] { return Format<64>("%4d", {7}); }, "0007"},
    {"width shorter than the number", [] { return Format<64>("%4d", {123456}); }, "123456"},
    {"negative with width", [] { return Format<64>("%4d", {-7}); }, "-007"},
    {"password line",
     [] {
       // A width of 4 pads 42 to "0042"; the following %s takes the second argument.
       return Format<64>("%4d PERMANENT=%s", {42, "ON"});
     },
     "0042 PERMANENT=ON"},
    {"unsigned of a negative 32-bit value", [] { return Format<64>("%u", {-1}); }, "4294967295"},
    {"hex has two digits at least", [] { return Format<64>("%x", {0xA}); }, "0A"},
    {"hex upper case, no extra zeros", [] { return Format<64>("%X", {0xABC}); }, "ABC"},
    {"hex of zero", [] { return Format<64>("%x", {0}); }, "00"},
    {"string", [] { return Format<64>("[%s]", {"A4"}); }, "[A4]"},
    {"null string prints nothing", [] { return Format<64>("[%s]", {static_cast<const char*>(nullptr)}); }, "[]"},
    {"character",
     [] {
       // %c writes the argument's number cast to char, so a character literal works as an integral
       // argument.
       return Format<64>("%c%c", {'O', 'K'});
     },
     "OK"},
    {"booleans",
     [] {
       // Any nonzero number prints "true", zero prints "false".
       return Format<64>("%b %b", {1, 0});
     },
     "true false"},
    {"fixed whole number has no point", [] { return Format<64>("%f", {0x300}); }, "3"},
    {"fixed half", [] { return Format<64>("%f", {0x180}); }, "1.5"},
    {"fixed rounds to three decimals", [] { return Format<64>("%f", {0x155}); }, "1.332"},
    {"fixed largest fraction", [] { return Format<64>("%f", {0x1FF}); }, "1.996"},
    {"fixed negative", [] { return Format<64>("%f", {-0x180}); }, "-1.5"},
    {"percent percent", [] { return Format<64>("100%%", {}); }, "100%"},
    {"unknown conversion written itself", [] { return Format<64>("%q", {}); }, "q"},
    {"trailing percent dropped", [] { return Format<64>("a%", {}); }, "a"},
    {"missing argument writes nothing", [] { return Format<64>("<%d>", {}); }, "<>"},
    {"cut at the buffer end", [] { return Format<6>("%d", {123456789}); }, "12345"},
};

// A single test runs the whole table; the case name identifies which row failed.
TEST(NumberFormat, Table) {
  for (const FormatCase& c : kCases) EXPECT_EQ(c.run(), c.expected) << c.name;
}

// With an empty span, Put never stores and Finish writes no terminator, so zero comes back.
TEST(NumberFormat, EmptyBufferWritesNothing) { EXPECT_EQ(FormatText(std::span<char>(), "%d", {5}), 0u); }

}  // namespace
}  // namespace vdrender
