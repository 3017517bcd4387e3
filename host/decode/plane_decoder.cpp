// Plane decoding: uncompressed blocks are copied line by line; JBIG data go through
// jbg85_dec_in with the plane start's header in front, and must yield exactly the plane's
// height in lines with no bytes left over.
#include "host/decode/plane_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

extern "C" {
#include <jbig85.h>
}

namespace vdrx::decode {
namespace {

// Gathers the lines of one plane from either path of DecodePlane, counting ink and widening the
// ink rectangle line by line, and copying the line only when bits are kept.
struct LineSink {
  PlaneBitmap* bitmap;
  bool keepBits;
  uint32_t lines = 0;

  void Take(const uint8_t* line) {
    // Lines past the plane's height are neither counted nor stored, so lines never exceeds height.
    if (lines >= bitmap->height) return;
    size_t first = bitmap->rowBytes, last = 0;
    for (size_t i = 0; i < bitmap->rowBytes; ++i) {
      if (!line[i]) continue;
      bitmap->inkPixels += std::popcount(line[i]);
      if (first == bitmap->rowBytes) first = i;
      last = i;
    }
    if (first < bitmap->rowBytes) {
      // min keeps the first inked line; lines only grows, so inkBottom ends at the last one.
      bitmap->inkTop = std::min(bitmap->inkTop, lines);
      bitmap->inkBottom = lines;
      // Leftmost ink: byte 2 holding 0x10 gives 2 * 8 + 3 = 19.
      bitmap->inkLeft =
          std::min<uint32_t>(bitmap->inkLeft, static_cast<uint32_t>(first * 8) + std::countl_zero(line[first]));
      // Rightmost ink: byte 2 holding 0x10 gives 2 * 8 + 7 - 4 = 19.
      bitmap->inkRight =
          std::max<uint32_t>(bitmap->inkRight, static_cast<uint32_t>(last * 8 + 7) - std::countr_zero(line[last]));
    }
    if (keepBits) std::memcpy(bitmap->bits.data() + size_t{lines} * bitmap->rowBytes, line, bitmap->rowBytes);
    ++lines;
  }
};

// jbigkit's line-out callback; context is the LineSink given to jbg85_dec_init, and returning 0
// lets decoding go on.
int ReceiveLine(const jbg85_dec_state*, unsigned char* start, size_t, unsigned long, void* context) {
  static_cast<LineSink*>(context)->Take(start);
  return 0;
}

}  // namespace

double PlaneBitmap::CoveragePercent() const {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  return pixels > 0 ? 100.0 * static_cast<double>(inkPixels) / pixels : 0.0;
}

std::optional<PlaneBitmap> DecodePlane(std::span<const uint8_t> stream, const Page& page, size_t index, bool keepBits,
                                       PlaneFault& fault) {
  // at throws std::out_of_range when index is not one of the page's planes.
  const PlaneStart& start = page.planes.at(index);
  PlaneBitmap bitmap;
  bitmap.planeNumber = start.planeNumber;
  bitmap.width = start.width;
  bitmap.height = start.height;
  // The stream reader only accepts widths that are multiples of 8, so no row has a partial byte.
  bitmap.rowBytes = start.width / 8;
  if (keepBits) bitmap.bits.assign(bitmap.rowBytes * bitmap.height, 0);
  LineSink sink{&bitmap, keepBits};

  std::vector<const PlaneData*> pieces;
  for (const PlaneData& data : page.data) {
    if (data.plane != start.planeNumber) continue;
    // Each piece is bounds-checked against the stream before anything is read.
    if (data.dataOffset + data.dataLength > stream.size()) {
      fault = {data.offset, "plane data lie outside the stream"};
      return std::nullopt;
    }
    pieces.push_back(&data);
    bitmap.dataBytes += data.dataLength;
  }
  bitmap.dataCommands = pieces.size();
  // Later faults point at the first data command, or at the plane start when the plane has no
  // data.
  const size_t faultAt = pieces.empty() ? start.offset : pieces.front()->offset;

  if (!start.jbig) {
    for (const PlaneData* piece : pieces) {
      // Each piece is cut into rows and bytes short of a whole row at its end are ignored:
      // 600-byte rows and a 153600-byte block give 256 lines.
      for (size_t at = 0; at + bitmap.rowBytes <= piece->dataLength; at += bitmap.rowBytes) {
        sink.Take(stream.data() + piece->dataOffset + at);
      }
    }
  } else {
    std::vector<uint8_t> lineBuffer(bitmap.rowBytes * 3);
    jbg85_dec_state decoder;
    jbg85_dec_init(&decoder, lineBuffer.data(), lineBuffer.size(), &ReceiveLine, &sink);
    std::vector<uint8_t> header(start.jbigHeader, start.jbigHeader + sizeof start.jbigHeader);
    int result = JBG_EAGAIN;
    // feed hands bytes to the decoder until they are used up or it stops asking for more; JBG_EOK
    // with bytes unread means the image finished while data went on.
    auto feed = [&](uint8_t* data, size_t length, size_t commandAt) {
      size_t used = 0;
      while (used < length && result == JBG_EAGAIN) {
        size_t count = 0;
        result = jbg85_dec_in(&decoder, data + used, length - used, &count);
        used += count;
      }
      if (result == JBG_EOK && used < length) {
        fault = {commandAt,
                 std::string("JBIG data of the ") + PlaneName(start.planeNumber) + " plane go on after its last line"};
        return false;
      }
      if (result != JBG_EAGAIN && result != JBG_EOK) {
        fault = {commandAt, std::string("the JBIG data of the ") + PlaneName(start.planeNumber) +
                                " plane do not decode: " + jbg85_strerror(result)};
        return false;
      }
      return true;
    };
    // The plane start's header goes in first, so the data commands continue the stream it opened.
    if (!feed(header.data(), header.size(), start.offset)) return std::nullopt;
    for (const PlaneData* piece : pieces) {
      // jbigkit takes a writable buffer; it does not write into it.
      std::vector<uint8_t> data(stream.begin() + static_cast<ptrdiff_t>(piece->dataOffset),
                                stream.begin() + static_cast<ptrdiff_t>(piece->dataOffset + piece->dataLength));
      if (!feed(data.data(), data.size(), piece->offset)) return std::nullopt;
    }
    // When all input is used and the decoder still waits, jbg85_dec_end ends the input; any result
    // but JBG_EOK or JBG_EOK_INTR then counts as data ending early.
    if (result == JBG_EAGAIN) result = jbg85_dec_end(&decoder);
    if (result != JBG_EOK && result != JBG_EOK_INTR) {
      fault = {faultAt, std::string("the JBIG data of the ") + PlaneName(start.planeNumber) +
                            " plane end early: " + jbg85_strerror(result)};
      return std::nullopt;
    }
    if (jbg85_dec_getwidth(&decoder) != start.width) {
      fault = {faultAt,
               std::string("the JBIG data of the ") + PlaneName(start.planeNumber) + " plane change its width"};
      return std::nullopt;
    }
  }
  // Both paths end here: an uncompressed plane with too few blocks, or JBIG data yielding fewer
  // lines, leaves lines below height.
  if (sink.lines != bitmap.height) {
    fault = {faultAt, std::string("the ") + PlaneName(start.planeNumber) + " plane holds " +
                          std::to_string(sink.lines) + " of its " + std::to_string(bitmap.height) + " lines"};
    return std::nullopt;
  }
  return bitmap;
}

}  // namespace vdrx::decode
