// Default DEVMODE and merge from a warm data-file cache: the model record looked up in the
// library's table, the default built from it and a caller's DEVMODE merged into it, timed
// against a plain copy of the 1,724 bytes with the private-part check. Also times the same with
// the warm cache's stamp check (the four "Ver" values read from the data files) in front.
// Prints the times per operation and the ratio; the goal for build + merge is 50 us or less.
//
// Usage: devmode_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "core/devmode.h"
#include "core/devmode_defaults.h"
#include "core/devmode_merge.h"
#include "core/devmode_printer.h"
#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vdcore;

constexpr const char16_t* kModel = u"VD Rastix C3500";
constexpr int kIterations = 20000;

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Microseconds per call of `work`, over kIterations calls.
template <typename F>
double MicrosecondsPerCall(F&& work) {
  const auto start = Clock::now();
  for (int i = 0; i < kIterations; ++i) work(i);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kIterations;
}

// Keeps a result alive so the compiler cannot drop the work that made it.
volatile unsigned g_sink = 0;

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const fs::path root = fs::temp_directory_path() / ("vd-devmode-bench-" + std::to_string(getpid()));
  fs::remove_all(root);
  if (!vdplatform::CreateRootLayout(root)) {
    std::fprintf(stderr, "devmode_bench: cannot make a root in %s\n", root.c_str());
    return 1;
  }
  vdplatform::Machine().root = root;
  SetDataFileModule(nullptr);
  const fs::path system = *vdplatform::HostPath(u"C:\\WINDOWS\\system32");
  for (const auto& entry : fs::directory_iterator(VD_DATA_FILES_DIR)) {
    fs::copy_file(entry.path(), system / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  RefreshDataCache(kModel, nullptr, FALSE);  // the cold refresh, not timed
  const DevmodeRules rules = SettingsLibraryRules();

  // The caller's DEVMODE: the model's own, landscape, two copies, four pages a sheet.
  DRIVER_DEVMODE caller;
  {
    DataCacheLock hold(LibraryDataCache());
    MODEL_RECORD* record = FindModelRecord(kModel);
    if (record == nullptr) {
      std::fprintf(stderr, "devmode_bench: the model was not loaded\n");
      return 1;
    }
    BuildDefaultDevmode(&caller, ModelRecordView(record, LibraryPaperTable()), u"Office", kModel, rules);
  }
  caller.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
  caller.dmPublic.dmCopies = 2;
  caller.dmPrivate.dwMultiPage = 2;

  std::vector<double> reference, buildMerge, withStamp;
  for (int run = 0; run < runs; ++run) {
    reference.push_back(MicrosecondsPerCall([&](int i) {
      DRIVER_DEVMODE copy;
      std::memcpy(&copy, &caller, sizeof(copy));
      copy.dmPublic.dmCopies = static_cast<SHORT>(i);
      g_sink = g_sink + IsOwnPrivatePart(&copy.dmPublic, sizeof(copy), kModel, ModelNameMatch::kSystemNoCase) +
               static_cast<unsigned>(copy.dmPublic.dmCopies);
    }));
    buildMerge.push_back(MicrosecondsPerCall([&](int) {
      DataCacheLock hold(LibraryDataCache());
      DevmodeModel model = ModelRecordView(FindModelRecord(kModel), LibraryPaperTable());
      DRIVER_DEVMODE result;
      BuildDefaultDevmode(&result, model, u"Office", kModel, rules);
      MergeDevmode(&result, &caller, sizeof(caller), model, rules);
      g_sink = g_sink + static_cast<unsigned>(result.dmPrivate.wNupLayout);
    }));
  }
  // The stamp check reads four files each time; fewer calls give a steady figure.
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    constexpr int kStampCalls = 200;
    for (int i = 0; i < kStampCalls; ++i) {
      DRIVER_DEVMODE result;
      RefreshDataCacheForDevmode(kModel, &result.dmPrivate, FALSE);
      DataCacheLock hold(LibraryDataCache());
      DevmodeModel model = ModelRecordView(FindModelRecord(kModel), LibraryPaperTable());
      BuildDefaultDevmode(&result, model, u"Office", kModel, rules);
      MergeDevmode(&result, &caller, sizeof(caller), model, rules);
      g_sink = g_sink + static_cast<unsigned>(result.dmPrivate.wNupLayout);
    }
    withStamp.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kStampCalls);
  }
  FreeDataCache();
  fs::remove_all(root);

  const double ref = Median(reference), core = Median(buildMerge);
  std::printf("DEVMODE build + merge from a warm cache, median of %d runs\n", runs);
  std::printf("  reference: copy of 1724 bytes and the private-part check   %9.3f us\n", ref);
  std::printf("  lookup + build + merge                                    %9.3f us  (goal <= 50 us)\n", core);
  std::printf("  the same after the stamp check of the warm cache          %9.3f us\n", Median(withStamp));
  std::printf("  ratio build + merge / reference                           %9.1f\n", core / ref);
  return 0;
}
