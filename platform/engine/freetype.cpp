// The platform's one FreeType library and its lock.
#include "platform/engine/freetype.h"

namespace vdplatform {

std::mutex& FreeTypeLock() {
  static std::mutex lock;
  return lock;
}

FT_Library FreeTypeLibrary() {
  static FT_Library library = [] {
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) != 0) created = nullptr;
    return created;
  }();
  return library;
}

}  // namespace vdplatform
