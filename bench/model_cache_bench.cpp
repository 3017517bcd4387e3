// Cold refresh of the data-file cache: the settings library's first lookup of a model with no
// cache files (paper table and model record read from the shipped data files, both cache files
// written), timed against reading every key of the same INI files once with plain
// GetPrivateProfileStringW calls. Also times the renderer's refresh from the cache files and a
// warm refresh (stamp check only). Prints the times and the ratio; the goal for the cold
// refresh is 20 ms or less.
//
// Usage: model_cache_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "platform/base/machine.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/virtual_drive.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char16_t* kModel = u"VD Rastix C3500";
constexpr const char16_t* kFiles[] = {u"VDRX.DAT", u"VDRXPAPR.INI", u"VDRXUSER.INI", u"VDC35DEF.INI", u"VDC35CUS.INI"};
constexpr const char16_t* kCaches[] = {u"C:\\WINDOWS\\system32\\VDRXGLB.cah", u"C:\\WINDOWS\\system32\\VDC35DEF.cah"};

std::u16string InSystem(const char16_t* name) { return u"C:\\WINDOWS\\system32\\" + std::u16string(name); }

// The names in a double-NUL-terminated list.
std::vector<std::u16string> Names(const std::vector<WCHAR>& list, DWORD length) {
  std::vector<std::u16string> names;
  for (DWORD at = 0; at < length && list[at] != 0;) {
    names.emplace_back(list.data() + at);
    at += static_cast<DWORD>(names.back().size()) + 1;
  }
  return names;
}

// Reads every key of every section of the data files once; returns the characters read.
size_t ReadEveryKey() {
  size_t total = 0;
  std::vector<WCHAR> list(65536);
  WCHAR value[4096];
  for (const char16_t* name : kFiles) {
    const std::u16string file = InSystem(name);
    DWORD length = GetPrivateProfileSectionNamesW(list.data(), static_cast<DWORD>(list.size()), file.c_str());
    for (const std::u16string& section : Names(list, length)) {
      std::vector<WCHAR> keys(65536);
      DWORD keyLength = GetPrivateProfileStringW(section.c_str(), nullptr, u"", keys.data(),
                                                 static_cast<DWORD>(keys.size()), file.c_str());
      for (const std::u16string& key : Names(keys, keyLength)) {
        total += GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value, 4096, file.c_str());
      }
    }
  }
  return total;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

template <typename F>
double TimeMs(F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const fs::path root = fs::temp_directory_path() / ("vd-model-cache-bench-" + std::to_string(getpid()));
  fs::remove_all(root);
  if (!vdplatform::CreateRootLayout(root)) {
    std::fprintf(stderr, "model_cache_bench: cannot make a root in %s\n", root.c_str());
    return 1;
  }
  vdplatform::Machine().root = root;
  vdcore::SetDataFileModule(nullptr);
  const fs::path system = *vdplatform::HostPath(u"C:\\WINDOWS\\system32");
  for (const auto& entry : fs::directory_iterator(VD_DATA_FILES_DIR)) {
    fs::copy_file(entry.path(), system / entry.path().filename(), fs::copy_options::overwrite_existing);
  }

  std::vector<double> reference, cold, fromCaches, warm;
  size_t characters = 0;
  for (int run = 0; run < runs; ++run) {
    reference.push_back(TimeMs([&] { characters = ReadEveryKey(); }));

    for (const char16_t* cache : kCaches) DeleteFileW(cache);
    vdcore::DataCache settings(vdcore::kSettingsLibraryCacheRules);
    cold.push_back(TimeMs([&] { settings.Refresh(kModel, nullptr, FALSE); }));
    warm.push_back(TimeMs([&] { settings.Refresh(kModel, nullptr, FALSE); }));

    vdcore::DataCache renderer(vdcore::kRendererCacheRules);
    fromCaches.push_back(TimeMs([&] { renderer.Refresh(kModel, nullptr, FALSE); }));
    if (settings.FindModelRecord(kModel) == nullptr || renderer.FindModelRecord(kModel) == nullptr) {
      std::fprintf(stderr, "model_cache_bench: the model was not loaded\n");
      return 1;
    }
  }
  fs::remove_all(root);

  const double ref = Median(reference), c = Median(cold);
  std::printf("model cache, median of %d runs (%zu characters in the data files' keys)\n", runs, characters);
  std::printf("  reference: every key read once with GetPrivateProfileStringW  %8.3f ms\n", ref);
  std::printf("  cold refresh from the data files (settings library)           %8.3f ms  (goal <= 20 ms)\n", c);
  std::printf("  refresh from the cache files (renderer)                       %8.3f ms\n", Median(fromCaches));
  std::printf("  warm refresh (stamp check only)                               %8.3f ms\n", Median(warm));
  std::printf("  ratio cold refresh / reference                                %8.2f\n", c / ref);
  return 0;
}
