// The data-file cache of one driver library: the global paper table, the model table with one
// model record per printer model looked up, the refresh that keeps both in step with the data
// files' version stamp, and the process-wide lock that guards them. The settings library
// rebuilds from the data files and writes the cache files; the renderer only reads those files.
// Their differences are the switches of DataCacheRules, not two copies of the code.
//
// Records stay where they are: each lives in its own fixed global memory block for as long as
// the table does, and the table block (a 12-byte header followed by one slot per record) grows
// by one slot per new model. A record pointer kept by a caller therefore stays valid while other
// models are looked up, until FreeDataCache.
#pragma once

#include <cstddef>

#include "core/datafile_defaults.h"
#include "core/datafile_global.h"
#include "core/devmode.h"
#include "core/model_record.h"
#include "platform/base/types.h"
#include "platform/kernel/sync.h"

namespace vdcore {

// How a library's cache treats the data files and the cache files.
struct DataCacheRules {
  // Settings library: a cache file counts only when its stamp words (and, for a model, its
  // model name) are the current ones; otherwise the tables are read from the data files and
  // the cache file is rewritten. Renderer: a cache file of the right size is taken as it is,
  // and nothing is read from the data files; without one the tables stay as they are.
  bool checkCacheStamps;
  bool rebuildFromDataFiles;
  // GMEM flags of the model table block.
  UINT tableFlags;
  // Settings library, after the paper table is read from the data files: merge the predefined
  // user-defined papers into the user's settings file. After each defaults pass: merge the
  // predefined watermarks. Null: nothing to merge.
  void (*mergePredefinedPapers)();
  void (*mergePredefinedWatermarks)(const WCHAR* modelName, const WCHAR* modelFile);
};
extern const DataCacheRules kSettingsLibraryCacheRules;
extern const DataCacheRules kRendererCacheRules;

// The model table's header, at the start of its block; a slot per record follows.
struct MODEL_TABLE_HEADER {
  DWORD dwRecordCount;
  SHORT wGlobalVersion[2];  // "Ver" of InitDataFile2 and InitDataFile3 of the loaded paper table
  DWORD dwGlobalLoaded;
};
static_assert(sizeof(MODEL_TABLE_HEADER) == 12);

// The caller's copy of the stamp: four "Ver" words and two zeros (the DEVMODE's wDataVersion
// and wDataVersionPad).
struct DataStamp {
  SHORT version[4];
  SHORT zero[2];
};

class DataCache {
 public:
  explicit DataCache(const DataCacheRules& rules);
  ~DataCache();
  DataCache(const DataCache&) = delete;
  DataCache& operator=(const DataCache&) = delete;

  void SetRules(const DataCacheRules& rules);

  // Finds or adds the model's record and reloads the global tables and the record where they
  // are not loaded, their stamp differs from the data files' current stamp, or `force` is set.
  // When `stamp` is given, returns 1 when it differed from the current stamp and copies the
  // current one into it; else returns 0. A model name that is empty or longer than a driver
  // name adds nothing and reloads nothing.
  int Refresh(const WCHAR* modelName, DataStamp* stamp, BOOL force);

  // The loaded record of the model (names compared with the ASCII letters a-z folded), or null.
  MODEL_RECORD* FindModelRecord(const WCHAR* modelName);
  // The default-settings record inside it, or null.
  MODEL_DEFAULTS* FindModelDefaults(const WCHAR* modelName);

  // Sets or clears bit 15 of the model's finisher-type word (the finisher-installed choice)
  // under the lock; the word is shared by every user of the record.
  void SetFinisherInstalled(MODEL_RECORD* record, bool installed);

  // The paper table; empty until the global tables are loaded.
  const GLOBAL_PAPER_TABLE& PaperTable() const { return papers_; }
  // The table block's header, or null before the first lookup.
  const MODEL_TABLE_HEADER* Header() const { return header_; }
  // The table block (for its GlobalSize), or null.
  HGLOBAL TableBlock() const { return table_; }

  // Frees every record and the table; the paper table is emptied.
  void Free();

  // The process-wide lock (recursive): held by every refresh and lookup, and by callers that
  // read or change shared records over several calls.
  void Lock();
  void Unlock();

 private:
  MODEL_RECORD* RecordAt(size_t index) const;
  MODEL_RECORD* FindAny(const WCHAR* modelName) const;
  MODEL_RECORD* FindOrAdd(const WCHAR* modelName);
  bool GrowTable();
  void ReloadGlobalTables(const DataVersionStamp& current);
  void ReloadModelRecord(MODEL_RECORD* record, const WCHAR* modelName, const DataVersionStamp& current);

  DataCacheRules rules_;
  CRITICAL_SECTION lock_;
  HGLOBAL table_ = nullptr;
  MODEL_TABLE_HEADER* header_ = nullptr;
  GLOBAL_PAPER_TABLE papers_;
};

// Holds a cache's lock for a scope.
class DataCacheLock {
 public:
  explicit DataCacheLock(DataCache& cache) : cache_(cache) { cache_.Lock(); }
  ~DataCacheLock() { cache_.Unlock(); }
  DataCacheLock(const DataCacheLock&) = delete;
  DataCacheLock& operator=(const DataCacheLock&) = delete;

 private:
  DataCache& cache_;
};

// The cache of this library. Each driver library chooses its rules once, when it is loaded and
// before its first lookup (ConfigureDataCache); without that call the settings library's rules
// apply.
void ConfigureDataCache(const DataCacheRules& rules);
DataCache& LibraryDataCache();

// The operations on the library's cache.
int RefreshDataCache(const WCHAR* modelName, DataStamp* stamp, BOOL force);
MODEL_RECORD* FindModelRecord(const WCHAR* modelName);
MODEL_DEFAULTS* FindModelDefaults(const WCHAR* modelName);
// The library's paper table (the global paper records the model lists index into).
const GLOBAL_PAPER_TABLE& LibraryPaperTable();
// Sets or clears the finisher-installed bit of a record of the library's table, under its lock.
void SetModelFinisherInstalled(MODEL_RECORD* record, bool installed);
// Deletes the driver's global and model cache files.
void DeleteCacheFiles(const WCHAR* driverName);
// Frees the library's model table.
void FreeDataCache();

// Refresh with the stamp of a DEVMODE's private part (wDataVersion and its two zeros).
int RefreshDataCacheForDevmode(const WCHAR* modelName, DEVMODE_PRIVATE* devmode, BOOL force);

// Case-insensitive equality of model names folding only the ASCII letters a-z.
bool ModelNamesEqualAscii(const WCHAR* a, const WCHAR* b);

}  // namespace vdcore
