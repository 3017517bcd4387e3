// The enhancement cache. On a 64-bit host a handle or pointer does not fit the cache's 4-byte
// slots, so the transform block is made 32 bytes longer than its image and the slots hold the
// offsets of the 8-byte values in that tail. GMEM_FIXED blocks: a handle locks to its address.
#include "color/enhance_cache.h"

#include <cstring>

#include "enhance/include/enhance_module.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"

namespace vdcolor {
namespace {

// The enumerator order fixes each value's place in the tail: slot s lives at totalSize + 8 x s.
enum Slot { kSavedSourceBlock, kResultBlock, kSavedSource, kResult };

EnhanceCache& CacheOf(ColorTransformImage& image) { return *reinterpret_cast<EnhanceCache*>(image.enhanceCache); }

uint32_t* SlotField(EnhanceCache& cache, Slot slot) {
  switch (slot) {
    case kSavedSourceBlock:
      return &cache.savedSourceBlock;
    case kResultBlock:
      return &cache.resultBlock;
    case kSavedSource:
      return &cache.savedSource;
    case kResult:
      break;
  }
  return &cache.result;
}

// The slots of one transform block and the values they stand for.
class Slots {
 public:
  // The tail is accepted only if it lies past the image header and its 32 bytes fit in the block:
  // a totalSize of 5000 needs a block of at least 5032 bytes. Otherwise tail_ stays 0 and every
  // Get returns null.
  Slots(ColorTransformImage& image, size_t blockBytes)
      : base_(reinterpret_cast<uint8_t*>(&image)), cache_(CacheOf(image)) {
    const uint64_t tail = image.totalSize;
    if (tail >= sizeof(ColorTransformImage) && tail + kCacheSlotsBytes <= blockBytes) {
      tail_ = static_cast<uint32_t>(tail);
    }
  }
  bool usable() const { return tail_ != 0; }
  // The value a slot stands for; null when empty or when the slot does not hold the offset
  // of its own value.
  void* Get(Slot slot) {
    const uint32_t at = *SlotField(cache_, slot);
    // A slot counts only if it holds exactly its own offset: with a tail of 5000, kResult must
    // hold 5024, so a zero or other value is never followed.
    if (tail_ == 0 || at != tail_ + 8 * static_cast<uint32_t>(slot)) return nullptr;
    void* value;
    std::memcpy(&value, base_ + at, sizeof value);
    return value;
  }
  // Writes through tail_ without checking it; the callers here reach Set only after usable() is
  // true.
  void Set(Slot slot, void* value) {
    const uint32_t at = tail_ + 8 * static_cast<uint32_t>(slot);
    std::memcpy(base_ + at, &value, sizeof value);
    *SlotField(cache_, slot) = at;
  }
  void Clear(Slot slot) {
    *SlotField(cache_, slot) = 0;
    if (tail_ != 0) std::memset(base_ + tail_ + 8 * static_cast<uint32_t>(slot), 0, 8);
  }

 private:
  uint8_t* base_;
  EnhanceCache& cache_;
  uint32_t tail_ = 0;
};

void FreeLocked(HGLOBAL block) {
  GlobalUnlock(block);
  GlobalFree(block);
}

// A block is freed only when both its pointer slot and its handle slot check out; all four slots
// are cleared either way, and the header part of savedInfo is zeroed.
void Release(Slots& slots, EnhanceCache& cache) {
  if (slots.Get(kSavedSource) != nullptr && slots.Get(kSavedSourceBlock) != nullptr) {
    FreeLocked(slots.Get(kSavedSourceBlock));
  }
  if (slots.Get(kResult) != nullptr && slots.Get(kResultBlock) != nullptr) {
    FreeLocked(slots.Get(kResultBlock));
  }
  for (Slot s : {kSavedSourceBlock, kResultBlock, kSavedSource, kResult}) slots.Clear(s);
  std::memset(cache.savedInfo, 0, sizeof(BITMAPINFOHEADER));
}

// A locked GMEM_FIXED block of `bytes`, or null.
uint8_t* NewLockedBlock(size_t bytes, HGLOBAL* handle) {
  *handle = GlobalAlloc(GMEM_FIXED, bytes);
  if (*handle == nullptr) return nullptr;
  auto* p = static_cast<uint8_t*>(GlobalLock(*handle));
  // A block that cannot be locked is freed at once, so a failure leaves no handle behind.
  if (p == nullptr) {
    GlobalFree(*handle);
    *handle = nullptr;
  }
  return p;
}

}  // namespace

uint64_t BitmapInfoBytes(const BITMAPINFOHEADER& h) {
  uint64_t bytes = h.biSize;
  // Masks are checked before depth, so 16- and 32-bit BI_BITFIELDS headers add 12 bytes; a 40-byte
  // 8-bit header gives 1,064, exactly kInfoBytes. The palette size does not look at biClrUsed.
  if (h.biCompression == BI_BITFIELDS) return bytes + 12;
  switch (h.biBitCount) {
    case 1:
      return bytes + 8;
    case 4:
      return bytes + 64;
    case 8:
      return bytes + 1024;
    default:
      return bytes;
  }
}

uint32_t DibImageBytes(const BITMAPINFOHEADER& h) {
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;
  const uint64_t width = static_cast<uint64_t>(h.biWidth);
  const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight});
  uint64_t words;
  switch (h.biBitCount) {
    case 1:
      // 1-bit rows fit 32 pixels per word and 4-bit rows 8; deeper rows round their bytes up to
      // words, so 5 pixels of 24 bits give (15 + 3) >> 2 = 4 words, 16 bytes.
      words = (width + 31) >> 5;
      break;
    case 4:
      words = (width + 7) >> 3;
      break;
    case 8:
    case 16:
    case 24:
    case 32:
      words = ((h.biBitCount * width / 8) + 3) >> 2;
      break;
    default:
      return 0;
  }
  const uint64_t bytes = rows * 4 * words;
  return bytes > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(bytes);
}

void ReleaseEnhanceCache(ColorTransformImage& image, size_t blockBytes) {
  Slots slots(image, blockBytes);
  Release(slots, CacheOf(image));
}

const uint8_t* EnhanceThroughCache(ColorTransformImage& image, size_t blockBytes, const uint8_t* bits, HMODULE module,
                                   bool caching) {
  EnhanceCache& cache = CacheOf(image);
  Slots slots(image, blockBytes);
  // With no room for the slot values, nothing is looked up, enhanced or cached.
  if (!slots.usable()) return nullptr;
  // A module without the export is no enhancement module: the pass is skipped as for no
  // module at all, cache included.
  const auto process =
      reinterpret_cast<PFN_ZTC_img_proc_ex>(reinterpret_cast<void (*)()>(GetProcAddress(module, "ZTC_img_proc_ex")));
  if (process == nullptr) return nullptr;
  // Null bits empty the cache, but only once the export has been found.
  if (bits == nullptr) {
    Release(slots, cache);
    return nullptr;
  }
  BITMAPINFOHEADER header;
  std::memcpy(&header, cache.workInfo, sizeof header);
  const uint64_t infoBytes = BitmapInfoBytes(header);
  const size_t imageBytes = header.biSizeImage;
  // A header shorter than 40 bytes, one whose info exceeds what workInfo holds, or one describing
  // no rows gives no enhancement.
  if (header.biSize < sizeof header || infoBytes > kInfoBytes || imageBytes == 0) return nullptr;

  auto* result = static_cast<const uint8_t*>(slots.Get(kResult));
  auto* savedSource = static_cast<const uint8_t*>(slots.Get(kSavedSource));
  // A hit needs a saved result and source, the same first 40 bytes, the same colour table or masks
  // from biSize on, and byte-equal bits.
  if (result != nullptr && savedSource != nullptr && std::memcmp(cache.workInfo, cache.savedInfo, sizeof header) == 0 &&
      std::memcmp(cache.workInfo + header.biSize, cache.savedInfo + header.biSize, infoBytes - header.biSize) == 0 &&
      std::memcmp(bits, savedSource, imageBytes) == 0) {
    return result;
  }

  HGLOBAL headerBlock = nullptr, bitsBlock = nullptr;
  // The output header is allocated first, then the result bits, then the source copy; the header
  // only gives the module somewhere to write and is freed once the module returns.
  uint8_t* outHeader = NewLockedBlock(static_cast<size_t>(infoBytes), &headerBlock);
  uint8_t* outBits = outHeader ? NewLockedBlock(imageBytes, &bitsBlock) : nullptr;
  if (outBits == nullptr) {
    if (headerBlock != nullptr) FreeLocked(headerBlock);
    return nullptr;
  }
  // Only an answer of 1 is success; with any other, both new blocks are freed and the previous
  // cache stays as it was.
  if (process(reinterpret_cast<const BITMAPINFOHEADER*>(cache.workInfo), bits,
              reinterpret_cast<BITMAPINFOHEADER*>(outHeader), outBits) != 1) {
    FreeLocked(headerBlock);
    FreeLocked(bitsBlock);
    return nullptr;
  }
  FreeLocked(headerBlock);
  // The previous result and source copy are freed only here, after a new result exists.
  Release(slots, cache);
  slots.Set(kResultBlock, bitsBlock);
  slots.Set(kResult, outBits);

  if (caching) {
    std::memcpy(cache.savedInfo, cache.workInfo, static_cast<size_t>(infoBytes));
    HGLOBAL sourceBlock = nullptr;
    uint8_t* copy = NewLockedBlock(imageBytes, &sourceBlock);
    // If the copy fails, the result stays cached without a source, so the next look-up misses; the
    // result block is still freed on release.
    if (copy != nullptr) {
      std::memcpy(copy, bits, imageBytes);
      slots.Set(kSavedSourceBlock, sourceBlock);
      slots.Set(kSavedSource, copy);
    }
  }
  // Owned by the cache and valid until its next release.
  return outBits;
}

}  // namespace vdcolor
