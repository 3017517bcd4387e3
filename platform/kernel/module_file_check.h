// The check a module file passes before it is mapped: a shared object of this machine's kind
// whose headers and loadable segments all lie inside the file. A truncated or damaged file would
// otherwise be mapped past its end and fault the whole process on first touch.
#pragma once

#include <filesystem>

namespace vdplatform {

// True when `file` is a 64-bit ELF shared object for this machine whose program headers,
// section headers and every segment's bytes fit the file's size.
bool ModuleFileFits(const std::filesystem::path& file);

}  // namespace vdplatform
