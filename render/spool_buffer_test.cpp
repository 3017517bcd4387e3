// The output buffer against a printer whose job bytes are kept in memory: what reaches the
// spooler after each write, what stays held, and the sticky error state after a failed or short
// WritePrinter (nothing stale is sent again).
#include "render/spool_buffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/base/machine.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/test_printer.h"

namespace vdrender {
namespace {

// Each test gets a printer whose job bytes are kept in memory, an open document and an allocated
// block. TearDown frees the block before ending the document.
class SpoolBufferTest : public spoolertest::SpoolerTest {
 protected:
  void SetUp() override {
    SpoolerTest::SetUp();
    ASSERT_TRUE(vdplatform::SetPrinterSink(spoolertest::kPrinter, vdplatform::PrinterSink::ToMemory()));
    buffer_.hPrinter = Open();
    std::u16string name = u"buffer";
    DOC_INFO_1W info{name.data(), nullptr, nullptr};
    job_ = StartDocPrinterW(buffer_.hPrinter, 1, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(job_, 0u);
    ASSERT_TRUE(AllocateSpoolBuffer(buffer_));
  }
  void TearDown() override {
    FreeSpoolBuffer(buffer_);
    EndDocPrinter(buffer_.hPrinter);
    ClosePrinter(buffer_.hPrinter);
    SpoolerTest::TearDown();
  }

  // Reads the whole job so far, or an empty vector when it cannot be read. Tests compare sizes
  // before and after a write to see what that write sent.
  std::vector<uint8_t> Sent() { return vdplatform::ReadJobBytes(job_).value_or(std::vector<uint8_t>{}); }
  BOOL Write(const std::vector<uint8_t>& bytes) {
    DWORD written = 0;
    return WriteOut(buffer_, state_, bytes.data(), static_cast<DWORD>(bytes.size()), &written);
  }

  SpoolBuffer buffer_;
  DWORD state_ = 0;
  DWORD job_ = 0;
};

// Consecutive byte values from `seed`, wrapping past 255, so lost, repeated or reordered bytes
// show in the final comparison.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), seed);
  return bytes;
}

TEST_F(SpoolBufferTest, WholeBlocksLeaveAndTheRestIsHeld) {
  struct Case {
    DWORD held;
    DWORD written;
    size_t sent;  // bytes reaching the spooler
    DWORD heldAfter;
  };
  // Worked example for {100, 10000}: 100 bytes are held. Room of 3,996 fills the block and 4,096
  // bytes are sent. The next 4,096 bytes form a second full block and are sent. The last 1,908
  // bytes stay held, so 8,192 bytes are sent in all. {100, 3995} reaches 4,095 bytes without a
  // send.
  const Case cases[] = {
      {0, 1, 0, 1},         {0, 4095, 0, 4095},       {0, 4096, 4096, 0}, {100, 3995, 0, 4095},
      {100, 3996, 4096, 0}, {100, 10000, 8192, 1908}, {4095, 1, 4096, 0}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty block, so only this case's bytes are counted.
    ASSERT_TRUE(FlushOut(buffer_, state_));
    const size_t before = Sent().size();
    const std::vector<uint8_t> first = Pattern(c.held, 1), second = Pattern(c.written, 77);
    ASSERT_TRUE(Write(first));
    ASSERT_TRUE(Write(second));
    EXPECT_EQ(Sent().size() - before, c.sent) << c.held << " + " << c.written;
    EXPECT_EQ(buffer_.cbOut, c.heldAfter) << c.held << " + " << c.written;
    EXPECT_EQ(buffer_.pOutPtr, buffer_.pOutBuf + c.heldAfter);
  }
  // Everything written arrives once, in order.
  ASSERT_TRUE(FlushOut(buffer_, state_));
  std::vector<uint8_t> expected;
  for (const Case& c : cases) {
    for (const auto& part : {Pattern(c.held, 1), Pattern(c.written, 77)})
      expected.insert(expected.end(), part.begin(), part.end());
  }
  // The bytes of every case arrive concatenated in case order, with none sent twice.
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(state_, 0u);
}

// Length 0 succeeds even with null data and sets the count to 0. A nonzero length with null data
// or a null count pointer fails without holding any byte.
TEST_F(SpoolBufferTest, ZeroLengthAndMissingPointers) {
  DWORD written = 55;
  EXPECT_TRUE(WriteOut(buffer_, state_, nullptr, 0, &written));
  EXPECT_EQ(written, 0u);
  const uint8_t byte = 1;
  EXPECT_FALSE(WriteOut(buffer_, state_, nullptr, 1, &written));
  EXPECT_FALSE(WriteOut(buffer_, state_, &byte, 1, nullptr));
  EXPECT_EQ(buffer_.cbOut, 0u);
  EXPECT_TRUE(FlushOut(buffer_, state_)) << "nothing held";
}

TEST_F(SpoolBufferTest, StringsGoOutAsPrefixValueSuffix) {
  ASSERT_TRUE(WriteOutStrings(buffer_, state_, "@PJL SET COPIES=", "\n", "3"));
  // A null value is skipped, so this line is made of the prefix and suffix only.
  ASSERT_TRUE(WriteOutStrings(buffer_, state_, "@PJL SET DUPLEX=", "ON\n", nullptr));
  ASSERT_TRUE(FlushOut(buffer_, state_));
  const std::string text = "@PJL SET COPIES=3\n@PJL SET DUPLEX=ON\n";
  EXPECT_EQ(Sent(), std::vector<uint8_t>(text.begin(), text.end()));
}

// A failed or short send sets the error bit and drops the block: the next flush sends only new
// bytes, and the error bit stays.
TEST_F(SpoolBufferTest, FailedOrShortSendDropsTheBlockAndStaysInError) {
  struct Case {
    const char* name;
    void (*inject)();
  };
  const Case cases[] = {
      {"failing WritePrinter", [] { vdplatform::Machine().faults.failWritePrinterAt = 1; }},
      {"short WritePrinter", [] { vdplatform::Machine().faults.shortWritePrinterAt = 1; }},
  };
  for (const Case& c : cases) {
    // The state is reset for each case, so each fault must set the error bit itself.
    state_ = 0;
    ASSERT_TRUE(FlushOut(buffer_, state_));
    const size_t before = Sent().size();
    c.inject();
    // Sending the first 4,096-byte block fails, so WriteOut returns FALSE before copying the
    // remaining 904 bytes.
    EXPECT_FALSE(Write(Pattern(5000, 9))) << c.name;
    EXPECT_TRUE(state_ & kStateOutputError) << c.name;
    EXPECT_EQ(buffer_.cbOut, 0u) << c.name << ": the unsent rest is dropped with the block";
    const size_t afterFailure = Sent().size();
    // At most 2,048 bytes may reach the spooler from the failed block.
    EXPECT_LE(afterFailure - before, 2048u) << c.name;

    const std::vector<uint8_t> fresh = {0xAB, 0xCD};
    ASSERT_TRUE(Write(fresh));
    EXPECT_TRUE(FlushOut(buffer_, state_)) << c.name << ": the buffer itself still works";
    const std::vector<uint8_t> sent = Sent();
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + afterFailure, sent.end()), fresh) << c.name << ": nothing stale";
    EXPECT_TRUE(state_ & kStateOutputError) << c.name << ": the error is sticky";
  }
}

// The 300 bytes held at the failed flush are dropped. The second flush finds nothing to send and
// succeeds, and the job stays empty.
TEST_F(SpoolBufferTest, FailedFlushEmptiesTheBlock) {
  ASSERT_TRUE(Write(Pattern(300, 3)));
  vdplatform::Machine().faults.failWritePrinterAt = 1;
  EXPECT_FALSE(FlushOut(buffer_, state_));
  EXPECT_TRUE(state_ & kStateOutputError);
  EXPECT_EQ(buffer_.cbOut, 0u);
  EXPECT_TRUE(FlushOut(buffer_, state_));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SpoolBufferTest, AllocationFailureLeavesNoBlock) {
  vdplatform::Machine().faults.failAllocationAt = 1;
  // The block allocated in SetUp is freed first, so the failure leaves pOutBuf null.
  EXPECT_FALSE(AllocateSpoolBuffer(buffer_));
  EXPECT_EQ(buffer_.pOutBuf, nullptr);
  DWORD written = 0;
  const uint8_t byte = 1;
  EXPECT_FALSE(WriteOut(buffer_, state_, &byte, 1, &written));
}

}  // namespace
}  // namespace vdrender
