// Clip objects: regions, enumeration in batches and the engine's clipped drawing areas.
#include "platform/engine/clip.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "platform/engine/object_registry.h"
#include "platform/engine/rect.h"
#include "platform/engine/region.h"

namespace vdplatform {
namespace {

// The region holds the normalized rectangles from SetClipRegion. CLIPOBJ_cEnumStart copies them
// into enumeration, which SetClipRegion clears. next indexes the first rectangle not yet handed
// out, and batchLimit is that start's cLimit (0: no limit).
struct EngineClip {
  CLIPOBJ obj{};  // first: the CLIPOBJ* handed out is the record's address
  std::vector<RECTL> region;
  std::vector<RECTL> enumeration;  // the rectangles of the running enumeration
  size_t next = 0;
  ULONG batchLimit = 0;
};

engine::ObjectRegistry<EngineClip>& Clips() {
  static engine::ObjectRegistry<EngineClip> registry;
  return registry;
}

// Shared by all clips and starting at 1; atomic, so concurrent calls get distinct values.
ULONG NextUniq() {
  static std::atomic<ULONG> counter{1};
  return counter++;
}

// The rectangles of a clip, each limited to its bounds, empty ones dropped.
std::vector<RECTL> CurrentRectangles(const CLIPOBJ* pco, const EngineClip* clip) {
  std::vector<RECTL> out;
  // Only DC_COMPLEX uses the stored region; otherwise rclBounds itself is the one rectangle. Every
  // rectangle is cut to rclBounds, so a driver that narrows rclBounds narrows the result.
  if (pco->iDComplexity == DC_COMPLEX && clip != nullptr) {
    for (const RECTL& r : clip->region) {
      const RECTL part = engine::Intersect(r, pco->rclBounds);
      if (!engine::IsEmpty(part)) out.push_back(part);
    }
  } else if (!engine::IsEmpty(pco->rclBounds)) {
    out.push_back(pco->rclBounds);
  }
  return out;
}

}  // namespace

BOOL SetClipRegion(CLIPOBJ* pco, const RECTL* rectangles, ULONG count) {
  EngineClip* clip = Clips().Find(pco);
  // A NULL array with count 0 sets an empty region; NULL with a nonzero count is refused.
  if (clip == nullptr || (rectangles == nullptr && count != 0)) return FALSE;
  try {
    // If normalizing throws, FALSE returns before the clip or pco changes.
    clip->region = NormalizeRegion(std::vector<RECTL>(rectangles, rectangles + count));
  } catch (...) {
    return FALSE;
  }
  // A running enumeration is dropped, since it was copied from the old region.
  clip->enumeration.clear();
  clip->next = 0;
  RECTL bounds{0, 0, 0, 0};
  // Bounds are the box around all rectangles: {0,0,2,2} and {5,5,9,7} give {0,0,9,7}. No
  // rectangles leave {0,0,0,0}, which draws nothing.
  for (size_t i = 0; i < clip->region.size(); ++i) {
    const RECTL& r = clip->region[i];
    bounds = i == 0 ? r
                    : RECTL{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                            std::max(bounds.bottom, r.bottom)};
  }
  pco->rclBounds = bounds;
  // Each region set gets a new iUniq.
  pco->iUniq = NextUniq();
  pco->iMode = TC_RECTANGLES;
  // Zero or one rectangle is DC_RECT. Two to four are FC_RECT4, and more are FC_COMPLEX.
  if (clip->region.size() <= 1) {
    pco->iDComplexity = DC_RECT;
    pco->iFComplexity = FC_RECT;
  } else {
    pco->iDComplexity = DC_COMPLEX;
    pco->iFComplexity = clip->region.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
  }
  return TRUE;
}

namespace engine {

std::vector<RECTL> ClipRectangles(const CLIPOBJ* pco, const RECTL& area) {
  std::vector<RECTL> out;
  if (IsEmpty(area)) return out;
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
    out.push_back(area);
    return out;
  }
  // For a pco the registry does not know, Find gives null. CurrentRectangles then uses rclBounds,
  // or nothing if pco says DC_COMPLEX.
  for (const RECTL& r : CurrentRectangles(pco, Clips().Find(pco))) {
    const RECTL part = Intersect(r, area);
    if (!IsEmpty(part)) out.push_back(part);
  }
  return out;
}

}  // namespace engine
}  // namespace vdplatform

CLIPOBJ* EngCreateClip() {
  try {
    // An allocation failure lands in the catch and returns NULL.
    auto* clip = new vdplatform::EngineClip;
    clip->obj.iUniq = vdplatform::NextUniq();
    clip->obj.iDComplexity = DC_TRIVIAL;
    clip->obj.iFComplexity = FC_RECT;
    clip->obj.iMode = TC_RECTANGLES;
    vdplatform::Clips().Add(clip);
    return &clip->obj;
  } catch (...) {
    return nullptr;
  }
}

void EngDeleteClip(CLIPOBJ* pco) {
  vdplatform::EngineClip* clip = vdplatform::Clips().Find(pco);
  if (clip != nullptr && vdplatform::Clips().Remove(clip)) delete clip;
}

ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL /*bAll*/, ULONG iType, ULONG iDirection, ULONG cLimit) {
  vdplatform::EngineClip* clip = vdplatform::Clips().Find(pco);
  // Only CT_RECTANGLES is enumerated; bAll is ignored.
  if (clip == nullptr || iType != CT_RECTANGLES) return 0;
  try {
    // If building the copy throws, the enumeration is empty and 0 is returned.
    clip->enumeration = vdplatform::CurrentRectangles(pco, clip);
  } catch (...) {
    clip->enumeration.clear();
  }
  clip->next = 0;
  clip->batchLimit = cLimit;
  auto& list = clip->enumeration;
  const bool upwards = iDirection == CD_RIGHTUP || iDirection == CD_LEFTUP;
  const bool leftwards = iDirection == CD_LEFTDOWN || iDirection == CD_LEFTUP;
  if (iDirection != CD_ANY) {
    // A stable sort by top, then left, each flipped by direction; CD_ANY keeps region order.
    // CD_LEFTDOWN, for example, gives ascending top and descending left.
    std::stable_sort(list.begin(), list.end(), [&](const RECTL& a, const RECTL& b) {
      if (a.top != b.top) return upwards ? a.top > b.top : a.top < b.top;
      return leftwards ? a.left > b.left : a.left < b.left;
    });
  }
  const ULONG count = static_cast<ULONG>(list.size());
  // With 120 rectangles, cLimit 50 returns 0xFFFFFFFF, while cLimit 120 returns 120.
  return (cLimit != 0 && count > cLimit) ? 0xFFFFFFFFu : count;
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  vdplatform::EngineClip* clip = vdplatform::Clips().Find(pco);
  // A buffer too small for the count gets FALSE with nothing written.
  if (pul == nullptr || cj < sizeof(ULONG)) return FALSE;
  auto* batch = reinterpret_cast<ENUMRECTS*>(pul);
  // The count is zeroed before the clip check, so an unknown clip still leaves an empty batch.
  batch->c = 0;
  if (clip == nullptr) return FALSE;
  // room is how many RECTLs fit after the count. With space for 64 and batchLimit 50, the next
  // lines cut it to 50.
  size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  if (cj < offsetof(ENUMRECTS, arcl)) room = 0;
  if (clip->batchLimit != 0) room = std::min<size_t>(room, clip->batchLimit);
  // next never passes the end, so after the last rectangle take is 0 and each call gives an empty
  // batch and FALSE.
  const size_t take = std::min(room, clip->enumeration.size() - clip->next);
  // The caller's buffer holds `room` rectangles after the count, whatever ENUMRECTS declares.
  std::memcpy(reinterpret_cast<BYTE*>(pul) + offsetof(ENUMRECTS, arcl), clip->enumeration.data() + clip->next,
              take * sizeof(RECTL));
  batch->c = static_cast<ULONG>(take);
  clip->next += take;
  // A buffer with room 0 takes nothing and still returns TRUE while rectangles remain.
  return clip->next < clip->enumeration.size() ? TRUE : FALSE;
}
