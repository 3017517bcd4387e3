// The permanent overlay's bitmap is sent only as far as the resource really holds it: its size
// comes from the header and is checked against the resource's size.
#include "ui/job_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/bitmap.h"

namespace vdui {
namespace {

std::vector<BYTE> Dib(LONG width, LONG height, WORD bits, size_t extra, DWORD headerSize = 40) {
  BITMAPINFOHEADER h = {};
  h.biSize = headerSize;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  std::vector<BYTE> bytes(sizeof h + extra);
  std::memcpy(bytes.data(), &h, sizeof h);
  return bytes;
}

TEST(OverlayBitmap, SizeComesFromTheHeaderAndMustFitTheResource) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    size_t size;
  };
  const Case kCases[] = {
      {"1 bit, exact", Dib(256, 48, 1, 8 + 32 * 48), 40 + 8 + 32 * 48},
      {"1 bit, rows rounded to 4 bytes", Dib(33, 2, 1, 8 + 8 * 2), 40 + 8 + 8 * 2},
      {"4 bits, top-down", Dib(8, -3, 4, 64 + 4 * 3 + 100), 40 + 64 + 4 * 3},
      {"8 bits", Dib(4, 1, 8, 1024 + 4), 40 + 1024 + 4},
      {"header claims more rows than the resource holds", Dib(256, 4800, 1, 8 + 32 * 48), 0},
      {"palette cut short", Dib(4, 1, 8, 100), 0},
      {"24 bits has no overlay palette", Dib(4, 1, 24, 1000), 0},
      {"zero height", Dib(4, 0, 1, 100), 0},
      {"header size too small", Dib(4, 1, 1, 100, 12), 0},
      {"shorter than a header", std::vector<BYTE>(20), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackedDibSize(c.bytes.data(), c.bytes.size()), c.size);
  }
}

}  // namespace
}  // namespace vdui
