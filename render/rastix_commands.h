// The Rastix wire format: every command the renderer emits, as bytes. Each command opens with
// its total length and its code, both 32-bit big-endian; the plane start's bytes 24..27 (plane
// code, 0, duplex side, 0) are the one field not written as an integer. These encoders only
// build bytes; when they are sent is the page pipeline's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vdrender {

// Command codes.
enum RastixCommand : uint32_t {
  RASTIX_PLANE_START = 0,
  RASTIX_PLANE_DATA = 1,
  RASTIX_MEDIA_NAME = 2,
  RASTIX_OPTION = 3,
  RASTIX_END_OF_PAGE_DISCARD = 0x7F,
  RASTIX_END_OF_PAGE = 0xFF,
};

constexpr size_t kPlaneStartSize = 52;
constexpr size_t kPlaneDataHeaderSize = 20;
constexpr size_t kMediaNameHeaderSize = 16;
constexpr size_t kMediaNameMax = 23;
constexpr size_t kOptionSize = 16;
constexpr size_t kEndOfPageSize = 8;
constexpr uint32_t kRastixBlockLines = 256;

// Duplex side byte of a plane start.
enum RastixSide : uint8_t { SIDE_SIMPLEX = 0, SIDE_FRONT = 1, SIDE_BACK = 2 };

// Resolution code (low byte of the plane descriptor): 0x00 at 300 dpi, 0x21 in 600 x 1200
// mode, 0x11 otherwise.
uint8_t RastixResolutionCode(uint32_t resolution, bool mode600x1200);

// Plane code of a plane start by resolution code and plane (0 cyan, 1 magenta, 2 yellow,
// 3 black); `onePlanePage` picks the black code of a page sent as black only.
uint8_t RastixPlaneCode(uint8_t resolutionCode, int plane, bool onePlanePage);

// Plane descriptor: planes of the page, plane number, 0x80 for JBIG data, resolution code.
uint32_t RastixPlaneDescriptor(uint8_t planeCount, int plane, bool jbig, uint8_t resolutionCode);

// Plane start: descriptor, raster width (pixels, a multiple of 8) and raster height (lines).
std::array<uint8_t, kPlaneStartSize> RastixPlaneStart(uint32_t descriptor, uint32_t rasterWidth, uint32_t rasterHeight,
                                                      uint8_t planeCode, RastixSide side);

// The 20-byte header of a plane data command carrying `dataLength` bytes of plane `plane`.
std::array<uint8_t, kPlaneDataHeaderSize> RastixPlaneDataHeader(uint8_t plane, uint32_t dataLength);

// Media name command; nothing when the name is empty or longer than 23 characters.
std::optional<std::vector<uint8_t>> RastixMediaName(std::string_view name);

std::array<uint8_t, kOptionSize> RastixOption();

// End of page with RASTIX_END_OF_PAGE or RASTIX_END_OF_PAGE_DISCARD.
std::array<uint8_t, kEndOfPageSize> RastixEndOfPage(RastixCommand code);

// Writes a 32-bit big-endian value.
inline void PutBigEndian32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

}  // namespace vdrender
