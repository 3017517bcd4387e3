// The colour transform held behind a transform handle: checking an image that arrives from
// outside, copying and relocating it into a global block, releasing it, and the per-call view
// that resolves the image's offsets into the tables every colour routine reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/include/color_module.h"

namespace vdcolor {

// Limits on an image from outside. Four-input 33-point 16-bit tables take 9.5 MB each, so a
// chain of a few of them stays well below the byte cap.
inline constexpr uint32_t kMaxStages = 8;
inline constexpr uint64_t kMaxImageBytes = 64ull << 20;
inline constexpr uint32_t kStagesOffset = sizeof(ColorTransformImage);

// Bytes one memo entry takes for a stage at this place of a chain of stageCount stages: the
// input pixel and the output pixel, 4 bytes in 8-bit form and 8 bytes in the chain's 16-bit form.
uint32_t MemoEntryBytes(uint32_t stageIndex, uint32_t stageCount);
inline constexpr uint32_t kMemoEntries = 5;

// Checks that `available` bytes at `image` hold a complete, self-consistent transform image:
// its size, stage records, table sizes, vertex offsets, memo sizes, channel counts and grids.
// Nothing beyond `available` bytes is read. True when the image can be used.
bool ValidateTransformImage(const uint8_t* image, size_t available);

// Copies a checked image into a new GMEM_FIXED block, writes base-relative offsets into its
// pointer slots and empties its enhancement cache. The block is kCacheSlotsBytes longer than
// the image: the cache keeps what its slots stand for there. `available` bounds what may be read of
// the caller's image. NULL when the image is missing or refused, or memory runs out.
HGLOBAL CopyTransformImage(const void* image, size_t available);

// Releases what the block's enhancement cache holds and frees the block; the result of
// GlobalFree.
HGLOBAL FreeTransform(HGLOBAL transform);

struct StageView {
  const uint8_t* lut = nullptr;  // null when the stage has no table
  bool wide = false;             // 16-bit entries
  uint32_t inChannels = 0;
  uint32_t outChannels = 0;
  uint32_t gridPoints = 0;
  uint32_t inSpace = 0;
  uint32_t outSpace = 0;
  uint32_t vertexOffsets[15] = {};
  uint8_t* memo = nullptr;  // null when the stage has no memo block
};

// A locked transform with its offsets resolved; unlocks when it goes out of scope.
class LockedTransform {
 public:
  explicit LockedTransform(HANDLE handle);
  ~LockedTransform();
  LockedTransform(const LockedTransform&) = delete;
  LockedTransform& operator=(const LockedTransform&) = delete;

  bool ok() const { return image_ != nullptr; }
  ColorTransformImage& image() const { return *image_; }
  uint32_t stageCount() const { return stageCount_; }
  const StageView& stage(uint32_t i) const { return stages_[i]; }
  uint8_t* scratchA() const { return scratchA_; }
  uint8_t* scratchB() const { return scratchB_; }
  uint8_t* work() const { return work_; }

 private:
  HANDLE handle_ = nullptr;
  ColorTransformImage* image_ = nullptr;
  uint32_t stageCount_ = 0;
  StageView stages_[kMaxStages];
  uint8_t* scratchA_ = nullptr;
  uint8_t* scratchB_ = nullptr;
  uint8_t* work_ = nullptr;
};

}  // namespace vdcolor
