// Reading CUPS raster pages with a byte count: see raster_input.h.
//
// For compressed streams libcups refills its own buffer with as much as the callback gives, so
// bytes of the next header can sit in that buffer unseen. Refill requests (64 KiB and more) are
// therefore answered one byte at a time: every byte handed over is then one libcups needs at
// once, its buffer is empty between calls, and a header read that fails after taking bytes is a
// cut header. Uncompressed streams are read exactly as asked and need no such care.
#include "host/cups/raster_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vdrx::cups {
namespace {

// Bytes read from the descriptor at once.
constexpr size_t kReadChunk = 64 * 1024;
// libcups's smallest refill of its read buffer.
constexpr size_t kRefillRequest = 64 * 1024;

// Sync words of the uncompressed stream kinds, either byte order.
constexpr char kUnbufferedSyncs[][5] = {"RaSt", "tSaR", "RaS3", "3SaR"};

}  // namespace

RasterInput::~RasterInput() {
  if (raster_) cupsRasterClose(raster_);
}

bool RasterInput::Open() {
  raster_ = cupsRasterOpenIO(&RasterInput::Read, this, CUPS_RASTER_READ);
  return raster_ != nullptr;
}

ssize_t RasterInput::Read(void* context, unsigned char* buffer, size_t bytes) {
  return static_cast<RasterInput*>(context)->Deliver(buffer, bytes);
}

ssize_t RasterInput::Deliver(unsigned char* buffer, size_t bytes) {
  if (pendingAt_ == pending_.size()) {
    pending_.resize(kReadChunk);
    ssize_t got;
    do {
      got = ::read(fd_, pending_.data(), pending_.size());
    } while (got < 0 && errno == EINTR);
    pending_.resize(got > 0 ? static_cast<size_t>(got) : 0);
    pendingAt_ = 0;
    if (got <= 0) return got;
  }
  size_t count = std::min(bytes, pending_.size() - pendingAt_);
  if (delivered_ >= sizeof sync_ && buffered_ && bytes >= kRefillRequest) count = 1;
  std::memcpy(buffer, pending_.data() + pendingAt_, count);
  // The first four bytes are the sync word, which tells the stream's kind.
  for (size_t i = 0; i < count && delivered_ + i < sizeof sync_; ++i) sync_[delivered_ + i] = buffer[i];
  pendingAt_ += count;
  delivered_ += count;
  if (delivered_ >= sizeof sync_ && delivered_ - count < sizeof sync_) {
    for (const char* sync : kUnbufferedSyncs) {
      if (std::memcmp(sync_, sync, sizeof sync_) == 0) buffered_ = false;
    }
  }
  return static_cast<ssize_t>(count);
}

RasterInput::Next RasterInput::NextHeader(cups_page_header2_t& header) {
  const uint64_t before = delivered_;
  if (cupsRasterReadHeader2(raster_, &header)) return Next::kPage;
  return delivered_ == before ? Next::kEnd : Next::kDamaged;
}

bool RasterInput::ReadRows(uint8_t* rows, unsigned bytes) {
  return cupsRasterReadPixels(raster_, rows, bytes) == bytes;
}

}  // namespace vdrx::cups
