// Reading PBM bitmaps (binary P4 and plain P1) for the tools: header tokens with comments, the
// size checked against what the input holds before anything is allocated.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace vdrx {

// The largest side accepted (far beyond any page the printers take).
inline constexpr uint32_t kMaxPbmSide = 1u << 20;

struct Bitmap {
  uint32_t width = 0, height = 0;
  size_t rowBytes = 0;
  std::vector<uint8_t> bits;  // rows of rowBytes, 1 = black, most significant bit leftmost
};

// Reads one bitmap from a seekable stream; nothing, with a one-line `error` that starts with
// `name`, when the input is not a whole PBM bitmap.
std::optional<Bitmap> ReadPbm(std::istream& in, const std::string& name, std::string& error);
// The same for a file.
std::optional<Bitmap> ReadPbmFile(const std::string& path, std::string& error);

}  // namespace vdrx
