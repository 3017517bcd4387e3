// The 4-byte pixel rows the colour step works on: a work area that is one of the transform's
// scratch areas when the row fits and a temporary block otherwise, and the reading of the row
// exports' source formats (SRC_RGB24, SRC_RGBX32, SRC_XRGB32) into R, G, B, 0 pixels and back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/include/color_module.h"

namespace vdcolor {

// Room for `bytes`: `scratch` when they fit in its `scratchBytes`, else a block of their own
// freed with the area. data() is null when that block could not be had.
class WorkArea {
 public:
  WorkArea(uint8_t* scratch, size_t scratchBytes, size_t bytes);
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  uint8_t* data() const { return data_; }

 private:
  HGLOBAL block_ = nullptr;
  uint8_t* data_ = nullptr;
};

// True for the source formats of the row exports.
bool IsRowFormat(DWORD format);

// Bytes per pixel of a row format: 3 for SRC_RGB24, else 4.
inline int RowFormatStep(DWORD format) { return format == SRC_RGB24 ? 3 : 4; }

// Copies `width` pixels of a row into R, G, B, 0 pixels.
void ReadRgbRow(DWORD format, const uint8_t* in, int64_t width, uint8_t* pixels);

// Writes `width` R, G, B pixels back in the row's own format (spare bytes 0).
void WriteRgbRow(DWORD format, const uint8_t* pixels, int64_t width, uint8_t* out);

// Reads the rows of a row export into 4-byte pixels. SRC_RGBX32 rows longer than a scratch
// area are already 4-byte pixels and are worked on where they stand (their spare bytes are
// the caller's); every other row is copied into the work area.
class RowReader {
 public:
  RowReader(uint8_t* scratch, DWORD format, int64_t width);

  // False when a long row's temporary block could not be had.
  bool ok() const { return inPlace_ || area_.data() != nullptr; }
  bool inPlace() const { return inPlace_; }

  // The row's 4-byte pixels.
  uint8_t* Read(uint8_t* row);

 private:
  DWORD format_;
  int64_t width_;
  bool inPlace_;
  WorkArea area_;
};

}  // namespace vdcolor
