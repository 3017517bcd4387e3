// Output curves, black generation pairs, ink limit and the brightness and contrast curve.
#include "outside/colorcache/black_tables.h"

#include <algorithm>
#include <cmath>

namespace vdcolorcache {
namespace {

// How media flags bend the output curves: a gamma above 1 lightens the mid-tones.
struct MediaTone {
  uint32_t flag;
  double gamma;
};
constexpr MediaTone kMediaTones[] = {
    {CCP_SPECIAL_MEDIA_TONE, 1.12},  // special media show more dot gain
    {CCP_MATTE, 0.95},               // matte surfaces print a little lighter
};

}  // namespace

BlackStageTables MakeBlackStageTables(const TransformRequest& request, const ProfileSamples& samples) {
  BlackStageTables tables;
  double gamma = 1.0;
  for (const MediaTone& tone : kMediaTones) {
    if (request.Has(tone.flag)) gamma *= tone.gamma;
  }
  const double tonerFactor = (100.0 - request.tonerLevel) / 100.0;
  for (auto& curve : tables.outputCurves) {
    for (int v = 0; v < 256; ++v) {
      const double shaped = 255.0 * std::pow(v / 255.0, gamma) * tonerFactor;
      curve[v] = static_cast<uint8_t>(std::clamp(std::lround(shaped), 0l, 255l));
    }
  }
  for (int n = 0; n < 256; ++n) {
    tables.blackGeneration[2 * n] = samples.saturatedBlack[n];
    tables.blackGeneration[2 * n + 1] = samples.neutralBlack[n];
  }
  uint32_t limit = std::max<uint32_t>(samples.totalInkLimit, 255);
  if (request.Has(CCP_SPECIAL_MEDIA)) limit = std::min(limit, kSpecialMediaInkLimit);
  tables.inkLimit.fill(static_cast<uint16_t>(limit));
  return tables;
}

std::array<uint8_t, 256> BrightnessContrastCurve(int32_t brightness, int32_t contrast) {
  std::array<uint8_t, 256> curve{};
  const double slope = 1.0 + contrast / 128.0;
  for (int v = 0; v < 256; ++v) {
    const double level = (v - 128) * slope + 128 + brightness;
    curve[v] = static_cast<uint8_t>(std::clamp(std::lround(level), 0l, 255l));
  }
  return curve;
}

}  // namespace vdcolorcache
