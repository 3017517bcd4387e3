// The lookup-table chain: checks that the stages can form a chain, picks the intermediate row
// (the transform's work area, or a temporary block for long rows) and runs the stages.
#include "color/lut_chain.h"

#include "color/interpolation.h"
#include "platform/kernel/memory.h"

namespace vdcolor {
namespace {

bool StageUsable(const StageView& stage) {
  return stage.lut != nullptr && (stage.gridPoints == 17 || stage.gridPoints == 33) &&
         (stage.inChannels == 3 || stage.inChannels == 4) && (stage.outChannels == 3 || stage.outChannels == 4);
}

// A single stage maps 8-bit pixels in place with 8-bit entries. In a longer chain the first
// stage writes 16-bit pixels of three channels from 16-bit entries, and the last reads three
// channels and writes 8-bit entries.
bool ChainShapeUsable(const LockedTransform& transform) {
  const uint32_t n = transform.stageCount();
  if (n == 0) return false;
  for (uint32_t i = 0; i < n; ++i) {
    if (!StageUsable(transform.stage(i))) return false;
  }
  if (n == 1) return !transform.stage(0).wide;
  const StageView& first = transform.stage(0);
  const StageView& last = transform.stage(n - 1);
  return first.wide && first.outChannels == 3 && !last.wide && last.inChannels == 3;
}

}  // namespace

bool RunChain(const LockedTransform& transform, uint8_t* pixels, int count, bool useMemo) {
  if (count < 0) return false;
  if (count == 0) return true;
  if (!ChainShapeUsable(transform)) return false;
  const uint32_t n = transform.stageCount();
  auto memoOf = [&](uint32_t i) { return useMemo ? transform.stage(i).memo : nullptr; };
  if (n == 1) {
    MapStageRow(transform.stage(0), PixelForm::k8, pixels, PixelForm::k8, pixels, count, memoOf(0));
    return true;
  }

  HGLOBAL temporary = nullptr;
  void* intermediate = transform.work();
  if (count > static_cast<int>(kRowPixels)) {
    temporary = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(count) * 8);
    intermediate = temporary ? GlobalLock(temporary) : nullptr;
    if (intermediate == nullptr) {
      if (temporary) GlobalFree(temporary);
      return false;
    }
  }
  MapStageRow(transform.stage(0), PixelForm::k8, pixels, PixelForm::k16, intermediate, count, memoOf(0));
  for (uint32_t i = 1; i + 1 < n; ++i) {
    MapStageRow(transform.stage(i), PixelForm::k16, intermediate, PixelForm::k16, intermediate, count, memoOf(i));
  }
  MapStageRow(transform.stage(n - 1), PixelForm::k16, intermediate, PixelForm::k8, pixels, count, memoOf(n - 1));
  if (temporary) {
    GlobalUnlock(temporary);
    GlobalFree(temporary);
  }
  return true;
}

}  // namespace vdcolor
