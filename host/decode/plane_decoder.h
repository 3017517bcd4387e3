// One plane of a page turned back into raster lines: the plane's data commands joined in stream
// order, then either taken as uncompressed 256-line blocks or decoded as a JBIG stream (jbigkit's
// T.85 decoder) whose header is the one the plane start carries. Counts the ink as it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/decode/printer_stream.h"

namespace vdrx::decode {

struct PlaneBitmap {
  uint8_t planeNumber = 0;
  uint32_t width = 0, height = 0;
  size_t rowBytes = 0;
  std::vector<uint8_t> bits;  // rows of rowBytes, 1 = ink, MSB leftmost; empty unless kept
  uint64_t inkPixels = 0;
  // The rectangle the ink lies in, pixels inclusive, top line 0 (meaningful when inkPixels > 0).
  uint32_t inkLeft = UINT32_MAX, inkTop = UINT32_MAX, inkRight = 0, inkBottom = 0;
  size_t dataBytes = 0, dataCommands = 0;

  double CoveragePercent() const;
};

struct PlaneFault {
  size_t offset = 0;  // of the plane's first data command, or of its start
  std::string message;
};

// Decodes plane `index` (into page.planes) of `page`, read from `stream`. With `keepBits`
// the lines are stored; else only the ink is counted. Nothing and a fault on bad data.
std::optional<PlaneBitmap> DecodePlane(std::span<const uint8_t> stream, const Page& page, size_t index, bool keepBits,
                                       PlaneFault& fault);

}  // namespace vdrx::decode
