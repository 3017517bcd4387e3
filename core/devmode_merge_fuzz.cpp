// Fuzz target of the DEVMODE merge: the input bytes, exactly as many as given, are the
// caller's DEVMODE merged into a fresh default of the test model, with the settings library's
// rules and with the renderer's. The merge must read nothing past the input, and the result
// must keep every value range of the record. Seeds: the model's own DEVMODE, whole and cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/devmode_check.h"
#include "core/devmode_defaults.h"
#include "core/devmode_merge.h"
#include "core/devmode_test_model.h"

namespace {

using namespace vdcore;

testmodel::TestModel& Model() {
  static testmodel::TestModel* model = [] {
    auto* m = new testmodel::TestModel;
    testmodel::MakeTestModel(*m);
    return m;
  }();
  return *model;
}

bool UserPaper300(void*, SHORT code, UserPaper* out) {
  if (code != 300) return false;
  *out = {1800, 2500, true};
  return true;
}

DRIVER_DEVMODE Fresh(const DevmodeRules& rules) {
  DRIVER_DEVMODE dm;
  BuildDefaultDevmode(&dm, Model().View(), u"Fuzz", u"VD Test Model", rules);
  return dm;
}

// Writes the seeds once when the runner names a seed folder.
void WriteSeeds() {
  const char* folder = std::getenv("VD_FUZZ_SEED_DIR");
  if (!folder) return;
  DRIVER_DEVMODE own = Fresh(SettingsLibraryRules());
  DRIVER_DEVMODE copy = own;
  MergeDevmode(&own, &copy, sizeof(copy), Model().View(), SettingsLibraryRules());
  const size_t sizes[] = {sizeof(own), 220, 188};
  for (size_t size : sizes) {
    std::filesystem::path path = std::filesystem::path(folder) / ("devmode-" + std::to_string(size));
    if (std::filesystem::exists(path)) continue;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(&own), static_cast<std::streamsize>(size));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool seeded = (WriteSeeds(), true);
  (void)seeded;
  // An exact copy on the heap, so a read past the input is seen even for size 0.
  std::unique_ptr<uint8_t[]> input(new uint8_t[size]);
  if (size > 0) std::memcpy(input.get(), data, size);
  for (const DevmodeRules& rules : {SettingsLibraryRules(UserPaper300, nullptr), RendererRules()}) {
    DRIVER_DEVMODE result = Fresh(rules);
    if (MergeDevmode(&result, input.get(), size, Model().View(), rules) != TRUE) std::abort();
    if (!testcheck::DevmodeRangeFault(result).empty()) std::abort();
  }
  return 0;
}
