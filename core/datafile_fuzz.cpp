// Fuzz target of the model data-file readers: the input, split at its first 0x1E byte, is
// written as a model's DefaultFile and CustomFile on a scratch virtual drive, and the whole
// model is read from them (description, both default passes, tables, paper table, presets,
// resolution lookups). Reading must neither crash nor overrun a record.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/colorinfo.h"
#include "core/datafile_defaults.h"
#include "core/datafile_global.h"
#include "core/datafile_model.h"
#include "core/datafile_model_tables.h"
#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"

namespace {

// Both files go in the FUZZ folder that PrepareRoot creates under the virtual root.
constexpr const char16_t* kDefaultFile = u"C:\\FUZZ\\DEF.INI";
constexpr const char16_t* kCustomFile = u"C:\\FUZZ\\CUS.INI";

// Uses a folder per process id so parallel fuzzing processes do not overwrite each other's files,
// and points the virtual machine's root at it.
bool PrepareRoot() {
  auto root = std::filesystem::temp_directory_path() / ("vd-datafile-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  vdplatform::CreateRootLayout(root);
  vdplatform::Machine().root = root;
  std::filesystem::create_directories(root / "FUZZ");
  return true;
}

// A path with no host mapping is skipped. Truncating drops the previous input's bytes, so each run
// reads only its own data.
void WriteFile(const char16_t* file, const uint8_t* data, size_t size) {
  auto host = vdplatform::HostPath(file);
  if (!host) return;
  std::ofstream(*host, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static makes the root setup run once per process, not once per input.
  static const bool ready = PrepareRoot();
  if (!ready) return 0;
  // For input "A", 0x1E, "B", split is 1, so the DefaultFile gets "A" and the CustomFile gets "B";
  // with no 0x1E byte the whole input goes to the DefaultFile and the CustomFile is written empty.
  size_t split = 0;
  while (split < size && data[split] != 0x1E) ++split;
  WriteFile(kDefaultFile, data, split);
  // With no separator the start is data + size and the length is 0, so no byte past the input is
  // read.
  WriteFile(kCustomFile, data + (split < size ? split + 1 : size), split < size ? size - split - 1 : 0);

  using namespace vdcore;
  GLOBAL_PAPER_TABLE papers;
  // One paper table, read from the DefaultFile, serves both country passes.
  ReadPaperTable(kDefaultFile, &papers);
  // Country 1 runs with the Japanese-system setting and 49 without it, so the description reader
  // takes both branches.
  for (INT country : {1, 49}) {
    ModelReadEnvironment environment;
    environment.countryCode = country;
    environment.japaneseSystem = country == 1;
    MODEL_DESCRIPTION model;
    ReadModelDescription(u"VD Fuzz", kDefaultFile, kCustomFile, environment, &model);
    MODEL_DEFAULTS defaults;
    ReadModelDefaults(model, papers, u"VD Fuzz", kDefaultFile, &defaults, false);
    ReadModelDefaults(model, papers, u"VD Fuzz", kCustomFile, &defaults, true);
    // The range -5 to 0 includes codes outside -4 to -1, which makes the lookups fall back to the
    // default quality.
    for (SHORT quality = -5; quality <= 0; ++quality) {
      ResolutionForQuality(model, quality, defaults.wPrintQuality);
      VariantFlagsForQuality(model, quality, defaults.wPrintQuality, 1);
    }
  }
  // Each reader gets a fixed buffer along with its capacity, so a file with more entries than fit
  // tests the readers' bounds.
  SUBST_ENTRY substitutions[kSubstitutionCapacity];
  ReadSubstitutionTable(kDefaultFile, kCustomFile, substitutions, kSubstitutionCapacity);
  LIMIT_RECORD limits[kLimitRecordCount];
  ReadCustomSizeLimits(kDefaultFile, kCustomFile, limits);
  DWORD capabilities[kPaperTableCapacity];
  ReadPaperCapabilities(kDefaultFile, kCustomFile, papers.count, capabilities, kPaperTableCapacity);
  MEDIA_RECORD media[kMediaRecordCapacity];
  ReadMediaRecords(kDefaultFile, kCustomFile, media, kMediaRecordCapacity);
  for (INT preset = 0; preset < kPresetCount; ++preset) ReadColorMatchingPreset(kDefaultFile, kCustomFile, preset);
  return 0;
}
