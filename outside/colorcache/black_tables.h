// The tables of a transform's black stage and input side, made from the request and the
// profile's figures: output curves (media tone and toner level), black generation pairs, the
// ink limit, and the brightness and contrast curve of a monochrome transform.
#pragma once

#include <array>
#include <cstdint>

#include "outside/colorcache/profile_sampler.h"
#include "outside/colorcache/transform_request.h"

namespace vdcolorcache {

// Total ink (255 = one full ink) that special media take at most.
constexpr uint32_t kSpecialMediaInkLimit = 612;  // 240 %

struct BlackStageTables {
  std::array<std::array<uint8_t, 256>, 4> outputCurves{};  // cyan, magenta, yellow, black
  std::array<uint8_t, 512> blackGeneration{};              // {kSaturated, kNeutral} per min(C, M, Y)
  std::array<uint16_t, 256> inkLimit{};                    // largest C + M + Y + K per K
};

BlackStageTables MakeBlackStageTables(const TransformRequest& request, const ProfileSamples& samples);

// RGB tone curve of a monochrome transform: brightness moves every level, contrast scales the
// distance from the middle (both -128..127).
std::array<uint8_t, 256> BrightnessContrastCurve(int32_t brightness, int32_t contrast);

}  // namespace vdcolorcache
