// Sampling the printer's CMYK profile with LittleCMS. Every call works in a context of its
// own whose error handler keeps quiet, so nothing is printed and calls do not share state.
#include "outside/colorcache/profile_sampler.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace vdcolorcache {
namespace {

// Matches LittleCMS's log-handler signature and drops every message.
void IgnoreLittleCmsError(cmsContext, cmsUInt32Number, const char*) {}

// These deleters let unique_ptr release LittleCMS objects on every early return below.
struct ContextDeleter {
  void operator()(cmsContext context) const { cmsDeleteContext(context); }
};
struct ProfileDeleter {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Context = std::unique_ptr<std::remove_pointer_t<cmsContext>, ContextDeleter>;
using Profile = std::unique_ptr<void, ProfileDeleter>;
using Transform = std::unique_ptr<void, TransformDeleter>;

// Maps an ink percentage to a byte, rounded: 50% gives 127.5 + 0.5 = 128, 100% gives 255.5 and is
// clamped to 255, and negative values give 0.
uint8_t InkByte(float percent) {
  const float scaled = percent * 2.55f + 0.5f;
  return static_cast<uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

// The transforms one sampling run needs, all in floating point.
struct Transforms {
  Transform rgbToCmyk;  // sRGB -> printer CMYK, perceptual
  Transform rgbToLab;   // sRGB -> Lab (D50)
  Transform labToCmyk;  // Lab -> printer CMYK, perceptual
  Transform cmykToLab;  // printer CMYK -> Lab, perceptual
};

// Returns nullopt if any profile fails to open or any transform fails, so a caller gets all four
// transforms or none.
std::optional<Transforms> MakeTransforms(cmsContext context, const std::vector<uint8_t>& profileBytes) {
  Profile printer(
      cmsOpenProfileFromMemTHR(context, profileBytes.data(), static_cast<cmsUInt32Number>(profileBytes.size())));
  Profile srgb(cmsCreate_sRGBProfileTHR(context));
  Profile lab(cmsCreateLab4ProfileTHR(context, nullptr));
  // Only a CMYK printer profile is accepted; an RGB or other profile is refused here.
  if (!printer || !srgb || !lab || cmsGetColorSpace(printer.get()) != cmsSigCmykData) return std::nullopt;
  Transforms t;
  t.rgbToCmyk.reset(
      cmsCreateTransformTHR(context, srgb.get(), TYPE_RGB_FLT, printer.get(), TYPE_CMYK_FLT, INTENT_PERCEPTUAL, 0));
  t.rgbToLab.reset(
      cmsCreateTransformTHR(context, srgb.get(), TYPE_RGB_FLT, lab.get(), TYPE_Lab_FLT, INTENT_PERCEPTUAL, 0));
  t.labToCmyk.reset(
      cmsCreateTransformTHR(context, lab.get(), TYPE_Lab_FLT, printer.get(), TYPE_CMYK_FLT, INTENT_PERCEPTUAL, 0));
  t.cmykToLab.reset(
      cmsCreateTransformTHR(context, printer.get(), TYPE_CMYK_FLT, lab.get(), TYPE_Lab_FLT, INTENT_PERCEPTUAL, 0));
  if (!t.rgbToCmyk || !t.rgbToLab || !t.labToCmyk || !t.cmykToLab) return std::nullopt;
  return t;
}

// Black toner only: the K whose printed lightness matches the colour's, with the profile's
// paper white and K-only black as the ends of the scale.
class BlackRamp {
 public:
  // Index k is the K byte, so k = 255 samples 100% K with C, M and Y at zero.
  explicit BlackRamp(const Transforms& t) {
    for (int k = 0; k < 256; ++k) {
      const float cmyk[4] = {0, 0, 0, k * 100.0f / 255.0f};
      float lab[3];
      cmsDoTransform(t.cmykToLab.get(), cmyk, lab, 1);
      lightness_[k] = lab[0];
    }
    // Keep the ramp falling, so that it can be inverted.
    for (int k = 1; k < 256; ++k) lightness_[k] = std::min(lightness_[k], lightness_[k - 1]);
  }

  // Maps the colour's lightness linearly between darkest and paper, e.g. paper 95, darkest 20,
  // lightness 50 gives target 57.5, and lightness 100 gives paper, hence K 0.
  uint8_t BlackFor(float lightness) const {
    const float paper = lightness_[0], darkest = lightness_[255];
    const float target = darkest + std::clamp(lightness, 0.0f, 100.0f) / 100.0f * (paper - darkest);
    if (target >= paper) return 0;
    int k = 1;
    while (k < 255 && lightness_[k] > target) ++k;
    // The scan stops at the first k whose lightness is at or below target, or at 255. With above
    // 60, below 58 and target 59, fraction is 0.5, and k = 10 rounds 9.5 to 10. A flat step takes
    // k itself.
    const float above = lightness_[k - 1], below = lightness_[k];
    const float fraction = above > below ? (above - target) / (above - below) : 1.0f;
    return static_cast<uint8_t>(std::clamp(std::lround((k - 1) + fraction), 0l, 255l));
  }

 private:
  // Non-increasing from paper white at index 0 to the darkest K at index 255.
  float lightness_[256];
};

// A grid node's channel value as the profile sees it: through the input curve, if any.
float SourceValue(const SamplingOptions& options, int channel, uint32_t value) {
  // The curves are indexed [channel][value], so value must lie within the channel's curve.
  if (options.inputCurves) value = (*options.inputCurves)[static_cast<size_t>(channel)][value];
  return value / 255.0f;
}

}  // namespace

std::optional<ProfileSamples> SampleProfile(const std::vector<uint8_t>& profileBytes, const SamplingOptions& options) {
  if (profileBytes.empty() || profileBytes.size() > kMaxProfileBytes) return std::nullopt;
  // Only 17 or 33 points per axis are accepted, which is 4913 or 35937 nodes.
  if (options.gridPoints != 17 && options.gridPoints != 33) return std::nullopt;
  // Declared first, so it is destroyed last, after every profile and transform made in it.
  Context context(cmsCreateContext(nullptr, nullptr));
  if (!context) return std::nullopt;
  cmsSetLogErrorHandlerTHR(context.get(), &IgnoreLittleCmsError);
  std::optional<Transforms> transforms = MakeTransforms(context.get(), profileBytes);
  if (!transforms) return std::nullopt;

  ProfileSamples samples;
  const uint32_t g = options.gridPoints;
  const size_t nodes = size_t{g} * g * g;
  std::vector<float> rgb(nodes * 3);
  // Red varies slowest and blue fastest, so node (r, gr, b) sits at index (r*g + gr)*g + b. The
  // diagonal and ink-limit code below rely on this order.
  for (uint32_t r = 0, i = 0; r < g; ++r) {
    for (uint32_t gr = 0; gr < g; ++gr) {
      for (uint32_t b = 0; b < g; ++b, ++i) {
        rgb[i * 3 + 0] = SourceValue(options, 0, GridNodeValue(r, g));
        rgb[i * 3 + 1] = SourceValue(options, 1, GridNodeValue(gr, g));
        rgb[i * 3 + 2] = SourceValue(options, 2, GridNodeValue(b, g));
      }
    }
  }
  std::vector<float> cmyk(nodes * 4, 0.0f);
  // The Lab route is taken only when lightness, saturation or all-black toner needs it; otherwise
  // sRGB goes straight to CMYK.
  const bool adjusted = options.lightness != 0 || options.saturation != 0;
  const bool allBlack = options.blackToner == BlackToner::kAll;
  if (allBlack || adjusted) {
    std::vector<float> lab(nodes * 3);
    cmsDoTransform(transforms->rgbToLab.get(), rgb.data(), lab.data(), static_cast<cmsUInt32Number>(nodes));
    // Lightness 50 shifts L by 10. Saturation 100 scales a and b by 1.5, and -200 scales them to
    // zero.
    const float lightnessShift = options.lightness / 5.0f;
    const float chromaScale = 1.0f + options.saturation / 200.0f;
    for (size_t i = 0; i < nodes; ++i) {
      lab[i * 3 + 0] = std::clamp(lab[i * 3 + 0] + lightnessShift, 0.0f, 100.0f);
      lab[i * 3 + 1] *= chromaScale;
      lab[i * 3 + 2] *= chromaScale;
    }
    if (allBlack) {
      const BlackRamp ramp(*transforms);
      // C, M and Y stay at the zero set when cmyk was created. K comes from the ramp as a byte and
      // is turned back into a percentage.
      for (size_t i = 0; i < nodes; ++i) cmyk[i * 4 + 3] = ramp.BlackFor(lab[i * 3]) * 100.0f / 255.0f;
    } else {
      cmsDoTransform(transforms->labToCmyk.get(), lab.data(), cmyk.data(), static_cast<cmsUInt32Number>(nodes));
    }
  } else {
    cmsDoTransform(transforms->rgbToCmyk.get(), rgb.data(), cmyk.data(), static_cast<cmsUInt32Number>(nodes));
  }
  // Runs after either route and overwrites only the g diagonal nodes. The lightness shift is
  // applied again here, but the saturation scale is not.
  if (options.blackToner == BlackToner::kGreys) {
    // The grey nodes (the grid's diagonal) take black toner alone, as dark as the grey is.
    std::vector<float> lab(size_t{g} * 3), diagonal(size_t{g} * 3);
    for (uint32_t n = 0; n < g; ++n) {
      for (int c = 0; c < 3; ++c) diagonal[n * 3 + c] = SourceValue(options, c, GridNodeValue(n, g));
    }
    cmsDoTransform(transforms->rgbToLab.get(), diagonal.data(), lab.data(), static_cast<cmsUInt32Number>(g));
    const BlackRamp ramp(*transforms);
    for (uint32_t n = 0; n < g; ++n) {
      const float lightness = std::clamp(lab[n * 3] + options.lightness / 5.0f, 0.0f, 100.0f);
      // With g = 17 and n = 1, this is node (1*17 + 1)*17 + 1 = 307.
      float* node = &cmyk[((size_t{n} * g + n) * g + n) * 4];
      node[0] = node[1] = node[2] = 0.0f;
      node[3] = ramp.BlackFor(lightness) * 100.0f / 255.0f;
    }
  }
  samples.gridPoints = g;
  samples.rgbToCmyk.resize(nodes * 4);
  for (size_t i = 0; i < nodes * 4; ++i) samples.rgbToCmyk[i] = InkByte(cmyk[i]);

  // The ink limit comes from the profile's own full-colour table, whatever the options.
  {
    // rgb still holds values passed through the input curves, so it is rebuilt from raw grid
    // values. Without curves it already holds them unchanged.
    if (options.inputCurves) {
      for (size_t i = 0; i < nodes; ++i) {
        rgb[i * 3 + 0] = GridNodeValue(static_cast<uint32_t>(i / (size_t{g} * g)), g) / 255.0f;
        rgb[i * 3 + 1] = GridNodeValue(static_cast<uint32_t>(i / g % g), g) / 255.0f;
        rgb[i * 3 + 2] = GridNodeValue(static_cast<uint32_t>(i % g), g) / 255.0f;
      }
    }
    std::vector<float> full(nodes * 4);
    cmsDoTransform(transforms->rgbToCmyk.get(), rgb.data(), full.data(), static_cast<cmsUInt32Number>(nodes));
    for (size_t i = 0; i < nodes; ++i) {
      uint32_t total = 0;
      // The limit is the largest sum of the four ink bytes over all nodes, so at most 1020.
      for (int c = 0; c < 4; ++c) total += InkByte(full[i * 4 + c]);
      samples.totalInkLimit = std::max(samples.totalInkLimit, total);
    }
  }

  // Black under greys and under saturated colours, indexed by the complement level n.
  for (int n = 0; n < 256; ++n) {
    // n = 0 probes white and n = 255 probes black.
    const float level = (255 - n) / 255.0f;
    // The first probe is grey; each of the others zeroes one RGB channel at the same level.
    const float probes[4][3] = {{level, level, level}, {0, level, level}, {level, 0, level}, {level, level, 0}};
    float out[4][4];
    cmsDoTransform(transforms->rgbToCmyk.get(), probes, out, 4);
    const uint8_t neutral = InkByte(out[0][3]);
    // Averages the three single-zero probes' K with rounding, e.g. 10, 11 and 11 give 33 / 3 = 11.
    const uint32_t saturated = (InkByte(out[1][3]) + InkByte(out[2][3]) + InkByte(out[3][3]) + 1) / 3;
    samples.neutralBlack[n] = neutral;
    // Saturated black is capped by the grey's black at the same level.
    samples.saturatedBlack[n] = static_cast<uint8_t>(std::min<uint32_t>(saturated, neutral));
  }
  return samples;
}

}  // namespace vdcolorcache
