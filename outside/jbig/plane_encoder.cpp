// One plane's JBIG encoder over jbigkit's streaming T.85 encoder, and the table of live encoders.
//
// jbigkit writes the 20-byte header first, then each stripe's coded data ending in an SDNORM
// marker (FF 02). The header is dropped here (the caller holds it already) and every stripe is
// collected and handed over as one callback, so each callback is exactly one stripe. Two
// equivalent rewrites keep a 3-byte callback meaning "this stripe is white": an empty stripe
// (FF 02) gets one 00 byte in front, and a stripe with ink that came out at 3 bytes or fewer
// gets 00 bytes before its marker until it is 4 bytes long. Both only spell out zero bytes that
// every decoder assumes after the end of a stripe's coded data anyway.
#include "outside/jbig/plane_encoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

extern "C" {
#include <jbig85.h>
}

namespace vdjbig {
namespace {

uint32_t ReadBigEndian32(const BYTE* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

constexpr uint8_t kMarkerEscape = 0xFF;
constexpr uint8_t kMarkerStripeEnd = 0x02;  // SDNORM
constexpr size_t kShortestInkedStripe = 4;

// Whether any byte is set, looked at eight bytes at a time.
bool AnyInk(const uint8_t* bytes, size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (word != 0) return true;
  }
  for (; i < count; ++i) {
    if (bytes[i] != 0) return true;
  }
  return false;
}

}  // namespace

struct PlaneEncoder::State {
  jbg85_enc_state encoder;
};

std::optional<PlaneParameters> ReadParameterBlock(const BYTE* block) {
  if (block == nullptr) return std::nullopt;
  const BYTE dl = block[0], d = block[1], planes = block[2], fill = block[3];
  const BYTE my = block[17], order = block[18], options = block[19];
  PlaneParameters parameters;
  parameters.width = ReadBigEndian32(block + 4);
  parameters.height = ReadBigEndian32(block + 8);
  parameters.stripeLines = ReadBigEndian32(block + 12);
  parameters.maxAtShift = block[16];
  parameters.options = options;
  // One layer, one plane, no variable length: the streams this encoder writes.
  if (dl != 0 || d != 0 || planes != 1 || fill != 0 || my != 0 || order != 0) return std::nullopt;
  if ((options & ~(JBG_LRLTWO | JBG_TPBON)) != 0) return std::nullopt;
  if (parameters.width == 0 || parameters.width > kMaxPlaneWidth) return std::nullopt;
  if (parameters.height == 0 || parameters.stripeLines == 0) return std::nullopt;
  if (parameters.maxAtShift > 127) return std::nullopt;
  return parameters;
}

PlaneEncoder::PlaneEncoder(const PlaneParameters& parameters, PFN_JBIG_OUTPUT output, PVOID context)
    : parameters_(parameters),
      bytesPerLine_((size_t{parameters.width} + 7) / 8),
      output_(output),
      context_(context),
      state_(std::make_unique<State>()) {
  for (auto& line : lines_) line.assign(bytesPerLine_, 0);
  jbg85_enc_init(&state_->encoder, parameters_.width, parameters_.height, &PlaneEncoder::ReceiveBytes, this);
  // Every option is set here; jbigkit's own defaults differ from the header the caller sends.
  jbg85_enc_options(&state_->encoder, parameters_.options, parameters_.stripeLines, parameters_.maxAtShift);
}

PlaneEncoder::~PlaneEncoder() = default;

void PlaneEncoder::ReceiveBytes(unsigned char* bytes, size_t count, void* self) {
  auto* encoder = static_cast<PlaneEncoder*>(self);
  const size_t dropped = std::min(count, encoder->headerBytesToDrop_);
  encoder->headerBytesToDrop_ -= dropped;
  if (dropped == count) return;
  try {
    encoder->stripe_.insert(encoder->stripe_.end(), bytes + dropped, bytes + count);
  } catch (const std::bad_alloc&) {
    encoder->outputLost_ = true;  // jbigkit is C: nothing may be thrown through it
  }
}

void PlaneEncoder::EncodeLine(const BYTE* line) {
  std::vector<uint8_t>& current = lines_[linesEncoded_ % 3];
  if (line != nullptr) {
    std::memcpy(current.data(), line, bytesPerLine_);
    if (parameters_.width % 8 != 0) current.back() &= static_cast<uint8_t>(0xFF00u >> (parameters_.width % 8));
  } else {
    std::fill(current.begin(), current.end(), 0);
  }
  if (!stripeHasInk_) stripeHasInk_ = AnyInk(current.data(), current.size());
  unsigned char* previous = linesEncoded_ >= 1 ? lines_[(linesEncoded_ + 2) % 3].data() : nullptr;
  unsigned char* beforePrevious = linesEncoded_ >= 2 ? lines_[(linesEncoded_ + 1) % 3].data() : nullptr;
  jbg85_enc_lineout(&state_->encoder, current.data(), previous, beforePrevious);
  ++linesEncoded_;
  // The encoder closes a stripe after its last line (or the plane's last line) with its marker.
  if (state_->encoder.i == 0) DeliverStripe();
}

void PlaneEncoder::DeliverStripe() {
  const bool endsWithMarker =
      stripe_.size() >= 2 && stripe_[stripe_.size() - 2] == kMarkerEscape && stripe_.back() == kMarkerStripeEnd;
  if (!outputLost_) {
    try {
      if (endsWithMarker && !stripeHasInk_ && stripe_.size() == 2) {
        stripe_.insert(stripe_.begin(), 0x00);
      } else if (endsWithMarker && stripeHasInk_ && stripe_.size() < kShortestInkedStripe) {
        stripe_.insert(stripe_.end() - 2, kShortestInkedStripe - stripe_.size(), 0x00);
      }
      JBIGCHUNK* first = chunks_.Fill(stripe_.data(), stripe_.size());
      if (first != nullptr) output_(first, static_cast<DWORD>(stripe_.size()), context_);
    } catch (const std::bad_alloc&) {
      outputLost_ = true;
    }
  }
  stripe_.clear();
  stripeHasInk_ = false;
}

bool PlaneEncoder::Encode(const BYTE* firstLine, size_t rowBytes, size_t lineCount) {
  if (lineCount == 0) return !outputLost_;
  if (firstLine == nullptr || rowBytes < bytesPerLine_) return false;
  const size_t remaining = parameters_.height - linesEncoded_;
  const size_t used = std::min(lineCount, remaining);
  for (size_t i = 0; i < used; ++i) EncodeLine(firstLine + i * rowBytes);
  return !outputLost_;
}

bool PlaneEncoder::Finish() {
  while (linesEncoded_ < parameters_.height) EncodeLine(nullptr);
  return !outputLost_;
}

namespace {

struct EncoderTable {
  std::mutex lock;
  std::unordered_map<HANDLE, std::unique_ptr<PlaneEncoder>> encoders;
};

// Encoders of pages that were abandoned without JBIGlibEndEncode go with the module.
EncoderTable& Table() {
  static EncoderTable table;
  return table;
}

}  // namespace

HANDLE CreateEncoder(const BYTE* parameterBlock, PFN_JBIG_OUTPUT output, PVOID context) {
  if (output == nullptr) return nullptr;
  std::optional<PlaneParameters> parameters = ReadParameterBlock(parameterBlock);
  if (!parameters) return nullptr;
  auto encoder = std::make_unique<PlaneEncoder>(*parameters, output, context);
  HANDLE handle = encoder.get();
  EncoderTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.encoders.emplace(handle, std::move(encoder));
  return handle;
}

PlaneEncoder* FindEncoder(HANDLE handle) {
  if (handle == nullptr) return nullptr;
  EncoderTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.encoders.find(handle);
  return found == table.encoders.end() ? nullptr : found->second.get();
}

bool ReleaseEncoder(HANDLE handle) {
  std::unique_ptr<PlaneEncoder> encoder;
  {
    EncoderTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.encoders.find(handle);
    if (found == table.encoders.end()) return false;
    encoder = std::move(found->second);
    table.encoders.erase(found);
  }
  return true;
}

}  // namespace vdjbig
