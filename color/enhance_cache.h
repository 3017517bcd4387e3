// The enhancement cache kept in every colour transform: the layout of its 2,144 bytes, the
// block that holds what its 4-byte handle and pointer slots stand for, the hand-off to the
// enhancement module's ZTC_img_proc_ex with the look-up of the last result, and its release.
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/include/color_module.h"

namespace vdcolor {

inline constexpr uint32_t kInfoBytes = 1064;  // a 40-byte header and up to 1,024 bytes more

struct EnhanceCache {
  uint8_t workInfo[kInfoBytes];   // BITMAPINFO of the current call
  uint8_t savedInfo[kInfoBytes];  // BITMAPINFO that produced the cached result
  // The four slots keep their 4-byte size. Each holds 0 when empty, otherwise the offset from
  // the start of the transform block of the 8-byte value it stands for (see kCacheSlotsBytes).
  uint32_t savedSourceBlock;  // handle of the copy of the source bits
  uint32_t resultBlock;       // handle of the cached result bits
  uint32_t savedSource;       // locked pointer to the source copy
  uint32_t result;            // locked pointer to the result bits
};
static_assert(sizeof(EnhanceCache) == kEnhanceCacheBytes);
static_assert(offsetof(EnhanceCache, savedInfo) == 1064 && offsetof(EnhanceCache, savedSourceBlock) == 2128 &&
              offsetof(EnhanceCache, result) == 2140);

// A transform block carries, right after its image (at totalSize), the four 8-byte values
// the cache's slots stand for, in slot order.
inline constexpr uint32_t kCacheSlotsBytes = 4 * 8;

// Bytes of a BITMAPINFO: the header plus its colour table or masks (biSize + 12 for
// BI_BITFIELDS; + 8, + 64, + 1,024 for 1, 4 and 8 bits; nothing more for other depths).
uint64_t BitmapInfoBytes(const BITMAPINFOHEADER& header);

// Bytes of the rows a header describes, rows padded to 32 bits, for 1, 4, 8, 16, 24 and 32
// bits; 0 for other depths, a width or height of 0 or less than 0, or more than 32 bits' worth.
uint32_t DibImageBytes(const BITMAPINFOHEADER& header);

// Frees what the cache of `image` (in a block of `blockBytes`) holds and empties it: the slots
// and the first 40 bytes of savedInfo. Slots that do not point where they must are cleared
// without being followed.
void ReleaseEnhanceCache(ColorTransformImage& image, size_t blockBytes);

// Enhances `bits` described by the header in the cache's workInfo through `module`'s
// ZTC_img_proc_ex, or finds the result of the same header and bits in the cache. A module
// without that export leaves the cache alone and gives no result. With
// `caching` the header and a copy of the bits are kept for the next look-up. Returns the
// result bits (owned by the cache, workInfo's biSizeImage bytes) or null for no enhancement.
const uint8_t* EnhanceThroughCache(ColorTransformImage& image, size_t blockBytes, const uint8_t* bits, HMODULE module,
                                   bool caching);

}  // namespace vdcolor
