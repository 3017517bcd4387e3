// Checking, copying, relocating and releasing colour transform images, and resolving a locked
// transform into the tables the colour routines read.
#include "color/transform_image.h"

#include <cstring>

#include "color/enhance_cache.h"
#include "platform/kernel/memory.h"

namespace vdcolor {
namespace {

struct Layout {
  uint32_t lutOffset[kMaxStages];
  uint32_t memoOffset[kMaxStages];
  uint32_t tailOffset;  // scratchA, then scratchB, then the work area
};

uint32_t ReadWord(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The node count is gridPoints raised to inChannels, with four entries a node, and any entryWidth
// other than 1 counts as two bytes. For example, 3 inputs on 17 points with 8-bit entries give
// 4913 nodes and 19652 bytes. The sum is kept in 64 bits because a 4-input 33-point 16-bit table
// needs 9487368 bytes.
uint64_t TableBytes(const LutStage& stage) {
  uint64_t nodes = 1;
  for (uint32_t i = 0; i < stage.inChannels; ++i) nodes *= stage.gridPoints;
  return nodes * 4 * (stage.entryWidth == 1 ? 1 : 2);
}

// The table entry where the highest cell in use starts: every grid position lands on a cell
// whose base index is at most gridPoints - 2 on each axis.
uint64_t HighestCellBase(const LutStage& stage) {
  uint64_t base = 0;
  // The base is built in node units, row by row, then scaled to entries. For example, 3 inputs on
  // 17 points give (15*17+15)*17+15 = 4605 nodes, which is 18420 entries.
  for (uint32_t i = 0; i < stage.inChannels; ++i) base = base * stage.gridPoints + (stage.gridPoints - 2);
  return base * 4;
}

bool StageIsSound(const LutStage& stage, uint32_t index, uint32_t stageCount, bool useMemo) {
  if (stage.inChannels != 3 && stage.inChannels != 4) return false;
  if (stage.outChannels != 3 && stage.outChannels != 4) return false;
  if (stage.gridPoints != 17 && stage.gridPoints != 33) return false;
  // A stage without a table (lutSize 0) skips every table check, so its vertex offsets are never
  // looked at.
  if (stage.lutSize != 0) {
    const uint64_t bytes = TableBytes(stage);
    if (stage.lutSize != bytes) return false;
    // Vertex offsets count entries, not bytes, so the bound is taken in entries.
    const uint64_t entries = bytes / (stage.entryWidth == 1 ? 1 : 2);
    const uint64_t highest = HighestCellBase(stage);
    const uint32_t corners = (1u << stage.inChannels) - 1;
    for (uint32_t k = 0; k < corners; ++k) {
      // Each corner of the highest cell must still hold its four entries. For example, 17 points,
      // 3 inputs and 8-bit entries give 19652 entries. The far corner offset is 289*4+17*4+4 =
      // 1228, so 18420+1228+4 fits exactly. The 64-bit sum keeps a huge offset from wrapping
      // round.
      if (highest + stage.vertexOffsets[k] + 4 > entries) return false;
    }
  }
  // A memo is either absent or exactly five entries sized for this place in the chain. When the
  // header asks for memos, every stage must have one.
  const uint32_t memoBytes = kMemoEntries * MemoEntryBytes(index, stageCount);
  if (stage.memoSize != 0 && stage.memoSize != memoBytes) return false;
  if (useMemo && stage.memoSize == 0) return false;
  return true;
}

// Checks the image at `image` (no more than `available` bytes) and works out where its blocks
// lie. False for anything inconsistent.
bool CheckLayout(const uint8_t* image, size_t available, Layout* layout) {
  // The image must be long enough to read the header before any of its words are taken.
  if (image == nullptr || available < sizeof(ColorTransformImage)) return false;
  const uint32_t totalSize = ReadWord(image);
  const uint32_t stageCount = ReadWord(image + offsetof(ColorTransformImage, stageCount));
  const bool useMemo = ReadWord(image + offsetof(ColorTransformImage, useMemo)) != 0;
  // Bounding totalSize by available here keeps every later offset checked against totalSize inside
  // the caller's bytes.
  if (totalSize > available || totalSize > kMaxImageBytes) return false;
  if (stageCount == 0 || stageCount > kMaxStages) return false;
  // The cursor starts after the stage records and moves in 64 bits.
  uint64_t cursor = uint64_t{kStagesOffset} + uint64_t{sizeof(LutStage)} * stageCount;
  if (cursor + kImageTailBytes > totalSize) return false;

  LutStage stages[kMaxStages];
  // The records are copied into an aligned local array. This fits because stageCount was already
  // held to kMaxStages.
  std::memcpy(stages, image + kStagesOffset, sizeof(LutStage) * stageCount);
  for (uint32_t i = 0; i < stageCount; ++i) {
    if (!StageIsSound(stages[i], i, stageCount, useMemo)) return false;
  }
  // The tables are laid back to back in stage order, then the memos in stage order. Each step
  // stops as soon as the running end passes totalSize.
  for (uint32_t i = 0; i < stageCount; ++i) {
    layout->lutOffset[i] = stages[i].lutSize ? static_cast<uint32_t>(cursor) : 0;
    cursor += stages[i].lutSize;
    if (cursor > totalSize) return false;
  }
  for (uint32_t i = 0; i < stageCount; ++i) {
    layout->memoOffset[i] = stages[i].memoSize ? static_cast<uint32_t>(cursor) : 0;
    cursor += stages[i].memoSize;
    if (cursor > totalSize) return false;
  }
  layout->tailOffset = static_cast<uint32_t>(cursor);
  // The tail must end the image exactly, so a gap or a trailing byte refuses it.
  return cursor + kImageTailBytes == totalSize;
}

}  // namespace

uint32_t MemoEntryBytes(uint32_t stageIndex, uint32_t stageCount) {
  // For example, in a chain of two stages both stages are end stages, so each takes 12 bytes an
  // entry and 60 for five entries.
  if (stageCount == 1) return 4 + 4;
  if (stageIndex == 0 || stageIndex + 1 == stageCount) return 4 + 8;
  return 8 + 8;
}

bool ValidateTransformImage(const uint8_t* image, size_t available) {
  Layout layout;
  return CheckLayout(image, available, &layout);
}

HGLOBAL CopyTransformImage(const void* source, size_t available) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  Layout layout;
  if (!CheckLayout(bytes, available, &layout)) return nullptr;
  // This word is already known to be no more than available, so the copy below stays inside the
  // source.
  const uint32_t totalSize = ReadWord(bytes);

  // The block carries the values of the enhancement cache's slots after the image.
  HGLOBAL handle = GlobalAlloc(GMEM_FIXED, size_t{totalSize} + kCacheSlotsBytes);
  if (handle == nullptr) return nullptr;
  auto* copy = static_cast<uint8_t*>(GlobalLock(handle));
  // If the lock fails, the block is freed again so nothing leaks.
  if (copy == nullptr) {
    GlobalUnlock(handle);
    GlobalFree(handle);
    return nullptr;
  }
  std::memcpy(copy, bytes, totalSize);

  auto* image = reinterpret_cast<ColorTransformImage*>(copy);
  BlackGenParams& black = image->blackGenParams;
  // Whatever the pointer slots held in the caller's image is replaced by offsets from the block
  // base.
  black.cyanCurve = offsetof(ColorTransformImage, cyanOutCurve);
  black.magentaCurve = offsetof(ColorTransformImage, magentaOutCurve);
  black.yellowCurve = offsetof(ColorTransformImage, yellowOutCurve);
  black.blackCurve = offsetof(ColorTransformImage, blackOutCurve);
  black.blackGen = offsetof(ColorTransformImage, blackGenTable);
  black.inkLimit = offsetof(ColorTransformImage, inkLimitTable);
  image->stages = kStagesOffset;
  auto* stages = reinterpret_cast<LutStage*>(copy + kStagesOffset);
  // A stage gets offset 0 for a table or memo it lacks. All stages share the one work area after
  // the two scratch areas.
  for (uint32_t i = 0; i < image->stageCount; ++i) {
    stages[i].lut = layout.lutOffset[i];
    stages[i].memo = layout.memoOffset[i];
    stages[i].work = layout.tailOffset + 2 * kScratchBytes;
  }
  image->scratchA = layout.tailOffset;
  image->scratchB = layout.tailOffset + kScratchBytes;
  image->chain = 0;
  // Both the cache in the header and the slots after the image are cleared, so no stale values
  // from the caller's bytes survive the copy.
  std::memset(image->enhanceCache, 0, sizeof image->enhanceCache);
  std::memset(copy + totalSize, 0, kCacheSlotsBytes);

  GlobalUnlock(handle);
  return handle;
}

HGLOBAL FreeTransform(HGLOBAL transform) {
  // When the lock fails, the cache is not released but the block is still freed.
  auto* base = static_cast<uint8_t*>(GlobalLock(transform));
  if (base != nullptr) {
    const size_t blockBytes = GlobalSize(transform);
    // The block must hold at least a header before the cache inside it is read.
    if (blockBytes >= sizeof(ColorTransformImage)) {
      ReleaseEnhanceCache(*reinterpret_cast<ColorTransformImage*>(base), blockBytes);
    }
    GlobalUnlock(transform);
  }
  return GlobalFree(transform);
}

// On any failure handle_ is cleared so the destructor does not unlock, and image_ stays null so
// ok() is false.
LockedTransform::LockedTransform(HANDLE handle) : handle_(handle) {
  auto* base = static_cast<uint8_t*>(GlobalLock(handle));
  if (base == nullptr) {
    GlobalUnlock(handle);
    handle_ = nullptr;
    return;
  }
  // The block is re-checked on every call: it is cheap next to any row of pixels, and a block
  // that was not made by CopyTransformImage (or was changed since) is refused, not trusted.
  Layout layout;
  // The check is bounded by the block's own size, not by the totalSize the image claims.
  if (!CheckLayout(base, GlobalSize(handle), &layout)) {
    GlobalUnlock(handle);
    handle_ = nullptr;
    return;
  }
  image_ = reinterpret_cast<ColorTransformImage*>(base);
  stageCount_ = image_->stageCount;
  const auto* stages = reinterpret_cast<const LutStage*>(base + kStagesOffset);
  for (uint32_t i = 0; i < stageCount_; ++i) {
    StageView& view = stages_[i];
    const LutStage& stage = stages[i];
    view.lut = stage.lutSize ? base + layout.lutOffset[i] : nullptr;
    view.wide = stage.entryWidth != 1;
    view.inChannels = stage.inChannels;
    view.outChannels = stage.outChannels;
    view.gridPoints = stage.gridPoints;
    view.inSpace = stage.inSpace;
    view.outSpace = stage.outSpace;
    std::memcpy(view.vertexOffsets, stage.vertexOffsets, sizeof view.vertexOffsets);
    view.memo = stage.memoSize ? base + layout.memoOffset[i] : nullptr;
  }
  // The tail's three areas lie in order: scratchA, then scratchB, then the work area.
  scratchA_ = base + layout.tailOffset;
  scratchB_ = scratchA_ + kScratchBytes;
  work_ = scratchB_ + kScratchBytes;
}

LockedTransform::~LockedTransform() {
  if (handle_ != nullptr) GlobalUnlock(handle_);
}

}  // namespace vdcolor
