// Default and measured tone curves of the screens.
#include "outside/colorcache/tone_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vdcolorcache {
namespace {

// Gamma of the default curves: colour inks, black.
struct ScreenGamma {
  uint32_t outputResolution;
  double colour;
  double black;
};
constexpr ScreenGamma kScreenGammas[] = {
    {600, 1.10, 1.05},
    {1200, 1.18, 1.10},
};
constexpr double kSpecialMediaGamma = 1.05;

// The smallest density range (thousandths of optical density) that a channel must span.
constexpr int kMinimumDensityRange = 50;

// The measured response between the patches: a monotone cubic through the patch densities
// (Fritsch-Carlson slopes), which follows a printer's smooth dot-gain curve far better than
// straight lines between a few patches.
class MonotoneResponse {
 public:
  explicit MonotoneResponse(const std::vector<double>& values) : values_(values), slopes_(values.size()) {
    const size_t n = values_.size();
    const double h = 1.0 / double(n - 1);
    std::vector<double> secant(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) secant[k] = (values_[k + 1] - values_[k]) / h;
    if (n == 2) {
      slopes_[0] = slopes_[1] = secant[0];
      return;
    }
    for (size_t k = 1; k + 1 < n; ++k) {
      const double a = secant[k - 1], b = secant[k];
      slopes_[k] = (a <= 0 || b <= 0) ? 0.0 : 2.0 / (1.0 / a + 1.0 / b);
    }
    slopes_[0] = EndSlope(secant[0], secant[1]);
    slopes_[n - 1] = EndSlope(secant[n - 2], secant[n - 3]);
  }

  // Relative density at level x (0..1).
  double At(double x) const {
    const size_t n = values_.size();
    const double h = 1.0 / double(n - 1);
    const size_t k = std::min(static_cast<size_t>(x / h), n - 2);
    const double t = (x - k * h) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * values_[k] + (t3 - 2 * t2 + t) * h * slopes_[k] +
           (-2 * t3 + 3 * t2) * values_[k + 1] + (t3 - t2) * h * slopes_[k + 1];
  }

  // The lowest level (0..1) at which the response reaches `wanted`.
  double LevelFor(double wanted) const {
    if (wanted <= 0.0) return 0.0;
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 40; ++i) {
      const double middle = (low + high) / 2;
      (At(middle) < wanted ? low : high) = middle;
    }
    return high;
  }

 private:
  // One-sided slope at an end, kept monotone (three-point formula, clipped).
  static double EndSlope(double nearSecant, double farSecant) {
    double slope = (3.0 * nearSecant - farSecant) / 2.0;
    if (slope <= 0 || nearSecant <= 0) return 0.0;
    if (farSecant <= 0 && slope > 3 * nearSecant) slope = 3 * nearSecant;
    return std::min(slope, 3 * nearSecant);
  }

  std::vector<double> values_;
  std::vector<double> slopes_;
};

}  // namespace

ToneCurves DefaultToneCurves(const TransformRequest& request) {
  double colour = kScreenGammas[0].colour, black = kScreenGammas[0].black;
  for (const ScreenGamma& row : kScreenGammas) {
    if (row.outputResolution == request.outputResolution) colour = row.colour, black = row.black;
  }
  if (request.Has(CCP_SPECIAL_MEDIA_TONE)) colour *= kSpecialMediaGamma, black *= kSpecialMediaGamma;
  ToneCurves curves{};
  for (int channel = 0; channel < 4; ++channel) {
    const double gamma = channel == 3 ? black : colour;
    for (int i = 0; i < 256; ++i) {
      curves[channel][i] = static_cast<uint8_t>(std::lround(255.0 * std::pow(i / 255.0, gamma)));
    }
  }
  return curves;
}

std::optional<ToneCurves> MeasuredToneCurves(const DCSDENSITYDATA& density) {
  if (density.cbSize != DCS_DENSITY_SIZE) return std::nullopt;
  const uint32_t patches = density.dwPatchCount;
  if (patches < 2 || patches > DCS_MAX_PATCHES) return std::nullopt;
  ToneCurves curves{};
  for (int channel = 0; channel < 4; ++channel) {
    const WORD* measured = density.awDensity[channel];
    const int paper = measured[0], solid = measured[patches - 1];
    if (solid - paper < kMinimumDensityRange) return std::nullopt;
    std::vector<double> relative(patches);
    double highest = 0.0;
    for (uint32_t k = 0; k < patches; ++k) {
      // Kept from falling, so that the response can be inverted.
      highest = std::max(highest, std::clamp((measured[k] - paper) / double(solid - paper), 0.0, 1.0));
      relative[k] = highest;
    }
    const MonotoneResponse response(relative);
    for (int i = 0; i < 256; ++i) {
      curves[channel][i] =
          static_cast<uint8_t>(std::clamp(std::lround(response.LevelFor(i / 255.0) * 255.0), 0l, 255l));
    }
  }
  return curves;
}

}  // namespace vdcolorcache
