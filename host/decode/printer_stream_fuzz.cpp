// Fuzz target: arbitrary bytes as a printer stream. The reader must refuse or read them without
// crashing, every plane data it keeps must lie inside the input, and every complete page's
// planes must decode or be refused cleanly. Seeds: a small job with an uncompressed one-plane
// page and a JBIG four-plane page, whole and cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/decode/plane_decoder.h"
#include "host/decode/printer_stream.h"

namespace {

using namespace vdrx::decode;

void Put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PlaneStartCommand(std::string& out, uint32_t descriptor, uint8_t code, uint32_t width, uint32_t height) {
  Put32(out, 52), Put32(out, 0), Put32(out, 16), Put32(out, descriptor), Put32(out, width), Put32(out, 0);
  out += std::string{static_cast<char>(code), 0, 0, 0};
  Put32(out, 20), Put32(out, 256), Put32(out, width), Put32(out, height), Put32(out, 256), Put32(out, 0x10000048);
}

std::string SeedJob() {
  const std::string uel = "\x1b%-12345X";
  std::string out = uel + "@PJL\r\n@PJL JOB NAME = \"WindowsNT\"\n@PJL RDYMSG DISPLAY = \"\"\n";
  out += "@PJL SET PAPER=A4\n@PJL SET RASTIXEFFECTIVEBLOCKSIZE=276\n@PJL ENTER LANGUAGE=RASTIX\n";
  // One plane of 8 x 256, uncompressed, one block with a diagonal.
  PlaneStartCommand(out, 0x01030011, 0x10, 8, 256);
  Put32(out, 20 + 256), Put32(out, 1), Put32(out, 4), out += std::string{3, 0, 0, 0}, Put32(out, 256);
  for (int y = 0; y < 256; ++y) out.push_back(static_cast<char>(0x80 >> (y % 8)));
  Put32(out, 8), Put32(out, 0xFF);
  // Four JBIG planes of 8 x 256, each one white stripe (00 FF 02).
  out += uel + "@PJL\r\n@PJL RESET\n@PJL SET PAPER=A4\n@PJL ENTER LANGUAGE=RASTIX\n";
  Put32(out, 16 + 5), Put32(out, 2), Put32(out, 1), Put32(out, 5), out += "Plain";
  const uint8_t codes[] = {0x0D, 0x0D, 0x10, 0x14};
  for (uint32_t p = 0; p < 4; ++p) PlaneStartCommand(out, 0x04008011 | p << 16, codes[p], 8, 256);
  for (uint32_t p = 0; p < 4; ++p) {
    Put32(out, 23), Put32(out, 1), Put32(out, 4), out += std::string{static_cast<char>(p), 0, 0, 0}, Put32(out, 3);
    out += std::string{0, '\xff', 2};
  }
  Put32(out, 8), Put32(out, 0xFF);
  out += uel + "@PJL\r\n@PJL EOJ NAME = \"End \"\n" + uel;
  return out;
}

void WriteSeeds() {
  const char* folder = std::getenv("VD_FUZZ_SEED_DIR");
  if (!folder) return;
  const std::string job = SeedJob();
  const size_t sizes[] = {job.size(), job.size() / 2, 120};
  for (size_t size : sizes) {
    std::filesystem::path path = std::filesystem::path(folder) / ("stream-" + std::to_string(size));
    if (std::filesystem::exists(path)) continue;
    std::ofstream(path, std::ios::binary).write(job.data(), static_cast<std::streamsize>(size));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteSeeds();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  const StreamReading reading = ReadPrinterStream(stream);
  if (reading.fault && reading.fault->offset > size) __builtin_trap();
  for (const Page& page : reading.job.pages) {
    for (const PlaneData& piece : page.data) {
      if (piece.dataOffset + piece.dataLength > size) __builtin_trap();
    }
    if (page.endCode == 0) continue;
    for (size_t i = 0; i < page.planes.size(); ++i) {
      PlaneFault fault;
      std::optional<PlaneBitmap> plane = DecodePlane(stream, page, i, false, fault);
      if (!plane && fault.message.empty()) __builtin_trap();
      if (plane && plane->inkPixels > uint64_t{plane->width} * plane->height) __builtin_trap();
    }
  }
  return 0;
}
