// Choosing a transform's design from the request.
//
// Colour matched through the profile: a 33-point sRGB -> CMYK table with the profile's own
// black, under-colour removal and ink limit, except that black itself prints in black toner
// alone; the black stage keeps the table's black and applies only the pure-black check, the ink
// limit and the output curves. Plain device colour (colour adjustment off): a 17-point
// complement table to C, M, Y (exact, since the complement is linear), with black generated
// from the profile's grey and saturated-colour black, under-colour removal, and pure black for
// full C + M + Y or full K. Black only: the table puts the lightness of greys (and, for a
// monochrome job, of every colour) on black toner alone. The user's colour data (channel
// curves) reshape the source colours of the colour-matched table before the profile.
#include "outside/colorcache/transform_design.h"

#include "outside/colorcache/user_color_data.h"

namespace vdcolorcache {
namespace {

enum : uint32_t {
  kUnderColourRemoval = 0x1,
  kBlackGeneration = 0x2,
  kPureBlack = 0x4,
};

constexpr uint32_t kBlackKept = 1;
constexpr uint32_t kBlackGenerated = 3;

std::vector<uint8_t> ComplementTable(uint32_t points, BlackToner blackToner) {
  std::vector<uint8_t> table;
  table.reserve(size_t{points} * points * points * 4);
  for (uint32_t r = 0; r < points; ++r) {
    for (uint32_t g = 0; g < points; ++g) {
      for (uint32_t b = 0; b < points; ++b) {
        const uint32_t red = GridNodeValue(r, points), green = GridNodeValue(g, points),
                       blue = GridNodeValue(b, points);
        const bool grey = red == green && green == blue;
        if (blackToner == BlackToner::kAll || (blackToner == BlackToner::kGreys && grey)) {
          const uint32_t luminance = (77 * red + 151 * green + 28 * blue) >> 8;
          table.insert(table.end(), {0, 0, 0, static_cast<uint8_t>(255 - luminance)});
        } else {
          table.insert(table.end(), {static_cast<uint8_t>(255 - red), static_cast<uint8_t>(255 - green),
                                     static_cast<uint8_t>(255 - blue), 0});
        }
      }
    }
  }
  return table;
}

// Black prints in black toner alone, as the drawing hooks print black text and lines: every node
// whose source colour (through the user's curves) is black gets a full K, and the black stage
// turns a full K into pure black. Colours next to black keep the profile's rich black. A
// lightness adjustment that lightens black leaves the table as it is.
bool PutBlackOnBlackToner(const SamplingOptions& options, std::vector<uint8_t>& table, uint32_t points) {
  if (options.lightness > 0) return false;
  const auto black = [&](int channel, uint32_t index) {
    const uint32_t value = GridNodeValue(index, points);
    return (options.inputCurves ? (*options.inputCurves)[static_cast<size_t>(channel)][value] : value) == 0;
  };
  bool any = false;
  for (uint32_t r = 0, node = 0; r < points; ++r) {
    for (uint32_t g = 0; g < points; ++g) {
      for (uint32_t b = 0; b < points; ++b, ++node) {
        if (black(0, r) && black(1, g) && black(2, b)) {
          table[size_t{node} * 4 + 3] = 255;
          any = true;
        }
      }
    }
  }
  return any;
}

}  // namespace

SamplingOptions SamplingOptionsFor(const TransformRequest& request) {
  SamplingOptions options;
  options.gridPoints = 33;
  if (request.Has(CCP_BLACK_ONLY)) {
    options.blackToner = request.Has(CCP_MONOCHROME) ? BlackToner::kAll : BlackToner::kGreys;
  }
  if (!request.Has(CCP_MONOCHROME)) {
    options.lightness = request.adjust1;
    options.saturation = request.adjust2;
  }
  options.inputCurves = ReadUserColorData(request.colorData);
  return options;
}

TransformDesign DesignTransform(const TransformRequest& request, const ProfileSamples& samples) {
  TransformDesign design;
  design.blackTables = MakeBlackStageTables(request, samples);
  if (request.Has(CCP_MONOCHROME) && (request.adjust1 != 0 || request.adjust2 != 0)) {
    design.toneCurveOn = true;
    design.toneCurve = BrightnessContrastCurve(request.adjust1, request.adjust2);
  }
  if (request.Has(CCP_COLOR_ADJUST)) {
    design.gridPoints = samples.gridPoints;
    design.output = TableOutput::kCmyk;
    design.table = samples.rgbToCmyk;
    design.blackMode = kBlackKept;
    design.blackModeBits = 0;
    if (PutBlackOnBlackToner(SamplingOptionsFor(request), design.table, design.gridPoints))
      design.blackModeBits = kPureBlack;
  } else if (request.Has(CCP_BLACK_ONLY)) {
    // Black only without colour matching: black from the plain luminance.
    design.gridPoints = 17;
    design.output = TableOutput::kCmyk;
    design.table = ComplementTable(17, SamplingOptionsFor(request).blackToner);
    design.blackMode = kBlackKept;
    design.blackModeBits = 0;
  } else {
    design.gridPoints = 17;
    design.output = TableOutput::kCmy;
    design.table = ComplementTable(17, BlackToner::kProfile);
    design.blackMode = kBlackGenerated;
    design.blackModeBits = kUnderColourRemoval | kBlackGeneration | kPureBlack;
  }
  return design;
}

}  // namespace vdcolorcache
