// The two binary cache files of the data files: where they live (the cache folder by OS
// version), what they are called (the index-file value up to its first dot, then ".cah"), their
// byte-exact images (global cache 11,784 bytes, model cache 17,484 bytes), and reading and
// writing them whole. A read image is accepted only when its size words are right and nothing
// in it would make a reader index past a table or a string.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/datafile_global.h"
#include "core/model_record.h"
#include "platform/base/types.h"

namespace vdcore {

inline constexpr size_t kGlobalCacheSize = 11784;
inline constexpr size_t kModelCacheSize = 17484;
// Longest file-name stem a cache file may have.
inline constexpr size_t kCacheNameLimit = 255;

// The global cache file: its size, the "Ver" of InitDataFile2 and InitDataFile3, the paper table.
struct GLOBAL_CACHE_FILE {
  DWORD dwSize;
  SHORT wVersion[2];
  PAPER_RECORD Papers[kPaperTableCapacity];
};
static_assert(sizeof(GLOBAL_CACHE_FILE) == kGlobalCacheSize);
static_assert(offsetof(GLOBAL_CACHE_FILE, wVersion) == 4 && offsetof(GLOBAL_CACHE_FILE, Papers) == 8);

// The model cache file: its size and the model record's image.
struct MODEL_CACHE_FILE {
  DWORD dwSize;
  MODEL_RECORD Record;
};
static_assert(sizeof(MODEL_CACHE_FILE) == kModelCacheSize);
static_assert(offsetof(MODEL_CACHE_FILE, Record) == 4);

// The cache folder: with an OS major version above 5 the common application-data folder
// followed by "\VDRX", else the system folder. Without a trailing backslash; empty when the
// folder cannot be had.
std::u16string CacheFolder();

// The cache file for an index-file value: `folder`, a backslash unless it ends with one, the
// value up to its first dot (all of it without one), ".cah". nullopt when the value is empty or
// more than kCacheNameLimit characters come before the dot or the end.
std::optional<std::u16string> CacheFilePath(std::u16string_view folder, std::u16string_view indexValue);

// The cache files of this driver: the global one named after "InitDataFile1" of section
// "Common", the model's named after "DefaultFile" of the model's section.
std::optional<std::u16string> GlobalCachePath();
std::optional<std::u16string> ModelCachePath(const WCHAR* modelName);

// Reads the file whole into `image` when it is exactly `size` bytes long. False for a missing,
// short, long or unreadable file.
bool ReadCacheFile(const std::u16string& path, void* image, size_t size);
// Writes `size` bytes with CREATE_ALWAYS (the cache folder is made when missing). False when the
// file cannot be created or written; the caller carries on without it.
bool WriteCacheFile(const std::u16string& path, const void* image, size_t size);

// True when nothing in the image can lead a reader out of bounds: every string terminated
// inside its field, every layout byte count at most 8.
bool GlobalImageIsSound(const GLOBAL_CACHE_FILE& image);
// The same for a model record: strings terminated, list counts within their capacities, paper
// list entries below the paper table's capacity (a reader still checks them against the number
// of papers loaded), media list entries inside the media table, media record count within its
// capacity.
bool ModelRecordIsSound(const MODEL_RECORD& record);
// The same checks for one description block and one default-settings record (a saved driver
// setting carries one of each).
bool DescriptionIsSound(const MODEL_DESCRIPTION& description);
bool DefaultsAreSound(const MODEL_DEFAULTS& defaults);

// The number of papers an image holds: up to its last record that is not all zero.
size_t PaperCountOf(const PAPER_RECORD* papers, size_t capacity);

}  // namespace vdcore
