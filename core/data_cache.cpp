// The model table, the refresh against the data files' stamp in the settings library's and the
// renderer's way, the lookups and the library's own cache instance.
#include "core/data_cache.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "core/data_cache_files.h"
#include "core/datafile_index.h"
#include "core/datafile_profile.h"
#include "core/datafile_syntax.h"
#include "platform/base/strings.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"

namespace vdcore {

// Settings library's rules: a cache file is taken only with the current stamp, otherwise the
// tables are rebuilt from the data files and the cache files rewritten; the table block is
// allocated moveable.
const DataCacheRules kSettingsLibraryCacheRules = {
    /*checkCacheStamps=*/true,
    /*rebuildFromDataFiles=*/true,
    /*tableFlags=*/GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT,
    /*mergePredefinedPapers=*/nullptr,
    /*mergePredefinedWatermarks=*/nullptr,
};

// Renderer's rules: a cache file that reads whole and passes the soundness checks is taken
// whatever its stamp, and nothing is rebuilt, so without such a file the tables stay as they are;
// the table block starts fixed.
const DataCacheRules kRendererCacheRules = {
    /*checkCacheStamps=*/false,
    /*rebuildFromDataFiles=*/false,
    /*tableFlags=*/GMEM_FIXED | GMEM_ZEROINIT,
    /*mergePredefinedPapers=*/nullptr,
    /*mergePredefinedWatermarks=*/nullptr,
};

namespace {

constexpr size_t kSlotSize = sizeof(MODEL_RECORD*);

// Only a-z are folded; every other character, non-ASCII letters included, must match exactly.
WCHAR FoldAscii(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

// Accepts a non-null, non-empty name of at most kModelRecordNameChars characters; Refresh returns
// 0 for anything else before taking the lock.
bool NameFits(const WCHAR* modelName) {
  return modelName != nullptr && modelName[0] != 0 && std::u16string_view(modelName).size() <= kModelRecordNameChars;
}

// Compares the first `count` words; callers pass 2 for the global tables and 4 for a model record,
// both against the same current.version array.
bool SameStamp(const SHORT* a, const SHORT* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// A null on either side compares unequal, even null with null. Characters are compared before the
// terminator is tested, so "AB" against "ABC" fails at the third character (0 against 'C'), while
// "vd fuzz" against "VD FUZZ" reaches the shared terminator and is equal.
bool ModelNamesEqualAscii(const WCHAR* a, const WCHAR* b) {
  if (a == nullptr || b == nullptr) return false;
  for (;; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
    if (*a == 0) return true;
  }
}

// papers_ starts zeroed, so PaperTable is an empty table with count 0 until ReloadGlobalTables
// fills it.
DataCache::DataCache(const DataCacheRules& rules) : rules_(rules) {
  InitializeCriticalSection(&lock_);
  std::memset(&papers_, 0, sizeof(papers_));
}

// Free takes the lock, so the critical section is deleted only after it.
DataCache::~DataCache() {
  Free();
  DeleteCriticalSection(&lock_);
}

void DataCache::SetRules(const DataCacheRules& rules) {
  DataCacheLock hold(*this);
  rules_ = rules;
}

void DataCache::Lock() { EnterCriticalSection(&lock_); }
void DataCache::Unlock() { LeaveCriticalSection(&lock_); }

// Slot i lies at byte 12 + i * kSlotSize, right after the header; memcpy reads it without assuming
// that address is pointer-aligned. Callers keep index below dwRecordCount.
MODEL_RECORD* DataCache::RecordAt(size_t index) const {
  MODEL_RECORD* record = nullptr;
  std::memcpy(&record, reinterpret_cast<const BYTE*>(header_) + sizeof(MODEL_TABLE_HEADER) + index * kSlotSize,
              kSlotSize);
  return record;
}

// Linear search over every slot; it returns records whether or not they are loaded, unlike
// FindModelRecord, which also requires dwLoaded.
MODEL_RECORD* DataCache::FindAny(const WCHAR* modelName) const {
  if (header_ == nullptr || modelName == nullptr) return nullptr;
  for (size_t i = 0; i < header_->dwRecordCount; ++i) {
    MODEL_RECORD* record = RecordAt(i);
    if (ModelNamesEqualAscii(record->Description.szModelName, modelName)) return record;
  }
  return nullptr;
}

// Sizes the block for one slot more than the current count: with 2 records it becomes 12 + 3 *
// kSlotSize bytes. The first call allocates with rules_.tableFlags and keeps that block locked
// until Free; later calls reallocate it and zero the new slot. When either step fails, table_ and
// header_ keep their old values.
bool DataCache::GrowTable() {
  const size_t count = header_ ? header_->dwRecordCount : 0;
  const SIZE_T bytes = sizeof(MODEL_TABLE_HEADER) + (count + 1) * kSlotSize;
  if (table_ == nullptr) {
    HGLOBAL block = GlobalAlloc(rules_.tableFlags, bytes);
    if (block == nullptr) return false;
    void* data = GlobalLock(block);
    if (data == nullptr) {
      GlobalFree(block);
      return false;
    }
    table_ = block;
    header_ = static_cast<MODEL_TABLE_HEADER*>(data);
    return true;
  }
  // GMEM_MOVEABLE lets the block move, so header_ may point to the old place until it is relocked
  // below.
  HGLOBAL grown = GlobalReAlloc(table_, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (grown == nullptr) return false;
  table_ = grown;
  // The block keeps the lock it has had since it was made; this lock only learns where it lies now.
  header_ = static_cast<MODEL_TABLE_HEADER*>(GlobalLock(table_));
  GlobalUnlock(table_);
  return header_ != nullptr;
}

// The record is allocated before the table grows, so either failure leaves the table unchanged.
// The slot is written before the count is raised, so FindAny never reads an unset slot; the zeroed
// record has dwLoaded 0, which makes Refresh load it.
MODEL_RECORD* DataCache::FindOrAdd(const WCHAR* modelName) {
  if (MODEL_RECORD* found = FindAny(modelName)) return found;
  auto* record = static_cast<MODEL_RECORD*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(MODEL_RECORD)));
  if (record == nullptr) return nullptr;
  if (!GrowTable()) {
    GlobalFree(record);
    return nullptr;
  }
  // The old count indexes the slot GrowTable just added.
  const size_t index = header_->dwRecordCount;
  std::memcpy(reinterpret_cast<BYTE*>(header_) + sizeof(MODEL_TABLE_HEADER) + index * kSlotSize, &record, kSlotSize);
  header_->dwRecordCount = static_cast<DWORD>(index + 1);
  CopyTerminated(modelName, record->Description.szModelName, std::size(record->Description.szModelName));
  return record;
}

// Called only from Refresh under the lock, after FindOrAdd has made header_ non-null. A cache file
// that reads whole with the right size word and is sound is taken when its two stamp words match
// or the rules skip the stamp check; otherwise, when rebuilding is allowed, the paper table is
// read from the data files and written back to the cache file.
void DataCache::ReloadGlobalTables(const DataVersionStamp& current) {
  std::optional<std::u16string> path = GlobalCachePath();
  GLOBAL_CACHE_FILE image;
  const bool read = path && ReadCacheFile(*path, &image, sizeof(image)) && image.dwSize == kGlobalCacheSize &&
                    GlobalImageIsSound(image);
  const bool stampMatches = read && SameStamp(image.wVersion, current.version, 2);
  if (read && (stampMatches || !rules_.checkCacheStamps)) {
    std::memcpy(papers_.Papers, image.Papers, sizeof(papers_.Papers));
    // The image carries no paper count, so the count runs up to its last record that is not all
    // zero.
    papers_.count = PaperCountOf(papers_.Papers, kPaperTableCapacity);
    // The file's own stamp is kept: under the renderer's rules it may differ from current, and
    // then the next Refresh sees a mismatch and reads the file again.
    header_->wGlobalVersion[0] = image.wVersion[0];
    header_->wGlobalVersion[1] = image.wVersion[1];
    header_->dwGlobalLoaded = 1;
    return;
  }
  // Renderer: dwGlobalLoaded keeps its old value, so a later Refresh tries the file again.
  if (!rules_.rebuildFromDataFiles) return;

  header_->wGlobalVersion[0] = current.version[0];
  header_->wGlobalVersion[1] = current.version[1];
  ReadGlobalDefinitions(&papers_);
  if (rules_.mergePredefinedPapers) rules_.mergePredefinedPapers();
  if (path) {
    // Zeroed so nothing of the rejected file reaches the new image; only the size, the stamp and
    // the paper table are set.
    std::memset(&image, 0, sizeof(image));
    image.dwSize = kGlobalCacheSize;
    image.wVersion[0] = current.version[0];
    image.wVersion[1] = current.version[1];
    std::memcpy(image.Papers, papers_.Papers, sizeof(image.Papers));
    WriteCacheFile(*path, &image, sizeof(image));
  }
  header_->dwGlobalLoaded = 1;
}

// Follows ReloadGlobalTables for one model record with a four-word stamp; on a rebuild the record
// is read from the model's default and custom data files, each passed as null when its name is
// empty.
void DataCache::ReloadModelRecord(MODEL_RECORD* record, const WCHAR* modelName, const DataVersionStamp& current) {
  std::optional<std::u16string> path = ModelCachePath(modelName);
  MODEL_CACHE_FILE image;
  const bool read = path && ReadCacheFile(*path, &image, sizeof(image)) && image.dwSize == kModelCacheSize &&
                    ModelRecordIsSound(image.Record);
  // A file that names another model is not this model's, whatever the library: taking it would
  // leave the record under a name no lookup finds.
  const bool named =
      read && (rules_.checkCacheStamps ? lstrcmpiW(image.Record.Description.szModelName, modelName) == 0
                                       : ModelNamesEqualAscii(image.Record.Description.szModelName, modelName));
  const bool stampMatches = named && SameStamp(image.Record.wDataVersion, current.version, 4);
  if (named && (stampMatches || !rules_.checkCacheStamps)) {
    // The whole record is taken from the file, its stored stamp included; dwLoaded is then set
    // whatever the file held.
    std::memcpy(record, &image.Record, sizeof(MODEL_RECORD));
    record->dwLoaded = 1;
    return;
  }
  // Renderer: a new record stays unloaded, so FindModelRecord returns null for it.
  if (!rules_.rebuildFromDataFiles) return;

  ModelDataFiles files = FindModelDataFiles(modelName);
  const WCHAR* defaultFile = files.defaultFile.empty() ? nullptr : files.defaultFile.c_str();
  const WCHAR* customFile = files.customFile.empty() ? nullptr : files.customFile.c_str();
  ReadModelRecord(modelName, defaultFile, customFile, current, papers_, CurrentModelReadEnvironment(), record);
  // The watermark merge runs once for each data file, also when that file's name is null.
  if (rules_.mergePredefinedWatermarks) {
    rules_.mergePredefinedWatermarks(modelName, defaultFile);
    rules_.mergePredefinedWatermarks(modelName, customFile);
  }
  if (path) {
    // image.Record is overwritten whole, so only the size word needs setting.
    image.dwSize = kModelCacheSize;
    std::memcpy(&image.Record, record, sizeof(MODEL_RECORD));
    WriteCacheFile(*path, &image, sizeof(image));
  }
}

// An unfit name returns 0 and leaves `stamp` untouched. If FindOrAdd fails, nothing is reloaded
// but `stamp` is still compared and updated. Example: stamp {1,1,1,1} with current {1,1,2,1}
// returns 1 and leaves stamp {1,1,2,1}.
int DataCache::Refresh(const WCHAR* modelName, DataStamp* stamp, BOOL force) {
  if (!NameFits(modelName)) return 0;
  DataCacheLock hold(*this);
  MODEL_RECORD* record = FindOrAdd(modelName);
  const DataVersionStamp current = ReadDataVersionStamp(modelName);
  if (record != nullptr) {
    // The global tables come first because ReadModelRecord reads the model record against papers_.
    if (!header_->dwGlobalLoaded || !SameStamp(header_->wGlobalVersion, current.version, 2) || force) {
      ReloadGlobalTables(current);
    }
    if (!record->dwLoaded || !SameStamp(record->wDataVersion, current.version, 4) || force) {
      ReloadModelRecord(record, modelName, current);
    }
  }
  if (stamp == nullptr) return 0;
  const bool differs = !SameStamp(stamp->version, current.version, 4);
  std::memcpy(stamp->version, current.version, sizeof(stamp->version));
  // The two pad words are cleared every time.
  stamp->zero[0] = stamp->zero[1] = 0;
  return differs ? 1 : 0;
}

MODEL_RECORD* DataCache::FindModelRecord(const WCHAR* modelName) {
  DataCacheLock hold(*this);
  MODEL_RECORD* record = FindAny(modelName);
  // A found record that is not yet loaded is reported as missing.
  return (record != nullptr && record->dwLoaded) ? record : nullptr;
}

MODEL_DEFAULTS* DataCache::FindModelDefaults(const WCHAR* modelName) {
  MODEL_RECORD* record = FindModelRecord(modelName);
  return record ? &record->Defaults : nullptr;
}

// Null is ignored. The bit changes in place on the record every caller shares, which is why it is
// changed under the lock.
void DataCache::SetFinisherInstalled(MODEL_RECORD* record, bool installed) {
  if (record == nullptr) return;
  DataCacheLock hold(*this);
  WORD& word = record->Description.wFinisherType;
  word = installed ? static_cast<WORD>(word | kFinisherInstalledBit) : static_cast<WORD>(word & ~kFinisherInstalledBit);
}

// Records are freed before the table whose slots point to them; GlobalUnlock pairs with the lock
// taken when the block was first allocated. Afterwards a Refresh starts again from an empty table.
void DataCache::Free() {
  DataCacheLock hold(*this);
  if (header_ != nullptr) {
    for (size_t i = 0; i < header_->dwRecordCount; ++i) GlobalFree(RecordAt(i));
  }
  if (table_ != nullptr) {
    GlobalUnlock(table_);
    GlobalFree(table_);
  }
  table_ = nullptr;
  header_ = nullptr;
  std::memset(&papers_, 0, sizeof(papers_));
}

DataCache& LibraryDataCache() {
  // One per loaded library: destroyed when the library is unloaded (a library loaded and freed
  // again for every call of the spooler must not leave a cache behind each time).
  static DataCache cache(kSettingsLibraryCacheRules);
  return cache;
}

// Replaces the rules of the one static instance; refreshes made after the call use them.
void ConfigureDataCache(const DataCacheRules& rules) { LibraryDataCache().SetRules(rules); }

int RefreshDataCache(const WCHAR* modelName, DataStamp* stamp, BOOL force) {
  return LibraryDataCache().Refresh(modelName, stamp, force);
}

MODEL_RECORD* FindModelRecord(const WCHAR* modelName) { return LibraryDataCache().FindModelRecord(modelName); }

MODEL_DEFAULTS* FindModelDefaults(const WCHAR* modelName) { return LibraryDataCache().FindModelDefaults(modelName); }

const GLOBAL_PAPER_TABLE& LibraryPaperTable() { return LibraryDataCache().PaperTable(); }

void SetModelFinisherInstalled(MODEL_RECORD* record, bool installed) {
  LibraryDataCache().SetFinisherInstalled(record, installed);
}

// Under the lock no refresh of this library's cache is writing a cache file while it is deleted; a
// file that does not exist is simply not deleted.
void DeleteCacheFiles(const WCHAR* driverName) {
  DataCacheLock hold(LibraryDataCache());
  if (std::optional<std::u16string> global = GlobalCachePath()) DeleteFileW(global->c_str());
  if (std::optional<std::u16string> model = ModelCachePath(driverName)) DeleteFileW(model->c_str());
}

void FreeDataCache() { LibraryDataCache().Free(); }

// Without a DEVMODE this refreshes with no stamp and returns 0. Otherwise the DEVMODE's words go
// through a DataStamp and back, so the DEVMODE ends with the current stamp and zero pad words.
int RefreshDataCacheForDevmode(const WCHAR* modelName, DEVMODE_PRIVATE* devmode, BOOL force) {
  if (devmode == nullptr) return RefreshDataCache(modelName, nullptr, force);
  DataStamp stamp;
  std::memcpy(stamp.version, devmode->wDataVersion, sizeof(stamp.version));
  std::memcpy(stamp.zero, devmode->wDataVersionPad, sizeof(stamp.zero));
  int differs = RefreshDataCache(modelName, &stamp, force);
  std::memcpy(devmode->wDataVersion, stamp.version, sizeof(stamp.version));
  std::memcpy(devmode->wDataVersionPad, stamp.zero, sizeof(stamp.zero));
  return differs;
}

}  // namespace vdcore
