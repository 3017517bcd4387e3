// DEVMODE conversion, copy-out and plain copy between records of different sizes.
#include "core/devmode_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/devmode.h"

namespace vdcore {
namespace {

// A record of `size` public and `extra` private bytes in a buffer of exactly that many bytes
// (so the sanitizer sees any access past it), its bytes counting up from `seed`.
struct Record {
  // The buffer is exactly size + extra bytes, filled with a counting pattern. The four header
  // words are then overwritten with the given values.
  Record(WORD size, WORD extra, WORD specVersion, BYTE seed)
      : bytes(std::make_unique<BYTE[]>(size + extra)), total(size + extra) {
    // The pattern wraps modulo 256. Different seeds make source and destination bytes differ at
    // the same offset, so a copied byte can be told apart.
    for (size_t i = 0; i < total; ++i) bytes[i] = static_cast<BYTE>(seed + i);
    dm()->dmSpecVersion = specVersion;
    dm()->dmDriverVersion = 0x0500;
    dm()->dmSize = size;
    dm()->dmDriverExtra = extra;
  }
  DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.get()); }
  BYTE* at(size_t offset) { return bytes.get() + offset; }
  std::unique_ptr<BYTE[]> bytes;
  size_t total;
};

// Bytes of `a` from `from` equal to bytes of `b` from `bFrom`, `count` of them.
bool SameBytes(const BYTE* a, const BYTE* b, size_t count) { return std::memcmp(a, b, count) == 0; }

TEST(ConvertDevmodeTest, CopiesTheSmallerPartsAndKeepsTheDestinationsHeader) {
  struct Case {
    const char* name;
    WORD sourceSize, sourceExtra, destinationSize, destinationExtra;
    WORD expectSpec;
    LONG expectCopied;
  };
  // The expected copy count is the smaller public size plus the smaller private size; for example,
  // 212 + 100 = 312. The expected spec version follows the destination's size, never the source's.
  const Case kCases[] = {
      {"old 188-byte record into ours", 188, 0, 220, 1504, 0x0401, 188},
      {"ours into a public-only record", 220, 1504, 220, 0, 0x0401, 220},
      {"ours into a 212-byte record with a short private part", 220, 1504, 212, 100, 0x0400, 312},
      {"ours into ours", 220, 1504, 220, 1504, 0x0401, 1724},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Record source(c.sourceSize, c.sourceExtra, 0x0401, 1);
    // The destination's spec version 0x0123 is not one the code knows, so the case shows that the
    // destination's size alone sets the result.
    Record destination(c.destinationSize, c.destinationExtra, 0x0123, 100);
    // An odd driver version shows that the destination keeps its own, not the source's 0x0500.
    destination.dm()->dmDriverVersion = 0x0777;
    ASSERT_EQ(ConvertDevmode(source.dm(), source.total, destination.dm(), destination.total), c.expectCopied);
    EXPECT_EQ(destination.dm()->dmSize, c.destinationSize);
    EXPECT_EQ(destination.dm()->dmDriverExtra, c.destinationExtra);
    EXPECT_EQ(destination.dm()->dmDriverVersion, 0x0777);
    EXPECT_EQ(destination.dm()->dmSpecVersion, c.expectSpec);
    const size_t publicBytes = std::min(c.sourceSize, c.destinationSize);
    const size_t privateBytes = std::min(c.sourceExtra, c.destinationExtra);
    // Past the header the public part is the source's; the private part starts after each
    // record's own public part.
    EXPECT_TRUE(SameBytes(destination.at(72), source.at(72), publicBytes - 72));
    EXPECT_TRUE(SameBytes(destination.at(c.destinationSize), source.at(c.sourceSize), privateBytes));
  }
}

TEST(ConvertDevmodeTest, RefusesWhatItCannotCopySafely) {
  struct Case {
    const char* name;
    WORD size, extra, spec;
    size_t buffer;  // bytes the caller really has; 0: as the header says
  };
  // Each case is refused for its own reason. Size 100 with spec 0x0300 has version 0. A 300-byte
  // buffer is smaller than the 1724 bytes its header claims. A 40-byte buffer cannot hold the
  // header.
  const Case kCases[] = {
      {"unknown version 0x0300 of an odd size", 100, 0, 0x0300, 0},
      {"header claims more than the buffer holds", 220, 1504, 0x0401, 300},
      {"buffer too short for a header", 220, 0, 0x0401, 40},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each bad record is tried both as the source and as the destination.
    for (bool asSource : {true, false}) {
      Record odd(c.size, c.extra, c.spec, 7);
      Record good(220, 1504, 0x0401, 9);
      std::vector<BYTE> before(good.bytes.get(), good.bytes.get() + good.total);
      // Taking the smaller count keeps the count passed in within the real allocation.
      const size_t oddBytes = c.buffer ? std::min(c.buffer, odd.total) : odd.total;
      LONG copied = asSource ? ConvertDevmode(odd.dm(), oddBytes, good.dm(), good.total)
                             : ConvertDevmode(good.dm(), good.total, odd.dm(), oddBytes);
      EXPECT_EQ(copied, -1);
      // The good record matching its saved copy shows that nothing was written before the refusal.
      EXPECT_TRUE(SameBytes(good.bytes.get(), before.data(), good.total));
    }
  }
  Record good(220, 1504, 0x0401, 9);
  EXPECT_EQ(ConvertDevmode(nullptr, 0, good.dm(), good.total), -1);
  EXPECT_EQ(ConvertDevmode(good.dm(), good.total, nullptr, 0), -1);
}

// The input is smaller in both parts. The output therefore takes 188 and 0 and the input's driver
// version 0x0100. The conversion then sets spec 0x0320 from size 188.
TEST(CopyOutDevmodeTest, OutputTakesTheSmallerOfInputAndCurrent) {
  Record current(220, 1504, 0x0401, 1);
  Record input(188, 0, 0x0320, 50);
  input.dm()->dmDriverVersion = 0x0100;
  Record output(188, 0, 0, 200);
  ASSERT_TRUE(CopyOutDevmode(current.dm(), current.total, input.dm(), input.total, output.dm(), output.total));
  EXPECT_EQ(output.dm()->dmSize, 188);
  EXPECT_EQ(output.dm()->dmSpecVersion, 0x0320);
  EXPECT_EQ(output.dm()->dmDriverExtra, 0);
  EXPECT_EQ(output.dm()->dmDriverVersion, 0x0100);
  EXPECT_TRUE(SameBytes(output.at(72), current.at(72), 188 - 72));

  // An output buffer shorter than the sizes the input asks for is refused.
  Record shortOutput(100, 0, 0, 0);
  Record bigInput(220, 1504, 0x0401, 3);
  EXPECT_FALSE(
      CopyOutDevmode(current.dm(), current.total, bigInput.dm(), bigInput.total, shortOutput.dm(), shortOutput.total));
}

TEST(CopyOutDevmodeTest, WithoutInputTheWholeRecordIsCopied) {
  Record current(220, 1504, 0x0401, 1);
  Record output(220, 1504, 0x0401, 99);
  ASSERT_TRUE(CopyOutDevmode(current.dm(), current.total, nullptr, 0, output.dm(), output.total));
  EXPECT_TRUE(SameBytes(output.bytes.get(), current.bytes.get(), current.total));
  EXPECT_FALSE(CopyOutDevmode(current.dm(), current.total, nullptr, 0, nullptr, 0));
  // A 220-byte buffer cannot take the 1724-byte record.
  Record small(220, 0, 0x0401, 0);
  EXPECT_FALSE(CopyOutDevmode(current.dm(), current.total, nullptr, 0, small.dm(), small.total));
}

TEST(PlainCopyTest, PrivatePartOnlyFromOneOfOurs) {
  struct Case {
    const char* name;
    WORD sourceSize, sourceExtra;
    size_t expectCopied;
  };
  // An extra of exactly 663 is not above the limit, so only the 220 public bytes are copied. A
  // 188-byte public part is refused whatever its extra, and only 188 bytes are copied.
  const Case kCases[] = {
      {"ours", 220, 1504, 1724},
      {"private part too short to be ours", 220, 663, 220},
      {"an old public part", 188, 1504, 188},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Record source(c.sourceSize, c.sourceExtra, 0x0401, 1);
    Record destination(220, 1504, 0x0401, 77);
    std::vector<BYTE> before(destination.bytes.get(), destination.bytes.get() + destination.total);
    EXPECT_EQ(CopyDevmodePlain(destination.dm(), destination.total, source.dm(), source.total), c.expectCopied);
    EXPECT_EQ(destination.dm()->dmSize, 220);
    EXPECT_EQ(destination.dm()->dmDriverExtra, 1504);
    // The first 100 private bytes must equal the source's private bytes when they were copied, and
    // the destination's bytes from before the call when they were not.
    const bool privateCopied = c.expectCopied > c.sourceSize;
    EXPECT_EQ(SameBytes(destination.at(220), privateCopied ? source.at(c.sourceSize) : before.data() + 220, 100), true);
  }
}

}  // namespace
}  // namespace vdcore
