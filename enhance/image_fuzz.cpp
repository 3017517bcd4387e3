// Fuzz target: arbitrary bytes taken as an image header with its masks, a rectangle and pixel
// bytes, through the three enhancing exports. Headers that are accepted get a bits buffer of
// exactly the size they describe (small images only, so runs stay short); refused ones must be
// refused without touching their buffers.
#include <cstdint>
#include <cstring>
#include <vector>

#include "enhance/enhance.h"

namespace {

constexpr size_t kHeaderRoom = vdenhance::kLargestHeader + 12;
constexpr size_t kLargestFuzzImage = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 56 + sizeof(EnhanceRect)) return 0;
  std::vector<uint8_t> header(kHeaderRoom, 0);
  std::memcpy(header.data(), data, 56);
  EnhanceRect rect;
  std::memcpy(&rect, data + 56, sizeof rect);
  const uint8_t* pixels = data + 56 + sizeof rect;
  const size_t pixelCount = size - 56 - sizeof rect;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(header.data());

  vdenhance::ImageFormat format;
  if (!vdenhance::DescribeImage(h, vdenhance::Entry::kEx, &format)) {
    uint8_t bits[16] = {}, out[16] = {};
    vdenhance::ImgProcEx(h, bits, nullptr, out);
    vdenhance::ImgProcEx2(h, bits, &rect, nullptr, out);
    vdenhance::ReleaseMem(vdenhance::ImgProc(h, bits));
    return 0;
  }
  if (format.imageBytes > kLargestFuzzImage) return 0;
  std::vector<uint8_t> bits(format.imageBytes), out(format.imageBytes);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = pixelCount ? pixels[i % pixelCount] : 0;
  std::vector<uint8_t> outHeader(kHeaderRoom);
  vdenhance::ImgProcEx(h, bits.data(), reinterpret_cast<BITMAPINFOHEADER*>(outHeader.data()), out.data());
  vdenhance::ImgProcEx2(h, bits.data(), &rect, reinterpret_cast<BITMAPINFOHEADER*>(outHeader.data()), out.data());
  vdenhance::ReleaseMem(vdenhance::ImgProc(h, bits.data()));
  return 0;
}
