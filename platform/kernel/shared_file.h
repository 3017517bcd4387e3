// Files of the root that several processes read and rewrite whole (spooler database, registry
// hives, INI files, caches): a lock held across processes for each read-modify-write, atomic
// replacement through a temporary file and a rename, a damaged file set aside beside itself
// instead of being overwritten, and the process-wide list of damage found, for the tools to
// report.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

// An exclusive lock on `FILE.lock` beside a shared file, held from construction to
// destruction. Every process (and every thread, each taking its own lock) that rewrites the file
// takes it first and reads the file again under it. Not held when the lock file cannot be made
// (a read-only root): readers go on, writers fail at the write.
class VD_PLATFORM_API SharedFileLock {
 public:
  SharedFileLock() = default;
  // Waits until the lock for `file` is held. Creates the file's folder when it is missing.
  explicit SharedFileLock(const std::filesystem::path& file);
  SharedFileLock(SharedFileLock&& other) noexcept;
  SharedFileLock& operator=(SharedFileLock&& other) noexcept;
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;
  ~SharedFileLock();

  bool held() const { return descriptor_ >= 0; }
  void Release();

 private:
  int descriptor_ = -1;
};

// Writes `bytes` to a temporary file beside `file` and renames it over `file`, so a reader sees
// the old or the new whole file, never part of one. False (and `file` untouched) on failure.
VD_PLATFORM_API bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// What reading a file found: its bytes, or that it is missing, or why it could not be read.
struct SharedFileRead {
  enum class Outcome { kRead, kMissing, kUnreadable } outcome = Outcome::kMissing;
  std::string bytes;
  std::string reason;  // for kUnreadable: the system's words
};
VD_PLATFORM_API SharedFileRead ReadSharedFile(const std::filesystem::path& file);

// Keeps the current bytes of a damaged `file` as `FILE.damaged` (or `FILE.damaged-2`, -3 ...
// when earlier copies exist, which are never overwritten). Returns the name kept, or nothing
// when no copy could be made.
VD_PLATFORM_API std::optional<std::filesystem::path> KeepDamagedFile(const std::filesystem::path& file);

// Damage a store found in one of its files, in words a person can act on.
struct StoreDamage {
  std::filesystem::path file;
  std::string message;  // one line naming the file: what was wrong, what was kept, what was recovered
};
// Called by a store when it finds a damaged or unreadable file.
VD_PLATFORM_API void ReportStoreDamage(StoreDamage damage);
// Every report since the last call, oldest first; the list is emptied.
VD_PLATFORM_API std::vector<StoreDamage> TakeStoreDamage();

}  // namespace vdplatform
