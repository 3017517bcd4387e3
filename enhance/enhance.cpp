// Whole-image enhancement and the export behaviours. Large images run the costly steps on a
// reduced copy; the signed per-byte difference the processing made there is enlarged to full
// size and added to the original pixels, row by row, so no second full-size image is held.
#include "enhance/enhance.h"

#include <algorithm>
#include <cstring>

#include "enhance/heap_array.h"
#include "enhance/process.h"
#include "enhance/resize.h"
#include "platform/kernel/memory.h"

namespace vdenhance {
namespace {

// The reduced copy's longest side is at most this many pixels.
constexpr double kLongestSide = 1000.0;
// The shortest side is raised to this many pixels, unless that would enlarge the image.
constexpr double kShortestSide = 3.0;
constexpr size_t kBlockHeaderBytes = sizeof(BITMAPINFOHEADER);

// Working rows always hold three bytes per pixel, whatever the packed format.
size_t PixelBytes(int32_t width) { return 3 * static_cast<size_t>(width); }

// Unpacks every row into one full-size buffer before processing and packs only afterwards. So
// outBits may be bits, at the cost of holding a whole working image.
bool EnhanceFullSize(const ImageFormat& f, const uint8_t* bits, uint8_t* outBits) {
  HeapArray<uint8_t> working;
  if (!working.Allocate(PixelBytes(f.width) * static_cast<size_t>(f.height))) return false;
  for (int32_t y = 0; y < f.height; ++y) UnpackRow(f, bits, y, working.data() + y * PixelBytes(f.width));
  if (!ProcessImage(working.data(), f.width, f.height)) return false;
  for (int32_t y = 0; y < f.height; ++y) PackRow(f, working.data() + y * PixelBytes(f.width), y, outBits);
  return true;
}

// Top-down rows of the original image, unpacked on demand; keeps the two last asked for.
class RowReader {
 public:
  RowReader(const ImageFormat& f, const uint8_t* bits) : f_(f), bits_(bits) {}
  bool Init() { return rows_[0].Allocate(PixelBytes(f_.width)) && rows_[1].Allocate(PixelBytes(f_.width)); }
  // Returns the cached row when one of the two slots holds y. Otherwise it unpacks into the slots
  // alternately, so a returned pointer stays valid until two other rows are asked for. That is
  // enough for the m and m + 1 pairs the resizing asks for.
  const uint8_t* Row(int32_t y) {
    for (int i = 0; i < 2; ++i) {
      if (held_[i] == y) return rows_[i].data();
    }
    const int slot = next_;
    next_ ^= 1;
    UnpackRow(f_, bits_, y, rows_[slot].data());
    held_[slot] = y;
    return rows_[slot].data();
  }

 private:
  const ImageFormat& f_;
  const uint8_t* bits_;
  HeapArray<uint8_t> rows_[2];
  int32_t held_[2] = {-1, -1};
  int next_ = 0;
};

// Every buffer and sampling table is allocated before any row is written. A shortage returns false
// with outBits untouched.
bool EnhanceReduced(const ImageFormat& f, const uint8_t* bits, uint8_t* outBits, WorkSize small) {
  const size_t smallRow = PixelBytes(small.width);
  const size_t smallBytes = smallRow * static_cast<size_t>(small.height);
  RowReader reader(f, bits);
  SampleAxis downColumns, downRows, upColumns, upRows;
  HeapArray<uint8_t> reduced, processed, outRow;
  HeapArray<int16_t> delta, bigDeltaRow;
  if (!reader.Init() || !downColumns.Build(f.width, small.width) || !downRows.Build(f.height, small.height) ||
      !upColumns.Build(small.width, f.width) || !upRows.Build(small.height, f.height) ||
      !reduced.Allocate(smallBytes) || !processed.Allocate(smallBytes) || !delta.Allocate(smallBytes) ||
      !outRow.Allocate(PixelBytes(f.width)) || !bigDeltaRow.Allocate(PixelBytes(f.width))) {
    return false;
  }

  for (int32_t i = 0; i < small.height; ++i) {
    const int32_t m = downRows.index[i];
    const bool blend = downRows.Blends(i);
    const uint8_t* upper = reader.Row(m);
    const uint8_t* lower = blend ? reader.Row(m + 1) : nullptr;
    ResizeRow(upper, lower, blend, downRows.fraction[i], downColumns, reduced.data() + i * smallRow);
  }
  // reduced is kept unchanged so the difference can be taken after processing.
  std::memcpy(processed.data(), reduced.data(), smallBytes);
  if (!ProcessImage(processed.data(), small.width, small.height)) return false;
  // Each difference lies in -255..255, which is why it is held as int16_t rather than as a byte.
  for (size_t i = 0; i < smallBytes; ++i) {
    delta[i] = static_cast<int16_t>(int{processed[i]} - int{reduced[i]});
  }

  for (int32_t y = 0; y < f.height; ++y) {
    const int32_t m = upRows.index[y];
    const bool blend = upRows.Blends(y);
    const int16_t* upper = delta.data() + static_cast<size_t>(m) * smallRow;
    const int16_t* lower = blend ? upper + smallRow : nullptr;
    ResizeRow(upper, lower, blend, upRows.fraction[y], upColumns, bigDeltaRow.data());
    // Row y is read before row y is packed, and rows go in ascending order, so no row is read
    // after it has been overwritten.
    const uint8_t* original = reader.Row(y);
    for (size_t k = 0; k < PixelBytes(f.width); ++k) {
      // Example: an original 250 plus an enlarged difference of +20 gives 270, which is clamped to
      // 255.
      outRow[k] = static_cast<uint8_t>(std::clamp(int{original[k]} + int{bigDeltaRow[k]}, 0, 255));
    }
    PackRow(f, outRow.data(), y, outBits);
  }
  return true;
}

}  // namespace

// Examples: 4000 x 3000 gives s = 0.25 and 1000 x 750. 5000 x 10 gives s = 0.2, but 10 x 0.2 = 2 <
// 3, so s = 0.3 and 1500 x 3. 2 x 1 would need s = 3, which is capped at 1, giving full size.
WorkSize ReducedSize(int32_t width, int32_t height) {
  const double longest = std::max(width, height);
  const double shortest = std::min(width, height);
  double s = 1.0;
  if (longest > kLongestSide) s = kLongestSide / longest;
  if (s * shortest < kShortestSide) {
    s = kShortestSide / shortest;
    if (s > 1.0) s = 1.0;
  }
  const int32_t w = std::max(1, static_cast<int32_t>(s * width));
  const int32_t h = std::max(1, static_cast<int32_t>(s * height));
  return {w, h};
}

bool EnhanceImage(const ImageFormat& f, const uint8_t* bits, uint8_t* outBits) {
  const WorkSize small = ReducedSize(f.width, f.height);
  // Only an image left at its own size takes the full-size pass.
  if (small.width == f.width && small.height == f.height) return EnhanceFullSize(f, bits, outBits);
  return EnhanceReduced(f, bits, outBits, small);
}

INT ImgProcEx(const BITMAPINFOHEADER* header, const BYTE* bits, BITMAPINFOHEADER* outHeader, BYTE* outBits) {
  if (header == nullptr || bits == nullptr || outBits == nullptr) return 0;
  ImageFormat format;
  if (!DescribeImage(header, Entry::kEx, &format)) return 0;
  // memmove, because outHeader may be header itself.
  if (outHeader != nullptr) std::memmove(outHeader, header, format.headerBytes);
  return EnhanceImage(format, bits, outBits) ? 1 : 0;
}

// Copies the rectangle's pixels into a new image of the source format and enhances that. outBits
// receives only the rectangle.
INT ImgProcEx2(const BITMAPINFOHEADER* header, const BYTE* bits, const EnhanceRect* rect, BITMAPINFOHEADER* outHeader,
               BYTE* outBits) {
  if (header == nullptr || bits == nullptr || rect == nullptr || outBits == nullptr) return 0;
  ImageFormat source;
  if (!DescribeImage(header, Entry::kEx, &source)) return 0;
  const EnhanceRect r = *rect;
  if (r.right < r.left || r.bottom < r.top) return 0;
  // An empty rectangle or one reaching outside the image is refused too.
  if (r.left < 0 || r.top < 0 || r.right > source.width || r.bottom > source.height) return 0;
  if (r.right == r.left || r.bottom == r.top) return 0;

  const int32_t width = r.right - r.left;
  const int32_t height = r.bottom - r.top;
  HeapArray<uint8_t> rectHeader;
  if (!rectHeader.Allocate(source.headerBytes)) return 0;
  std::memcpy(rectHeader.data(), header, source.headerBytes);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(rectHeader.data());
  h->biWidth = width;
  // The part keeps the source's row order through the sign of the height.
  h->biHeight = source.bottomUp ? height : -height;
  h->biSizeImage = 0;
  ImageFormat part;
  if (!DescribeImage(h, Entry::kEx, &part)) return 0;
  // The size is stored as DescribeImage computed it for the part.
  h->biSizeImage = static_cast<DWORD>(part.imageBytes);

  HeapArray<uint8_t> partBits;
  if (!partBits.Allocate(part.imageBytes)) return 0;
  const size_t bytesPerPixel = source.bitCount / 8;
  const size_t copied = static_cast<size_t>(width) * bytesPerPixel;
  for (int32_t k = 0; k < height; ++k) {
    // Rows are taken in memory order starting at r.top, whatever the image's orientation.
    const uint8_t* from =
        bits + static_cast<size_t>(r.top + k) * source.rowBytes + static_cast<size_t>(r.left) * bytesPerPixel;
    uint8_t* to = partBits.data() + static_cast<size_t>(k) * part.rowBytes;
    std::memcpy(to, from, copied);
    // The padding at the end of each row is zeroed.
    std::memset(to + copied, 0, part.rowBytes - copied);
  }
  if (outHeader != nullptr) std::memcpy(outHeader, rectHeader.data(), part.headerBytes);
  return EnhanceImage(part, partBits.data(), outBits) ? 1 : 0;
}

void* ImgProc(const BITMAPINFOHEADER* header, const BYTE* bits) {
  if (header == nullptr || bits == nullptr) return nullptr;
  ImageFormat format;
  if (!DescribeImage(header, Entry::kBlock, &format)) return nullptr;
  // The block holds the 40-byte header followed by the bits. The caller gets the locked pointer
  // and must hand it to ReleaseMem.
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, kBlockHeaderBytes + format.imageBytes);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  if (bytes == nullptr) {
    if (block != nullptr) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, header, kBlockHeaderBytes);
  // The block holds exactly the 40-byte header; the bits follow it directly.
  reinterpret_cast<BITMAPINFOHEADER*>(bytes)->biSize = kBlockHeaderBytes;
  if (!EnhanceImage(format, bits, bytes + kBlockHeaderBytes)) {
    GlobalUnlock(block);
    GlobalFree(block);
    return nullptr;
  }
  // The block is fixed memory, so the pointer stays valid after unlocking. ReleaseMem recovers the
  // handle from it through GlobalHandle.
  GlobalUnlock(block);
  return bytes;
}

// Always returns 0, and ignores null.
INT ReleaseMem(void* block) {
  if (block != nullptr) GlobalFree(GlobalHandle(block));
  return 0;
}

}  // namespace vdenhance
