// Fuzz target: module images and resource containers from outside must never be read past
// their end.
#include <cstddef>
#include <cstdint>

#include "platform/resources/container.h"
#include "platform/resources/elf_section.h"
#include "platform/resources/lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const BYTE> bytes(data, size);
  (void)vdplatform::FindElfSection(bytes, vdplatform::kResourceSectionName);
  if (auto container = vdplatform::ResourceContainer::Parse(bytes)) {
    for (UINT id = 0; id < 64; ++id) (void)vdplatform::SelectString(*container, id, 0x0409);
  }
  return 0;
}
