// One plane's JBIG encoder: reads the parameter block, feeds lines to jbigkit's streaming T.85
// encoder, collects its output stripe by stripe and hands each stripe to the caller's callback
// as a chunk list. Also the table of live encoders behind the module's handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "outside/jbig/chunk_list.h"
#include "outside/jbig/jbig_module.h"

namespace vdjbig {

// What the parameter block says, once it has been checked.
struct PlaneParameters {
  uint32_t width = 0;        // XD, pixels per line
  uint32_t height = 0;       // YD, lines of the plane
  uint32_t stripeLines = 0;  // L0
  uint8_t maxAtShift = 0;    // MX
  uint8_t options = 0;       // LRLTWO / TPBON
};

// Widest line accepted (pixels); bounds the three line buffers an encoder keeps.
constexpr uint32_t kMaxPlaneWidth = 1u << 20;

// The parameters of a block this module can encode, or nothing.
std::optional<PlaneParameters> ReadParameterBlock(const BYTE* block);

class PlaneEncoder {
 public:
  PlaneEncoder(const PlaneParameters& parameters, PFN_JBIG_OUTPUT output, PVOID context);
  ~PlaneEncoder();
  PlaneEncoder(const PlaneEncoder&) = delete;
  PlaneEncoder& operator=(const PlaneEncoder&) = delete;

  // Encodes the next lines; lines past the plane's height are ignored. False when a row is
  // shorter than a line of the plane or output could not be held.
  bool Encode(const BYTE* firstLine, size_t rowBytes, size_t lineCount);
  // Encodes the missing lines as white, so the stream is complete. False when output was lost.
  bool Finish();

 private:
  struct State;
  static void ReceiveBytes(unsigned char* bytes, size_t count, void* self);
  void EncodeLine(const BYTE* line);
  void DeliverStripe();

  PlaneParameters parameters_;
  size_t bytesPerLine_;
  PFN_JBIG_OUTPUT output_;
  PVOID context_;
  std::unique_ptr<State> state_;
  std::vector<uint8_t> lines_[3];  // ring of the current and the two previous lines
  uint32_t linesEncoded_ = 0;
  size_t headerBytesToDrop_ = JBIG_PARAMETER_BLOCK_SIZE;
  bool stripeHasInk_ = false;
  bool outputLost_ = false;
  std::vector<uint8_t> stripe_;
  ChunkList chunks_;
};

// The module's handles: encoders made by Create and not yet released by Release. Handles are
// checked against this table, so a stale or foreign handle is refused instead of followed.
HANDLE CreateEncoder(const BYTE* parameterBlock, PFN_JBIG_OUTPUT output, PVOID context);
// The encoder behind a live handle, or nullptr.
PlaneEncoder* FindEncoder(HANDLE handle);
// Finishes nothing; forgets and deletes the encoder. False for an unknown handle.
bool ReleaseEncoder(HANDLE handle);

}  // namespace vdjbig
