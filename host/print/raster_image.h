// Pictures read from PNG and JPEG files as 8-bit RGB rows, with their size checked before any
// pixel memory is taken.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vdrx::print {

// The largest picture accepted: a side and a pixel count far beyond what a page can show.
inline constexpr uint32_t kMaxImageSide = 30000;
inline constexpr uint64_t kMaxImagePixels = uint64_t{200} << 20;

struct RgbImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // rows of width * 3 bytes, red first, top row first
};

// The file kinds told apart by their first bytes.
bool LooksLikePng(std::span<const uint8_t> bytes);
bool LooksLikeJpeg(std::span<const uint8_t> bytes);

// Decodes a whole file's bytes; nothing, with `error` saying why, when they do not decode.
std::optional<RgbImage> DecodePng(std::span<const uint8_t> bytes, std::string& error);
std::optional<RgbImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string& error);

}  // namespace vdrx::print
