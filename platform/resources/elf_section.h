// Finds a named section in a 64-bit little-endian ELF image: how the platform reaches the
// resource container of a module, whether the module was loaded to run or only as a data file.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

// The bytes of section `name` inside `image`; nullopt when the image is not a well-formed ELF
// image or has no such section (every header offset and size is checked against the image).
VD_PLATFORM_API std::optional<std::span<const BYTE>> FindElfSection(std::span<const BYTE> image, std::string_view name);

// Reads a host file and returns a copy of section `name`; nullopt when unreadable or absent.
VD_PLATFORM_API std::optional<std::vector<BYTE>> ReadElfSection(const std::filesystem::path& file,
                                                                std::string_view name);

}  // namespace vdplatform
