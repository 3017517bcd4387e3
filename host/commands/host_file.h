// Reading a file a user names on the command line: regular files only (a directory, device or
// pipe is refused before anything is read), up to a size limit checked before the bytes are
// taken, with one-line errors that name the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vdrx {

// The whole file, or nothing with `error` set ("NAME: why").
std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path, size_t maxBytes, std::string& error);

}  // namespace vdrx
