// Brush objects: creation, the driver's realization and the engine's pattern sampling.
#include "platform/engine/brush.h"

#include <memory>
#include <new>

#include "platform/base/machine.h"
#include "platform/engine/ddi_driver.h"
#include "platform/engine/device.h"
#include "platform/engine/object_registry.h"
#include "platform/engine/pixel.h"
#include "platform/engine/surface.h"
#include "platform/engine/xlate.h"

namespace vdplatform {
namespace {

// One record per engine brush. The BRUSHOBJ a driver sees is its obj member, and the registry
// holds the record, so a BRUSHOBJ* passed back can be looked up to the whole record.
struct EngineBrush {
  BRUSHOBJ obj{};  // first: the BRUSHOBJ* handed out is the record's address
  BrushDescription description;
  SURFOBJ* target = nullptr;
  std::vector<ULONG> pattern;  // the pattern in target pixel values, row by row
  LONG patternWidth = 0, patternHeight = 0;
  // Owns every block BRUSHOBJ_pvAllocRbrush gave for this brush, so all are freed with it.
  // lastRealization is the newest of them, which BRUSHOBJ_pvGetRbrush stores when the driver
  // leaves pvRbrush unset.
  std::vector<std::unique_ptr<BYTE[]>> realizations;
  void* lastRealization = nullptr;
};

engine::ObjectRegistry<EngineBrush>& Brushes() {
  static engine::ObjectRegistry<EngineBrush> registry;
  return registry;
}

// Largest realization block a driver may ask for (bytes).
constexpr ULONG kMaxRealization = 64u << 20;

}  // namespace

BRUSHOBJ* CreateEngineBrush(const BrushDescription& description, SURFOBJ* target) {
  try {
    auto brush = std::make_unique<EngineBrush>();
    brush->description = description;
    brush->target = target;
    // A pattern always hides the colour: iSolidColor is the colour only when reportSolid is set
    // and there is no pattern. The dithered test and the 1bpp pattern test therefore both read
    // 0xFFFFFFFF.
    brush->obj.iSolidColor =
        description.reportSolid && description.pattern == nullptr ? description.solidColor : 0xFFFFFFFFu;
    if (const SURFOBJ* pattern = description.pattern) {
      // An unreadable pattern makes creation fail; the unique_ptr frees the half-built record.
      if (!engine::IsDrawable(pattern) || SurfaceFromObject(pattern) == nullptr) return nullptr;
      brush->patternWidth = pattern->sizlBitmap.cx;
      brush->patternHeight = pattern->sizlBitmap.cy;
      // Each pattern pixel is translated once, here, into the target's format, row by row. An 8x8
      // pattern becomes 64 values, which At indexes as y * width + x.
      brush->pattern.reserve(static_cast<size_t>(brush->patternWidth) * brush->patternHeight);
      for (LONG y = 0; y < brush->patternHeight; ++y) {
        for (LONG x = 0; x < brush->patternWidth; ++x) {
          brush->pattern.push_back(XLATEOBJ_iXlate(description.patternXlate, engine::ReadPixel(pattern, x, y)));
        }
      }
    }
    // Registered before release: if Add throws, the unique_ptr still owns the record and frees it.
    Brushes().Add(brush.get());
    return &brush.release()->obj;
  } catch (...) {
    return nullptr;
  }
}

void DeleteEngineBrush(BRUSHOBJ* pbo) {
  EngineBrush* brush = Brushes().Find(pbo);
  // Remove succeeds only for a registered record, so deleting the same brush twice or a foreign
  // BRUSHOBJ frees nothing.
  if (brush != nullptr && Brushes().Remove(brush)) delete brush;
}

const BrushDescription* EngineBrushDescription(const BRUSHOBJ* pbo) {
  const EngineBrush* brush = Brushes().Find(pbo);
  return brush != nullptr ? &brush->description : nullptr;
}

namespace engine {

BrushSampler::BrushSampler(const BRUSHOBJ* pbo, const POINTL* origin) {
  if (pbo == nullptr) return;
  if (origin != nullptr) origin_ = *origin;
  // pattern_ points into the brush's own vector, so the sampler must not outlive
  // DeleteEngineBrush. An engine brush without a pattern draws its solidColor even when
  // iSolidColor reads 0xFFFFFFFF for a dithered colour.
  if (const EngineBrush* brush = Brushes().Find(pbo)) {
    if (!brush->pattern.empty()) {
      pattern_ = &brush->pattern;
      width_ = brush->patternWidth;
      height_ = brush->patternHeight;
    } else {
      solid_ = brush->description.solidColor;
    }
    valid_ = true;
  } else if (pbo->iSolidColor != 0xFFFFFFFFu) {
    solid_ = pbo->iSolidColor;
    valid_ = true;
  }
}

ULONG BrushSampler::At(LONG x, LONG y) const {
  if (pattern_ == nullptr) return solid_;
  // The subtraction is done in 64 bits so x - origin cannot overflow. C++ % keeps the dividend's
  // sign: with width 8, origin.x 3 and x 1 it gives -2, which the next lines lift to 6.
  LONG px = static_cast<LONG>((static_cast<LONGLONG>(x) - origin_.x) % width_);
  LONG py = static_cast<LONG>((static_cast<LONGLONG>(y) - origin_.y) % height_);
  if (px < 0) px += width_;
  if (py < 0) py += height_;
  return (*pattern_)[static_cast<size_t>(py) * width_ + px];
}

}  // namespace engine
}  // namespace vdplatform

PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  vdplatform::EngineBrush* brush = vdplatform::Brushes().Find(pbo);
  // Zero bytes, unknown brushes and sizes above kMaxRealization are refused; the machine's fault
  // settings can also make the call fail.
  if (brush == nullptr || cj == 0 || cj > vdplatform::kMaxRealization) return nullptr;
  auto& faults = vdplatform::Machine().faults;
  if (faults.failAllAllocations || vdplatform::TakeFault(faults.failAllocationAt)) return nullptr;
  try {
    // The block is zero-filled. new(nothrow) gives null instead of throwing, and the try catches a
    // throw from push_back.
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[cj]());
    if (!block) return nullptr;
    brush->lastRealization = block.get();
    brush->realizations.push_back(std::move(block));
    return brush->lastRealization;
  } catch (...) {
    return nullptr;
  }
}

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  vdplatform::EngineBrush* brush = vdplatform::Brushes().Find(pbo);
  if (brush == nullptr) return nullptr;
  // A set pvRbrush is returned as is, so once a realization is stored the driver is not asked
  // again.
  if (pbo->pvRbrush != nullptr) return pbo->pvRbrush;
  SURFOBJ* target = brush->target;
  // The hook comes from the device the target surface belongs to. A target that is not a known
  // surface, or a device without DrvRealizeBrush, gives NULL.
  if (vdplatform::SurfaceFromObject(target) == nullptr) return nullptr;
  auto realize = vdplatform::DriverHook<PFN_DrvRealizeBrush>(target->hdev, INDEX_DrvRealizeBrush);
  if (realize == nullptr) return nullptr;
  const auto& d = brush->description;
  if (!realize(pbo, target, d.pattern, d.patternMask, d.patternXlate, d.realizeHatch)) return nullptr;
  // A driver that allocated through BRUSHOBJ_pvAllocRbrush without setting pvRbrush gets its
  // newest block stored as the realization. When the driver fails, pvRbrush stays NULL.
  if (pbo->pvRbrush == nullptr) pbo->pvRbrush = brush->lastRealization;
  return pbo->pvRbrush;
}
