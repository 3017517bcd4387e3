// Fuzz target: arbitrary bytes as a PBM file. The reader must refuse or read them without
// crashing, and never allocate more than the input can fill.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "host/commands/pbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
  std::string error;
  std::optional<vdrx::Bitmap> bitmap = vdrx::ReadPbm(in, "input", error);
  if (bitmap) {
    // A plain file spends at least one byte a pixel, a binary one a byte per eight.
    if (bitmap->bits.size() != bitmap->rowBytes * bitmap->height || bitmap->bits.size() > size) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
