// The colour step: chooses the operations that lead from the input space to the output space
// and runs them over a row in place.
#include "color/color_step.h"

#include "color/black_stage.h"
#include "color/lut_chain.h"

namespace vdcolor {
namespace {

enum : uint32_t {
  kToneCurves = 1,
  kChain = 2,
  kComplement = 4,
  kBlackStage = 8,
};

// Any nonzero flags stand for a chain from RGB to RGB, whatever the real stages are. The tone
// curves and chain are then stripped, leaving only the complement and the black stage. With flags
// 0, the real first and last stage spaces are used.
uint32_t ChooseOperations(const LockedTransform& transform, uint32_t inSpace, uint32_t outSpace, uint32_t flags) {
  uint32_t first = SPACE_RGB;
  uint32_t last = SPACE_RGB;
  if (flags == 0) {
    first = transform.stage(0).inSpace;
    last = transform.stage(transform.stageCount() - 1).outSpace;
  }
  const uint32_t blackMode = transform.image().blackMode;
  uint32_t ops = 0;
  // The input must be the chain's first space; otherwise no operation is chosen and ColourStep
  // fails.
  if (inSpace != first) {
    ops = 0;
  } else if (outSpace == last) {
    ops = outSpace == SPACE_CMYK ? kToneCurves | kChain | kBlackStage : kToneCurves | kChain;
  } else if ((outSpace == SPACE_RGB && last == SPACE_CMY) || (outSpace == SPACE_CMY && last == SPACE_RGB)) {
    ops = kToneCurves | kChain | kComplement;
  } else if (outSpace == SPACE_CMYK && blackMode == 3 && last == SPACE_RGB) {
    ops = kToneCurves | kChain | kComplement | kBlackStage;
  } else if (outSpace == SPACE_CMYK && blackMode == 3 && last == SPACE_CMY) {
    ops = kToneCurves | kChain | kBlackStage;
  }
  if (inSpace != SPACE_RGB) ops &= ~kToneCurves;
  if (flags != 0) ops &= ~(kToneCurves | kChain);
  return ops;
}

}  // namespace

void ApplyToneCurves(const ColorTransformImage& image, uint8_t* pixels, int count) {
  const bool primary = image.toneCurveOn != 0;
  const bool secondary = image.secondaryCurveOn != 0;
  if (!primary && !secondary) return;
  // Pure black and white are skipped both before and after the secondary curve, so a colour the
  // secondary curve turns black or white never reaches the primary curve.
  auto isBlackOrWhite = [](const uint8_t* p) {
    return (p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255);
  };
  for (int i = 0; i < count; ++i, pixels += 4) {
    uint8_t* p = pixels;
    if (isBlackOrWhite(p)) continue;
    if (secondary) {
      for (int c = 0; c < 3; ++c) p[c] = image.secondaryCurve[p[c]];
      if (!primary || isBlackOrWhite(p)) continue;
    }
    for (int c = 0; c < 3; ++c) p[c] = image.primaryCurve[p[c]];
  }
}

bool ColourStep(const LockedTransform& transform, uint32_t inSpace, uint8_t* pixels, int count, uint32_t outSpace,
                uint32_t flags) {
  const ColorTransformImage& image = transform.image();
  if (flags & TCF_MONOCHROME) {
    if (!(flags & TCF_NO_MATCHING)) ApplyToneCurves(image, pixels, count);
    uint8_t* p = pixels;
    for (int i = 0; i < count; ++i, p += 4) {
      // The weights sum to 256, so white gives luma 255 and K 0. Red gives 77 × 255 >> 8 = 76 and
      // K 179.
      const uint32_t luma = (77u * p[0] + 151u * p[1] + 28u * p[2]) >> 8;
      p[0] = p[1] = p[2] = 0;
      p[3] = static_cast<uint8_t>(255 - luma);
    }
    return true;
  }
  const uint32_t ops = ChooseOperations(transform, inSpace, outSpace, flags);
  if (ops == 0) return false;
  if (ops & kToneCurves) ApplyToneCurves(image, pixels, count);
  // The chain runs only when lutEnabled is exactly 1; any other value leaves the pixels to the
  // remaining operations.
  if ((ops & kChain) && image.lutEnabled == 1) {
    if (!RunChain(transform, pixels, count, image.useMemo != 0)) return false;
  }
  if (ops & kComplement) {
    uint8_t* p = pixels;
    // The complement covers all four bytes, K included, so a K of 0 becomes 255.
    for (int i = 0; i < count * 4; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
  }
  if ((ops & kBlackStage) && image.blackMode != 0) ApplyBlackStage(image, pixels, count);
  return true;
}

}  // namespace vdcolor
