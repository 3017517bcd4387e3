// Cache file layout, little-endian: "VDCC", format version, key size, image size, the key, the
// image, then an FNV-1a 64-bit checksum of everything before it.
#include "outside/colorcache/cache_file.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/kernel/shared_file.h"

namespace vdcolorcache {
namespace {

constexpr char kMagic[4] = {'V', 'D', 'C', 'C'};
// Raised whenever the layout or the design of the stored images changes, so that files written
// before are rebuilt (2: black prints in black toner alone).
constexpr uint32_t kFormatVersion = 2;
constexpr size_t kHeaderBytes = 16;
constexpr uint32_t kMaxKeyBytes = 4096;

uint32_t ReadWord(const uint8_t* at) {
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}
void AppendWord(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
uint64_t Checksum(const uint8_t* bytes, size_t count) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

}  // namespace

std::optional<std::vector<uint8_t>> ParseCacheFile(const uint8_t* bytes, size_t size, const std::vector<uint8_t>& key) {
  if (bytes == nullptr || size < kHeaderBytes + 8) return std::nullopt;
  if (std::memcmp(bytes, kMagic, 4) != 0 || ReadWord(bytes + 4) != kFormatVersion) return std::nullopt;
  const uint32_t keyBytes = ReadWord(bytes + 8), imageBytes = ReadWord(bytes + 12);
  if (keyBytes > kMaxKeyBytes || imageBytes > kMaxCachedImageBytes) return std::nullopt;
  if (uint64_t{kHeaderBytes} + keyBytes + imageBytes + 8 != size) return std::nullopt;
  const size_t checked = kHeaderBytes + keyBytes + imageBytes;
  uint64_t stored = 0;
  for (int i = 7; i >= 0; --i) stored = (stored << 8) | bytes[checked + i];
  if (stored != Checksum(bytes, checked)) return std::nullopt;
  if (keyBytes != key.size() || std::memcmp(bytes + kHeaderBytes, key.data(), keyBytes) != 0) return std::nullopt;
  const uint8_t* image = bytes + kHeaderBytes + keyBytes;
  return std::vector<uint8_t>(image, image + imageBytes);
}

std::optional<std::vector<uint8_t>> ReadCacheFile(const std::filesystem::path& file, const std::vector<uint8_t>& key) {
  std::error_code error;
  const uintmax_t fileSize = std::filesystem::file_size(file, error);
  if (error || fileSize < kHeaderBytes + 8 || fileSize > kHeaderBytes + kMaxKeyBytes + kMaxCachedImageBytes + 8) {
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return ParseCacheFile(bytes.data(), bytes.size(), key);
}

bool WriteCacheFile(const std::filesystem::path& file, const std::vector<uint8_t>& key,
                    const std::vector<uint8_t>& image) {
  if (key.size() > kMaxKeyBytes || image.size() > kMaxCachedImageBytes) return false;
  std::vector<uint8_t> bytes(kMagic, kMagic + 4);
  AppendWord(bytes, kFormatVersion);
  AppendWord(bytes, static_cast<uint32_t>(key.size()));
  AppendWord(bytes, static_cast<uint32_t>(image.size()));
  bytes.insert(bytes.end(), key.begin(), key.end());
  bytes.insert(bytes.end(), image.begin(), image.end());
  const uint64_t checksum = Checksum(bytes.data(), bytes.size());
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(checksum >> (8 * i)));

  // Other processes read and write the same cache: a reader sees the old or the new file whole.
  return vdplatform::ReplaceFileAtomically(file,
                                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vdcolorcache
