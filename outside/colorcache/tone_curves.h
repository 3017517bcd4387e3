// The screens' tone curves (cyan, magenta, yellow, black; 256 entries each): gentle dot-gain
// compensation for ordered screens by default, or the linearisation that the colour sensor's
// measured densities call for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "outside/colorcache/color_cache_module.h"
#include "outside/colorcache/transform_request.h"

namespace vdcolorcache {

using ToneCurves = std::array<std::array<uint8_t, 256>, 4>;

// The default curves: level i becomes 255 (i / 255)^gamma, gamma a little above 1 (more for
// the finer 1200-line screens and for special media).
ToneCurves DefaultToneCurves(const TransformRequest& request);

// Curves under which the measured printer reaches relative density i / 255 at level i; nothing
// when the record is not usable (wrong size, patch count out of range, no density range).
std::optional<ToneCurves> MeasuredToneCurves(const DCSDENSITYDATA& density);

}  // namespace vdcolorcache
