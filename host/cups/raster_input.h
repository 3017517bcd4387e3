// The filter's raster input: CUPS raster pages read from a descriptor through a read callback
// that counts the bytes it hands to libcups, so the end of the stream is told apart from a
// stream cut inside a page header (libcups reports both as "no more pages").
#pragma once

#include <cups/raster.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vdrx::cups {

class RasterInput {
 public:
  enum class Next {
    kPage,     // a whole header was read
    kEnd,      // the input ended between pages
    kDamaged,  // the input ended inside a header, or the header is not one libcups reads
  };

  // Reads from `fd`, which stays open. `Open` reads the stream's sync word.
  explicit RasterInput(int fd) : fd_(fd) {}
  ~RasterInput();
  RasterInput(const RasterInput&) = delete;
  RasterInput& operator=(const RasterInput&) = delete;

  // False when the input does not start like a CUPS raster stream.
  bool Open();
  Next NextHeader(cups_page_header2_t& header);
  // Reads `bytes` bytes of the current page's rows; false when the page ends early.
  bool ReadRows(uint8_t* rows, unsigned bytes);

 private:
  static ssize_t Read(void* context, unsigned char* buffer, size_t bytes);
  ssize_t Deliver(unsigned char* buffer, size_t bytes);

  int fd_;
  cups_raster_t* raster_ = nullptr;
  std::vector<uint8_t> pending_;  // read from the descriptor, not yet handed to libcups
  size_t pendingAt_ = 0;
  uint64_t delivered_ = 0;  // bytes handed to libcups so far
  uint8_t sync_[4] = {};
  bool buffered_ = true;  // libcups fills its own buffer ahead for this kind of stream
};

}  // namespace vdrx::cups
