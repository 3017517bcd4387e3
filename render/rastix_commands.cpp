// Byte encoders of the Rastix commands (see rastix_commands.h).
#include "render/rastix_commands.h"

namespace vdrender {

namespace {

// Plane codes by resolution row: cyan, magenta, yellow, black, black of a one-plane page.
struct PlaneCodeRow {
  uint8_t resolutionCode;
  uint8_t codes[5];
};
constexpr PlaneCodeRow kPlaneCodes[] = {
    {0x00, {0x0D, 0x0D, 0x10, 0x14, 0x10}},
    {0x11, {0x0D, 0x0D, 0x10, 0x14, 0x10}},
    {0x21, {0x14, 0x14, 0x0C, 0x14, 0x0C}},
};

// The JBIG parameters a plane start repeats after its header: stripe height, width, height,
// stripe height, then MX 16, MY 0, order 0, options 0x48.
constexpr uint32_t kEncoderParameterTail = 0x10000048;

}  // namespace

uint8_t RastixResolutionCode(uint32_t resolution, bool mode600x1200) {
  // Only 300 gets 0x00; every other resolution becomes 0x11, or 0x21 in 600x1200 mode.
  if (resolution == 300) return 0x00;
  return mode600x1200 ? 0x21 : 0x11;
}

uint8_t RastixPlaneCode(uint8_t resolutionCode, int plane, bool onePlanePage) {
  // An unknown resolution code keeps this default, the 0x11 row.
  const PlaneCodeRow* row = &kPlaneCodes[1];
  for (const PlaneCodeRow& candidate : kPlaneCodes) {
    if (candidate.resolutionCode == resolutionCode) row = &candidate;
  }
  // The fifth column serves only plane 3 of a one-plane page: under 0x21 that plane gets 0x0C
  // instead of 0x14. plane & 3 keeps other indices within the four colour columns.
  if (plane == 3 && onePlanePage) return row->codes[4];
  return row->codes[plane & 3];
}

uint32_t RastixPlaneDescriptor(uint8_t planeCount, int plane, bool jbig, uint8_t resolutionCode) {
  // Plane count in the top byte, plane in the next, bit 15 for JBIG, resolution code in the low
  // byte. Example: 4 planes, plane 2, JBIG, 0x11 gives 0x04028011.
  return static_cast<uint32_t>(planeCount) << 24 | static_cast<uint32_t>(plane & 0xFF) << 16 | (jbig ? 0x8000u : 0u) |
         resolutionCode;
}

std::array<uint8_t, kPlaneStartSize> RastixPlaneStart(uint32_t descriptor, uint32_t rasterWidth, uint32_t rasterHeight,
                                                      uint8_t planeCode, RastixSide side) {
  std::array<uint8_t, kPlaneStartSize> bytes{};
  // Fields are big-endian: total size, command code, then a count of parameter bytes, 16 for bytes
  // 12..27; the 20 at offset 28 counts the JBIG block at 32..51.
  PutBigEndian32(&bytes[0], kPlaneStartSize);
  PutBigEndian32(&bytes[4], RASTIX_PLANE_START);
  PutBigEndian32(&bytes[8], 16);
  PutBigEndian32(&bytes[12], descriptor);
  PutBigEndian32(&bytes[16], rasterWidth);
  PutBigEndian32(&bytes[20], 0);
  bytes[24] = planeCode;
  bytes[25] = 0;
  bytes[26] = side;
  bytes[27] = 0;
  PutBigEndian32(&bytes[28], 20);
  PutBigEndian32(&bytes[32], kRastixBlockLines);
  PutBigEndian32(&bytes[36], rasterWidth);
  PutBigEndian32(&bytes[40], rasterHeight);
  PutBigEndian32(&bytes[44], kRastixBlockLines);
  PutBigEndian32(&bytes[48], kEncoderParameterTail);
  return bytes;
}

std::array<uint8_t, kPlaneDataHeaderSize> RastixPlaneDataHeader(uint8_t plane, uint32_t dataLength) {
  std::array<uint8_t, kPlaneDataHeaderSize> bytes{};
  // The size counts the header plus the data that follows it; the 4 at offset 8 covers the plane
  // byte and its three zero bytes, and the data length repeats at 16.
  PutBigEndian32(&bytes[0], static_cast<uint32_t>(kPlaneDataHeaderSize) + dataLength);
  PutBigEndian32(&bytes[4], RASTIX_PLANE_DATA);
  PutBigEndian32(&bytes[8], 4);
  bytes[12] = plane;
  PutBigEndian32(&bytes[16], dataLength);
  return bytes;
}

std::optional<std::vector<uint8_t>> RastixMediaName(std::string_view name) {
  // An empty name or one over kMediaNameMax gives no command; the name's chars are copied byte for
  // byte, with no terminator.
  if (name.empty() || name.size() > kMediaNameMax) return std::nullopt;
  std::vector<uint8_t> bytes(kMediaNameHeaderSize + name.size());
  PutBigEndian32(&bytes[0], static_cast<uint32_t>(bytes.size()));
  PutBigEndian32(&bytes[4], RASTIX_MEDIA_NAME);
  PutBigEndian32(&bytes[8], 1);
  PutBigEndian32(&bytes[12], static_cast<uint32_t>(name.size()));
  for (size_t i = 0; i < name.size(); ++i) bytes[kMediaNameHeaderSize + i] = static_cast<uint8_t>(name[i]);
  return bytes;
}

std::array<uint8_t, kOptionSize> RastixOption() {
  std::array<uint8_t, kOptionSize> bytes{};
  // A fixed command whose one four-byte parameter is 0.
  PutBigEndian32(&bytes[0], kOptionSize);
  PutBigEndian32(&bytes[4], RASTIX_OPTION);
  PutBigEndian32(&bytes[8], 4);
  PutBigEndian32(&bytes[12], 0);
  return bytes;
}

std::array<uint8_t, kEndOfPageSize> RastixEndOfPage(RastixCommand code) {
  std::array<uint8_t, kEndOfPageSize> bytes{};
  // Only size and code are written; the caller picks which end command it is.
  PutBigEndian32(&bytes[0], kEndOfPageSize);
  PutBigEndian32(&bytes[4], code);
  return bytes;
}

}  // namespace vdrender
