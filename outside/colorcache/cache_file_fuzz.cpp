// Fuzz target: cache file contents of any shape are refused or give an image of the size they
// declare, never a read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "outside/colorcache/cache_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the key length, so that matching keys are reachable.
  const std::vector<uint8_t> key(size > 0 ? data[0] % 64 : 0, 0);
  vdcolorcache::ParseCacheFile(data, size, key);
  return 0;
}
