// Enhancement before matching. Row sources get a top-down DIB header built from their format
// and are enhanced in place, always through the enhancement module; stretch sources are
// described by the caller's own header and their result is kept in the transform's cache, so
// the bands of one image are enhanced once.
#include "color/enhance_handoff.h"

#include <cstring>

#include "color/bitmap_bits.h"
#include "color/enhance_cache.h"
#include "color/rows.h"
#include "color/stretch.h"
#include "color/transform_image.h"
#include "platform/kernel/memory.h"

namespace vdcolor {
namespace {

constexpr DWORD kNoEnhancementFlags = TCF_NO_MATCHING | TCF_DEVICE_CMYK;

// The header of a row source in workInfo: 40 bytes, top-down for a positive height, masks for
// the 32-bit formats; all zero for any other format.
void BuildRowHeader(EnhanceCache& cache, DWORD format, LONG width, LONG height) {
  std::memset(cache.workInfo, 0, sizeof(BITMAPINFOHEADER) + 16);
  if (format != SRC_RGB24 && format != SRC_RGBX32 && format != SRC_XRGB32) return;
  BITMAPINFOHEADER h = {};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = -height;
  h.biPlanes = 1;
  uint32_t masks[4] = {};
  if (format == SRC_RGB24) {
    h.biBitCount = 24;
    h.biCompression = BI_RGB_BYTEORDER;
  } else {
    h.biBitCount = 32;
    h.biCompression = BI_BITFIELDS;
    const bool leading = format == SRC_XRGB32;  // 0, R, G, B
    masks[0] = leading ? 0x0000FF00 : 0x000000FF;
    masks[1] = leading ? 0x00FF0000 : 0x0000FF00;
    masks[2] = leading ? 0xFF000000 : 0x00FF0000;
  }
  h.biSizeImage = DibImageBytes(h);
  std::memcpy(cache.workInfo, &h, sizeof h);
  std::memcpy(cache.workInfo + sizeof h, masks, sizeof masks);
}

// Enhances the caller's rows in place. Rows closer together than a packed DIB's would make
// the module read and the copy write past the caller's buffer; such sources are left alone.
void EnhanceRows(HANDLE handle, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes, HMODULE enhancer) {
  LockedTransform transform(handle);
  if (!transform.ok()) return;
  ColorTransformImage& image = transform.image();
  EnhanceCache& cache = *reinterpret_cast<EnhanceCache*>(image.enhanceCache);
  BuildRowHeader(cache, format, width, height);
  BITMAPINFOHEADER header;
  std::memcpy(&header, cache.workInfo, sizeof header);
  if (header.biSizeImage != 0) {
    const uint64_t packedRow = header.biSizeImage / static_cast<uint64_t>(height < 0 ? -int64_t{height} : height);
    if (rowBytes < 0 || static_cast<uint64_t>(rowBytes) < packedRow) return;
  }
  const uint8_t* result = EnhanceThroughCache(image, GlobalSize(handle), source, enhancer, false);
  if (result != nullptr) std::memcpy(source, result, header.biSizeImage);
}

}  // namespace

BOOL TranslateBitmapBitsEnhanced(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes,
                                 BYTE* output, HMODULE enhancer) {
  if (enhancer != nullptr) EnhanceRows(transform, source, format, width, height, rowBytes, enhancer);
  return TranslateBitmapBits(transform, source, format, width, height, rowBytes, output);
}

DWORD RowsToBinaryEnhanced(HANDLE transform, BYTE* source, DWORD format, LONG width, LONG height, LONG rowBytes,
                           BYTE* output, DWORD outputFormat, const ScreenSet* screens, DWORD flags, HMODULE enhancer) {
  if (enhancer != nullptr && !(flags & kNoEnhancementFlags)) {
    EnhanceRows(transform, source, format, width, height, rowBytes, enhancer);
  }
  return RowsToBinary(transform, source, format, width, height, rowBytes, output, outputFormat, screens, flags);
}

DWORD StretchToPlanesEnhanced(HANDLE handle, const BYTE* bits, const BITMAPINFO* info, const RECTL* source,
                              const RECTL* destination, const PlaneSet* planes, const RECTL* clip,
                              const ScreenSet* screens, DWORD flags, HMODULE enhancer) {
  if (enhancer != nullptr && !(flags & kNoEnhancementFlags)) {
    LockedTransform transform(handle);
    if (!transform.ok()) return 0;
    ColorTransformImage& image = transform.image();
    const size_t blockBytes = GlobalSize(handle);
    if (info == nullptr) {
      ReleaseEnhanceCache(image, blockBytes);
    } else if (info->bmiHeader.biSize >= sizeof(BITMAPINFOHEADER) && BitmapInfoBytes(info->bmiHeader) <= kInfoBytes) {
      EnhanceCache& cache = *reinterpret_cast<EnhanceCache*>(image.enhanceCache);
      std::memcpy(cache.workInfo, info, static_cast<size_t>(BitmapInfoBytes(info->bmiHeader)));
      // The size is always that of the rows the header describes: a larger declared size would
      // have the cache copy and compare past the caller's rows.
      auto* header = reinterpret_cast<BITMAPINFOHEADER*>(cache.workInfo);
      header->biSizeImage = DibImageBytes(*header);
      const uint8_t* result = EnhanceThroughCache(image, blockBytes, bits, enhancer, true);
      if (result != nullptr) bits = result;
    }
  }
  return StretchToPlanes(handle, bits, info, source, destination, planes, clip, screens, flags, false);
}

}  // namespace vdcolor
