// Fuzz target: a hive file from disk must be refused or read whole, never read past its end;
// whatever is read writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "platform/kernel/registry_hive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const BYTE> bytes(data, size);
  if (auto hive = vdplatform::ParseHive(bytes)) {
    const std::vector<BYTE> again = vdplatform::SerializeHive(*hive);
    if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
  }
  return 0;
}
