// Reading a file a user names: checked to be a regular file within the kind's size limit before
// anything is allocated, then read with plain system calls (no stream exceptions to escape).
#include "host_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vdrx {

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// Limits per kind: kind, largest size in bytes. A DEVMODE is at most two 64 KiB parts; a
// transform image holds a few lookup tables; pictures and documents are page-sized.
struct KindLimit {
  HostFileKind kind;
  uint64_t limit;
};
constexpr KindLimit kLimits[] = {
    {HostFileKind::kDevmode, 1 * kMiB},          {HostFileKind::kTransformImage, 8 * kMiB},
    {HostFileKind::kBitmap, 256 * kMiB},         {HostFileKind::kDocument, 512 * kMiB},
    {HostFileKind::kPrinterStream, 1024 * kMiB},
};

std::string SizeText(uint64_t bytes) {
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Closes the descriptor when the read is done, however it ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

uint64_t HostFileLimit(HostFileKind kind) {
  for (const KindLimit& entry : kLimits) {
    if (entry.kind == kind) return entry.limit;
  }
  return 0;
}

std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path, HostFileKind kind, std::string& error) {
  return ReadHostFileUpTo(path, HostFileLimit(kind), error);
}

std::optional<std::vector<uint8_t>> ReadHostFileUpTo(const std::string& path, uint64_t limit, std::string& error) {
  // Non-blocking, so a FIFO with no writer cannot hang the open; a regular file ignores it.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) {
    error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) {
    error = Quoted(path) + " is a directory, not a file";
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    error = Quoted(path) + " is not a regular file";
    return std::nullopt;
  }
  if (status.st_size < 0 || static_cast<uint64_t>(status.st_size) > limit) {
    error = Quoted(path) + " is larger than " + SizeText(limit) + ", too large for this input";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  bytes.resize(static_cast<size_t>(status.st_size));
  size_t filled = 0;
  for (;;) {
    // One byte past the limit is room to notice a file that grew while being read.
    if (filled == bytes.size()) {
      if (bytes.size() > limit) {
        error = Quoted(path) + " is larger than " + SizeText(limit) + ", too large for this input";
        return std::nullopt;
      }
      bytes.resize(std::min<uint64_t>(limit + 1, bytes.size() + 64 * 1024));
    }
    const ssize_t got = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  if (filled > limit) {
    error = Quoted(path) + " is larger than " + SizeText(limit) + ", too large for this input";
    return std::nullopt;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace vdrx
