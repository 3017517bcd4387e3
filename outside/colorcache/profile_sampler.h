// Everything taken from the printer's CMYK profile with LittleCMS: the RGB to CMYK table
// sampled on a grid (sRGB source, perceptual intent), optionally through lightness and
// saturation adjustments, with greys or every colour on black toner alone, and the figures the black tables are derived
// from (the largest total ink the profile prints, the black it puts under greys and under
// saturated colours).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vdcolorcache {

// Largest profile accepted, in bytes.
constexpr size_t kMaxProfileBytes = 16u << 20;

// Which colours print with black toner alone, their lightness as black.
enum class BlackToner {
  kProfile,  // as the profile prints them
  kGreys,    // neutral greys (red = green = blue); every other colour as the profile prints it
  kAll,      // every colour: a monochrome job
};

struct SamplingOptions {
  uint32_t gridPoints = 33;
  BlackToner blackToner = BlackToner::kProfile;
  int32_t lightness = 0;   // -100..100: L* moved by lightness / 5
  int32_t saturation = 0;  // -100..100: chroma scaled by 1 + saturation / 200
  // Red, green and blue input curves the source colours pass through first (the user's colour
  // data); none: the colours as they are.
  std::optional<std::array<std::array<uint8_t, 256>, 3>> inputCurves;
};

struct ProfileSamples {
  uint32_t gridPoints = 0;
  // gridPoints^3 nodes, red slowest, blue fastest; C, M, Y, K per node, 255 = full ink.
  std::vector<uint8_t> rgbToCmyk;
  // The largest C + M + Y + K of any node of a full-colour table (255 = one full ink).
  uint32_t totalInkLimit = 0;
  // For a grey whose complement is n in every channel: the profile's K (neutralBlack[n]), and
  // the profile's average K for the colours whose complement has one channel at 255 and the
  // other two at n (saturatedBlack[n], never above neutralBlack[n]).
  std::array<uint8_t, 256> neutralBlack{};
  std::array<uint8_t, 256> saturatedBlack{};
};

// Samples the profile; nothing when it cannot be read or is not a CMYK profile.
std::optional<ProfileSamples> SampleProfile(const std::vector<uint8_t>& profileBytes, const SamplingOptions& options);

// The 8-bit value a grid index stands for on a grid of `points` nodes (the last node is 255).
inline uint32_t GridNodeValue(uint32_t index, uint32_t points) {
  const uint32_t step = points == 17 ? 16 : 8;
  return index * step > 255 ? 255 : index * step;
}

}  // namespace vdcolorcache
