// Cache folder, cache file names, whole-file reads and writes, and the soundness checks of
// images read back from disk.
#include "core/data_cache_files.h"

#include <string>

#include "core/datafile_index.h"
#include "core/datafile_profile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/system_info.h"

namespace vdcore {
namespace {

// Appended after the stem of the index-file value.
constexpr std::u16string_view kCacheExtension = u".cah";
constexpr std::u16string_view kCacheSubfolder = u"\\VDRX";

// True when a terminator lies within the field's N characters, so reading the string stops inside
// it.
template <size_t N>
bool Terminated(const WCHAR (&text)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (text[i] == 0) return true;
  }
  return false;
}

// Rejects a negative SHORT count such as -1, which the cast to size_t would otherwise turn into a
// huge value.
bool CountWithin(SHORT count, size_t capacity) { return count >= 0 && static_cast<size_t>(count) <= capacity; }

// Reads only the first `count` entries; callers test the count against the list capacity first,
// and && stops at the first failure.
bool IndexesWithin(const INT* list, SHORT count, size_t tableSize) {
  for (SHORT i = 0; i < count; ++i) {
    if (list[i] < 0 || static_cast<size_t>(list[i]) >= tableSize) return false;
  }
  return true;
}

// wDataBytes must lie in 0..kPaperLayoutBytes for a loop over the layout's data to stay inside it.
bool LayoutIsSound(const PAPER_LAYOUT& layout) {
  return layout.wDataBytes >= 0 && static_cast<size_t>(layout.wDataBytes) <= kPaperLayoutBytes;
}

// Only the value's part before its first dot names the cache file, which is placed in the cache
// folder.
std::optional<std::u16string> IndexValuePath(const WCHAR* section, const WCHAR* key) {
  WCHAR value[MAX_PATH * 2];
  FindDataFile(section, key, value, static_cast<DWORD>(std::size(value)), FALSE);
  return CacheFilePath(CacheFolder(), value);
}

// Makes each folder of `path` up to its last backslash (the ones that exist are left alone).
void MakeFoldersOf(const std::u16string& path) {
  // The search starts at index 3 to skip a drive root's backslash: for C:\A\B\G.cah it makes C:\A,
  // then C:\A\B. CreateDirectoryW failing on a folder that exists is ignored.
  for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1)) {
    std::u16string folder = path.substr(0, at);
    CreateDirectoryW(folder.c_str(), nullptr);
  }
}

}  // namespace

bool DescriptionIsSound(const MODEL_DESCRIPTION& d) {
  return Terminated(d.szModelName) && CountWithin(d.wPaperCount, kPaperListCapacity) &&
         CountWithin(d.wPaperCountInch, kPaperListCapacity) && CountWithin(d.wPaperCountMm, kPaperListCapacity) &&
         CountWithin(d.wSourceCount, kShortListCapacity) && CountWithin(d.wPaperTypeCount, kShortListCapacity) &&
         CountWithin(d.wMediaTypeCount, kShortListCapacity) &&
         IndexesWithin(d.PaperList, d.wPaperCount, kPaperTableCapacity) &&
         IndexesWithin(d.PaperListInch, d.wPaperCountInch, kPaperTableCapacity) &&
         IndexesWithin(d.PaperListMm, d.wPaperCountMm, kPaperTableCapacity) &&
         IndexesWithin(d.MediaTypeList, d.wMediaTypeCount, kMediaCount);
}

bool DefaultsAreSound(const MODEL_DEFAULTS& d) {
  return Terminated(d.szModelName) && Terminated(d.szSettingName) && Terminated(d.szWatermarkFont);
}

std::u16string CacheFolder() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  const bool vistaOrLater = GetVersionExW(&version) && version.dwMajorVersion > 5;
  WCHAR folder[MAX_PATH] = {};
  if (vistaOrLater) {
    if (SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return {};
    std::u16string path(folder);
    while (!path.empty() && path.back() == u'\\') path.pop_back();
    return path + std::u16string(kCacheSubfolder);
  }
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // Zero means failure; MAX_PATH or more means the buffer was too small.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::u16string(folder, length);
}

std::optional<std::u16string> CacheFilePath(std::u16string_view folder, std::u16string_view indexValue) {
  // Without a dot, find gives npos and substr keeps the whole value; "G.DAT" gives the stem "G"
  // and the path folder\G.cah.
  std::u16string_view stem = indexValue.substr(0, indexValue.find(u'.'));
  if (stem.empty() || stem.size() > kCacheNameLimit || folder.empty()) return std::nullopt;
  std::u16string path(folder);
  if (path.back() != u'\\') path += u'\\';
  path += stem;
  path += kCacheExtension;
  return path;
}

std::optional<std::u16string> GlobalCachePath() { return IndexValuePath(u"Common", u"InitDataFile1"); }

std::optional<std::u16string> ModelCachePath(const WCHAR* modelName) {
  if (modelName == nullptr || modelName[0] == 0) return std::nullopt;
  return IndexValuePath(modelName, u"DefaultFile");
}

bool ReadCacheFile(const std::u16string& path, void* image, size_t size) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  DWORD read = 0;
  // GetFileSize must report a high word of 0 and a low word equal to `size`, so a file of the
  // wrong length is rejected before it is read.
  const bool ok =
      high == 0 && low == size && ReadFile(file, image, static_cast<DWORD>(size), &read, nullptr) && read == size;
  CloseHandle(file);
  return ok;
}

// Written under a name of this process and thread, then moved over the cache file, so another
// process reading the file at the same moment sees the old or the new image whole.
bool WriteCacheFile(const std::u16string& path, const void* image, size_t size) {
  MakeFoldersOf(path);
  // Named per process and thread so that two writers never share a temporary file.
  const std::string suffix =
      ".tmp" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetCurrentThreadId());
  const std::u16string temporary = path + std::u16string(suffix.begin(), suffix.end());
  HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, image, static_cast<DWORD>(size), &written, nullptr) && written == size;
  // The handle is closed before the move, and a failed close also counts as failure.
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  // On any failure the temporary is removed and the old cache file stays as it was.
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

bool GlobalImageIsSound(const GLOBAL_CACHE_FILE& image) {
  // Every record up to the full capacity is checked, not only up to PaperCountOf, because the
  // whole table is copied.
  for (const PAPER_RECORD& paper : image.Papers) {
    if (!Terminated(paper.szName) || !LayoutIsSound(paper.Portrait) || !LayoutIsSound(paper.Landscape)) return false;
  }
  return true;
}

bool ModelRecordIsSound(const MODEL_RECORD& record) {
  if (!DescriptionIsSound(record.Description) || !DescriptionIsSound(record.ActiveDescription)) return false;
  if (!DefaultsAreSound(record.Defaults) || !DefaultsAreSound(record.ActiveDefaults)) return false;
  for (const SUBST_ENTRY& entry : record.SubstTable) {
    if (!Terminated(entry.szResidentFace) || !Terminated(entry.szTrueTypeFace)) return false;
  }
  return CountWithin(record.wMediaCount, kMediaRecordCapacity);
}

// All-zero records between others are counted: nonzero records at indexes 0 and 5 give 6.
size_t PaperCountOf(const PAPER_RECORD* papers, size_t capacity) {
  size_t count = 0;
  for (size_t i = 0; i < capacity; ++i) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&papers[i]);
    for (size_t b = 0; b < sizeof(PAPER_RECORD); ++b) {
      if (bytes[b] != 0) {
        count = i + 1;
        break;
      }
    }
  }
  return count;
}

}  // namespace vdcore
