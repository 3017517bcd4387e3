// What one colour transform is asked to be: the parameter block and the create call's
// arguments, checked and put into plain values, and the bytes that identify it in a cache file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outside/colorcache/color_cache_module.h"

namespace vdcolorcache {

struct TransformRequest {
  uint32_t resolutionX = 600;
  uint32_t resolutionY = 600;
  uint32_t outputResolution = 600;
  uint32_t flags = CCP_COLOR_ADJUST;
  uint32_t tonerLevel = 0;  // percent of toner saved
  uint32_t mode = CCP_MODE_DIRECT;
  int32_t adjust1 = 0;             // brightness (monochrome) or lightness (colour)
  int32_t adjust2 = 0;             // contrast (monochrome) or saturation (colour)
  std::u16string outputProfile;    // empty = the built-in profile
  std::vector<uint8_t> colorData;  // the user's colour data, as passed

  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

constexpr uint32_t kMaxTonerLevel = 90;

// The request, or nothing when the block or an argument is out of its range.
std::optional<TransformRequest> ReadTransformRequest(const COLORCACHEPARAMS* params, LONG adjust1, LONG adjust2,
                                                     DWORD inputChannels, DWORD mode);

// The bytes that identify what a transform is built from: every request value and a digest of
// the profile's contents, so that a changed profile file also counts as a different request.
std::vector<uint8_t> RequestKey(const TransformRequest& request, const std::vector<uint8_t>& profileBytes);

}  // namespace vdcolorcache
