// Checking a parameter block and the create call's arguments.
#include "outside/colorcache/transform_request.h"

#include <cstring>

namespace vdcolorcache {
namespace {

// Resolution combinations a printer of the family prints with.
struct ResolutionRow {
  uint32_t x, y, output;
};
// Resolution X, resolution Y and output resolution must match one row together: 600 x 1200 is
// accepted only with output 1200, and 300 x 300 only with output 600.
constexpr ResolutionRow kResolutions[] = {
    {300, 300, 600},
    {600, 600, 600},
    {600, 1200, 1200},
};

// Both the create call's mode and the block's dwMode must pass this check. The request keeps only
// the call's mode.
bool KnownMode(uint32_t mode) { return mode == CCP_MODE_DIRECT || mode == CCP_MODE_RASTER_MULTICOLOR; }

// Incremented whenever the tables built for a request change, so old cache files are rebuilt.
constexpr uint32_t kBuilderVersion = 2;

// Least significant byte first, so 0x01020304 appends 04 03 02 01 and the key bytes come out the
// same on any host.
void AppendWord(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// 64-bit FNV-1a: each byte is xored in, then the hash is multiplied by the FNV prime.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return hash;
}

}  // namespace

// The checks run in order, and the first one that fails returns nothing, so a request is only
// built from a block that passed them all.
std::optional<TransformRequest> ReadTransformRequest(const COLORCACHEPARAMS* params, LONG adjust1, LONG adjust2,
                                                     DWORD inputChannels, DWORD mode) {
  if (params == nullptr || params->cbSize != sizeof(COLORCACHEPARAMS)) return std::nullopt;
  if (inputChannels != CCP_INPUT_CHANNELS || !KnownMode(mode) || !KnownMode(params->dwMode)) return std::nullopt;
  // Any flag bit outside CCP_ALL_FLAGS, or a nonzero reserved word, rejects the block.
  if ((params->dwFlags & ~DWORD{CCP_ALL_FLAGS}) != 0 || params->dwReserved != 0) return std::nullopt;
  if (params->dwTonerLevel > kMaxTonerLevel) return std::nullopt;
  bool resolutionKnown = false;
  for (const ResolutionRow& row : kResolutions) {
    resolutionKnown |=
        row.x == params->dwResolutionX && row.y == params->dwResolutionY && row.output == params->dwOutputResolution;
  }
  if (!resolutionKnown) return std::nullopt;
  const bool monochrome = (params->dwFlags & CCP_MONOCHROME) != 0;
  // The allowed range of both adjustments depends on the monochrome flag.
  const LONG low = monochrome ? CCP_MONO_ADJUST_MIN : CCP_COLOR_ADJUST_MIN;
  const LONG high = monochrome ? CCP_MONO_ADJUST_MAX : CCP_COLOR_ADJUST_MAX;
  if (adjust1 < low || adjust1 > high || adjust2 < low || adjust2 > high) return std::nullopt;
  // The scan stops at MAX_PATH, so an unterminated name is never read past the array.
  size_t profileLength = 0;
  while (profileLength < MAX_PATH && params->szOutputProfile[profileLength] != 0) ++profileLength;
  if (profileLength == MAX_PATH) return std::nullopt;  // no terminator
  if (params->cbColorData > CCP_COLOR_DATA_MAX) return std::nullopt;

  TransformRequest request;
  request.resolutionX = params->dwResolutionX;
  request.resolutionY = params->dwResolutionY;
  request.outputResolution = params->dwOutputResolution;
  request.flags = params->dwFlags;
  request.tonerLevel = params->dwTonerLevel;
  request.mode = mode;
  request.adjust1 = adjust1;
  request.adjust2 = adjust2;
  // The length excludes the terminator.
  request.outputProfile.assign(params->szOutputProfile, profileLength);
  request.colorData.assign(params->ColorData, params->ColorData + params->cbColorData);
  return request;
}

// Every variable-length part carries its length first, so a longer name cannot be mistaken for a
// name followed by other data.
std::vector<uint8_t> RequestKey(const TransformRequest& request, const std::vector<uint8_t>& profileBytes) {
  std::vector<uint8_t> key;
  AppendWord(key, kBuilderVersion);
  for (uint32_t value :
       {request.resolutionX, request.resolutionY, request.outputResolution, request.flags, request.tonerLevel,
        request.mode, static_cast<uint32_t>(request.adjust1), static_cast<uint32_t>(request.adjust2)}) {
    AppendWord(key, value);
  }
  AppendWord(key, static_cast<uint32_t>(request.outputProfile.size()));
  for (char16_t c : request.outputProfile) {
    key.push_back(static_cast<uint8_t>(c));
    key.push_back(static_cast<uint8_t>(c >> 8));
  }
  // The profile size and digest stand for its contents, low word of the digest first.
  AppendWord(key, static_cast<uint32_t>(profileBytes.size()));
  const uint64_t digest = Fnv1a(profileBytes);
  AppendWord(key, static_cast<uint32_t>(digest));
  AppendWord(key, static_cast<uint32_t>(digest >> 32));
  AppendWord(key, static_cast<uint32_t>(request.colorData.size()));
  key.insert(key.end(), request.colorData.begin(), request.colorData.end());
  return key;
}

}  // namespace vdcolorcache
