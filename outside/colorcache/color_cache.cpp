// Building or reusing transform images, their handles, and the tone curves of the screens.
#include "outside/colorcache/color_cache.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "outside/colorcache/cache_file.h"
#include "outside/colorcache/profile_sampler.h"
#include "outside/colorcache/tone_curves.h"
#include "outside/colorcache/transform_design.h"
#include "platform/kernel/virtual_drive.h"

namespace vdcolorcache {
namespace {

// Reads the file whole, sized by a query made before opening it. Nothing comes back for a missing
// file, an empty one, one larger than `limit`, or a read that delivers fewer bytes than that size.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path, size_t limit) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > limit) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

// Each live transform is a heap vector owned by the map and keyed by its own address, so the
// handle given out is that address. The lock serialises creating, copying and deleting.
struct TransformTable {
  std::mutex lock;
  std::unordered_map<HANDLE, std::unique_ptr<std::vector<uint8_t>>> images;
};
// A function-local static, built on first use, so every export shares one table.
TransformTable& Table() {
  static TransformTable table;
  return table;
}

}  // namespace

// An empty name means the built-in profile. A named profile is first mapped from its machine path
// to a host path, and a name that does not map gives nothing, as does a file that cannot be read
// or exceeds kMaxProfileBytes.
std::optional<std::vector<uint8_t>> LoadOutputProfile(const TransformRequest& request) {
  if (request.outputProfile.empty()) return ReadWholeFile(VD_DEFAULT_CMYK_PROFILE, kMaxProfileBytes);
  std::optional<std::filesystem::path> path = vdplatform::HostPath(std::u16string_view(request.outputProfile));
  if (!path) return std::nullopt;
  return ReadWholeFile(*path, kMaxProfileBytes);
}

// Sampling uses options derived from the request. A profile that cannot be sampled gives nothing,
// and then the create call returns NULL.
std::optional<std::vector<uint8_t>> BuildTransformImage(const TransformRequest& request,
                                                        const std::vector<uint8_t>& profileBytes) {
  std::optional<ProfileSamples> samples = SampleProfile(profileBytes, SamplingOptionsFor(request));
  if (!samples) return std::nullopt;
  return WriteTransformImage(DesignTransform(request, *samples));
}

// The order matters: the request is validated first, then the profile is read, because the key
// covers both the request and the profile's bytes. Changing either therefore makes an existing
// cache file miss. A null or empty cacheFile skips the cache entirely.
HANDLE CreateTransform(const COLORCACHEPARAMS* params, LONG adjust1, LONG adjust2, DWORD inputChannels, DWORD mode,
                       LPCWSTR cacheFile) {
  std::optional<TransformRequest> request = ReadTransformRequest(params, adjust1, adjust2, inputChannels, mode);
  if (!request) return nullptr;
  std::optional<std::vector<uint8_t>> profile = LoadOutputProfile(*request);
  if (!profile) return nullptr;
  const std::vector<uint8_t> key = RequestKey(*request, *profile);
  std::optional<std::filesystem::path> cachePath;
  if (cacheFile != nullptr && cacheFile[0] != 0) cachePath = vdplatform::HostPath(cacheFile);

  // A file that is missing, damaged or written for another key reads as nothing, and then the
  // image is built.
  std::optional<std::vector<uint8_t>> image;
  if (cachePath) image = ReadCacheFile(*cachePath, key);
  if (!image) {
    image = BuildTransformImage(*request, *profile);
    if (!image) return nullptr;
    // The cache only saves time: a file that cannot be written leaves the transform usable.
    if (cachePath) WriteCacheFile(*cachePath, key, *image);
  }
  // Moving the unique_ptr into the map leaves the vector where it is, so the handle taken from it
  // stays valid until DeleteTransform erases it.
  auto owned = std::make_unique<std::vector<uint8_t>>(std::move(*image));
  HANDLE handle = owned.get();
  TransformTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.images.emplace(handle, std::move(owned));
  return handle;
}

// A null `size` fails before the table is even locked. A null or unknown handle fails under the
// lock.
bool CopyTransformImage(HANDLE transform, PVOID buffer, PDWORD size) {
  if (size == nullptr) return false;
  TransformTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.images.find(transform);
  if (transform == nullptr || found == table.images.end()) return false;
  const std::vector<uint8_t>& image = *found->second;
  const DWORD needed = static_cast<DWORD>(image.size());
  // Size query: with no buffer, report the size and succeed, so callers can allocate and call
  // again.
  if (buffer == nullptr) {
    *size = needed;
    return true;
  }
  // A short buffer is left untouched, yet *size still receives the full size, so the caller learns
  // how much to allocate.
  const bool fits = *size >= needed;
  if (fits) std::memcpy(buffer, image.data(), needed);
  *size = needed;
  return fits;
}

// Only the erase of a live handle counts, so deleting twice, or deleting NULL, returns false.
bool DeleteTransform(HANDLE transform) {
  TransformTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return transform != nullptr && table.images.erase(transform) == 1;
}

// The request is validated with zero adjustments, three input channels and the block's own mode. A
// missing pointer or a block that fails validation writes nothing and returns false.
bool GetGammaResource(const COLORCACHEPARAMS* params, const DCSDENSITYDATA* density, PBYTE curves) {
  if (curves == nullptr || params == nullptr) return false;
  std::optional<TransformRequest> request = ReadTransformRequest(params, 0, 0, CCP_INPUT_CHANNELS, params->dwMode);
  if (!request) return false;
  ToneCurves chosen = DefaultToneCurves(*request);
  bool usable = true;
  // A density record that is given but unusable leaves the default curves chosen; they are still
  // written, but the call returns false.
  if (density != nullptr) {
    std::optional<ToneCurves> measured = MeasuredToneCurves(*density);
    usable = measured.has_value();
    if (measured) chosen = *measured;
  }
  // Writes all 1024 bytes, one 256-byte curve per channel in the order cyan, magenta, yellow,
  // black.
  for (int channel = 0; channel < 4; ++channel) std::memcpy(curves + 256 * channel, chosen[channel].data(), 256);
  return usable;
}

}  // namespace vdcolorcache
