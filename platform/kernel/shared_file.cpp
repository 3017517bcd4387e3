// Shared root files: flock(2) on a lock file beside each file, rename(2) for atomic replacement,
// link(2) to keep a damaged file's bytes under a new name without copying them.
#include "platform/kernel/shared_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

namespace vdplatform {
namespace fs = std::filesystem;

SharedFileLock::SharedFileLock(const fs::path& file) {
  std::error_code error;
  // Errors are ignored here; if the folder still cannot be made, the open below fails and the lock
  // is simply not held.
  fs::create_directories(file.parent_path(), error);
  // The lock lives in its own file, e.g. hive.dat.lock beside hive.dat, so the data file can be
  // replaced by rename while the lock stays in place.
  const fs::path lockFile = fs::path(file) += ".lock";
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // When the lock file cannot be created or written, an existing one opened read-only can still
  // take flock.
  if (fd < 0) fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // flock blocks until no other descriptor holds the lock; a signal interrupts it with EINTR and
  // the wait starts again, while any other error leaves the lock not held.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return;
    }
  }
  descriptor_ = fd;
}

// The source is left at -1 so only one object unlocks and closes the descriptor.
SharedFileLock::SharedFileLock(SharedFileLock&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

SharedFileLock& SharedFileLock::operator=(SharedFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

SharedFileLock::~SharedFileLock() { Release(); }

void SharedFileLock::Release() {
  // Calling it twice, or on a lock never held, does nothing.
  if (descriptor_ < 0) return;
  ::flock(descriptor_, LOCK_UN);
  ::close(descriptor_);
  descriptor_ = -1;
}

bool ReplaceFileAtomically(const fs::path& file, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  // The process id and a per-process counter keep each temporary name distinct, e.g.
  // a.ini.tmp-4242-0 then a.ini.tmp-4242-1, so threads and processes never write into each other's
  // file.
  const fs::path temporary = fs::path(file) +=
      ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t written = 0;
  bool ok = true;
  // write may take fewer bytes than asked; the loop continues from where it stopped and retries
  // after EINTR.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    written += static_cast<size_t>(n);
  }
  // A failing close also counts as a failed write, since the data may not have reached the file.
  if (::close(fd) != 0) ok = false;
  // The temporary sits in the same folder, so rename swaps it in as one step.
  if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

SharedFileRead ReadSharedFile(const fs::path& file) {
  SharedFileRead result;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file keeps the default outcome kMissing with no bytes.
    if (errno == ENOENT) return result;
    result.outcome = SharedFileRead::Outcome::kUnreadable;
    result.reason = std::strerror(errno);
    return result;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    result.outcome = SharedFileRead::Outcome::kUnreadable;
    // If fstat itself failed, the zeroed status is not a directory, so the reason reads "it is not
    // a regular file".
    result.reason = S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.outcome = SharedFileRead::Outcome::kUnreadable;
      result.reason = std::strerror(errno);
      // Bytes read before the error are dropped, so a caller never gets part of a file.
      result.bytes.clear();
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  result.outcome = SharedFileRead::Outcome::kRead;
  return result;
}

std::optional<fs::path> KeepDamagedFile(const fs::path& file) {
  // Tries FILE.damaged, then FILE.damaged-2 and so on up to FILE.damaged-999; a name already taken
  // moves on to the next number.
  for (int number = 1; number < 1000; ++number) {
    fs::path kept = fs::path(file) += ".damaged";
    if (number > 1) kept += "-" + std::to_string(number);
    if (::link(file.c_str(), kept.c_str()) == 0) return kept;
    if (errno == EEXIST) continue;
    // A file system without hard links: copy the bytes instead.
    std::error_code error;
    // copy_options::none makes copy_file fail on an existing target, so an earlier copy is never
    // overwritten; if the target now exists the next number is tried, otherwise no copy can be
    // made and the search ends.
    if (fs::copy_file(file, kept, fs::copy_options::none, error)) return kept;
    if (!fs::exists(kept)) break;
  }
  return std::nullopt;
}

namespace {
struct DamageList {
  std::mutex mutex;
  std::vector<StoreDamage> reports;
};
DamageList& Damage() {
  static DamageList* list = new DamageList;  // outlives statics that may still report
  return *list;
}
}  // namespace

void ReportStoreDamage(StoreDamage damage) {
  DamageList& list = Damage();
  std::lock_guard lock(list.mutex);
  list.reports.push_back(std::move(damage));
}

std::vector<StoreDamage> TakeStoreDamage() {
  DamageList& list = Damage();
  std::lock_guard lock(list.mutex);
  // Takes every report and empties the list in one step under the lock, so each report is returned
  // once.
  return std::exchange(list.reports, {});
}

}  // namespace vdplatform
