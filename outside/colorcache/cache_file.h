// The cache file of one transform: the bytes that identify the request it was built for, the
// transform image, and a checksum over both. A file is reused only when it is intact and its
// key is the request's key byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vdcolorcache {

// Largest image a cache file may hold.
constexpr uint32_t kMaxCachedImageBytes = 64u << 20;

// The image stored under `key`, or nothing when the file is missing, damaged, too large or
// was written for another key.
std::optional<std::vector<uint8_t>> ReadCacheFile(const std::filesystem::path& file, const std::vector<uint8_t>& key);

// The same for the file's bytes already in memory.
std::optional<std::vector<uint8_t>> ParseCacheFile(const uint8_t* bytes, size_t size, const std::vector<uint8_t>& key);

// Writes the file (through a temporary file renamed into place, so a reader never sees half
// a file). False when it could not be written.
bool WriteCacheFile(const std::filesystem::path& file, const std::vector<uint8_t>& key,
                    const std::vector<uint8_t>& image);

}  // namespace vdcolorcache
