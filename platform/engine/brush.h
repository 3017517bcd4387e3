// Brush objects: a solid colour or a pattern, as the engine draws it on a target surface, and
// the driver's realization of it (DrvRealizeBrush, asked for through BRUSHOBJ_pvGetRbrush and
// stored in a block from BRUSHOBJ_pvAllocRbrush that the brush owns).
#pragma once

#include <vector>

#include "platform/engine/ddi_objects.h"

namespace vdplatform {

struct BrushDescription {
  // Pixel value of a solid brush in the target's format, used by the engine's own drawing.
  ULONG solidColor = 0;
  // FALSE: iSolidColor reads 0xFFFFFFFF so a driver realizes the brush (a colour it dithers,
  // or a pattern).
  bool reportSolid = true;
  // What DrvRealizeBrush gets: iHatch (RB_DITHERCOLOR | colour for a dithered colour), the
  // pattern, its mask and the pattern-to-target translation. They must outlive the brush.
  ULONG realizeHatch = 0;
  SURFOBJ* pattern = nullptr;
  SURFOBJ* patternMask = nullptr;
  XLATEOBJ* patternXlate = nullptr;
};

// A brush for drawing on `target`; with a pattern, the engine draws the pattern translated
// through patternXlate. NULL when the pattern cannot be read.
VD_PLATFORM_API BRUSHOBJ* CreateEngineBrush(const BrushDescription& description, SURFOBJ* target);
// Frees the brush and every block allocated for its realization.
VD_PLATFORM_API void DeleteEngineBrush(BRUSHOBJ* pbo);
// What an engine brush was made from (its pattern objects belong to the brush's maker); nullptr
// for a brush the engine did not make.
VD_PLATFORM_API const BrushDescription* EngineBrushDescription(const BRUSHOBJ* pbo);

namespace engine {

// The pattern value of a brush at target pixel (x, y), its origin at `origin`.
class BrushSampler {
 public:
  // Not valid for a brush the engine cannot draw (unknown, or neither solid nor a pattern).
  BrushSampler(const BRUSHOBJ* pbo, const POINTL* origin);
  bool valid() const { return valid_; }
  // Every position gives the same value.
  bool solid() const { return pattern_ == nullptr; }
  ULONG At(LONG x, LONG y) const;

 private:
  bool valid_ = false;
  ULONG solid_ = 0;
  const std::vector<ULONG>* pattern_ = nullptr;
  LONG width_ = 0, height_ = 0;
  POINTL origin_{0, 0};
};

}  // namespace engine
}  // namespace vdplatform

VD_WINAPI PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The driver's realization of the brush, asking the target device's DrvRealizeBrush for it the
// first time; NULL when the driver cannot realize it.
VD_WINAPI PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
