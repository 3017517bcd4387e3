// The bounded host-file reader: open without blocking (a FIFO must not hang the tool), look at
// what was opened rather than at the name (no race with a rename), then read at most the limit.
#include "host/commands/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vdrx {

std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& path, size_t maxBytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    error = path + ": is a directory";
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + ": is not a regular file";
    return std::nullopt;
  }
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) break;  // the file shrank while read
    have += static_cast<size_t>(got);
  }
  bytes.resize(have);
  // A file that grew past its size while being read is read no further than the limit allows.
  uint8_t extra;
  if (bytes.size() == maxBytes && ::read(fd, &extra, 1) == 1) {
    error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace vdrx
