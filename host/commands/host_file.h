// Reading a file a user names on the command line: one reader for every vdrx command, with a
// size limit chosen for each kind of input, so a directory, a device or an oversized file is a
// one-line error instead of an exception or a read that never ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vdrx {

// What a command reads; each kind has its own size limit (see HostFileLimit).
enum class HostFileKind {
  kDevmode,         // a DEVMODE written by `vdrx devmode --out`
  kTransformImage,  // a colour transform image
  kBitmap,          // a PBM or PNG picture
  kDocument,        // a PDF, image or text document to print
  kPrinterStream,   // a printer byte stream to decode
};

// The largest file of `kind` the reader takes, in bytes.
uint64_t HostFileLimit(HostFileKind kind);

// Reads the whole of `path`: a regular file no larger than the kind's limit. On failure returns
// nothing with `error` set to one line that names the file (without the "vdrx: " prefix).
std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path, HostFileKind kind, std::string& error);

// The same with an explicit limit (for tests and for inputs of no listed kind).
std::optional<std::vector<uint8_t>> ReadHostFileUpTo(const std::string& path, uint64_t limit, std::string& error);

}  // namespace vdrx
