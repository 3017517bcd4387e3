// A colour transform as this module designs it, before it is laid out as the colour module's
// image: one 8-bit RGB table stage, the black stage's tables and modes, the RGB tone curve.
// Choosing the design from a request, and writing it as an image, are separate steps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "outside/colorcache/black_tables.h"
#include "outside/colorcache/profile_sampler.h"
#include "outside/colorcache/transform_request.h"

namespace vdcolorcache {

enum class TableOutput { kCmyk, kCmy };

struct TransformDesign {
  // The one table stage: gridPoints^3 nodes of 4 one-byte entries, red slowest.
  uint32_t gridPoints = 33;
  TableOutput output = TableOutput::kCmyk;
  std::vector<uint8_t> table;
  // 1 = keep the table's black; 3 = clear it and generate black from C, M and Y.
  uint32_t blackMode = 1;
  uint32_t blackModeBits = 0;  // under-colour removal, black generation, pure black
  bool toneCurveOn = false;
  std::array<uint8_t, 256> toneCurve{};
  BlackStageTables blackTables;
};

// The design for a request from the profile's samples (taken with SamplingOptionsFor).
TransformDesign DesignTransform(const TransformRequest& request, const ProfileSamples& samples);
SamplingOptions SamplingOptionsFor(const TransformRequest& request);

// The design laid out as a transform image the colour module accepts.
std::vector<uint8_t> WriteTransformImage(const TransformDesign& design);

}  // namespace vdcolorcache
