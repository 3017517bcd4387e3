// The page recording's temporary file: created unnamed on first use, so nothing is left behind
// when the process ends in any way.
#include "platform/gdi/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace vdplatform::gdi {
namespace {

// An unnamed file in the temporary folder: O_TMPFILE where the file system has it, else a
// named one unlinked at once.
int OpenUnnamedFile() {
  const char* folder = std::getenv("TMPDIR");
  const std::string dir = folder != nullptr && *folder != '\0' ? folder : "/tmp";
#ifdef O_TMPFILE
  const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = dir + "/vdpage-XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

}  // namespace

SpillFile::~SpillFile() {
  if (fd_ >= 0) close(fd_);
}

std::optional<uint64_t> SpillFile::Append(const void* data, size_t size) {
  if (fd_ < 0 && (fd_ = OpenUnnamedFile()) < 0) return std::nullopt;
  const uint64_t at = end_;
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd_, bytes + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;  // a full disk: what was written past `end_` is simply reused
    done += static_cast<size_t>(n);
  }
  end_ += size;
  return at;
}

bool SpillFile::Read(uint64_t offset, void* data, size_t size) const {
  if (fd_ < 0 || offset > end_ || size > end_ - offset) return false;
  auto* bytes = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SpillFile::Clear() {
  if (fd_ >= 0 && ftruncate(fd_, 0) != 0) {
    close(fd_);  // a file that cannot be emptied is dropped; the next page makes a new one
    fd_ = -1;
  }
  end_ = 0;
}

}  // namespace vdplatform::gdi
