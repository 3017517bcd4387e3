// Pixel rows against single pixels: a run read or written with ReadRow and WriteRow in every
// format sees and leaves exactly what ReadPixel and WritePixel would, neighbours untouched.
#include "platform/engine/pixel.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine_test_support.h"

namespace {

using vdplatform::engine::ReadPixel;
using vdplatform::engine::ReadRow;
using vdplatform::engine::WriteRow;

TEST(EnginePixelRows, RowsMatchSinglePixelsInEveryFormat) {
  const ULONG formats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
  constexpr LONG kWidth = 13, kFrom = 3, kCount = 7;
  for (ULONG format : formats) {
    const ULONG mask = vdplatform::engine::PixelValueMask(format);
    vdtesting::TestBitmap bitmap(format, kWidth, 2);
    bitmap.Fill(0x5A5A5A5Au & mask);
    // Row 1 gets values written as a run; row 0 must stay as it was.
    std::vector<ULONG> written(kCount);
    for (LONG i = 0; i < kCount; ++i) written[i] = (0x9E3779B9u * static_cast<ULONG>(i + 1)) & mask;
    WriteRow(bitmap.so(), kFrom, 1, kCount, written.data());
    for (LONG x = 0; x < kWidth; ++x) {
      const bool inRun = x >= kFrom && x < kFrom + kCount;
      EXPECT_EQ(ReadPixel(bitmap.so(), x, 1), inRun ? written[x - kFrom] : (0x5A5A5A5Au & mask))
          << "format " << format << ", x " << x;
      EXPECT_EQ(ReadPixel(bitmap.so(), x, 0), 0x5A5A5A5Au & mask) << "format " << format << ", x " << x;
    }
    std::vector<ULONG> read(kWidth);
    ReadRow(bitmap.so(), 0, 1, kWidth, read.data());
    for (LONG x = 0; x < kWidth; ++x) EXPECT_EQ(read[x], ReadPixel(bitmap.so(), x, 1)) << "format " << format;
  }
}

}  // namespace
