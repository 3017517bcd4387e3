// File handles over POSIX descriptors and the name-level file calls on the virtual drive.
#include "platform/kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform {
namespace {

namespace fs = std::filesystem;

// --- paths ------------------------------------------------------------------------------------

// The host path of a Windows name, or the error Windows gives for a name it cannot use.
struct Resolved {
  std::optional<fs::path> host;
  DWORD error = ERROR_SUCCESS;
};

Resolved Resolve(const WCHAR* name) {
  if (!name || !name[0]) return {std::nullopt, ERROR_PATH_NOT_FOUND};
  const std::u16string_view view = WideView(name);
  // Wildcards and the other reserved characters make a bad name (a drive colon is allowed).
  for (size_t i = 0; i < view.size(); ++i) {
    const WCHAR c = view[i];
    if (c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*' || (c == u':' && i != 1)) {
      return {std::nullopt, ERROR_INVALID_NAME};
    }
  }
  auto host = HostPath(view);
  if (!host) return {std::nullopt, ERROR_PATH_NOT_FOUND};
  return {std::move(host), ERROR_SUCCESS};
}

struct HostStatus {
  bool exists = false;
  bool directory = false;
  bool readOnly = false;
  struct stat raw {};
};

HostStatus StatusOf(const fs::path& path) {
  HostStatus status;
  if (stat(path.c_str(), &status.raw) != 0) return status;
  status.exists = true;
  status.directory = S_ISDIR(status.raw.st_mode);
  status.readOnly = !status.directory && (status.raw.st_mode & S_IWUSR) == 0;
  return status;
}

bool ParentIsFolder(const fs::path& path) {
  const HostStatus parent = StatusOf(path.parent_path());
  return parent.exists && parent.directory;
}

// The error for a name that does not exist: its folder missing, or only the file.
DWORD MissingError(const fs::path& path) { return ParentIsFolder(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND; }

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// 100-nanosecond intervals since 1601-01-01.
FILETIME ToFileTime(const struct timespec& time) {
  constexpr uint64_t kEpochDifference = 116444736000000000ull;
  const uint64_t ticks =
      kEpochDifference + static_cast<uint64_t>(time.tv_sec) * 10000000ull + static_cast<uint64_t>(time.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

DWORD AttributesOf(const HostStatus& status) {
  if (status.directory) return FILE_ATTRIBUTE_DIRECTORY;
  return FILE_ATTRIBUTE_ARCHIVE | (status.readOnly ? static_cast<DWORD>(FILE_ATTRIBUTE_READONLY) : 0u);
}

// --- file handles -----------------------------------------------------------------------------

struct FileObject {
  int descriptor = -1;
  bool canRead = false;
  bool canWrite = false;
  bool deleteOnClose = false;
  fs::path path;
  ~FileObject() {
    if (descriptor >= 0) close(descriptor);
    if (deleteOnClose) {
      std::error_code error;
      fs::remove(path, error);
    }
  }
};

struct FileTable {
  std::mutex mutex;
  std::map<HANDLE, std::shared_ptr<FileObject>> open;
};

FileTable& Files() {
  static FileTable table;
  return table;
}

std::shared_ptr<FileObject> FindFile(HANDLE handle) {
  FileTable& table = Files();
  std::lock_guard lock(table.mutex);
  auto it = table.open.find(handle);
  return it == table.open.end() ? nullptr : it->second;
}

HANDLE Register(std::shared_ptr<FileObject> file) {
  FileTable& table = Files();
  HANDLE handle = file.get();
  std::lock_guard lock(table.mutex);
  table.open.emplace(handle, std::move(file));
  return handle;
}

HANDLE OpenFileHandle(const WCHAR* name, DWORD access, DWORD disposition, DWORD flags) {
  const Resolved resolved = Resolve(name);
  if (!resolved.host) {
    SetLastError(resolved.error);
    return INVALID_HANDLE_VALUE;
  }
  const fs::path& path = *resolved.host;
  const bool read = (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
  const bool write = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING || (disposition == TRUNCATE_EXISTING && !write)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!ParentIsFolder(path)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const HostStatus status = StatusOf(path);
  if (status.directory || (status.exists && status.readOnly && write)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int openFlags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  // Append-only access: every write goes to the end.
  if ((access & FILE_APPEND_DATA) && !(access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA))) openFlags |= O_APPEND;
  switch (disposition) {
    case CREATE_NEW:
      if (status.exists) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      openFlags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      openFlags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      if (!status.exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
      }
      break;
    case OPEN_ALWAYS:
      openFlags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!status.exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
      }
      openFlags |= O_TRUNC;
      break;
  }
  // A file created read-only may still be written through this handle, as on Windows.
  const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
  // O_TRUNC needs write access on the host; a truncating open without it is refused above.
  if ((openFlags & O_TRUNC) && !write) openFlags = (openFlags & ~O_RDONLY) | O_RDWR;
  const int descriptor = open(path.c_str(), openFlags, mode);
  if (descriptor < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<FileObject>();
  file->descriptor = descriptor;
  file->canRead = read;
  file->canWrite = write;
  file->deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  file->path = path;
  const bool alreadyThere = status.exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  HANDLE handle = Register(std::move(file));
  SetLastError(alreadyThere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// --- find handles -----------------------------------------------------------------------------

// Case-insensitive match of '*' and '?' against a whole name.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || WideToUpper(pattern[p]) == WideToUpper(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool NameMatches(std::u16string_view pattern, std::u16string_view name) {
  if (WildcardMatch(pattern, name)) return true;
  // "*.*" and "x*.*" also take names without an extension.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
      name.find(u'.') == std::u16string_view::npos) {
    return WildcardMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

struct FindEntry {
  std::u16string name;
  HostStatus status;
};

struct FindObject {
  std::vector<FindEntry> entries;
  size_t next = 0;
};

struct FindTable {
  std::mutex mutex;
  std::map<HANDLE, std::shared_ptr<FindObject>> open;
};

FindTable& Finds() {
  static FindTable table;
  return table;
}

void FillFindData(const FindEntry& entry, WIN32_FIND_DATAW* data) {
  std::memset(data, 0, sizeof(*data));
  data->dwFileAttributes = AttributesOf(entry.status);
  data->ftCreationTime = ToFileTime(entry.status.raw.st_ctim);
  data->ftLastAccessTime = ToFileTime(entry.status.raw.st_atim);
  data->ftLastWriteTime = ToFileTime(entry.status.raw.st_mtim);
  if (!entry.status.directory) {
    const uint64_t size = static_cast<uint64_t>(entry.status.raw.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
  }
  const size_t count = entry.name.size() < MAX_PATH - 1 ? entry.name.size() : MAX_PATH - 1;
  std::memcpy(data->cFileName, entry.name.data(), count * sizeof(WCHAR));
}

// --- copies and moves -------------------------------------------------------------------------

BOOL CopyOne(const WCHAR* existingName, const WCHAR* newName, bool failIfExists) {
  const Resolved from = Resolve(existingName);
  const Resolved to = Resolve(newName);
  if (!from.host) return Fail(from.error);
  if (!to.host) return Fail(to.error);
  const HostStatus source = StatusOf(*from.host);
  if (!source.exists) return Fail(MissingError(*from.host));
  if (source.directory) return Fail(ERROR_ACCESS_DENIED);
  if (!ParentIsFolder(*to.host)) return Fail(ERROR_PATH_NOT_FOUND);
  const HostStatus target = StatusOf(*to.host);
  if (target.exists && failIfExists) return Fail(ERROR_FILE_EXISTS);
  if (target.directory || target.readOnly) return Fail(ERROR_ACCESS_DENIED);
  std::error_code error;
  if (target.exists && fs::equivalent(*from.host, *to.host, error)) return Fail(ERROR_SHARING_VIOLATION);
  fs::copy_file(*from.host, *to.host, fs::copy_options::overwrite_existing, error);
  if (error) return Fail(ErrorFromErrno(error.value()));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

bool CloseFileHandle(HANDLE object) {
  FileTable& table = Files();
  std::shared_ptr<FileObject> file;
  {
    std::lock_guard lock(table.mutex);
    auto it = table.open.find(object);
    if (it == table.open.end()) return false;
    file = std::move(it->second);
    table.open.erase(it);
  }
  return true;  // the descriptor closes when the last user lets go
}

}  // namespace vdplatform

using vdplatform::Fail;
using vdplatform::FindFile;
using vdplatform::Resolve;
using vdplatform::StatusOf;
namespace fs = std::filesystem;

HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
  return vdplatform::OpenFileHandle(fileName, access, disposition, flagsAndAttributes);
}

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) {
  if (!fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string wide = vdplatform::AnsiToWide(fileName);
  return CreateFileW(wide.c_str(), access, shareMode, security, disposition, flagsAndAttributes, templateFile);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  auto object = FindFile(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped) return Fail(ERROR_NOT_SUPPORTED);
  if (!object->canRead) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer && bytesToRead) return Fail(ERROR_INVALID_PARAMETER);
  if (vdplatform::TakeFault(vdplatform::Machine().faults.failFileReadAt)) return Fail(ERROR_READ_FAULT);
  DWORD total = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (total < bytesToRead) {
    const ssize_t got = read(object->descriptor, bytes + total, bytesToRead - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (bytesRead) *bytesRead = total;
      return Fail(vdplatform::ErrorFromErrno(errno));
    }
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  if (bytesRead) *bytesRead = total;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto object = FindFile(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (overlapped) return Fail(ERROR_NOT_SUPPORTED);
  if (!object->canWrite) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer && bytesToWrite) return Fail(ERROR_INVALID_PARAMETER);
  DWORD total = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (total < bytesToWrite) {
    const ssize_t put = write(object->descriptor, bytes + total, bytesToWrite - total);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (bytesWritten) *bytesWritten = total;
      return Fail(vdplatform::ErrorFromErrno(errno));
    }
    total += static_cast<DWORD>(put);
  }
  if (bytesWritten) *bytesWritten = total;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  auto object = FindFile(file);
  struct stat status {};
  if (!object || fstat(object->descriptor, &status) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = static_cast<uint64_t>(status.st_size);
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFF);
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  auto object = FindFile(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the distance is a signed 32-bit value.
  const int64_t move = distanceHigh
                           ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                  static_cast<DWORD>(distance))
                           : static_cast<int64_t>(distance);
  int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = lseek(object->descriptor, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat status {};
    fstat(object->descriptor, &status);
    base = status.st_size;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  const int64_t target = base + move;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(object->descriptor, target, SEEK_SET) < 0) {
    SetLastError(vdplatform::ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file) {
  auto object = FindFile(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!object->canWrite) return Fail(ERROR_ACCESS_DENIED);
  const off_t position = lseek(object->descriptor, 0, SEEK_CUR);
  if (position < 0 || ftruncate(object->descriptor, position) != 0) return Fail(vdplatform::ErrorFromErrno(errno));
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  auto object = FindFile(file);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  if (!object->canWrite) return Fail(ERROR_ACCESS_DENIED);
  return fdatasync(object->descriptor) == 0 ? TRUE : Fail(vdplatform::ErrorFromErrno(errno));
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto object = FindFile(file);
  struct stat status {};
  if (!object || fstat(object->descriptor, &status) != 0) return Fail(ERROR_INVALID_HANDLE);
  if (creation) *creation = vdplatform::ToFileTime(status.st_ctim);
  if (lastAccess) *lastAccess = vdplatform::ToFileTime(status.st_atim);
  if (lastWrite) *lastWrite = vdplatform::ToFileTime(status.st_mtim);
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
  const auto resolved = Resolve(fileName);
  if (!resolved.host) return Fail(resolved.error);
  const auto status = StatusOf(*resolved.host);
  if (!status.exists) return Fail(vdplatform::MissingError(*resolved.host));
  if (status.directory || status.readOnly) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(resolved.host->c_str()) != 0) return Fail(vdplatform::ErrorFromErrno(errno));
  return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName) {
  if (!fileName) return Fail(ERROR_PATH_NOT_FOUND);
  return DeleteFileW(vdplatform::AnsiToWide(fileName).c_str());
}

BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists) {
  return vdplatform::CopyOne(existingName, newName, failIfExists != FALSE);
}

BOOL CopyFileA(LPCSTR existingName, LPCSTR newName, BOOL failIfExists) {
  if (!existingName || !newName) return Fail(ERROR_PATH_NOT_FOUND);
  return CopyFileW(vdplatform::AnsiToWide(existingName).c_str(), vdplatform::AnsiToWide(newName).c_str(), failIfExists);
}

BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
  const auto from = Resolve(existingName);
  if (!from.host) return Fail(from.error);
  const auto source = StatusOf(*from.host);
  if (!newName) {
    if (!(flags & MOVEFILE_DELAY_UNTIL_REBOOT)) return Fail(ERROR_INVALID_PARAMETER);
    if (!source.exists) return Fail(vdplatform::MissingError(*from.host));
    std::error_code error;
    fs::remove(*from.host, error);
    return error ? Fail(vdplatform::ErrorFromErrno(error.value())) : TRUE;
  }
  const auto to = Resolve(newName);
  if (!to.host) return Fail(to.error);
  if (!source.exists) return Fail(vdplatform::MissingError(*from.host));
  if (!vdplatform::ParentIsFolder(*to.host)) return Fail(ERROR_PATH_NOT_FOUND);
  fs::path target = *to.host;
  const auto existing = StatusOf(target);
  std::error_code error;
  if (existing.exists && fs::equivalent(*from.host, target, error)) {
    // A change of case only: the new name is taken as written.
    const std::u16string_view wide = vdplatform::WideView(newName);
    const size_t slash = wide.find_last_of(u"\\/");
    target =
        target.parent_path() / vdplatform::Utf16ToUtf8(wide.substr(slash == std::u16string_view::npos ? 0 : slash + 1));
  } else if (existing.exists) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
    if (existing.directory || source.directory || existing.readOnly) return Fail(ERROR_ACCESS_DENIED);
  }
  if (std::rename(from.host->c_str(), target.c_str()) == 0) return TRUE;
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !source.directory) {
    fs::copy_file(*from.host, target, fs::copy_options::overwrite_existing, error);
    if (!error) fs::remove(*from.host, error);
    return error ? Fail(vdplatform::ErrorFromErrno(error.value())) : TRUE;
  }
  return Fail(vdplatform::ErrorFromErrno(errno));
}

BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName) { return MoveFileExW(existingName, newName, 0); }

DWORD GetFileAttributesW(LPCWSTR fileName) {
  const auto resolved = Resolve(fileName);
  if (!resolved.host) {
    SetLastError(resolved.error);
    return INVALID_FILE_ATTRIBUTES;
  }
  const auto status = StatusOf(*resolved.host);
  if (!status.exists) {
    SetLastError(vdplatform::MissingError(*resolved.host));
    return INVALID_FILE_ATTRIBUTES;
  }
  return vdplatform::AttributesOf(status);
}

DWORD GetFileAttributesA(LPCSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return GetFileAttributesW(vdplatform::AnsiToWide(fileName).c_str());
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  const auto resolved = Resolve(fileName);
  if (!resolved.host) return Fail(resolved.error);
  const auto status = StatusOf(*resolved.host);
  if (!status.exists) return Fail(vdplatform::MissingError(*resolved.host));
  if (status.directory) return TRUE;
  mode_t mode = status.raw.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  return chmod(resolved.host->c_str(), mode) == 0 ? TRUE : Fail(vdplatform::ErrorFromErrno(errno));
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  const auto resolved = Resolve(pathName);
  if (!resolved.host) return Fail(resolved.error);
  if (StatusOf(*resolved.host).exists) return Fail(ERROR_ALREADY_EXISTS);
  if (!vdplatform::ParentIsFolder(*resolved.host)) return Fail(ERROR_PATH_NOT_FOUND);
  return mkdir(resolved.host->c_str(), 0755) == 0 ? TRUE : Fail(vdplatform::ErrorFromErrno(errno));
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security) {
  if (!pathName) return Fail(ERROR_PATH_NOT_FOUND);
  return CreateDirectoryW(vdplatform::AnsiToWide(pathName).c_str(), security);
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  const auto resolved = Resolve(pathName);
  if (!resolved.host) return Fail(resolved.error);
  const auto status = StatusOf(*resolved.host);
  if (!status.exists) return Fail(vdplatform::MissingError(*resolved.host));
  if (!status.directory) return Fail(ERROR_DIRECTORY);
  if (*resolved.host == fs::path(vdplatform::Machine().root)) return Fail(ERROR_ACCESS_DENIED);
  return rmdir(resolved.host->c_str()) == 0 ? TRUE : Fail(vdplatform::ErrorFromErrno(errno));
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string_view whole = vdplatform::WideView(fileName);
  const size_t slash = whole.find_last_of(u"\\/");
  const std::u16string folder(slash == std::u16string_view::npos ? u"C:\\" : whole.substr(0, slash + 1));
  const std::u16string_view pattern = slash == std::u16string_view::npos ? whole : whole.substr(slash + 1);
  const auto resolved = Resolve(folder.c_str());
  if (!resolved.host || pattern.empty()) {
    SetLastError(pattern.empty() ? ERROR_FILE_NOT_FOUND : resolved.error);
    return INVALID_HANDLE_VALUE;
  }
  const auto folderStatus = StatusOf(*resolved.host);
  if (!folderStatus.exists || !folderStatus.directory) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<vdplatform::FindObject>();
  if (fs::path(*resolved.host).lexically_normal() != fs::path(vdplatform::Machine().root).lexically_normal()) {
    for (const char16_t* dots : {u".", u".."}) {
      if (vdplatform::NameMatches(pattern, dots)) find->entries.push_back({dots, folderStatus});
    }
  }
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(*resolved.host, error)) {
    std::u16string name = vdplatform::Utf8ToUtf16(entry.path().filename().string());
    if (!vdplatform::NameMatches(pattern, name)) continue;
    find->entries.push_back({std::move(name), StatusOf(entry.path())});
  }
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  vdplatform::FillFindData(find->entries[0], findData);
  find->next = 1;
  HANDLE handle = find.get();
  auto& table = vdplatform::Finds();
  std::lock_guard lock(table.mutex);
  table.open.emplace(handle, std::move(find));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData) {
  auto& table = vdplatform::Finds();
  std::lock_guard lock(table.mutex);
  auto it = table.open.find(find);
  if (it == table.open.end()) return Fail(ERROR_INVALID_HANDLE);
  if (!findData) return Fail(ERROR_INVALID_PARAMETER);
  auto& object = *it->second;
  if (object.next >= object.entries.size()) return Fail(ERROR_NO_MORE_FILES);
  vdplatform::FillFindData(object.entries[object.next++], findData);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  auto& table = vdplatform::Finds();
  std::lock_guard lock(table.mutex);
  if (table.open.erase(find) == 0) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT openBuffer, UINT style) {
  if (!fileName || !openBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  std::memset(openBuffer, 0, sizeof(*openBuffer));
  openBuffer->cBytes = sizeof(OFSTRUCT);
  openBuffer->fFixedDisk = 1;
  auto failWith = [&](DWORD error) {
    openBuffer->nErrCode = static_cast<WORD>(error);
    SetLastError(error);
    return HFILE_ERROR;
  };
  if (!(style & (OF_EXIST | OF_DELETE))) return failWith(ERROR_NOT_SUPPORTED);
  const std::u16string name = vdplatform::AnsiToWide(fileName);
  std::vector<std::u16string> candidates;
  if (name.find_first_of(u"\\/:") != std::u16string::npos) {
    candidates.push_back(name);
  } else {
    // A bare name: the application's folder first, then the system and Windows folders.
    const std::u16string& application = vdplatform::Machine().applicationPath;
    const size_t slash = application.find_last_of(u'\\');
    if (slash != std::u16string::npos) candidates.push_back(application.substr(0, slash + 1) + name);
    candidates.push_back(std::u16string(vdplatform::kSystemFolder) + u"\\" + name);
    candidates.push_back(std::u16string(vdplatform::kWindowsFolder) + u"\\" + name);
  }
  for (const auto& candidate : candidates) {
    const auto resolved = Resolve(candidate.c_str());
    if (!resolved.host) continue;
    const auto status = StatusOf(*resolved.host);
    if (!status.exists || status.directory) continue;
    const auto windowsPath = vdplatform::WindowsPath(*resolved.host);
    const std::string ansiPath = vdplatform::WideToMultiByte(windowsPath ? *windowsPath : candidate);
    const size_t count = ansiPath.size() < OFS_MAXPATHNAME - 1 ? ansiPath.size() : OFS_MAXPATHNAME - 1;
    std::memcpy(openBuffer->szPathName, ansiPath.data(), count);
    if (style & OF_DELETE) {
      if (!DeleteFileW(candidate.c_str())) return failWith(GetLastError());
    }
    SetLastError(ERROR_SUCCESS);
    return 1;
  }
  return failWith(ERROR_FILE_NOT_FOUND);
}
