// The profile functions over IniDocument, with a small cache of parsed files keyed by the
// file's identity, size and modification time, and atomic rewrites on every change, each read-
// modify-write under the root's inter-process lock so processes sharing a root lose no key.
#include "platform/kernel/profile.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/ini_document.h"
#include "platform/kernel/shared_file.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform {
namespace {

namespace fs = std::filesystem;

// Host file of a profile file name; a name without a folder is in the Windows folder.
std::optional<fs::path> ProfileHostPath(std::u16string_view fileName) {
  if (fileName.empty()) return std::nullopt;
  if (fileName.find_first_of(u"\\/:") == std::u16string_view::npos) {
    return HostPath(std::u16string(kWindowsFolder) + u"\\" + std::u16string(fileName));
  }
  return HostPath(fileName);
}

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileStamp{status.st_dev, status.st_ino, status.st_size,
                   static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// File times advance in coarse ticks, so a file changed within a tick of being read could keep
// its stamp. A copy read that soon after the file's last change is not trusted.
constexpr int64_t kRacyWindowNs = 100'000'000;

struct CachedFile {
  FileStamp stamp;
  int64_t readAtNs = 0;
  UINT codePage = 0;
  std::shared_ptr<const IniDocument> document;
};

// Parsed files by host path. Small: a driver reads a handful of files.
class ProfileCache {
 public:
  static ProfileCache& Get() {
    static ProfileCache cache;
    return cache;
  }

  // The file as it is now, or nullptr when it does not exist or cannot be read.
  std::shared_ptr<const IniDocument> Load(const fs::path& path) {
    const UINT codePage = Machine().ansiCodePage;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const auto stamp = StampOf(path);
      if (!stamp) return nullptr;
      {
        std::lock_guard lock(mutex_);
        auto it = files_.find(path.native());
        if (it != files_.end() && it->second.stamp == *stamp && it->second.codePage == codePage &&
            it->second.readAtNs - stamp->modifiedNs > kRacyWindowNs) {
          return it->second.document;
        }
      }
      const int64_t readAtNs = NowNs();
      std::ifstream in(path, std::ios::binary);
      if (!in) return nullptr;
      std::ostringstream bytes;
      bytes << in.rdbuf();
      // The file changed while it was read: read it again.
      if (StampOf(path) != stamp) continue;
      auto document = std::make_shared<const IniDocument>(IniDocument::Parse(bytes.str(), codePage));
      Store(path, *stamp, readAtNs, codePage, document);
      return document;
    }
    return nullptr;
  }

  void Store(const fs::path& path, const FileStamp& stamp, int64_t readAtNs, UINT codePage,
             std::shared_ptr<const IniDocument> document) {
    std::lock_guard lock(mutex_);
    if (files_.size() >= kMaxFiles) files_.clear();
    files_[path.native()] = CachedFile{stamp, readAtNs, codePage, std::move(document)};
  }

  void Forget(const fs::path& path) {
    std::lock_guard lock(mutex_);
    files_.erase(path.native());
  }

  // Serialises read-modify-write cycles of this process.
  std::mutex& write_mutex() { return writeMutex_; }

 private:
  static constexpr size_t kMaxFiles = 32;
  std::mutex mutex_;
  std::mutex writeMutex_;
  std::map<std::string, CachedFile> files_;
};

// Writes the bytes to a temporary file beside the target and renames it over the target. The
// target's permission bits carry over (new files get the usual ones).
bool ReplaceFile(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.parent_path() / (path.filename().string() + ".vdtmp" + std::to_string(getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) chmod(temporary.c_str(), status.st_mode & 07777);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// What a read call produces before it is copied into the caller's buffer.
struct ProfileResult {
  std::u16string text;  // a value, or a list with a NUL after every item
  bool isList = false;
};

void AppendItem(std::u16string& list, std::u16string_view item) {
  list += item;
  list.push_back(u'\0');
}

ProfileResult ReadProfile(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue, const WCHAR* fileName) {
  std::shared_ptr<const IniDocument> document;
  if (auto path = ProfileHostPath(WideView(fileName))) document = ProfileCache::Get().Load(*path);
  SetLastError(document ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
  ProfileResult result;
  if (!section) {
    result.isList = true;
    if (document) {
      for (const auto& name : document->SectionNames()) AppendItem(result.text, name);
    }
    return result;
  }
  if (!key) {
    result.isList = true;
    const auto* entries = document ? document->SectionEntries(WideView(section)) : nullptr;
    if (entries) {
      for (const auto& entry : *entries) AppendItem(result.text, entry.key);
    }
    return result;
  }
  if (document) {
    if (auto value = document->Find(WideView(section), WideView(key))) {
      result.text = std::move(*value);
      return result;
    }
  }
  // The default, without its trailing blanks.
  std::u16string_view fallback = WideView(defaultValue);
  while (!fallback.empty() && fallback.back() == u' ') fallback.remove_suffix(1);
  result.text = std::u16string(fallback);
  return result;
}

// Copies a result with the Windows truncation rules. A value that does not fit is cut to
// size-1 characters and the count is size-1; a list that does not fit is cut to size-2
// characters, ends with two NULs, and the count is size-2. Otherwise the count excludes the
// final NUL (of a list: the extra one that ends it).
template <typename Char>
DWORD CopyResult(const std::basic_string<Char>& text, bool isList, Char* out, DWORD size) {
  if (!out || size == 0) return 0;
  if (!isList) {
    const size_t count = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), count * sizeof(Char));
    out[count] = 0;
    return static_cast<DWORD>(count);
  }
  if (text.empty()) {
    out[0] = 0;
    if (size > 1) out[1] = 0;
    return 0;
  }
  if (text.size() + 1 <= size) {
    std::memcpy(out, text.data(), text.size() * sizeof(Char));
    out[text.size()] = 0;
    return static_cast<DWORD>(text.size());
  }
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  std::memcpy(out, text.data(), (size - 2) * sizeof(Char));
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

// GetPrivateProfileInt's number: optional blanks, optional sign, leading decimal digits;
// anything else ends it. Wraps like a 32-bit accumulator.
UINT ParseProfileInt(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  UINT value = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') value = value * 10 + (text[i++] - u'0');
  return negative ? 0u - value : value;
}

BOOL WriteProfile(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* fileName) {
  const auto path = ProfileHostPath(WideView(fileName));
  if (!section && !key && !value) {
    // The flush call: nothing is held back, so there is nothing to write.
    if (path) ProfileCache::Get().Forget(*path);
    return TRUE;
  }
  if (!path) {
    SetLastError(fileName ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(ProfileCache::Get().write_mutex());
  // Other processes of the root edit the same files: the read below and the write are one step
  // for them too.
  SharedFileLock rootLock;
  if (auto stateFolder = HostPath(kPlatformStateFolder)) rootLock = SharedFileLock(*stateFolder / "profile-files");
  const UINT codePage = Machine().ansiCodePage;
  auto current = ProfileCache::Get().Load(*path);
  std::error_code error;
  // A file we cannot read, or one marked read-only (no owner write bit), is not changed.
  struct stat status {};
  const bool exists = stat(path->c_str(), &status) == 0;
  if (exists && (!current || (status.st_mode & S_IWUSR) == 0)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  IniDocument document = current ? *current : IniDocument::Parse("", codePage);
  bool changed = true;
  if (!key) {
    changed = document.DeleteSection(WideView(section));
  } else if (!value) {
    changed = document.DeleteKey(WideView(section), WideView(key));
  } else {
    document.SetValue(WideView(section), WideView(key), WideView(value));
  }
  if (!changed) return TRUE;
  if (!fs::is_directory(path->parent_path(), error)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  const std::string bytes = document.Serialize(codePage);
  if (!ReplaceFile(*path, bytes)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (auto stamp = StampOf(*path)) {
    ProfileCache::Get().Store(*path, *stamp, NowNs(), codePage,
                              std::make_shared<const IniDocument>(std::move(document)));
  } else {
    ProfileCache::Get().Forget(*path);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// NULL stays NULL across the ANSI to UTF-16 step.
struct WideArgument {
  explicit WideArgument(LPCSTR text) : present(text != nullptr), value(AnsiToWide(text)) {}
  const WCHAR* get() const { return present ? value.c_str() : nullptr; }
  bool present;
  std::u16string value;
};

}  // namespace
}  // namespace vdplatform

using vdplatform::CopyResult;
using vdplatform::ReadProfile;
using vdplatform::WideArgument;

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned, DWORD size,
                               LPCWSTR fileName) {
  const auto result = ReadProfile(section, key, defaultValue, fileName);
  return CopyResult(result.text, result.isList, returned, size);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                               LPCSTR fileName) {
  const WideArgument wideSection(section), wideKey(key), wideDefault(defaultValue), wideFile(fileName);
  const auto result = ReadProfile(wideSection.get(), wideKey.get(), wideDefault.get(), wideFile.get());
  return CopyResult(vdplatform::WideToMultiByte(result.text), result.isList, returned, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  const auto result = ReadProfile(section, key, u"", fileName);
  if (result.text.empty()) return static_cast<UINT>(defaultValue);
  return vdplatform::ParseProfileInt(result.text);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  const WideArgument wideSection(section), wideKey(key), wideFile(fileName);
  return GetPrivateProfileIntW(wideSection.get(), wideKey.get(), defaultValue, wideFile.get());
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR returned, DWORD size, LPCWSTR fileName) {
  std::u16string list;
  std::shared_ptr<const vdplatform::IniDocument> document;
  if (auto path = vdplatform::ProfileHostPath(vdplatform::WideView(fileName))) {
    document = vdplatform::ProfileCache::Get().Load(*path);
  }
  const auto* entries = document && section ? document->SectionEntries(vdplatform::WideView(section)) : nullptr;
  if (entries) {
    for (const auto& entry : *entries) {
      vdplatform::AppendItem(list, entry.hasValue ? entry.key + u"=" + entry.value : entry.key);
    }
  }
  return CopyResult(list, true, returned, size);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR returned, DWORD size, LPCWSTR fileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, returned, size, fileName);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  return vdplatform::WriteProfile(section, key, value, fileName);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  const WideArgument wideSection(section), wideKey(key), wideValue(value), wideFile(fileName);
  return vdplatform::WriteProfile(wideSection.get(), wideKey.get(), wideValue.get(), wideFile.get());
}
