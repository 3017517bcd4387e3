// Device-independent bitmaps given by callers (a BITMAPINFO and its bits) seen as engine
// bitmaps over the caller's memory, with the palette their header describes, so the engine's
// block transfers can read and write them. The header is checked before anything is touched.
#pragma once

#include "platform/gdi/gdi_types.h"

namespace vdplatform::gdi {

// The engine format (BMF_*) of a bit count: 1, 4, 8, 16, 24 or 32; 0 for any other.
ULONG BitmapFormatOf(WORD bits);

// Facts of a checked header: format, size, row bytes and palette entries.
struct DibFormat {
  ULONG format = 0;  // BMF_*
  WORD bitsPixel = 0;
  LONG width = 0, height = 0;  // height positive
  bool topDown = false;
  ULONG rowBytes = 0;
  ULONG colorCount = 0;        // colour table entries following the header
  ULONG headerBytes = 0;       // header, masks and colour table
  DWORD masks[3] = {0, 0, 0};  // BI_BITFIELDS
  bool bitfields = false;
};

// FALSE for a header the engine cannot read: not BI_RGB/BI_BITFIELDS, an unknown depth, a
// zero or absurd size, a colour table longer than the depth allows.
bool ReadDibHeader(const BITMAPINFO* info, DibFormat* format);

// The engine palette of a DIB: its colour table (indexed formats), its masks, or the standard
// layout of its depth. The caller deletes it with EngDeletePalette.
HPALETTE DibPalette(const BITMAPINFO* info, const DibFormat& format);

// A caller's DIB as an engine bitmap; invalid (so() NULL) when the header is bad.
class DibSurface {
 public:
  DibSurface(const BITMAPINFO* info, const void* bits);
  ~DibSurface();
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;
  SURFOBJ* so() const { return so_; }
  HPALETTE palette() const { return palette_; }
  const DibFormat& format() const { return format_; }

 private:
  DibFormat format_;
  HSURF surface_ = nullptr;
  SURFOBJ* so_ = nullptr;
  HPALETTE palette_ = nullptr;
};

}  // namespace vdplatform::gdi
