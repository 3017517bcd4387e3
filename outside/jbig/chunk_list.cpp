// Cutting a stripe's bytes into the callback's chunk list.
#include "outside/jbig/chunk_list.h"

#include <algorithm>
#include <cstring>

namespace vdjbig {

JBIGCHUNK* ChunkList::Fill(const uint8_t* bytes, size_t count) {
  if (count == 0) return nullptr;
  // Rounds up to whole links: 4,196 bytes need three, holding 2,048 + 2,048 + 100.
  const size_t needed = (count + JBIG_CHUNK_DATA_SIZE - 1) / JBIG_CHUNK_DATA_SIZE;
  while (links_.size() < needed) links_.push_back(std::make_unique<JBIGCHUNK>());
  size_t offset = 0;
  for (size_t i = 0; i < needed; ++i) {
    JBIGCHUNK* link = links_[i].get();
    const size_t length = std::min<size_t>(JBIG_CHUNK_DATA_SIZE, count - offset);
    std::memcpy(link->abData, bytes + offset, length);
    link->cbData = static_cast<DWORD>(length);
    offset += length;
    // The walk ends at the last needed link, so links kept from an earlier, longer stripe stay
    // allocated but unreachable.
    link->pNext = i + 1 < needed ? links_[i + 1].get() : nullptr;
  }
  return links_.front().get();
}

}  // namespace vdjbig
