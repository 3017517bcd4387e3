// Fuzz target of the cache-file readers: the input's first two bytes (little-endian) give the
// length of the global cache file, whose bytes follow; the rest is the model cache file. Both are
// written for a small installed model; the renderer's and
// the settings library's caches then refresh from them and the records they end up with are
// read the way the driver reads them. Files of the wrong size or with garbage inside must be
// ignored (renderer) or rebuilt from the data files (settings library), never crash or overrun.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/data_cache.h"
#include "core/data_cache_files.h"
#include "core/datafile_index.h"
#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"

namespace {

constexpr const char16_t* kModel = u"VD Fuzz";
constexpr const char16_t* kGlobalCache = u"C:\\WINDOWS\\system32\\G.cah";
constexpr const char16_t* kModelCache = u"C:\\WINDOWS\\system32\\D.cah";

void WriteFile(const char16_t* file, const void* data, size_t size) {
  auto host = vdplatform::HostPath(file);
  if (!host) return;
  std::ofstream(*host, std::ios::binary | std::ios::trunc)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteText(const char16_t* file, const std::string& text) { WriteFile(file, text.data(), text.size()); }

bool PrepareRoot() {
  auto root = std::filesystem::temp_directory_path() / ("vd-datacache-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  vdplatform::CreateRootLayout(root);
  vdplatform::Machine().root = root;
  vdcore::SetDataFileModule(nullptr);
  WriteText(u"C:\\WINDOWS\\system32\\VDRX.DAT",
            "[Common]\nInitDataFile1=G.DAT\nInitDataFile2=P.INI\nInitDataFile3=U.INI\n"
            "[VD Fuzz]\nDefaultFile=D.INI\nCustomFile=C.INI\n");
  WriteText(u"C:\\WINDOWS\\system32\\P.INI",
            "[VERSION]\nVer=1\n[AllPaper]\nAllPaper1=9, \"A4\", 0, 0, 2480, 3507\n"
            "AllPaper_port1=2380, 3407, 50, 50, 2, \"\\x01\\x00\"\n");
  WriteText(u"C:\\WINDOWS\\system32\\U.INI", "[VERSION]\nVer=1\n");
  WriteText(u"C:\\WINDOWS\\system32\\D.INI", "[VERSION]\nVer=1\n[PRINTERINFO]\nPaperSize_mm=0\nPaperSize_inch=0\n");
  WriteText(u"C:\\WINDOWS\\system32\\C.INI", "[VERSION]\nVer=1\n");
  return true;
}

// When the runner names a seed folder: one input made of the two cache files the settings
// library writes for the model, so that mutations start from files of the right sizes.
void WriteSeed() {
  const char* folder = std::getenv("VD_FUZZ_SEED_DIR");
  if (!folder) return;
  const std::filesystem::path seed = std::filesystem::path(folder) / "valid-caches";
  if (std::filesystem::exists(seed)) return;
  {
    vdcore::DataCache settings(vdcore::kSettingsLibraryCacheRules);
    settings.Refresh(kModel, nullptr, FALSE);
  }
  std::string bytes;
  for (const char16_t* file : {kGlobalCache, kModelCache}) {
    auto host = vdplatform::HostPath(file);
    if (!host) return;
    std::ifstream in(*host, std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) bytes = {static_cast<char>(image.size() & 0xFF), static_cast<char>(image.size() >> 8)};
    bytes += image;
  }
  std::ofstream(seed, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads a record the way its users do: lists by their counts, the paper table by list entry.
unsigned Walk(const vdcore::MODEL_RECORD& record, const vdcore::GLOBAL_PAPER_TABLE& papers) {
  if (!vdcore::ModelRecordIsSound(record)) std::abort();
  unsigned sum = 0;
  const vdcore::MODEL_DESCRIPTION* blocks[] = {&record.Description, &record.ActiveDescription};
  for (const vdcore::MODEL_DESCRIPTION* d : blocks) {
    for (SHORT i = 0; i < d->wPaperCount; ++i) {
      INT index = d->PaperList[i];
      if (static_cast<size_t>(index) < papers.count) sum += static_cast<unsigned>(papers.Papers[index].wPaperCode);
    }
    for (SHORT i = 0; i < d->wMediaTypeCount; ++i)
      sum += static_cast<unsigned>(vdcore::kMedia[d->MediaTypeList[i]].code);
    for (const WCHAR* c = d->szModelName; *c; ++c) sum += *c;
  }
  for (SHORT i = 0; i < record.wMediaCount; ++i) sum += record.MediaRecords[i].dwCapabilities;
  for (const vdcore::SUBST_ENTRY& entry : record.SubstTable) {
    for (const WCHAR* c = entry.szResidentFace; *c; ++c) sum += *c;
  }
  for (size_t p = 0; p < papers.count; ++p) {
    const vdcore::PAPER_RECORD& paper = papers.Papers[p];
    for (SHORT b = 0; b < paper.Portrait.wDataBytes; ++b) sum += paper.Portrait.Data[b];
    for (const WCHAR* c = paper.szName; *c; ++c) sum += *c;
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = PrepareRoot() && (WriteSeed(), true);
  if (!ready) return 0;
  const size_t globalLength = size >= 2 ? static_cast<size_t>(data[0] | (data[1] << 8)) : 0;
  const uint8_t* global = data + (size >= 2 ? 2 : size);
  const size_t available = size >= 2 ? size - 2 : 0;
  const size_t globalSize = globalLength < available ? globalLength : available;
  WriteFile(kGlobalCache, global, globalSize);
  WriteFile(kModelCache, global + globalSize, available - globalSize);

  unsigned sum = 0;
  {
    vdcore::DataCache renderer(vdcore::kRendererCacheRules);
    renderer.Refresh(kModel, nullptr, FALSE);
    if (vdcore::MODEL_RECORD* record = renderer.FindModelRecord(kModel)) sum += Walk(*record, renderer.PaperTable());
  }
  {
    vdcore::DataCache settings(vdcore::kSettingsLibraryCacheRules);
    settings.Refresh(kModel, nullptr, FALSE);
    vdcore::MODEL_RECORD* record = settings.FindModelRecord(kModel);
    if (record == nullptr) std::abort();  // taken from its file or rebuilt, never missing
    sum += Walk(*record, settings.PaperTable());
  }
  static volatile unsigned sink = 0;
  sink = sink + sum;  // keeps the reads
  return 0;
}
