// Reading the user's colour data into input curves.
#include "outside/colorcache/user_color_data.h"

namespace vdcolorcache {

std::optional<InputCurves> ReadUserColorData(const std::vector<uint8_t>& data) {
  if (data.size() < 2 || data[0] != kUserDataChannelCurves) return std::nullopt;
  const uint32_t points = data[1];
  if (points < kUserDataMinPoints || points > kUserDataMaxPoints || data.size() != 2 + 3 * size_t{points})
    return std::nullopt;
  InputCurves curves;
  for (uint32_t channel = 0; channel < 3; ++channel) {
    const uint8_t* values = data.data() + 2 + channel * points;
    for (uint32_t v = 0; v < 256; ++v) {
      // Input v lies at v * (n - 1) / 255 along the points; rounded to the nearest output.
      const uint32_t scaled = v * (points - 1);
      const uint32_t below = scaled / 255, fraction = scaled % 255;
      const uint32_t low = values[below], high = below + 1 < points ? values[below + 1] : low;
      curves[channel][v] = static_cast<uint8_t>((low * (255 - fraction) + high * fraction + 127) / 255);
    }
  }
  return curves;
}

}  // namespace vdcolorcache
