// The chunk list the JBIG module hands to its output callback: a stripe's bytes cut into links
// of at most 2,048 bytes. The links are kept and reused from stripe to stripe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "outside/jbig/jbig_module.h"

namespace vdjbig {

class ChunkList {
 public:
  // Copies the bytes into the links and returns the first one, or nullptr when there are no
  // bytes. The list stays valid until the next Fill. Throws std::bad_alloc.
  JBIGCHUNK* Fill(const uint8_t* bytes, size_t count);

 private:
  std::vector<std::unique_ptr<JBIGCHUNK>> links_;
};

}  // namespace vdjbig
