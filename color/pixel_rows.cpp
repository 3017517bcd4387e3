// Work areas for long rows and the row exports' pixel formats.
#include "color/pixel_rows.h"

#include "platform/kernel/memory.h"

namespace vdcolor {

// When the bytes fit, the scratch area is used and block_ stays null, so the destructor frees
// nothing. RowReader asks for 0 bytes on in-place rows, so those always take this path.
WorkArea::WorkArea(uint8_t* scratch, size_t scratchBytes, size_t bytes) {
  if (bytes <= scratchBytes) {
    data_ = scratch;
    return;
  }
  // A failed allocation or lock leaves data_ null; RowReader::ok() reports that, and the
  // destructor still frees a block that was allocated but not locked.
  block_ = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(bytes));
  data_ = block_ ? static_cast<uint8_t*>(GlobalLock(block_)) : nullptr;
}

WorkArea::~WorkArea() {
  if (block_ == nullptr) return;
  // Unlocks only when the lock gave a pointer, so each successful GlobalLock is paired with one
  // unlock before the free.
  if (data_ != nullptr) GlobalUnlock(block_);
  GlobalFree(block_);
}

bool IsRowFormat(DWORD format) { return format == SRC_RGB24 || format == SRC_RGBX32 || format == SRC_XRGB32; }

void ReadRgbRow(DWORD format, const uint8_t* in, int64_t width, uint8_t* pixels) {
  const int step = RowFormatStep(format);
  // SRC_XRGB32 starts one byte in to skip its leading spare byte, so p[0..2] are R, G, B in all
  // three formats.
  const uint8_t* p = in + (format == SRC_XRGB32 ? 1 : 0);
  for (int64_t x = 0; x < width; ++x, p += step, pixels += 4) {
    pixels[0] = p[0];
    pixels[1] = p[1];
    pixels[2] = p[2];
    pixels[3] = 0;
  }
}

void WriteRgbRow(DWORD format, const uint8_t* pixels, int64_t width, uint8_t* out) {
  for (int64_t x = 0; x < width; ++x, pixels += 4) {
    switch (format) {
      case SRC_XRGB32:
        out[0] = 0;
        out[1] = pixels[0];
        out[2] = pixels[1];
        out[3] = pixels[2];
        out += 4;
        break;
      case SRC_RGBX32:
        out[0] = pixels[0];
        out[1] = pixels[1];
        out[2] = pixels[2];
        out[3] = 0;
        out += 4;
        break;
      // SRC_RGB24 and any other format take this case and write packed 3-byte pixels.
      default:
        out[0] = pixels[0];
        out[1] = pixels[1];
        out[2] = pixels[2];
        out += 3;
        break;
    }
  }
}

// inPlace_ is declared before area_, so it is already set when area_ is built from it. A long
// SRC_RGBX32 row needs no copy, so the area asks for 0 bytes and stays in scratch.
RowReader::RowReader(uint8_t* scratch, DWORD format, int64_t width)
    : format_(format),
      width_(width),
      inPlace_(format == SRC_RGBX32 && width > static_cast<int64_t>(kRowPixels)),
      area_(scratch, kScratchBytes, inPlace_ ? 0 : static_cast<size_t>(width) * 4) {}

uint8_t* RowReader::Read(uint8_t* row) {
  // In place, the colour step later writes straight into the caller's source row.
  if (inPlace_) return row;
  ReadRgbRow(format_, row, width_, area_.data());
  return area_.data();
}

}  // namespace vdcolor
